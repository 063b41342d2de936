// The layout check of every window of the program, in Hebrew and in English,
// at the program's own fonts: each window is opened as the program opens it,
// on a fresh program folder with a few members, and checked with
// testsupport::LayoutFaults (tests/support/layoutcheck.h): texts that do not
// fit their controls, sibling controls over each other, enabled controls a
// press at their centre does not reach.
//
// KNOWN FAULTS. Each window has a file tests/layout/known_faults/<file>.txt
// listing the faults it still has, one line each, exactly as the check prints
// it:
//   window/lang | control | kind | subject | numbers
// for example
//   Frmalfon/he | רשת | cut | column תאריך לידה | 3 of the cells in sight; ...
// "lang" is "he" or "en". Lines starting with "#" and blank lines are
// skipped. A line is matched by its first four fields; the numbers are
// there for the reader and may differ. The test fails on a fault that is not
// listed and on a listed fault that no longer occurs: when a window is
// mended, delete its lines (never add lines to hide a new fault).
// With TOVEL_LAYOUT_FAULTS_OUT set to a folder, each test also writes the
// faults it found to <folder>/<file>_<lang>.txt; with TOVEL_SCREENSHOT_DIR
// set, a picture of the window checked goes to <folder>/<file>_<lang>.png.
// A window with sort headers is checked again after each header is pressed,
// with the sort mark in that header.
#include "app/frmabout.h"
#include "app/frmhlp.h"
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/services.h"
#include "app/startup.h"
#include "calendar/today.h"
#include "calwindow/kezv.h"
#include "common/dbmain.h"
#include "common/lang.h"
#include "db/newdb.h"
#include "finance/financehub.h"
#include "finance/frmdmyhaver.h"
#include "finance/frmhothahotd.h"
#include "finance/frmmany.h"
#include "finance/frmpricename.h"
#include "finance/frmstkbla.h"
#include "finance/frmtrumotd.h"
#include "honours/frmevents.h"
#include "honours/frmselectofweek.h"
#include "honours/frmtogoup.h"
#include "honours/frmtogoupd.h"
#include "members/frmalfon.h"
#include "members/frmfather.h"
#include "members/frmfrienddisplay.h"
#include "members/frmfriendquestion.h"
#include "members/frmticket.h"
#include "members/listkit.h"
#include "members/members.h"
#include "members/memberwindow.h"
#include "platform/captiondirection.h"
#include "platform/fonts.h"
#include "platform/help.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "print/frmtyptags.h"
#include "print/print.h"
#include "schedule/diary/frmyomn.h"
#include "schedule/week/frmweek.h"
#include "seating/frmmappingdate.h"
#include "seating/frmmappinggraphics.h"
#include "seating/frmsize.h"
#include "support/captionink.h"
#include "support/englishbuttons.h"
#include "support/enlarge.h"
#include "support/layoutcheck.h"
#include "support/press.h"
#include "support/sql.h"
#include "support/tempfolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace tovel;

