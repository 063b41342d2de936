// Every amount a grid or a box of the program shows is the stored amount,
// whole: the grids of the finance hub, the honours list and the tariffs, and
// the amount boxes of the fee, settings, honour and expense windows, each
// filled with amounts of one cent to millions and a negative cent, in Hebrew
// and in English. A grid's text is read as its own delegate gives it; a
// column the window shows in the money format shows that format, the others
// the stored number with its cents. What the grid or box then paints is held
// to the layout check, which reads the painting itself: a box that scrolled
// its amount, a cell that elided or cut it, or one that put the minus after
// the digits, fails.
#include "common/dbmain.h"
#include "db/lookups.h"
#include "db/settings.h"
#include "finance/frmdmyhaver.h"
#include "finance/frmhothahotd.h"
#include "finance/frmmany.h"
#include "finance/frmpricename.h"
#include "honours/frmtogoup.h"
#include "honours/frmtogoupd.h"
#include "layout/windowtable.h"
#include "support/layoutcheck.h"
#include "support/press.h"
#include "support/sql.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>

using namespace tovel;
using namespace layouttest;
using testsupport::Exec;
using testsupport::Insert;

namespace {

const double kAmounts[] = {0.01, 12345.67, 999999.99, 9876543.21, -0.01};
// As stored, with its cents.
const QStringList kPlain{"0.01", "12345.67", "999999.99", "9876543.21", "-0.01"};
// In the money format of the settings (two decimals, "₪").
const QStringList kMoney{"0.01 ₪", "12,345.67 ₪", "999,999.99 ₪", "9,876,543.21 ₪", "-0.01 ₪"};
// A member's balance: the format's digits, a credit in parentheses.
const QStringList kBalance{"0.01", "12,345.67", "999,999.99", "9,876,543.21", "(0.01)"};

QString isoDay(int i) {
    return QStringLiteral("2024-01-%1").arg(i + 10);
}

// The texts of a grid's column as its delegate paints them, the empty ones
// left out, in order.
QStringList columnTexts(QWidget* window, const char* grid, int column) {
    auto* view = window->findChild<QTableView*>(QString::fromUtf8(grid));
    if (!view || !view->model()) {
        ADD_FAILURE() << "no grid " << grid;
        return {};
    }
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const QModelIndex idx = view->model()->index(r, column);
        auto* d = qobject_cast<QStyledItemDelegate*>(view->itemDelegateForIndex(idx));
        const QVariant v = idx.data(Qt::DisplayRole);
        const QString text = d ? d->displayText(v, view->locale()) : v.toString();
        if (!text.trimmed().isEmpty()) out << text;
    }
    std::sort(out.begin(), out.end());
    return out;
}

QString boxText(QWidget* window, const char* box) {
    auto* e = window->findChild<QLineEdit*>(QString::fromUtf8(box));
    if (!e) {
        ADD_FAILURE() << "no box " << box;
        return {};
    }
    return e->displayText();
}

// A ledger line of member 1.
void line(int id, double amount, bool paid, int type = 1) {
    Insert("TBteromot", {{"ID", id},
                         {"IDחבר", 1},
                         {"סכום", amount},
                         {"סיבה", "נדבה"},
                         {"שולם", paid},
                         {"type", type},
                         {"תאריך_התחייבות", isoDay(id % 10)},
                         {"תאריך_תשלום", isoDay(id % 10)}});
}

// One place that shows amounts. A grid is filled with all of them before it
// opens; a box shows one, so it opens once for each.
struct Shows {
    const char* what;
    WindowRow window;
    std::function<void(int i, double amount)> store;
    std::function<QStringList(QWidget*)> read; // a grid's column, sorted
    std::function<QString(QWidget*)> box;      // a box's text
    QStringList expected;
    const char* control; // the grid or box read
};

// A page of the finance hub, opened from the main menu.
WindowRow hubPage(const char* file, int tab) {
    return {file, "FrmMany", [](Env& e) { e.press("Command1(2)"); },
            [tab](QWidget* w) { static_cast<finance::FrmMany*>(w)->Tab1_Click(tab); }};
}

// A fee tariff; its price is stored as the plain text of a number.
void tariff(int id, double price) {
    Insert("TBtarifdemihaver",
           {{"ID", id}, {"שם", "תעריף"}, {"מחיר", QString::number(price, 'f', 2)}});
}

// Member `id` with an unpaid line of `amount`, and the fee tariff of that
// number when he has one.
void member(int id, double amount, int day, bool tariff = false) {
    QVariantMap m{{"ID", id}, {"family", "ישראלי"}, {"privt", "אבי"}};
    if (tariff) m.insert("tariff", id);
    Insert("TBmitpall", m);
    Insert("TBteromot", {{"ID", id},
                         {"IDחבר", id},
                         {"סכום", amount},
                         {"סיבה", "נדבה"},
                         {"שולם", false},
                         {"type", 1},
                         {"תאריך_התחייבות", isoDay(day)}});
}

