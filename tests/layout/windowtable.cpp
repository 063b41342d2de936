/*
 * Starts the program for a test, opens one of its windows from a row of a table and hands the live
 * window to the test's check. A row gives a name for the test, the window's object name, a
 * function that opens it and, where needed, a step to prepare it or a finder of its own. A Case is
 * a row's number with a language, and the test parameters and their names are made from it. SetUp
 * must come first, since the openers reach the main window through env_; openAndCheck then opens,
 * finds, checks and closes. The services, handlers and fixed day outlive a test, so SetUp installs
 * them and TearDown puts them back.
 */
#include "layout/windowtable.h"

#include "app/frmabout.h"
#include "app/frmhlp.h"
#include "app/frmmain.h"
#include "app/services.h"
#include "app/startup.h"
#include "calendar/today.h"
#include "calwindow/kezv.h"
#include "common/dbmain.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "db/newdb.h"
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
#include "members/members.h"
#include "members/memberwindow.h"
#include "platform/captiondirection.h"
#include "platform/fonts.h"
#include "platform/help.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"
#include "platform/runprogress.h"
#include "platform/twips.h"
#include "print/frmtyptags.h"
#include "print/print.h"
#include "schedule/diary/frmyomn.h"
#include "schedule/week/frmweek.h"
#include "seating/frmmappingdate.h"
#include "seating/frmmappinggraphics.h"
#include "seating/frmsize.h"
#include "support/layoutcheck.h"
#include "support/longvalues.h"
#include "support/runprogresswatch.h"
#include "support/sql.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <algorithm>

using namespace tovel;