namespace {

// What the finance entry windows need of the hub, for windows opened on
// their own: member 1 is the current donor.
class OneDonorHub : public finance::FinanceHub {
public:
    long long Memb() const override { return 1; }
    long long Action() const override { return 0; }
    int ReshetTormimRow() const override { return 0; }
    void setReshetTormimRow(int) override {}
    void סנן_תורמים() override {}
    void סנן_תרומות() override {}
    void עדכן_מיון_הוצאות() override {}
    void מחק_הוצאה(long long, QWidget*) override {}
    QWidget* window() const override { return nullptr; }
};

struct Env {
    FrmTovel* main = nullptr;
    FrmMain* menu() const { return main->mainMenu(); }
    QMdiArea* area() const { return main->mdiArea(); }
    void press(const QString& button) const {
        auto* b = menu()->findChild<QAbstractButton*>(button);
        ASSERT_NE(b, nullptr) << button.toStdString();
        b->click();
    }
    OneDonorHub hub;
};

struct WindowRow {
    const char* file;                           // known_faults/<file>.txt
    const char* name;                           // the object name of the window checked
    std::function<void(Env&)> open;             // opens it; may run its modal loop
    std::function<void(QWidget*)> prepare = {}; // puts it in the state checked
    std::function<QWidget*(Env&)> find = {};    // finds it when not by name
};

// ONE ROW PER WINDOW OF THE PROGRAM.
const std::vector<WindowRow>& windowRows() {
    static const std::vector<WindowRow> rows = {
        {"frmmain",
         "FrmMain",
         [](Env& e) { ApplyLang(e.menu()); },
         {},
         [](Env& e) -> QWidget* { return e.menu(); }},
        {"frmabout", "FrmAbout", [](Env& e) { e.press("אודות"); }},
        {"frmhlp", "frmhlp",
         [](Env& e) {
             frmhlp w(e.main);
             w.exec();
         }},
        // Enlarged as a user does to reach the logo and card frames that lie
        // below its designed height.
        {"frmcontrol", "FrmControl", [](Env& e) { e.press("Command1(10)"); },
         [](QWidget* w) { testsupport::EnlargeToShowAll(w, twipsToPixels(210)); }},
        {"frmalfond", "FrmAlfonD", [](Env& e) { members::ShowFrmAlfonD(e.main, 1); }},
        {"frmdetails", "FrmDetails", [](Env& e) { members::ShowMemberDetails(e.area(), 1); }},
        {"frmfather", "Frmfather",
         [](Env& e) {
             members::FrmAlfonD caller(e.main);
             members::Frmfather w(&caller);
             w.exec();
         }},
        {"frmnewid", "FrmNewID",
         [](Env& e) {
             members::ShowFrmNewID(e.main, QStringLiteral("לוי"), QStringLiteral("דוד"));
         }},
        {"frmselect", "FrmSelect", [](Env& e) { members::ShowFrmSelect(e.main); }},
        {"frmalfon", "Frmalfon",
         [](Env& e) {
             members::Frmalfon w(e.main);
             w.exec();
         }},
        {"frmfrienddisplay", "FrmFriendDisplay", [](Env& e) { e.press("Command1(0)"); }},
        {"frmfriendquestion", "FrmfriendQuestion", [](Env& e) { e.press("Command1(4)"); }},
        {"frmticket", "FrmTicket", [](Env& e) { e.press("Command1(5)"); }},
        {"frmtogoup", "FrmToGoUp", [](Env& e) { e.press("Command1(8)"); }},
        {"frmtogoupd", "FrmToGoUpD",
         [](Env& e) {
             honours::FrmToGoUp list(e.main);
             honours::FrmToGoUpD w(&list, &list);
             w.setHonourId(1, true);
             w.Form_Load();
             w.exec();
         }},
        {"frmevents", "FrmEvents", [](Env& e) { e.press("Command1(3)"); }},
        {"frmselectofweek", "FrmSelectOfWeek", [](Env& e) { e.press("Command1(6)"); }},
        {"frmtrumotd", "FrmTrumotD", [](Env& e) { finance::ShowFrmTrumotD(&e.hub, 0, e.main); }},
        {"frmdmyhaver", "FrmDmyHaver", [](Env& e) { finance::ShowFrmDmyHaver(&e.hub, e.main); }},
        {"frmpricename", "FrmPricename", [](Env& e) { finance::ShowFrmPricename(e.main, true); }},
        {"frmhothahotd", "FrmHothahotD",
         [](Env& e) { finance::ShowFrmHothahotD(&e.hub, 0, e.main); }},
        {"frmstkbla", "FrmStKbla", [](Env& e) { finance::ShowFrmStKbla(e.main); }},
        {"frmmany_donors", "FrmMany", [](Env& e) { e.press("Command1(2)"); },
         [](QWidget* w) { static_cast<finance::FrmMany*>(w)->Tab1_Click(1); }},
        {"frmmany_expenses", "FrmMany", [](Env& e) { e.press("Command1(2)"); },
         [](QWidget* w) { static_cast<finance::FrmMany*>(w)->Tab1_Click(2); }},
        {"frmmany_receipts", "FrmMany", [](Env& e) { e.press("Command1(2)"); },
         [](QWidget* w) { static_cast<finance::FrmMany*>(w)->Tab1_Click(3); }},
        {"frmmany_reports", "FrmMany", [](Env& e) { e.press("Command1(2)"); },
         [](QWidget* w) { static_cast<finance::FrmMany*>(w)->Tab1_Click(4); }},
        {"kezv", "kezv", [](Env& e) { e.press("לוח_מחשבון"); }},
        {"kezv_picker", "kezv",
         [](Env& e) { calwindow::GetDate(QStringLiteral("15/03/2024"), QVariant(), e.main); }},
        {"frmweek", "FrmWeek", [](Env& e) { week::ShowFrmWeek(e.main); }},
        {"frmyomn", "FrmYomn", [](Env& e) { e.press("Command1(9)"); }},
        {"frmdoc", "Frmdoc", [](Env& e) { print::ShowFrmdoc(e.main); }},
        {"frmtyptags", "FrmTypTags", [](Env&) { print::CurrentFrmTypTags().exec(); }},
        {"frmmappinggraphics", "FrmMappingGraphics", [](Env& e) { e.press("Command1(12)"); }},
        {"frmsize", "FrmSize",
         [](Env& e) {
             seating::SizeW = 10;
             seating::SizeH = 8;
             seating::FrmSize w(e.main);
             w.כותרת->setText(QStringLiteral("אולם גברים"));
             w.exec();
         }},
        {"frmmappingdate", "FrmMappingdate",
         [](Env& e) {
             seating::FrmMappingdate w(12, 10, e.main);
             w.אזור->setText(QStringLiteral("אולם גברים"));
             w.XXX->setText(QStringLiteral("2"));
             w.YYY->setText(QStringLiteral("1"));
             w.exec();
         }},
        {"editply", "EditPly", [](Env& e) { e.press("מצגת"); }},
        {"report", "report",
         [](Env& e) {
             frmhlp help(e.main);
             help.הדפס_Click();
         }},
    };
    return rows;
}

struct Case {
    int row;
    int lang; // 0 Hebrew, 1 English
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << windowRows()[c.row].file << (c.lang ? " in English" : " in Hebrew");
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(windowRows()[info.param.row].file) + (info.param.lang ? "_en" : "_he");
}

std::vector<Case> allCases() {
    std::vector<Case> out;
    for (int i = 0; i < int(windowRows().size()); ++i)
        for (int lang : {0, 1})
            out.push_back({i, lang});
    return out;
}

QString knownFaultsFile(const char* file) {
    return QDir(qEnvironmentVariable("TOVEL_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/layout/known_faults/%1.txt").arg(QString::fromUtf8(file)));
}

// The listed faults of one language.
QStringList knownFaults(const char* file, const QString& lang) {
    QStringList out;
    QFile f(knownFaultsFile(file));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QString window = line.section(QStringLiteral(" | "), 0, 0);
        if (window.endsWith(u'/' + lang)) out << line;
    }
    return out;
}

