// Every entry box of every window that stores what is typed into it, tried as
// a treasurer types and pastes: letters into a number, year, date, time or
// amount box, "12 50" and "1e400" into an amount or number, a day the
// calendar lacks, a text one letter past its field. Each is refused with a
// word and nothing stored, or stored exactly as the box shows it; and what a
// box did not take of what was typed or pasted is said as it happens.
#include "app/frmtovel.h"
#include "app/startup.h"
#include "finance/frmdmyhaver.h"
#include "members/frmnewid.h"
#include "members/helpers.h"
#include "members/memberwindow.h"
#include "shellfixture.h"
#include "storingwindows.h"
#include "support/boxes.h"
#include "support/dbtestutil.h"

#include <QClipboard>
#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <cmath>

using namespace tovel;
using namespace storingwindows;

namespace {

// A number of minutes (Minutes) has its sign in the options beside its box.
enum class Kind { Text, Amount, Number, Minutes, Date, Year, Time };

// One entry box: its name (a box's, or a list's one can type in), what it
// holds, the field's value after the save, and the field's width (Text).
struct Box {
    const char* name;
    Kind kind;
    const char* stored;
    int width = 0;
};

// A window as a user meets it: opened and filled as its row of the storing
// windows has it (or as `open`, `fill` and `save` here say), then brought to
// where the boxes show (`reach`); `tables` what its saves write; `unstored`
// the boxes one types into that store no text of their own (a list one
// chooses from, a search).
struct Window {
    const char* name;
    const char* row;
    std::function<void(QWidget*)> reach;
    QStringList tables;
    std::vector<Box> boxes;
    QStringList unstored = {};
    std::function<std::shared_ptr<QWidget>()> open = {};
    std::function<void(QWidget*)> fill = {};
    const char* save = nullptr;
    // What the data file holds besides, before the window opens.
    QStringList seed = {};
};

QLineEdit* EntryBox(QWidget* w, const char* name) {
    const QString n = QString::fromUtf8(name);
    if (auto* c = w->findChild<QComboBox*>(n); c && c->lineEdit()) return c->lineEdit();
    return w->findChild<QLineEdit*>(n);
}
// The name a box goes by in the tables: a list's own for its typing box.
QString NameOf(QLineEdit* e) {
    if (auto* c = qobject_cast<QComboBox*>(e->parentWidget()); c && c->lineEdit() == e)
        return c->objectName();
    return e->objectName();
}

// A Hebrew text `n` letters long, words between.
QString Letters(int n) {
    static const QString alphabet = QStringLiteral("אבגדהוזחטיכלמנסעפצקרשת ");
    QString s;
    for (int i = 0; i < n; ++i)
        s += alphabet[i % alphabet.size()];
    if (s.endsWith(u' ')) s[s.size() - 1] = u'ש';
    return s;
}

// What is typed or pasted, and, where a box writes typed keys otherwise by
// its rule, what it then shows.
struct Input {
    QString text;
    QString typedShows = {};
};

std::vector<Input> Inputs(const Box& b) {
    switch (b.kind) {
    case Kind::Text:
        return {{Letters(b.width + 1)}};
    case Kind::Amount:
    case Kind::Number:
    case Kind::Minutes:
        return {{QStringLiteral("אבג")}, {QStringLiteral("12 50")}, {QStringLiteral("1e400")}};
    case Kind::Date:
        return {{QStringLiteral("אב/גד/הוזח")}, {QStringLiteral("31/02/2024")}};
    case Kind::Year:
        // The civil year's digits; Hebrew letters in no year's order, which
        // typed one by one add up to the year of their sum (55, נה).
        return {{QStringLiteral("2024")}, {QStringLiteral("אבגדהוזחטי"), QStringLiteral("נה")}};
    case Kind::Time:
        return {{QStringLiteral("אב:גד")}};
    }
    return {};
}

QString Plain(const QString& stored) {
    return stored == QStringLiteral("<null>") || stored == QStringLiteral("<no row>") ? QString()
                                                                                      : stored;
}

// Whether the field holds what the box showed: the same text; the same
// amount or number as the shown digits read plainly (thousands commas and
// the money symbol aside); the same day.
bool HoldsShown(Kind kind, const QString& stored, const QString& shown) {
    const QString s = Plain(stored);
    switch (kind) {
    case Kind::Text:
    case Kind::Year:
        return s == shown;
    case Kind::Time:
        // An empty time box ("__:__") holds no time.
        if (!shown.contains(QRegularExpression(QStringLiteral("\\d")))) return s.isEmpty();
        return s == shown;
    case Kind::Amount:
    case Kind::Number:
    case Kind::Minutes: {
        if (kind != Kind::Amount && shown.isEmpty()) return s.isEmpty();
        QString digits = shown;
        digits.remove(u',').remove(QStringLiteral("₪")).remove(u'$');
        bool ok = false;
        const double v = digits.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) return false;
        bool stOk = false;
        const double st = s.toDouble(&stOk);
        return stOk && std::abs((kind == Kind::Minutes ? std::abs(st) : st) - v) < 0.005;
    }
    case Kind::Date: {
        // No date: nothing, or the mark the data file keeps for a date left
        // empty.
        if (!shown.contains(QRegularExpression(QStringLiteral("\\d"))))
            return s.isEmpty() || s.startsWith(QStringLiteral("1900-01-01"));
        const QDate d = QDate::fromString(shown, QStringLiteral("dd/MM/yyyy"));
        return d.isValid() && s.left(10) == d.toString(Qt::ISODate);
    }
    }
    return false;
}