namespace layouttest {

FrmMain* Env::menu() const {
    return main->mainMenu();
}

QMdiArea* Env::area() const {
    return main->mdiArea();
}

// click() runs the button's handler before it returns, so a button that opens a modal window keeps
// this call waiting until that window is closed. The assertion leaves only this function: after a
// missing button the row opens nothing, and openAndCheck returns false.
void Env::press(const QString& button) const {
    auto* b = menu()->findChild<QAbstractButton*>(button);
    ASSERT_NE(b, nullptr) << button.toStdString();
    b->click();
}

// A Case refers to a row by its place here. The first field ends up in the test's name, so it must
// be unique and hold only letters, digits and underscores; the second is compared with the
// widget's objectName, letter case included. That is why the rows of FrmMany share a second field
// but not a first, and differ in the tab they click once the window is up.
const std::vector<WindowRow>& WindowRows() {
    static const std::vector<WindowRow> rows = {
        {"frmmain",
         "FrmMain",
         [](Env& e) { ApplyLang(e.menu()); },
         {},
         [](Env& e) -> QWidget* { return e.menu(); }},
        {"frmabout", "FrmAbout", [](Env& e) { e.press("אודות"); }},
        {"frmhlp", "frmhlp",
         [](Env& e) {
             // A dialog on the stack, here and in the rows like it: exec() returns only when the
             // dialog is closed, so the check runs inside its event loop, and the dialog is
             // destroyed as the opener ends.
             frmhlp w(e.main);
             w.exec();
         }},
        {"frmcontrol", "FrmControl", [](Env& e) { e.press("Command1(10)"); }},
        {"frmalfond", "FrmAlfonD", [](Env& e) { members::ShowFrmAlfonD(e.main, 1); }},
        {"frmdetails", "FrmDetails", [](Env& e) { members::ShowMemberDetails(e.area(), 1); }},
        {"frmfather", "Frmfather",
         [](Env& e) {
             // Declared before the dialog that takes its address, so that it is destroyed after
             // it.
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
             // The help window is not shown here. Its print handler is called directly, and the
             // window the row looks for is the one named report.
             frmhlp help(e.main);
             help.הדפס_Click();
         }},
        // A long run's window, at 312 of 5,008 until it is closed.
        {"runprogress", "runProgress",
         [](Env& e) {
             const testsupport::RunProgressWatch watch; // every count shown
             // openAndCheck has handed GetLang 0 or 1 before the row is opened; 1 is English.
             const bool english = GetLang(-1) == 1;
             RunProgress run(english ? QStringLiteral("Printing the statements of the members "
                                                      "chosen")
                                     : QStringLiteral("הדפסת חשבונות החברים שנבחרו"),
                             5008, english, e.main);
             // The same count is given each time, so the window stands still at 312 while the loop
             // goes on. qWait runs the event loop, which lets the timer in openAndCheck find the
             // window and check it; closing it makes advance return false and ends the loop.
             while (run.advance(312))
                 QTest::qWait(5);
         }},
    };
    return rows;
}

// Writes member `id` with the longest values its fields are to show. Rows with the same numbers
// are deleted first, so it can be called again for the same id. The member gets a tariff of its
// own, numbered 900 + id (906 for member 6), to keep clear of low tariff numbers.
void InsertLongestRecord(long long id) {
    using namespace testsupport;
    const long long tariff = 900 + id;
    Exec("DELETE FROM TBtarifdemihaver WHERE ID = ?", {tariff});
    Insert("TBtarifdemihaver", {{"ID", tariff}, {"שם", kLongestReason}, {"מחיר", "9876543.21"}});
    // The longest name of each list the record chooses from.
    const QStringList portions = ReadingNames();
    // Length is counted in characters, not in drawn width, and the first of several equally long
    // names is taken. The list must not be empty, as the result is read at once.
    const QString portion =
        *std::max_element(portions.begin(), portions.end(),
                          [](const QString& a, const QString& b) { return a.size() < b.size(); });
    Exec("DELETE FROM TBmitpall WHERE ID = ?", {id});
    Insert("TBmitpall", {{"ID", id},
                         {"family", kLongestFamily},
                         {"privt", kLongestPrivt},
                         {"privt1", kLongestPrivt},
                         {"min", true},
                         {"חזן", true},
                         {"דבר_תורה", true},
                         {"cnst", true},
                         {"typ", "ישראל"},
                         {"status", "חבר זמני"},
                         // An identity number and a postal code are
                         // figures of their own length, nine and seven
                         // digits.
                         {"zhot", "012345678"},
                         {"zip_cod", "9414220"},
                         {"tariff", tariff},
                         {"parashat_br_mitzva", portion},
                         {"married", true},
                         {"woman", kLongestPrivt},
                         {"woman1", kLongestPrivt},
                         {"work_woman", kLongestWorkplace},
                         {"tl_work_woman", kLongestPhones},
                         {"tl_selolar_woman", kLongestPhones},
                         {"nam_av_woman", kLongestPrivt},
                         {"nam_av_woman1", kLongestPrivt},
                         {"nam_am_woman", kLongestPrivt},
                         {"nam_am_woman1", kLongestPrivt},
                         {"nam_av", kLongestPrivt},
                         {"nam_av1", kLongestPrivt},
                         {"nam_em", kLongestPrivt},
                         {"nam_em1", kLongestPrivt},
                         {"address", kLongestAddress},
                         {"city", kLongestCity},
                         {"telephone", kLongestPhones},
                         {"selolar", kLongestPhones},
                         {"address_work", kLongestWorkplace},
                         {"tel_work", kLongestPhones},
                         {"Email", kLongestEmail},
                         {"הערה", kLongestNote},
                         // כא - אדר א, כח - אדר א, כא - אדר א ה'תשמא,
                         // כט - אדר א, כא - אדר א, as the record shows them.
                         {"D_leda", "1951-02-27"},
                         {"D_leda_woman", "1951-03-06"},
                         {"dat_married", "1981-02-25"},
                         {"det_P_av", "1981-03-05"},
                         {"det_P_em", "1989-02-26"}});
    // כח - אדר א, כא - אדר א, כא - אדר ב; the relation the list's longest.
    const char* const memorials[] = {"2008-03-05", "2011-02-25", "2011-03-27"};
    // The memorial columns come in numbered sets, and arg() replaces every %1 in the text: slot 1
    // fills the columns ending in 1, with the date 2011-02-25. The member's row must exist by now,
    // since an UPDATE of a missing row changes nothing.
    for (int slot = 0; slot < 3; ++slot)
        Exec(QStringLiteral("UPDATE TBmitpall SET תיאור_חיוב%1 = ?, שם_חיוב_ראשון%1 = ?, "
                            "שם_חיוב_שני%1 = ?, תאריך_חיוב_לועזי%1 = ? WHERE ID = ?")
                 .arg(slot),
             {QStringLiteral("חותנת"), kLongestFamily, kLongestPrivt, memorials[slot], id});
}

// The openers write the record themselves, because the table may be built before there is a
// database; the insert therefore runs after SetUp and just before the window reads the member.
const std::vector<WindowRow>& LongestRecordRows() {
    // A number of its own, past the fixture's members.
    static constexpr long long kMember = 6;
    static const std::vector<WindowRow> rows = {
        {"frmalfond", "FrmAlfonD",
         [](Env& e) {
             InsertLongestRecord(kMember);
             members::ShowFrmAlfonD(e.main, kMember);
         }},
        {"frmdetails", "FrmDetails",
         [](Env& e) {
             InsertLongestRecord(kMember);
             members::ShowMemberDetails(e.area(), kMember);
         }},
    };
    return rows;
}

namespace {

// The text a box shows, for a fault that names it; empty for a control that
// is no box.
QString boxText(QWidget* window, const QString& name) {
    // Several widgets may share the name, so those that are no box are passed over and the first
    // box found answers. displayText is what the line edit draws, which differs from its text when
    // the echo mode hides it.
    for (QWidget* w : window->findChildren<QWidget*>(name)) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->displayText();
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
        if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->text();
    }
    return {};
}

} // namespace