class Windows : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        installFontSubstitutions();
        UseCaptionDirectionStyle();
    }

    void SetUp() override {
        // Windows that open on today show the same day at every run.
        setTodayOverride(CivilDate{2024, 3, 15});
        services() = defaultServices();
        services().otherCopyRunning = [] { return false; };
        services().upDataEvents = nullptr;
        ClearLangTables();
        setMsgBoxHandler([this](const MsgBoxCall& c) {
            messages << c.prompt;
            return vb::vbOK;
        });
        // A name for what asks one (the first hall of the seating editor).
        setInputBoxHandler([](const InputBoxCall&) {
            return std::optional<QString>(QStringLiteral("אולם גברים"));
        });
        setUrlOpener([](const QUrl&) { return true; });
        main_ = std::make_unique<FrmTovel>();
        const StartupResult r = RunStartup(*main_, folder_.path());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        addData();
        main_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
        env_.main = main_.get();
    }

    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main_.get() && w->isVisible()) w->close();
        print::UnloadFrmTypTags();
        main_.reset();
        setUrlOpener({});
        CloseDataFiles();
        setMsgBoxHandler({});
        setInputBoxHandler({});
        services() = defaultServices();
        ClearLangTables();
        setTodayOverride(std::nullopt);
    }

    // A family of four and a widow, with phones and dates that fill their
    // columns.
    static void addData() {
        using testsupport::Insert;
        Insert("TBmitpall", {{"ID", 1},
                             {"family", "כהן"},
                             {"privt", "משה"},
                             {"D_leda", "1990-01-01"},
                             {"min", true},
                             {"married", true},
                             {"dat_married", "2015-06-01"},
                             {"woman", "שרה"},
                             {"status", "חבר"},
                             {"address", "הרצל 12"},
                             {"city", "ירושלים"},
                             {"telephone", "02-6543210"},
                             {"selolar", "050-2000000"}});
        Insert("TBmitpall", {{"ID", 2},
                             {"family", "כהן"},
                             {"privt", "יוסף"},
                             {"D_leda", "2012-03-15"},
                             {"min", true},
                             {"status", "בן"},
                             {"ID_aba", 1},
                             {"selolar", "052-7000000"}});
        Insert("TBmitpall", {{"ID", 3},
                             {"family", "לוי"},
                             {"privt", "רחל"},
                             {"D_leda", "1955-11-30"},
                             {"min", false},
                             {"status", "אורח"},
                             {"telephone", "03-9876543"}});
    }

    // The shown window the row checks, once it is there.
    QWidget* findWindow(const WindowRow& row) {
        if (row.find) return row.find(env_);
        const QString name = QString::fromUtf8(row.name);
        for (QMdiSubWindow* sub : main_->mdiArea()->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == name && sub->isVisible())
                return sub->widget();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible()) return w;
        return nullptr;
    }

    static void closeWindow(QWidget* w) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            sub->close();
            return;
        }
        if (w->isWindow()) w->close();
    }

    TempFolder folder_;
    std::unique_ptr<FrmTovel> main_;
    Env env_;
    QStringList messages;
};