const StoringWindow& RowNamed(const char* name) {
    for (const StoringWindow& r : StoringWindows())
        if (std::strcmp(r.name, name) == 0) return r;
    ADD_FAILURE() << "no storing window " << name;
    return StoringWindows().front();
}

// The field of the row a window stored last.
std::string Last(const char* field, const char* table, const char* key = "ID") {
    return std::string("SELECT ") + field + " FROM " + table + " ORDER BY " + key + " DESC LIMIT 1";
}
std::string Setting(const char* field) {
    return std::string("SELECT ") + field + " FROM TBcontrol WHERE record = 1";
}

// A new member's name and first name.
void NewMember(QWidget* w) {
    TypeOver(w, "משפחה", QStringLiteral("לוי"));
    TypeOver(w, "פרטי", QStringLiteral("דוד"));
}

// Kept for the life of the table: the texts of the queries.
const char* Keep(std::string s) {
    static std::vector<std::unique_ptr<std::string>> kept;
    kept.push_back(std::make_unique<std::string>(std::move(s)));
    return kept.back()->c_str();
}

// The member record in both its windows (the modal one and the one inside
// the main window), on a new member: its boxes, the wife's (once married is
// marked) and the further obligations' (once marked).
template <class W>
void AddMemberRecord(std::vector<Window>* all, const char* name, bool listWindow) {
    auto member = [](const char* f) { return Keep(Last(f, "TBmitpall")); };
    const auto open = [] {
        auto w = std::make_shared<W>();
        EXPECT_TRUE(testsupport::Activate(w.get()));
        membertest::Click(w.get(), QStringLiteral("חדש"));
        return std::shared_ptr<QWidget>(w);
    };
    const auto mark = [](const char* box) {
        return [box](QWidget* w) { testsupport::PressMark(membertest::Check(w, box)); };
    };
    const std::string family(name);
    Window main{Keep(family),          nullptr, {},        {"TBmitpall"}, {},
                {"ID", "רשימת_חברים"}, open,    NewMember, "שמור"};
    main.boxes = {{"משפחה", Kind::Text, member("family"), 50},
                  {"פרטי", Kind::Text, member("privt"), 50},
                  {"פרטי1", Kind::Text, member("privt1"), 50},
                  {"zhot", Kind::Text, member("zhot"), 50},
                  {"תאריך_לידה", Kind::Date, member("D_leda")},
                  {"פרשת_בר_מצווה", Kind::Text, member("parashat_br_mitzva"), 50},
                  {"תאריך_נישואין", Kind::Date, member("dat_married")},
                  {"שם_אב", Kind::Text, member("nam_av"), 50},
                  {"שם_אב1", Kind::Text, member("nam_av1"), 50},
                  {"תאריך_פטירה_אב", Kind::Date, member("det_P_av")},
                  {"שם_אם", Kind::Text, member("nam_em"), 50},
                  {"שם_אם1", Kind::Text, member("nam_em1"), 50},
                  {"תאריך_פטירה_אם", Kind::Date, member("det_P_em")},
                  {"כתובת", Kind::Text, member("address"), 50},
                  {"עיר", Kind::Text, member("city"), 50},
                  {"zip_cod", Kind::Text, member("zip_cod"), 50},
                  {"טלפון", Kind::Text, member("telephone"), 50},
                  {"סלולרי", Kind::Text, member("selolar"), 50},
                  {"address_work", Kind::Text, member("address_work"), 100},
                  {"tel_work", Kind::Text, member("tel_work"), 50},
                  {"דואר_אלקטרוני", Kind::Text, member("Email"), 255},
                  {"הערה", Kind::Text, member("הערה"), 255}};
    // The address book's own boxes, in the modal window only.
    const QStringList listOnly = {"zip_cod",    "address_work",  "tel_work",
                                  "work_woman", "tl_work_woman", "tl_selolar_woman"};
    const auto inWindow = [&](std::vector<Box>* boxes) {
        if (listWindow) return;
        std::erase_if(*boxes,
                      [&](const Box& b) { return listOnly.contains(QString::fromUtf8(b.name)); });
    };
    inWindow(&main.boxes);
    all->push_back(main);
    Window wife = main;
    wife.name = Keep(family + " (wife)");
    wife.reach = mark("נשוי");
    wife.unstored = {};
    wife.boxes = {{"רעיה", Kind::Text, member("woman"), 50},
                  {"רעיה1", Kind::Text, member("woman1"), 50},
                  {"לידה_לועזי_רעיה", Kind::Date, member("D_leda_woman")},
                  {"שם_אב_רעיה", Kind::Text, member("nam_av_woman"), 50},
                  {"שם_אב_רעיה1", Kind::Text, member("nam_av_woman1"), 50},
                  {"שם_אם_רעיה", Kind::Text, member("nam_am_woman"), 50},
                  {"שם_אם_רעיה1", Kind::Text, member("nam_am_woman1"), 50},
                  {"work_woman", Kind::Text, member("work_woman"), 100},
                  {"tl_work_woman", Kind::Text, member("tl_work_woman"), 50},
                  {"tl_selolar_woman", Kind::Text, member("tl_selolar_woman"), 50}};
    inWindow(&wife.boxes);
    all->push_back(wife);
    Window obligations = main;
    obligations.name = Keep(family + " (obligations)");
    obligations.reach = mark("חיוב_נוסף");
    obligations.unstored = {};
    obligations.boxes.clear();
    for (int i = 0; i < 3; ++i) {
        auto box = [i](const char* n) {
            return Keep(std::string(n) + "(" + std::to_string(i) + ")");
        };
        auto field = [i, member](const char* f) {
            return member(Keep(std::string(f) + std::to_string(i)));
        };
        obligations.boxes.push_back({box("שם_חיוב_ראשון"), Kind::Text, field("שם_חיוב_ראשון"), 50});
        obligations.boxes.push_back({box("שם_חיוב_שני"), Kind::Text, field("שם_חיוב_שני"), 50});
        obligations.boxes.push_back(
            {box("תאריך_חיוב_לועזי"), Kind::Date, field("תאריך_חיוב_לועזי")});
    }
    all->push_back(obligations);
}