const std::vector<Shows>& Places() {
    static const std::vector<Shows> places = {
        {"the hub's members grid, balances",
         hubPage("frmmany_donors", 1),
         [](int i, double amount) { member(11 + i, amount, i); },
         [](QWidget* w) { return columnTexts(w, "ReshetTormim", 0); },
         {},
         kBalance,
         "ReshetTormim"},
        {"the hub's members grid, fee tariffs",
         hubPage("frmmany_donors", 1),
         [](int i, double amount) {
             tariff(11 + i, amount);
             member(11 + i, 1, i, true);
         },
         [](QWidget* w) { return columnTexts(w, "ReshetTormim", 3); },
         {},
         kPlain,
         "ReshetTormim"},
        {"the hub's lines grid, credit",
         hubPage("frmmany_donors", 1),
         [](int i, double amount) {
             line(1 + i, amount, true);
             line(11 + i, 5, false);
         },
         [](QWidget* w) { return columnTexts(w, "ReshetTrumot", 3); },
         {},
         kPlain,
         "ReshetTrumot"},
        {"the hub's lines grid, debt",
         hubPage("frmmany_donors", 1),
         [](int i, double amount) {
             line(1 + i, amount, false);
             line(11 + i, 5, true);
         },
         [](QWidget* w) { return columnTexts(w, "ReshetTrumot", 4); },
         {},
         kPlain,
         "ReshetTrumot"},
        {"the hub's receipts grid",
         hubPage("frmmany_receipts", 3),
         [](int i, double amount) {
             Insert("TBkabalot", {{"ID", 1 + i},
                                  {"שורה", 0},
                                  {"typ", "TBteromot"},
                                  {"type", 1},
                                  {"תאריך", isoDay(i)},
                                  {"IDחבר", 1},
                                  {"לכבוד", "כהן משה"},
                                  {"עבור", "נדבה"},
                                  {"סכום", amount},
                                  {"בוטל", false},
                                  {"מקור", false},
                                  {"הדפס", false}});
         },
         [](QWidget* w) { return columnTexts(w, "רשת_קבלות", 3); },
         {},
         kPlain,
         "רשת_קבלות"},
        {"the hub's expenses and investments grid",
         hubPage("frmmany_expenses", 2),
         [](int i, double amount) {
             Insert("TBhothahot", {{"ID", 1 + i},
                                   {"typ", i % 2 ? "הוצאה" : "השקעה"},
                                   {"תיאור", "חשמל"},
                                   {"סכום", amount},
                                   {"תאריך_תשלום", isoDay(i)},
                                   {"בנק", true}});
         },
         [](QWidget* w) { return columnTexts(w, "רשת_הוצאות", 5); },
         {},
         kPlain,
         "רשת_הוצאות"},
        {"the honours list",
         {"frmtogoup", "FrmToGoUp", [](Env& e) { e.press("Command1(8)"); }},
         [](int i, double amount) {
             Insert("TBteromot", {{"ID", 1 + i},
                                  {"IDחבר", 1},
                                  {"סכום", amount},
                                  {"סיבה", "עליה"},
                                  {"שולם", false},
                                  {"type", 1},
                                  {"תאריך_התחייבות", isoDay(i)}});
             Insert("TBaliot", {{"ID", 1 + i},
                                {"IDחבר", 1},
                                {"עליה", "שלישי"},
                                {"עליהID", 3},
                                {"שנה", "תשפד"},
                                {"פרשה", "ויקרא"},
                                {"תאריך", isoDay(i)},
                                {"IDתרומה", 1 + i}});
         },
         [](QWidget* w) { return columnTexts(w, "Reshet", 2); },
         {},
         kPlain,
         "Reshet"},
        {"the tariffs grid",
         {"frmpricename", "FrmPricename", [](Env& e) { finance::ShowFrmPricename(e.main, true); }},
         [](int i, double amount) { tariff(11 + i, amount); },
         [](QWidget* w) {
             QStringList t = columnTexts(w, "רשת_תעריף", 0);
             // The tariff every new file holds.
             t.removeOne(QStringLiteral("100.00 ₪"));
             return t;
         },
         {},
         kMoney,
         "רשת_תעריף"},
        {"the fee window's fixed sum, from the member's tariff",
         {"frmdmyhaver", "FrmDmyHaver", [](Env& e) { finance::ShowFrmDmyHaver(&e.hub, e.main); },
          [](QWidget* w) {
              testsupport::PickFromList(w->findChild<QComboBox*>("מתפלל_דמי_חבר"),
                                        QStringLiteral("כהן משה (1)"));
          }},
         [](int, double amount) {
             tariff(7, amount);
             Exec("UPDATE TBmitpall SET tariff = 7 WHERE ID = 1");
         },
         {},
         [](QWidget* w) { return boxText(w, "סכום_קבוע"); },
         kPlain,
         "סכום_קבוע"},
        {"the settings' aliyah gift",
         {"frmcontrol", "FrmControl", [](Env& e) { e.press("Command1(10)"); }},
         [](int, double amount) {
             ASSERT_TRUE(SetSetting(DbMain(), QStringLiteral("מתנת_עליה"), amount));
         },
         {},
         [](QWidget* w) { return boxText(w, "מתנת_עליה"); },
         kPlain,
         "מתנת_עליה"},
        {"the honour window's donation",
         {"frmtogoupd", "FrmToGoUpD",
          [](Env& e) {
              honours::FrmToGoUp list(e.main);
              honours::FrmToGoUpD w(&list, &list);
              w.setHonourId(1, false);
              w.Form_Load();
              w.exec();
          }},
         [](int, double amount) {
             Insert("TBteromot", {{"ID", 1},
                                  {"IDחבר", 1},
                                  {"סכום", amount},
                                  {"סיבה", "עליה"},
                                  {"שולם", false},
                                  {"type", 1},
                                  {"תאריך_התחייבות", isoDay(0)}});
             Insert("TBaliot", {{"ID", 1},
                                {"IDחבר", 1},
                                {"עליה", "שלישי"},
                                {"עליהID", 3},
                                {"שנה", "תשפד"},
                                {"פרשה", "ויקרא"},
                                {"תאריך", isoDay(0)},
                                {"IDתרומה", 1}});
         },
         {},
         [](QWidget* w) { return boxText(w, "תרומה"); },
         kPlain,
         "תרומה"},
        {"the expense window's sum",
         {"frmhothahotd", "FrmHothahotD",
          [](Env& e) { finance::ShowFrmHothahotD(&e.hub, 1, e.main); }},
         [](int, double amount) {
             Insert("TBhothahot", {{"ID", 1},
                                   {"typ", "הוצאה"},
                                   {"תיאור", "חשמל"},
                                   {"סכום", amount},
                                   {"תאריך_תשלום", isoDay(0)}});
         },
         {},
         [](QWidget* w) { return boxText(w, "סכום_הוצאות"); },
         kMoney,
         "סכום_הוצאות"},
    };
    return places;
}