TEST_P(Windows, HaveOnlyTheirKnownLayoutFaults) {
    const WindowRow& row = windowRows()[GetParam().row];
    const QString lang = GetParam().lang ? QStringLiteral("en") : QStringLiteral("he");
    const QString label = QString::fromUtf8(row.name) + u'/' + lang;
    GetLang(GetParam().lang);

    bool checked = false;
    QStringList found;
    auto check = [&](QWidget* w) {
        checked = true;
        if (!QTest::qWaitForWindowExposed(w->window())) ADD_FAILURE() << row.name << " not exposed";
        QApplication::processEvents();
        if (row.prepare) row.prepare(w);
        QApplication::processEvents();
        found = testsupport::LayoutFaults(w, label);
        // Each sort header pressed in turn: the sort mark moves into it, and
        // the window keeps its layout in every sort.
        for (members::SortHeaderRow* head : w->findChildren<members::SortHeaderRow*>())
            for (int i = 0; i < head->count(); ++i) {
                if (!head->label(i)->isVisible()) continue;
                testsupport::Press(head->label(i));
                QApplication::processEvents();
                for (const QString& f : testsupport::LayoutFaults(w, label))
                    if (!found.contains(f)) found << f;
            }
        if (const QString shots = qEnvironmentVariable("TOVEL_SCREENSHOT_DIR"); !shots.isEmpty())
            w->grab().save(
                QDir(shots).filePath(QString::fromUtf8(row.file) + u'_' + lang + ".png"));
        if (!row.find) closeWindow(w);
    };
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (checked) return;
        if (QWidget* w = findWindow(row)) {
            watch.stop();
            check(w);
        }
    });
    watch.start();
    row.open(env_);
    watch.stop();
    if (!checked)
        if (QWidget* w = findWindow(row)) check(w);
    ASSERT_TRUE(checked) << row.name << " did not open; messages: "
                         << messages.join(QStringLiteral(" / ")).toStdString();

    if (const QString out = qEnvironmentVariable("TOVEL_LAYOUT_FAULTS_OUT"); !out.isEmpty()) {
        QFile f(QDir(out).filePath(QString::fromUtf8(row.file) + u'_' + lang + ".txt"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Text))
            f.write((found.join(u'\n') + (found.isEmpty() ? "" : "\n")).toUtf8());
    }

    // Compared by key, as multisets: each found fault takes one listed line.
    QStringList listed = knownFaults(row.file, lang);
    QStringList unlisted;
    for (const QString& fault : found) {
        const QString key = testsupport::LayoutFaultKey(fault);
        auto it = std::find_if(listed.begin(), listed.end(), [&](const QString& l) {
            return testsupport::LayoutFaultKey(l) == key;
        });
        if (it == listed.end())
            unlisted << fault;
        else
            listed.erase(it);
    }
    EXPECT_TRUE(unlisted.isEmpty())
        << "layout faults not in " << knownFaultsFile(row.file).toStdString() << ":\n"
        << unlisted.join(u'\n').toStdString();
    EXPECT_TRUE(listed.isEmpty()) << "listed in " << knownFaultsFile(row.file).toStdString()
                                  << " but no longer found (delete these lines):\n"
                                  << listed.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, Windows, ::testing::ValuesIn(allCases()), caseName);