// The weekly record's pages, each box with the field it stores.
void AddWeeklyRecord(std::vector<Window>* all) {
    auto week = [](const std::string& f) {
        return Keep(Last(("[" + f + "]").c_str(), "TBeroeihashboa"));
    };
    auto n = [](const char* name, int i) { return std::string(name) + std::to_string(i); };
    auto box = [](const char* name, int i) {
        return Keep(std::string(name) + "(" + std::to_string(i) + ")");
    };
    auto page = [](int tab) {
        return [tab](QWidget* w) {
            auto* pages = w->findChild<QTabWidget*>("כרטיסיה_שבת_שבוע");
            ASSERT_NE(pages, nullptr);
            QTabBar* bar = pages->tabBar();
            testsupport::Press(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        };
    };
    const QStringList tables = {"TBeroeihashboa", "TBeroeimkvoeim", "TBmecirot", "TBcontrol"};
    Window sabbath{"weekly record (Sabbath)", "weekly record", page(0), tables, {}};
    sabbath.boxes.push_back({"שנה", Kind::Year, week("שנה")});
    sabbath.boxes.push_back({"רשימת_פרשיות", Kind::Text, week("פרשה"), 50});
    for (const char* f :
         {"זמן_מנחה_גדולה_ערב_שבת", "זמן_מנחה_וקבלת_שבת", "זמן_שחרית_מניין_א", "זמן_שחרית_מניין_ב",
          "זמן_מנחה_מניין_א", "זמן_מנחה_מניין_ב", "זמן_מנחה_מניין_ג", "זמן_ערבית_מוצש"})
        sabbath.boxes.push_back({f, Kind::Time, week(f)});
    for (const char* f : {"הפרש_מנחה", "הפרש_שחרית", "הפרש_מנחה_מוצש", "הפרש_ערבית"})
        sabbath.boxes.push_back({f, Kind::Minutes, Keep(Setting(f))});
    for (int i = 0; i < 4; ++i) {
        sabbath.boxes.push_back({box("ארוע_נוסף", i), Kind::Text, week(n("ארוע_נוסף", i + 1)), 50});
        sabbath.boxes.push_back({box("זמן_נוסף", i), Kind::Time, week(n("זמן_נוסף", i + 1))});
    }
    for (const char* f :
         {"קורא_בתורה", "חזן_ערבית", "חזן_שחרית", "חזן_מוסף", "סעודה_שלישית", "דבר_תורה"})
        sabbath.boxes.push_back({f, Kind::Text, week(f), 50});
    sabbath.unstored = {"רשימת_חברים"};
    all->push_back(sabbath);

    Window weekdays{"weekly record (weekdays)", "weekly record", page(1), tables, {}};
    for (const auto& [name, field] :
         {std::pair{"שחרית_חול", "זמן_שחרית_חול"}, std::pair{"מנחה_חול", "זמן_מנחה_חול"},
          std::pair{"ערבית_חול", "זמן_ערבית_חול"}})
        for (int i = 0; i < 3; ++i)
            weekdays.boxes.push_back({box(name, i), Kind::Time, week(n(field, i + 1))});
    for (int i = 0; i < 5; ++i) {
        weekdays.boxes.push_back({box("ארוע", i), Kind::Text, week(n("ארועי_השבוע", i)), 50});
        weekdays.boxes.push_back({box("זמן_ארוע", i), Kind::Time, week(n("זמן_ארועי_השבוע", i))});
    }
    weekdays.unstored = {"שנה", "רשימת_פרשיות"};
    all->push_back(weekdays);

    Window fixed{"weekly record (fixed events)", "weekly record", page(2), tables, {}};
    for (int i = 0; i < 9; ++i) {
        const std::string row = " FROM TBeroeimkvoeim WHERE ID = " + std::to_string(i + 1);
        fixed.boxes.push_back({box("ארוע_קבוע", i), Kind::Text, Keep("SELECT אירוע" + row), 255});
        fixed.boxes.push_back({box("זמן_ארוע_קבוע", i), Kind::Time, Keep("SELECT זמן" + row)});
    }
    fixed.unstored = {"שנה", "רשימת_פרשיות"};
    all->push_back(fixed);

    // The honours sold show the week's honours, for its sales report; they
    // store nothing typed into them.
    Window sales{"weekly record (sales)", "weekly record", page(3), tables, {}};
    sales.unstored = {"שנה", "רשימת_פרשיות"};
    for (int i = 0; i < 7; ++i) {
        const std::string slot = " FROM TBmecirot ORDER BY ID LIMIT 1 OFFSET " + std::to_string(i);
        sales.boxes.push_back({box("מכירה", i), Kind::Text, Keep("SELECT תפקיד" + slot), 50});
        sales.boxes.push_back({box("שם_מכירה", i), Kind::Text, Keep("SELECT שם_חבר" + slot), 50});
    }
    for (int i = 0; i < 17; ++i)
        for (const char* name : {"עליה", "שם_עליה", "סכום"})
            sales.unstored << QString::fromUtf8(box(name, i));
    all->push_back(sales);
}

const std::vector<Window>& Windows() {
    auto line = [](const char* f) { return Keep(Last(f, "TBteromot")); };
    auto expense = [](const char* f) { return Keep(Last(f, "TBhothahot")); };
    auto member = [](const char* f) { return Keep(Last(f, "TBmitpall")); };
    auto seat = [](const char* f) { return Keep(Last(f, "TBmap", "rowid")); };
    auto page = [](const char* f) { return Keep(Last(f, "TBplys", "id")); };
    auto setting = [](const char* f) { return Keep(Setting(f)); };
    const char* kind = Keep(Last("Ups", "TBtypealiot"));
    // The text of a line of the page stored last.
    auto pageLine = [](int n) {
        return Keep("SELECT txt FROM TBlins WHERE idPly = (SELECT max(id) FROM TBplys) ORDER BY "
                    "id LIMIT 1 OFFSET " +
                    std::to_string(n));
    };
    static const std::vector<Window> windows = [&] {
        std::vector<Window> all = {
            {"money line (pledge)",
             "money line",
             {},
             {"TBteromot", "TBtypealiot"},
             {{"ID", Kind::Number, line("ID")},
              {"סכום", Kind::Amount, line("סכום")},
              {"סיבה_תרומות", Kind::Text, line("סיבה"), 50},
              {"רשימת_עליות", Kind::Text, kind, 100},
              {"תאריך_התחייבות", Kind::Date, line("תאריך_התחייבות")}},
             {"מתפלל", "רשימת_פרשיות"}},
            {"money line (payment)",
             "money line",
             [](QWidget* w) {
                 auto* action = w->findChild<QComboBox*>("פעולה");
                 ChooseIn(w, "פעולה", action->itemText(1));
                 ChooseIn(w, "אמצעי_תשלום", QStringLiteral("מזומן"));
             },
             {"TBteromot", "TBtypealiot"},
             {{"אסמכתא_תרומות", Kind::Text, line("אסמכתא"), 20},
              {"תאריך_תשלום", Kind::Date, line("תאריך_תשלום")},
              {"תאריך_פרעון", Kind::Date, line("תאריך_פרעון")}},
             {"על_שם"}},
            {"expense",
             "expense",
             {},
             {"TBhothahot"},
             {{"תיאור_הוצאות", Kind::Text, expense("תיאור"), 50},
              {"סכום_הוצאות", Kind::Amount, expense("סכום")},
              {"אסמכתא_הוצאות", Kind::Text, expense("אסמכתא"), 20},
              {"תאריך_תשלום_הוצאות", Kind::Date, expense("תאריך_תשלום")},
              {"תאריך_פרעון_הוצאות", Kind::Date, expense("תאריך_פרעון")}}},
            {"tariff",
             "tariff",
             {},
             {"TBtarifdemihaver"},
             {{"ID", Kind::Number, Keep(Last("ID", "TBtarifdemihaver"))},
              {"שם_תעריף", Kind::Text, Keep(Last("שם", "TBtarifdemihaver")), 50},
              {"תעריף", Kind::Amount, Keep(Last("מחיר", "TBtarifdemihaver"))}}},
            {"honour",
             "honour",
             {},
             {"TBaliot", "TBteromot", "TBtypealiot"},
             {{"שנה", Kind::Year, Keep(Last("שנה", "TBaliot"))},
              {"רשימת_עליות", Kind::Text, kind, 100},
              {"הערה", Kind::Text, Keep(Last("הערה", "TBaliot")), 255},
              {"תרומה", Kind::Amount, line("סכום")}},
             {"רשימת_חברים", "רשימת_פרשיות"}},
            {"place details",
             "place details",
             {},
             {"TBmap"},
             {{"משפחה", Kind::Text, seat("family"), 50},
              {"פרטי", Kind::Text, seat("privt"), 50},
              {"קבוצה", Kind::Number, seat("קבוצה")},
              {"כיסאY", Kind::Number, seat("כיסאY")},
              {"כיסאX", Kind::Number, seat("כיסאX")}},
             {"חבר"}},
            {"receipt design (one copy)",
             "receipt design",
             [](QWidget* w) { testsupport::Press(w->findChild<QAbstractButton*>("typKbla(0)")); },
             {"TBcontrol"},
             {{"כתובת_בית_הכנסת", Kind::Text, setting("כתובת_בית_הכנסת"), 255},
              {"מספר_עמותה", Kind::Text, setting("מספר_עמותה"), 255},
              {"מלכר", Kind::Text, setting("מלכר"), 50},
              {"שורה_תחתונה_בקבלות", Kind::Text, setting("שורה_תחתונה_בקבלות"), 50},
              {"ברכת_הדורמן_בקבלות", Kind::Text, setting("ברכת_הדורמן_בקבלות"), 100},
              {"מסגרת_קבלה", Kind::Text, setting("מסגרת_קבלה"), 1},
              {"wlogo", Kind::Number, setting("wlogo")},
              {"hlogo", Kind::Number, setting("hlogo")}},
             {},
             {},
             {},
             nullptr,
             // A design with its logo's sizes.
             {"UPDATE TBcontrol SET wlogo = 20, hlogo = 30 WHERE record = 1"}},
            {"receipt design (two copies)",
             "receipt design",
             [](QWidget* w) {
                 // With its title shown.
                 testsupport::Press(w->findChild<QAbstractButton*>("typKbla(1)"));
                 auto* title = w->findChild<QAbstractButton*>("L_Titl");
                 if (!title->isChecked()) testsupport::PressMark(title);
             },
             {"TBcontrol"},
             {{"שם_L", Kind::Text, setting("שם_L"), 255},
              {"כתובת_L", Kind::Text, setting("כתובת_L"), 255},
              {"כותרת1_L", Kind::Text, setting("כותרת1_L"), 255},
              {"כותרת2_L", Kind::Text, setting("כותרת2_L"), 255},
              {"עמותה_L", Kind::Text, setting("עמותה_L"), 255},
              {"מלכר_L", Kind::Text, setting("מלכר_L"), 255}}},
            {"settings",
             "settings",
             {},
             {"TBcontrol"},
             {{"מתנת_עליה", Kind::Amount, setting("מתנת_עליה")}}},
            {"display pages",
             "display pages",
             {},
             {"TBplys", "TBlins"},
             {{"titl", Kind::Text, page("nem"), 50},
              {"XPicFix", Kind::Number, page("xpic")},
              {"YPicFix", Kind::Number, page("ypic")},
              {"pixs", Kind::Number, page("htxt")},
              {"tims", Kind::Number, page("Sply")},
              {"lns", Kind::Number,
               Keep("SELECT count(*) FROM TBlins WHERE idPly = (SELECT max(id) FROM TBplys)")},
              {"lins(1)", Kind::Text, pageLine(0), 255},
              {"lins(2)", Kind::Text, pageLine(1), 255}},
             {"slct"}},
            {"new letter",
             "new letter",
             {},
             {"TBdoc"},
             {{"כותרות", Kind::Text, Keep(Last("כותרת", "TBdoc")), 50}}},
            {"new member",
             nullptr,
             {},
             {"TBmitpall"},
             {{"משפחה", Kind::Text, member("family"), 50},
              {"פרטי", Kind::Text, member("privt"), 50},
              {"כתובת", Kind::Text, member("address"), 50},
              {"עיר", Kind::Text, member("city"), 50}},
             {},
             [] {
                 auto w = std::make_shared<members::FrmNewID>();
                 return Shown(w);
             },
             NewMember,
             "שמור"},
            {"fee run",
             nullptr,
             {},
             {"TBteromot"},
             {{"shana", Kind::Year, line("shana")}, {"סכום_קבוע", Kind::Amount, line("סכום")}},
             {"מתפלל_דמי_חבר"},
             [] {
                 auto w = std::make_shared<finance::FrmDmyHaver>(nullptr);
                 w->Form_Load();
                 return Shown(w);
             },
             [](QWidget*) {},
             "Action",
             // The member's tariff.
             {"DELETE FROM TBtarifdemihaver",
              "INSERT INTO TBtarifdemihaver (ID, שם, מחיר) VALUES (1, 'מלא', '100')"}},
        };
        AddMemberRecord<members::FrmAlfonD>(&all, "member record", true);
        AddMemberRecord<members::FrmDetails>(&all, "member details", false);
        AddWeeklyRecord(&all);
        return all;
    }();
    return windows;
}

using EntryBoxes = StoringWindowsFixture;

// Every row of the tables.
QStringList Rows(const QStringList& tables) {
    QStringList out;
    for (const QString& t : tables)
        out << dbtest::Rows(DbMain(), QStringLiteral("SELECT * FROM %1").arg(t));
    return out;
}

// Where the keyboard's keys go: an open drop-down list takes them first.
QWidget* KeysTo() {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

// The text box the keys then type into: the keyboard's, or that of the list
// whose drop-down has it.
QLineEdit* TypingBox() {
    for (QWidget* w = KeysTo(); w; w = w->parentWidget()) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e;
        if (auto* list = qobject_cast<QComboBox*>(w)) return list->lineEdit();
    }
    return nullptr;
}

// The family of a window's rows: its name before a part's, in brackets.
QString FamilyOf(const Window& w) {
    return QString::fromUtf8(w.name).section(QStringLiteral(" ("), 0, 0);
}

// Each box of the window, each input typed and pasted into it, in a window
// opened afresh on the data as it was; and every box one can type into is
// in the family's table.
void TryEveryBox(const Window& win) {
    testsupport::Boxes boxes(vb::vbYes);
    {
        SCOPED_TRACE(win.name);
        const StoringWindow* row = win.row ? &RowNamed(win.row) : nullptr;
        const auto open = row ? row->open : win.open;
        const auto fill = row ? row->fill : win.fill;
        const char* save = row ? row->save : win.save;
        if (row && row->seed) dbtest::Exec(DbMain(), row->seed);
        for (const QString& statement : win.seed)
            dbtest::Exec(DbMain(), statement);
        for (const QString& t : win.tables) {
            dbtest::Exec(DbMain(), QStringLiteral("DROP TABLE IF EXISTS temp.keep_%1").arg(t));
            dbtest::Exec(DbMain(),
                         QStringLiteral("CREATE TEMP TABLE keep_%1 AS SELECT * FROM %1").arg(t));
        }
        const auto restore = [&win] {
            for (const QString& t : win.tables) {
                dbtest::Exec(DbMain(), QStringLiteral("DELETE FROM %1").arg(t));
                dbtest::Exec(DbMain(),
                             QStringLiteral("INSERT INTO %1 SELECT * FROM keep_%1").arg(t));
            }
        };

        // Every box one can type into is in the table.
        {
            const std::shared_ptr<QWidget> w = open();
            fill(w.get());
            if (win.reach) win.reach(w.get());
            QStringList listed;
            for (const Window& kin : Windows()) {
                if (FamilyOf(kin) != FamilyOf(win)) continue;
                listed << kin.unstored;
                for (const Box& b : kin.boxes)
                    listed << QString::fromUtf8(b.name);
            }
            for (QLineEdit* e : w->findChildren<QLineEdit*>())
                if (e->isVisibleTo(w.get()) && e->isEnabled() && !e->isReadOnly()) {
                    EXPECT_TRUE(listed.contains(NameOf(e))) << NameOf(e).toStdString();
                }
            restore();
        }

        for (const Box& b : win.boxes) {
            for (const Input& in : Inputs(b)) {
                const QString& input = in.text;
                for (const bool pasted : {false, true}) {
                    SCOPED_TRACE(std::string(b.name) + (pasted ? " pasted " : " typed ") +
                                 (b.kind == Kind::Text ? std::to_string(input.size()) + " letters"
                                                       : input.toStdString()));
                    boxes.clear();
                    const std::shared_ptr<QWidget> w = open();
                    fill(w.get());
                    if (win.reach) win.reach(w.get());
                    const QStringList before = Rows(win.tables);
                    const QString storedBefore = dbtest::One(DbMain(), QString::fromUtf8(b.stored));
                    const QPointer<QLineEdit> e = EntryBox(w.get(), b.name);
                    ASSERT_NE(e, nullptr) << b.name;
                    // Pressed at its place (where a role's box may have the list
                    // of names over it), its text chosen whole and typed over,
                    // where the keyboard then is.
                    {
                        QWidget* top = e->window();
                        const QPoint centre = e->mapTo(top, e->rect().center());
                        QWidget* at = testsupport::WidgetAtPlace(e);
                        testsupport::Press(at, Qt::LeftButton, {}, at->mapFrom(top, centre));
                    }
                    QPointer<QLineEdit> into = TypingBox();
                    if (!into) into = e;
                    into->selectAll();
                    const qsizetype atEntry = boxes.calls.size();
                    if (pasted) {
                        QApplication::clipboard()->setText(input);
                        QTest::keyClick(KeysTo(), Qt::Key_V, Qt::ControlModifier);
                    } else {
                        testsupport::TypeText(KeysTo(), input);
                    }
                    const bool saidAtEntry = boxes.calls.size() > atEntry;
                    const QString shown = into ? into->text() : QString();
                    const QString meant =
                        !pasted && !in.typedShows.isEmpty() ? in.typedShows : input;
                    if (shown != meant) {
                        EXPECT_TRUE(saidAtEntry)
                            << "the box shows \"" << shown.toStdString() << "\" unsaid";
                    }
                    // Left with Tab, as a user goes on, then saved.
                    if (QWidget* at = KeysTo()) QTest::keyClick(at, Qt::Key_Tab);
                    // What the box holds as the save is pressed: as typed, or,
                    // once the window said it refused that, what it shows then.
                    const QString held = boxes.calls.isEmpty() || !e ? shown : e->text();
                    if (save) PressIn(w.get(), save);
                    const bool said = boxes.calls.size() > 0;
                    const QString stored = dbtest::One(DbMain(), QString::fromUtf8(b.stored));
                    // A date box left empty takes the day the window puts in
                    // it, and shows it.
                    const QString saved =
                        b.kind == Kind::Date && !held.contains(QRegularExpression("\\d"))
                            ? (e ? e->text() : QString())
                            : held;
                    if (Rows(win.tables) == before && stored == storedBefore) {
                        EXPECT_TRUE(said) << "nothing stored and nothing said";
                    } else {
                        EXPECT_TRUE(HoldsShown(b.kind, stored, saved))
                            << "stored \"" << stored.toStdString() << "\", shown \""
                            << saved.toStdString() << "\" (" << saved.size()
                            << "); said: " << boxes.prompts().join(u'|').toStdString();
                    }
                    restore();
                }
            }
        }
    }
}

bool OfWeeklyRecord(const Window& w) {
    return FamilyOf(w) == QStringLiteral("weekly record");
}
bool OfMembers(const Window& w) {
    return FamilyOf(w).contains(QStringLiteral("member"));
}

// Every window but the weekly record and the member windows.
TEST_F(EntryBoxes, EveryBoxStoresWhatItShowsOrSaysWhatItRefused) {
    for (const Window& win : Windows())
        if (!OfWeeklyRecord(win) && !OfMembers(win)) TryEveryBox(win);
}

// The member record in both its windows, and the quick new member's.
TEST_F(EntryBoxes, EveryBoxOfTheMemberWindowsStoresWhatItShowsOrSaysWhatItRefused) {
    for (const Window& win : Windows())
        if (OfMembers(win)) TryEveryBox(win);
}

// The weekly record's pages (a window slower to open, apart).
TEST_F(EntryBoxes, EveryBoxOfTheWeeklyRecordStoresWhatItShowsOrSaysWhatItRefused) {
    for (const Window& win : Windows())
        if (OfWeeklyRecord(win)) TryEveryBox(win);
}

} // namespace