// The layout check's faults of one control of the window.
QStringList faultsOf(QWidget* window, const char* control) {
    QStringList out;
    for (const QString& f : testsupport::LayoutFaults(window))
        if (f.section(QStringLiteral(" | "), 1, 1) == QString::fromUtf8(control)) out << f;
    return out;
}

class ShownAmounts : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        if (HasFatalFailure()) return;
        QString error;
        ASSERT_TRUE(SetSetting(DbMain(), QStringLiteral("עשרוני"), 2, &error))
            << error.toStdString();
        ASSERT_TRUE(SetSetting(DbMain(), QStringLiteral("money_symbol"), QStringLiteral("₪")));
        SetMoneyFrmt(&error);
    }
    // Opens the window and reads what it shows.
    void shown(const Shows& s, const std::function<void(QWidget*)>& read) {
        const bool opened = openAndCheck(s.window, read, GetParam().lang);
        ASSERT_TRUE(opened) << s.what << " did not open; messages: "
                            << messages.join(QStringLiteral(" / ")).toStdString();
    }
};

// A case's row: the place times 8, plus the amount a box shows (0 for a
// grid, which shows them all), past the rows of the windows' table.
constexpr int kPerPlace = 8, kFirstRow = 1000;

TEST_P(ShownAmounts, AreTheStoredAmountsWhole) {
    const Shows& s = Places()[(GetParam().row - kFirstRow) / kPerPlace];
    const int amount = (GetParam().row - kFirstRow) % kPerPlace;
    SCOPED_TRACE(s.what);
    if (s.read) {
        for (int i = 0; i < 5; ++i)
            s.store(i, kAmounts[i]);
        QStringList texts, faults;
        shown(s, [&](QWidget* w) {
            texts = s.read(w);
            faults = faultsOf(w, s.control);
        });
        QStringList expected = s.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(texts, expected);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        return;
    }
    s.store(amount, kAmounts[amount]);
    QString text;
    QStringList faults;
    shown(s, [&](QWidget* w) {
        text = s.box(w);
        faults = faultsOf(w, s.control);
    });
    EXPECT_EQ(text, s.expected[amount]);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

std::vector<Case> placeCases() {
    std::vector<Case> out;
    for (int i = 0; i < int(Places().size()); ++i)
        for (int a = 0; a < (Places()[i].read ? 1 : 5); ++a)
            for (int lang : {0, 1})
                out.push_back({kFirstRow + i * kPerPlace + a, lang});
    return out;
}

std::string placeName(const ::testing::TestParamInfo<Case>& info) {
    const Shows& s = Places()[(info.param.row - kFirstRow) / kPerPlace];
    std::string name = s.what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    if (!s.read) {
        std::string amount = kPlain[(info.param.row - kFirstRow) % kPerPlace].toStdString();
        for (char& c : amount)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        name += "_" + amount;
    }
    return name + (info.param.lang ? "_en" : "_he");
}

INSTANTIATE_TEST_SUITE_P(EveryGridAndBox, ShownAmounts, ::testing::ValuesIn(placeCases()),
                         placeName);

} // namespace