// The label layout window stays in Hebrew in both languages. In English,
// where the program is laid out left to right, its line switches "ומשפ'" and
// "בנו של....." still read from the right: the mark and the dots stand at
// the caption's left end, as in Hebrew.
using LabelLayoutWindow = Windows;

TEST_F(LabelLayoutWindow, HebrewLineSwitchesReadFromTheRightInEitherLanguage) {
    for (int lang : {1, 0}) {
        SCOPED_TRACE(lang ? "English" : "Hebrew");
        GetLang(lang);
        ASSERT_EQ(QApplication::layoutDirection(), lang ? Qt::LeftToRight : Qt::RightToLeft);
        print::FrmTypTags& w = print::CurrentFrmTypTags();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        for (QCheckBox* box : {w.ומשפ, w.בניהם}) {
            ASSERT_NE(box, nullptr);
            SCOPED_TRACE(box->text().toStdString());
            QStyleOptionButton o;
            o.initFrom(box);
            const QRect area = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, box);
            const testsupport::CaptionInk ink = testsupport::InkIn(box->grab().toImage(), area);
            ASSERT_GE(ink.runs.size(), 2) << ink.describe();
            EXPECT_TRUE(ink.markAtLeft()) << ink.describe();
            EXPECT_FALSE(ink.markAtRight()) << ink.describe();
        }
        w.close();
        print::UnloadFrmTypTags();
    }
}

} // namespace

namespace {

// ---- Windows as they read in a Hebrew run ----

// WCAG's relative luminance of a colour, and the contrast of two colours.
double Luminance(QColor c) {
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
double Contrast(QColor a, QColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of the area have, leaving out the caption's own
// ink: the background painted there (a flat colour, while the strokes'
// edges blend into many shades of their own).
QColor BackgroundIn(const QImage& image, const QRect& area, QColor ink) {
    QHash<QRgb, int> counts;
    const QRect a = area & image.rect();
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x) {
            const QColor c = QColor::fromRgb(image.pixel(x, y));
            if (std::abs(c.red() - ink.red()) <= 8 && std::abs(c.green() - ink.green()) <= 8 &&
                std::abs(c.blue() - ink.blue()) <= 8)
                continue;
            ++counts[c.rgb() | 0xFF000000u];
        }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}

// True when the label is the lower copy of a shadowed caption: a sibling
// above it shows the same text over it.
bool IsShadowCopy(const QLabel* l) {
    const QWidget* parent = l->parentWidget();
    if (!parent) return false;
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<QLabel*>(l)) + 1; i < siblings.size(); ++i) {
        const auto* other = qobject_cast<const QLabel*>(siblings[i]);
        if (other && other->isVisible() && other->text() == l->text() &&
            other->geometry().intersects(l->geometry()))
            return true;
    }
    return false;
}