// The layout faults without those of words cut short in a box, which is expected when the longest
// values are shown. A fault is text split at " | ": field 1 is the widget's name, and fields 2 and
// 3 must be "cut" and "text" for it to be dropped. A box cut while showing a figure stays a fault,
// since a figure with digits hidden reads as another one. A fault also stays when the widget is no
// box or its box is empty.
QStringList FiguresLayoutFaults(QWidget* window, const QString& label) {
    QStringList faults;
    for (const QString& f : testsupport::LayoutFaults(window, label)) {
        const QStringList fields = f.split(QStringLiteral(" | "));
        // value() gives an empty string for a field that is not there, so a shorter fault fails
        // the comparison and is kept.
        if (fields.value(2) == QStringLiteral("cut") && fields.value(3) == QStringLiteral("text")) {
            const QString text = boxText(window, fields.value(1));
            if (!text.isEmpty() && !testsupport::IsFigure(text)) continue;
        }
        faults << f;
    }
    return faults;
}

// GoogleTest calls this to show a parameter in its output, so that {0, 1} reads "frmmain in
// English".
void PrintTo(const Case& c, std::ostream* os) {
    // A case of another table than the windows' is named by its number.
    if (c.row >= 0 && c.row < int(WindowRows().size()))
        *os << WindowRows()[c.row].file;
    else
        *os << "case " << c.row;
    *os << (c.lang ? " in English" : " in Hebrew");
}

// The suffix keeps a row's two languages apart: {0, 0} gives frmmain_he and {0, 1} gives
// frmmain_en. The row is not checked against the table's size, so this suits only cases whose
// number is a row of WindowRows.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(WindowRows()[info.param.row].file) + (info.param.lang ? "_en" : "_he");
}

// Two cases for each row, side by side, Hebrew (0) before English (1).
std::vector<Case> AllCases() {
    std::vector<Case> out;
    for (int i = 0; i < int(WindowRows().size()); ++i)
        for (int lang : {0, 1})
            out.push_back({i, lang});
    return out;
}

// For tests whose result does not hang on the language: one case a row, in the table's order.
std::vector<Case> HebrewCases() {
    std::vector<Case> out;
    for (int i = 0; i < int(WindowRows().size()); ++i)
        out.push_back({i, 0});
    return out;
}

QString LangName(const Case& c) {
    return c.lang ? QStringLiteral("en") : QStringLiteral("he");
}

// Runs once, before the suite's first test, so the fonts and the style are in place before any
// window is made. A derived fixture that declares its own version hides this one and has to call
// it.
void ProgramFixture::SetUpTestSuite() {
    installFontSubstitutions();
    UseCaptionDirectionStyle();
}