// A caption drawn in a colour of its own (not the window's text colour):
// a label's text, a frame's title, a button's or a check box's caption,
// with the box it stands in (window coordinates) and its colour.
struct Caption {
    QWidget* control;
    QString text;
    QRect box;
    QColor ink;
};
QVector<Caption> ColouredCaptions(QWidget* window) {
    QVector<Caption> out;
    auto at = [window](QWidget* w, const QRect& r) {
        return QRect(w->mapTo(window, r.topLeft()), r.size());
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled()) continue;
        w->ensurePolished();
        const QColor standard = QApplication::palette(w).color(w->foregroundRole());
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().trimmed().isEmpty() || l->textFormat() == Qt::RichText ||
                (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())) ||
                IsShadowCopy(l))
                continue;
            const QColor ink = l->palette().color(l->foregroundRole());
            if (ink != standard) out.push_back({l, l->text(), at(l, l->contentsRect()), ink});
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().trimmed().isEmpty()) continue;
            QStyleOptionGroupBox o;
            o.initFrom(g);
            o.text = g->title();
            o.subControls = QStyle::SC_GroupBoxLabel;
            o.textColor =
                QColor(QRgb(g->style()->styleHint(QStyle::SH_GroupBox_TextLabelColor, &o, g)));
            QStyleOptionGroupBox standardOption = o;
            standardOption.palette = QApplication::palette(g);
            const QColor plain = QColor(QRgb(QApplication::style()->styleHint(
                QStyle::SH_GroupBox_TextLabelColor, &standardOption, nullptr)));
            if (o.textColor == plain) continue;
            const QRect r =
                g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
            out.push_back({g, g->title(), at(g, r), o.textColor});
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().trimmed().isEmpty()) continue;
            const QColor ink = b->palette().color(b->foregroundRole());
            if (ink != standard)
                out.push_back({b, b->text(), at(b, b->rect().adjusted(3, 3, -3, -3)), ink});
        }
    }
    return out;
}

// The coloured captions that stand out from the background under them by
// less than 4.5 : 1.
QStringList FaintCaptions(QWidget* window) {
    QStringList out;
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const Caption& c : ColouredCaptions(window)) {
        const QColor ground = BackgroundIn(shot, c.box, c.ink);
        const double ratio = Contrast(c.ink, ground);
        if (ratio < 4.5)
            out << QStringLiteral("%1 \"%2\": %3 on %4 is %5 : 1")
                       .arg(testsupport::WidgetName(c.control), c.text, c.ink.name(), ground.name())
                       .arg(ratio, 0, 'f', 2);
    }
    return out;
}

// The windows opened in Hebrew, each checked as it opens.
class HebrewRun : public Windows {
protected:
    // Opens the row's window as the layout check does and runs `check` on it.
    void inWindow(const WindowRow& row, const std::function<void(QWidget*)>& check) {
        GetLang(0);
        bool checked = false;
        auto run = [&](QWidget* w) {
            checked = true;
            if (!QTest::qWaitForWindowExposed(w->window()))
                ADD_FAILURE() << row.name << " not exposed";
            QApplication::processEvents();
            if (row.prepare) row.prepare(w);
            QApplication::processEvents();
            check(w);
            if (!row.find) closeWindow(w);
        };
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (checked) return;
            if (QWidget* w = findWindow(row)) {
                watch.stop();
                run(w);
            }
        });
        watch.start();
        row.open(env_);
        watch.stop();
        if (!checked)
            if (QWidget* w = findWindow(row)) run(w);
        ASSERT_TRUE(checked) << row.name << " did not open";
    }
};

std::vector<Case> hebrewCases() {
    std::vector<Case> out;
    for (int i = 0; i < int(windowRows().size()); ++i)
        out.push_back({i, 0});
    return out;
}

} // namespace

// A caption given a colour of its own reads against what is painted under
// it: at least 4.5 : 1, as for text on a screen.
TEST_P(HebrewRun, ColouredCaptionsStandOutFromTheirBackground) {
    const WindowRow& row = windowRows()[GetParam().row];
    inWindow(row, [&](QWidget* w) {
        const QStringList faint = FaintCaptions(w);
        EXPECT_TRUE(faint.isEmpty()) << row.name << ":\n" << faint.join(u'\n').toStdString();
    });
}

// In a Hebrew run no button of a window carries Qt's English words.
TEST_P(HebrewRun, ButtonsCarryNoEnglishStandardWords) {
    const WindowRow& row = windowRows()[GetParam().row];
    inWindow(row, [&](QWidget* w) {
        const QStringList english = testsupport::EnglishStandardButtons(w);
        EXPECT_TRUE(english.isEmpty()) << row.name << ": " << english.join(", ").toStdString();
    });
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, HebrewRun, ::testing::ValuesIn(hebrewCases()), caseName);