// The day, the services and the answers to boxes are set before the main window is made and
// RunStartup is called, so that startup already meets them.
void ProgramFixture::SetUp() {
    // Windows that open on today show the same day at every run.
    setTodayOverride(CivilDate{2024, 3, 15});
    // Set whole first and changed after, so nothing an earlier test altered remains. Startup is
    // told that no other copy is running, whatever else runs on the machine.
    services() = defaultServices();
    services().otherCopyRunning = [] { return false; };
    services().upDataEvents = nullptr;
    ClearLangTables();
    // A message is answered with OK at once and its prompt is kept in `messages`, where a test can
    // see by the growing count that the program said something. The handler holds `this`, so
    // TearDown must remove it before the fixture is gone.
    setMsgBoxHandler([this](const MsgBoxCall& c) {
        messages << c.prompt;
        return vb::vbOK;
    });
    // A name for what asks one (the first hall of the seating editor).
    setInputBoxHandler(
        [](const InputBoxCall&) { return std::optional<QString>(QStringLiteral("אולם גברים")); });
    // Reports success without opening anything, so no browser starts during a test.
    setUrlOpener([](const QUrl&) { return true; });
    main_ = std::make_unique<FrmTovel>();
    // The data is inserted only after startup has succeeded on the test's folder. When an
    // assertion in SetUp fails, GoogleTest skips the test's body but still runs TearDown.
    const StartupResult r = RunStartup(*main_, folder_.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // A family of four and a widow, with phones and dates that fill their
    // columns.
    using testsupport::Insert;
    // Rows of the table open member 1 by this number, so it must stay.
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
    // ID_aba points at the record with ID 1, inserted above.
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
    main_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
    // Set last: the openers work through this pointer, and by now the main window is on the screen
    // with its data in place.
    env_.main = main_.get();
}

// The order matters. Windows a test left open are closed while the main window and the data files
// still exist, then the main window goes, and only then are the files closed. The message and
// input handlers are removed after that, so that a question asked during closing is still answered
// and does not wait for a user.
void ProgramFixture::TearDown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main_.get() && w->isVisible()) w->close();
    // This window is reached through CurrentFrmTypTags() and not owned by the fixture, so it is
    // unloaded here rather than left for the next test.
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

// A row's own finder decides alone. Otherwise the windows inside the MDI area are searched first,
// as they are not among the application's top-level widgets, and the inner widget is returned, not
// its frame. Only a visible window counts: one that is built but not yet shown is left for a later
// try.
QWidget* ProgramFixture::findWindow(const WindowRow& row) {
    if (row.find) return row.find(env_);
    const QString name = QString::fromUtf8(row.name);
    for (QMdiSubWindow* sub : main_->mdiArea()->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == name && sub->isVisible())
            return sub->widget();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

// For a window in the MDI area the frame is closed, since closing only the inner widget would not
// go through the subwindow. A widget that is neither framed nor a window of its own is left alone.
void ProgramFixture::closeWindow(QWidget* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        sub->close();
        return;
    }
    if (w->isWindow()) w->close();
}

// Serves both kinds of opener. A modal one does not return until its window closes, so a timer
// running in that window's event loop finds it, runs the check and closes it, which lets the
// opener return. One that returns at once is served by the search after it. The result is true
// when a window was found and handed to the check, even if the check then failed.
bool ProgramFixture::openAndCheck(const WindowRow& row, const std::function<void(QWidget*)>& check,
                                  int lang) {
    // A language of 0 or more overrides the test parameter's; a negative one leaves the choice to
    // the parameter. It is set before the row is opened because openers read it.
    GetLang(lang >= 0 ? lang : GetParam().lang);
    bool checked = false;
    auto run = [&](QWidget* w) {
        // Set before the waits below, which run the event loop, so that neither a timer tick nor
        // the search after the opener starts a second check.
        checked = true;
        // A failure that does not return: the window must still be closed below, or a modal opener
        // would wait forever.
        if (!QTest::qWaitForWindowExposed(w->window())) ADD_FAILURE() << row.name << " not exposed";
        QApplication::processEvents();
        // The events are handled before this step, so it acts on a window that has finished
        // opening, and again after it, so the check sees the result.
        if (row.prepare) row.prepare(w);
        QApplication::processEvents();
        // An assertion or a skip inside the check leaves only the check, so the closing below
        // still takes place.
        check(w);
        // A window with its own finder, such as the main menu, belongs to the main window and
        // stays until TearDown.
        if (!row.find) closeWindow(w);
    };
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (checked) return;
        if (QWidget* w = findWindow(row)) {
            // Stopped before the check, which handles events itself and may last much longer than
            // the 10 ms between ticks.
            watch.stop();
            run(w);
        }
    });
    watch.start();
    row.open(env_);
    watch.stop();
    // Reached with nothing checked when the opener returned before the timer saw its window, as
    // one that is not modal does.
    if (!checked)
        if (QWidget* w = findWindow(row)) run(w);
    return checked;
}

} // namespace layouttest
