// The financial reports page through its named controls, and the member
// transactions data it builds.
#include "fixture.h"

#include "db/settings.h"
#include "finance/reportdata.h"
#include "finance/reportspage.h"
#include "platform/twips.h"
#include "reports/engine/printers.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "support/pdftext.h"
#include "support/press.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressBar>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

using namespace financetest;
using namespace tovel::finance;

namespace {

// Tests for the reports page, run against the fixture's database. Page builds a live ReportsView
// in a window, and the tests press its named controls, then check three things: the flag texts
// stored in settings, the rows the build leaves in TBtmp, and what the reports drew. Two tests
// skip the page and call BuildMemberLines directly. For the launch tests, drawing functions
// registered through ScopedReport stand in for the report bodies. Record notes what it saw in two
// lists that outlive a test, so a test clears the lists it reads before it starts.
const Period k2024{QDate(2024, 1, 1), QDate(2024, 12, 31)};

// Turns each result row into one text with its cells joined by "|", so a whole table can be
// compared in one expectation. Null becomes "-", which keeps it apart from 0 and from empty text.
// A failed query fails the test but still returns, with an empty list.
QStringList Rows(const QString& sql) {
    QSqlQuery q(DbMain());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
        rows << cells.join('|');
    }
    return rows;
}

void Member(long long id, const QString& family, const QString& privt, QVariant status,
            bool man = true) {
    Insert("TBmitpall",
           {{"ID", id}, {"family", family}, {"privt", privt}, {"status", status}, {"min", man}});
}

// Shared by the whole process, so it would run on from test to test; SetUp puts it back to 1 and
// the ledger IDs in each test start from there.
long long lineId = 1;
// Adds one ledger line for a member. A date or reason left out is stored as null, not as an empty
// text, which matters to the period test: a line counts by whichever of its three dates it has.
void Line(long long member, double amount, int type, QVariant pledge, int paid = 0,
          QVariant pay = {}, QVariant value = {}, const QString& reason = {}) {
    Insert("TBteromot", {{"ID", lineId++},
                         {"IDחבר", member},
                         {"סכום", amount},
                         {"type", type},
                         {"סיבה", reason.isEmpty() ? QVariant() : QVariant(reason)},
                         {"שולם", paid},
                         {"תאריך_התחייבות", pledge},
                         {"תאריך_תשלום", pay},
                         {"תאריך_פרעון", value}});
}

QString Stored(const QString& field) {
    return tovel::SettingValue(DbMain(), field).toString();
}

// One open reports page. box and donorsFrame are children of window, so they go when the Page
// goes. Making a second Page in a test stands for opening the page again, with the stored settings
// as the only link between the two.
struct Page {
    QWidget window;
    QWidget* box;
    QGroupBox* donorsFrame;
    ReportsView* view;

    // The stored settings are loaded before the window is shown, and tabShown comes last. The
    // window has to be shown here because click refuses a control that is not visible.
    Page() {
        tovel::placeTwips(&window, 0, 0, 11715, 7305);
        // This frame sits on the window, outside box, and its name differs by one underscore from
        // that of the filter group inside box. The options test checks that the two are enabled
        // and disabled together.
        donorsFrame = new QGroupBox(&window);
        donorsFrame->setObjectName("סינוןמתפללים");
        box = new QWidget(&window);
        box->setLayoutDirection(Qt::RightToLeft);
        tovel::placeTwips(box, 0, 0, 11715, 7305);
        PageHost host;
        host.languageBusy = [] { return false; };
        host.window = &window;
        view = new ReportsView(box, host);
        view->loadSettings();
        window.show();
        view->tabShown();
    }
    QCheckBox* box_(const QString& name) { return Find<QCheckBox>(box, name); }
    QListWidget* list() { return Find<QListWidget>(box, "רשימת_מתפללים"); }
    QStringList lines() {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    // Looks the control up as QAbstractButton, so one helper serves push buttons, check boxes and
    // option buttons. A failed ASSERT leaves only this function; the calling test goes on with its
    // next line.
    void click(const QString& name) {
        auto* b = box->findChild<QAbstractButton*>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name.toStdString();
        // Check and option boxes take a click on their mark.
        QPoint at = b->rect().center();
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            at = QPoint(b->isRightToLeft() ? b->width() - 8 : 8, b->height() / 2);
        // The mark is on the leading side, so in this right-to-left box the click lands 8 pixels
        // from the right edge: x is 192 in a control 200 wide. The middle of a wide check box may
        // lie beyond its mark and text, where a click does not toggle it.
        testsupport::Press(b, Qt::LeftButton, {}, at);
    }
    void tick(int line, bool on) {
        auto* item = list()->item(line);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    void period(const QString& from, const QString& to) {
        TypeInto(box, "מתאריך", from);
        TypeInto(box, "עד_תאריך", to);
    }
};

class ReportsPage : public FinanceFixture {
protected:
    void SetUp() override {
        FinanceFixture::SetUp();
        lineId = 1;
    }
};

} // namespace

TEST_F(ReportsPage, FlagTextsChangeByPosition) {
    // An older file's short text keeps its flags in their places.
    ASSERT_TRUE(tovel::SetSetting(DbMain(), "fltr_stt_report", "11"));
    // The position counts from 1 and the text is filled up with zeros to ten places: "11" with
    // place 5 set becomes "1100100000".
    EXPECT_TRUE(WriteFlag("fltr_stt_report", 5, "1"));
    EXPECT_EQ(Stored("fltr_stt_report"), "1100100000");
    EXPECT_TRUE(WriteFlag("fltr_stt_report", 1, "0"));
    EXPECT_EQ(Stored("fltr_stt_report"), "0100100000");
    // A value of two characters fills two places, here 1 and 2.
    EXPECT_TRUE(WriteFlag("pirot_sholam_report", 1, "11"));
    EXPECT_EQ(Stored("pirot_sholam_report"), "1100000000");
    // With no row left in TBcontrol there is nothing to update, and WriteFlag has to report that
    // by returning false.
    Exec("DELETE FROM TBcontrol");
    EXPECT_FALSE(WriteFlag("pirot_sholam_report", 1, "1"));
}

TEST_F(ReportsPage, FilterRulesKeepOneSexAndOneStatus) {
    Page page;
    // The names are in the order of their flags: the first two boxes are places 1 and 2 for sex,
    // the next five are places 3 to 7 for status. Places 8 to 10 stay 0 throughout.
    for (const char* name : {"זכר", "נקבה", "חבר", "בן_חבר", "חבר_זמני", "נפטר", "אחר"})
        EXPECT_FALSE(page.box_(name)->isChecked()) << name;
    page.click("כל_החברים");
    EXPECT_EQ(Stored("fltr_stt_report"), "1111111000");
    struct Step {
        const char* box;
        const char* stored;
    } steps[] = {
        {"זכר", "0111111000"},  // cleared; נקבה already checked
        {"נקבה", "1011111000"}, // clearing נקבה checks זכר
        {"חבר", "1001111000"},  {"בן_חבר", "1000111000"}, {"חבר_זמני", "1000011000"},
        {"נפטר", "1000001000"}, {"אחר", "1010000000"}, // the last status: חבר
        {"חבר", "1001000000"},                         // and חבר itself: בן_חבר
    };
    // The steps form a chain, each starting from the flags the one before left, so their order
    // cannot change. The rule they prove is that neither group ever ends up empty: clearing the
    // last checked box of a group checks another one in its place.
    for (const Step& s : steps) {
        page.click(s.box);
        EXPECT_EQ(Stored("fltr_stt_report"), s.stored) << s.box;
    }
    // "הסר סינון" with every box checked writes nothing new.
    page.click("כל_החברים");
    EXPECT_EQ(Stored("fltr_stt_report"), "1111111000");
    // The 2s are a marker no box would write. All the boxes are still checked, so if the press
    // stored anything, even the same choice again, the marker would be gone.
    tovel::SetSetting(DbMain(), "fltr_stt_report", "2222222222");
    page.click("כל_החברים");
    EXPECT_EQ(Stored("fltr_stt_report"), "2222222222");

    // A new page opens with the boxes as they were stored.
    tovel::SetSetting(DbMain(), "fltr_stt_report", "1000101000");
    Page again;
    QString states;
    for (const char* name : {"זכר", "נקבה", "חבר", "בן_חבר", "חבר_זמני", "נפטר", "אחר"})
        states += again.box_(name)->isChecked() ? '1' : '0';
    EXPECT_EQ(states, "1000101");
    EXPECT_EQ(Stored("fltr_stt_report"), "1000101000");
}

TEST_F(ReportsPage, MemberListFollowsTheFilter) {
    Member(3, "כהן", "משה", "חבר");
    Member(1, "אברהם", "דוד", "בן-חבר");
    Member(2, "כהן", "אהרן", "נפטר");
    Member(4, "לוי", "שרה", "חבר", false);
    Member(5, "מזרחי", "יוסף", QVariant());
    Page page;
    // All boxes clear: sex and every listed status left out.
    EXPECT_EQ(page.lines(), QStringList{"סמן את כל הרשימה"});
    // With every box checked nothing is left out, not even member 5, who has no status. Lines are
    // sorted by family name and then first name, which is why ID 1 precedes ID 2 although ID 3 was
    // inserted first.
    page.click("כל_החברים");
    EXPECT_EQ(page.lines(), (QStringList{"סמן את כל הרשימה", "אברהם דוד - 1", "כהן אהרן - 2",
                                         "כהן משה - 3", "לוי שרה - 4", "מזרחי יוסף - 5"}));
    // The member's ID travels in the item's UserRole data, so nothing has to read it back out of
    // the line's text.
    EXPECT_EQ(page.list()->item(3)->data(Qt::UserRole).toLongLong(), 3);
    page.click("נקבה"); // men only
    EXPECT_EQ(page.lines().size(), 5);
    EXPECT_FALSE(page.lines().contains("לוי שרה - 4"));
    // Clearing one status removes two lines: member 2, who has that status, and member 5, whose
    // status is null. A member without a status is listed only while no status is filtered out.
    page.click("נפטר");
    EXPECT_EQ(page.lines(), (QStringList{"סמן את כל הרשימה", "אברהם דוד - 1", "כהן משה - 3"}));
}

TEST_F(ReportsPage, FirstLineChecksEveryLine) {
    Member(1, "א", "א", "חבר");
    Member(2, "ב", "ב", "חבר");
    Member(3, "ג", "ג", "חבר");
    Page page;
    page.click("כל_החברים");
    page.tick(0, true);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(page.list()->item(i)->checkState(), Qt::Checked);
    page.tick(2, false);
    EXPECT_EQ(page.list()->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(page.list()->item(3)->checkState(), Qt::Checked);
    page.tick(0, false);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(page.list()->item(i)->checkState(), Qt::Unchecked);
}

TEST_F(ReportsPage, OptionsEnableTheMemberControlsAndStoreTheChoice) {
    Page page;
    // Option 3 does not work from chosen members, so the list and both filter frames are disabled;
    // option 1 brings them back.
    page.click("דוח(3)");
    EXPECT_EQ(Stored("slct_re_report").toInt(), 3);
    EXPECT_FALSE(page.list()->isEnabled());
    EXPECT_FALSE(Find<QGroupBox>(page.box, "סינון_מתפללים")->isEnabled());
    EXPECT_FALSE(page.donorsFrame->isEnabled());
    page.click("דוח(1)");
    EXPECT_TRUE(page.list()->isEnabled());
    EXPECT_TRUE(Find<QGroupBox>(page.box, "סינון_מתפללים")->isEnabled());
    EXPECT_TRUE(page.donorsFrame->isEnabled());

    auto* show = Button(page.box, "הצג");
    EXPECT_EQ(show->text(), "הצג");
    // The button's caption depends on both groups of options. Detail 1 makes it "print", but only
    // together with a member report: option 5 turns it back to "show" and option 0 to "print"
    // again, with the detail choice untouched.
    page.click("פירוט(1)");
    EXPECT_EQ(Stored("pirot_haver_report").toInt(), 1);
    EXPECT_EQ(show->text(), "הדפס");
    page.click("דוח(5)");
    EXPECT_EQ(show->text(), "הצג");
    page.click("דוח(0)");
    EXPECT_EQ(show->text(), "הדפס");

    // Debts check both paid boxes and lock them; leaving keeps them checked.
    page.click("פירוט(2)");
    EXPECT_TRUE(page.box_("שולם_דוחות")->isChecked());
    EXPECT_TRUE(page.box_("לא_שולם_דוחות")->isChecked());
    EXPECT_EQ(Stored("pirot_sholam_report"), "1100000000");
    EXPECT_FALSE(Find<QGroupBox>(page.box, "סינון_שולם_דוחות")->isEnabled());
    page.click("פירוט(0)");
    EXPECT_TRUE(Find<QGroupBox>(page.box, "סינון_שולם_דוחות")->isEnabled());
    EXPECT_TRUE(page.box_("שולם_דוחות")->isChecked());
    // Both boxes were left checked by the debts choice, so this click clears the second one and
    // the stored text goes from 1100000000 to 1000000000.
    page.click("לא_שולם_דוחות");
    EXPECT_EQ(Stored("pirot_sholam_report"), "1000000000");

    // The page opens again as it was left.
    page.click("דוח(7)");
    Page again;
    EXPECT_TRUE(Find<QRadioButton>(again.box, "דוח(7)")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(again.box, "פירוט(0)")->isChecked());
    EXPECT_TRUE(again.box_("שולם_דוחות")->isChecked());
    EXPECT_FALSE(again.box_("לא_שולם_דוחות")->isChecked());
    EXPECT_FALSE(again.list()->isEnabled());
}

// The kinds: every line, membership fees only (type 2), donations only
// (type 1); the paid filter by the ledger flag; the three-date test.
TEST_F(ReportsPage, MemberLinesByKindAndPaidFilter) {
    Member(1, "כהן", "משה", "חבר");
    Member(2, "לוי", "דוד", "חבר");
    Line(1, 10, 1, "2024-02-01", 1, "2024-02-01");             // paid donation
    Line(1, 20, 2, "2024-01-15");                              // unpaid fee
    Line(1, 30, 3, "2024-03-01");                              // unpaid income
    Line(1, 40, 1, "2023-01-01", 0, QVariant(), "2024-05-01"); // value date inside
    Line(1, 50, 1, "2023-01-01");                              // outside
    Line(2, 60, 1, "2024-01-01", 0, {}, {}, "בניין");          // another member
    // Kind and ledger type are crossed: kind 1 takes type 2 and kind 2 takes type 1. Amounts come
    // by member and then by pledge date, so 40, pledged in 2023, is first; it is included because
    // its value date falls in 2024. The 50 has only its 2023 pledge date and never appears.
    struct Case {
        int kind;
        bool paid, unpaid;
        QStringList amounts;
    } cases[] = {
        {0, true, true, {"40", "20", "10", "30", "60"}},
        {1, true, true, {"20"}},
        {2, true, true, {"40", "10", "60"}},
        {0, true, false, {"10"}},
        {0, false, true, {"40", "20", "30", "60"}},
        {0, false, false, {}},
    };
    for (const Case& c : cases) {
        MemberLinesRequest r{c.kind, 0, c.paid, c.unpaid, k2024, {1, 2}};
        // The result tells whether any line was found, so the last case, with neither paid nor
        // unpaid wanted, has to return false and leave TBtmp empty. Each call replaces the rows of
        // the call before.
        EXPECT_EQ(BuildMemberLines(r, {}), !c.amounts.isEmpty()) << c.kind;
        EXPECT_EQ(Rows("SELECT סכום FROM TBtmp ORDER BY ID"), c.amounts)
            << c.kind << c.paid << c.unpaid;
    }
    MemberLinesRequest r{0, 0, true, true, k2024, {2}};
    ASSERT_TRUE(BuildMemberLines(r, {}));
    // The row is numbered 1 although its ledger line is the sixth, so TBtmp numbers its own rows
    // afresh on each build. The pledge date is stored as day/month/year text.
    EXPECT_EQ(Rows("SELECT * FROM TBtmp"), QStringList{"1|2|60|בניין|01/01/2024|0|-|-|-|-|0|-"});
}

TEST_F(ReportsPage, DebtsSumTheUnpaidLinesPerPledgeDate) {
    Member(1, "כהן", "משה", "חבר");
    Member(2, "לוי", "דוד", "חבר");
    Line(1, 10, 1, "2024-03-01");
    Line(1, 15, 2, "2024-03-01");
    Line(1, 7, 1, "2024-02-01");
    Line(1, 100, 1, "2024-02-01", 1, "2024-02-02"); // paid
    Line(2, 5, 1, "2024-01-01");
    // The 2 in second place asks for debts. Member 1 gets 7 for February, since the paid 100 is
    // left out, and 10 + 15 = 25 for March, where a donation and a fee with the same pledge date
    // are added together.
    MemberLinesRequest r{0, 2, true, true, k2024, {1, 2}};
    QList<int> visited;
    // The callback receives the index of the member in the request, counted from 0, not the
    // member's ID.
    ASSERT_TRUE(BuildMemberLines(r, [&](int i) { visited << i; }));
    EXPECT_EQ(visited, (QList<int>{0, 1}));
    EXPECT_EQ(Rows("SELECT ID, IDחבר, סכום, סיבה, ת_התחייבות, שולם FROM TBtmp ORDER BY ID"),
              (QStringList{"1|1|7|תרומת חבר|-|-", "2|1|25|תרומת חבר|-|-", "3|2|5|תרומת חבר|-|-"}));
}

namespace {
struct Launch {
    QString key, title;
    QList<long long> members; // the members in TBtmp when it was drawn
};
QVector<Launch> launches; // page 1 drawn on the preview
QVector<Launch> printed;  // page 1 drawn on the printer
// Stands in for a report's drawing. It reads TBtmp at the moment of drawing, which matters because
// a run per member refills that table between reports. Members are read for the transactions
// report alone; for other reports the list stays empty.
int Record(tovel::reports::report& rep, tovel::reports::DrawTarget& target, int page) {
    Launch l{rep.שם_דוח->text(), rep.תיאור_דוח->text(), {}};
    QSqlQuery q(DbMain());
    if (rep.שם_דוח->text() == "דוח_כספים_פעולות" &&
        q.exec("SELECT DISTINCT IDחבר FROM TBtmp ORDER BY IDחבר"))
        while (q.next())
            l.members << q.value(0).toLongLong();
    // Counting page 1 only gives one entry per report, however often other pages are drawn.
    // Preview and printer are kept apart so that a test can tell which way the report went.
    if (page == 1) (target.isPrinter() ? printed : launches) << l;
    rep.SetPageButtons(page, 1);
    return 1;
}
// Presses הצג and closes the report window it shows.
// Presses the show button and closes the report window once it is up (the
// build may run the event loop before the window shows, so the check repeats).
void ShowAndClose(Page& page) {
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&timer] {
        if (auto* w = QApplication::activeModalWidget()) {
            w->close();
            timer.stop();
        }
    });
    timer.start(0);
    Press(page.box, "הצג");
}
} // namespace

TEST_F(ReportsPage, ShowBuildsAndLaunches) {
    using tovel::reports::ScopedReport;
    ScopedReport a({"דוח_כספים_פעולות", 1, {}, &Record});
    ScopedReport b({"דוח_כספים_בנק", 1, {}, &Record});
    ScopedReport c({"דוח_כספים_הוצאות", 1, {}, &Record});
    launches.clear();
    Member(1, "כהן", "משה", "חבר");
    Member(2, "לוי", "דוד", "חבר");
    Line(1, 10, 1, "2024-02-01", 1, "2024-02-01", "2024-02-01");
    Insert("TBhothahot", {{"ID", 1},
                          {"typ", "הוצאה"},
                          {"סכום", 5},
                          {"תאריך_תשלום", "2024-02-01"},
                          {"תאריך_פרעון", "2024-02-01"}});
    Boxes boxes;
    Page page;
    page.click("כל_החברים");
    page.period("01/01/2024", "31/12/2024");
    page.click("שולם_דוחות");
    page.tick(0, true);
    ShowAndClose(page);
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches[0].key, "דוח_כספים_פעולות");
    EXPECT_EQ(launches[0].title,
              "פרוט פעולות תרומות חבר ודמי חבר ששולמו מ 01/01/2024 עד 31/12/2024");
    // Both members are checked, but only member 1 has a line in the period, so TBtmp holds that
    // member alone.
    EXPECT_EQ(launches[0].members, QList<long long>{1});
    EXPECT_EQ(Find<QProgressBar>(page.box, "ps_Re")->value(), 0);

    page.click("דוח(6)");
    ShowAndClose(page);
    ASSERT_EQ(launches.size(), 2);
    EXPECT_EQ(launches[1].title, "דוח הוצאות  מ 01/01/2024 עד 31/12/2024");
    page.click("דוח(4)"); // the cash box
    ShowAndClose(page);
    ASSERT_EQ(launches.size(), 3);
    EXPECT_EQ(launches[2].key, "דוח_כספים_בנק");
    EXPECT_EQ(launches[2].title, "דוח פעולות קופה מ 01/01/2024 עד 31/12/2024");
    EXPECT_TRUE(boxes.calls.isEmpty());

    // Nothing in the period; then a bound that is no date.
    page.period("01/01/2030", "31/12/2030");
    ShowAndClose(page);
    EXPECT_EQ(boxes.prompts(), QStringList{"אין רשומות!!!"});
    boxes.clear();
    page.period("01/01/2024", "");
    ShowAndClose(page);
    EXPECT_EQ(boxes.prompts(), QStringList{"התאריך חייב להיות במבנה לדוגמא 04/09/1954 !!!"});
    // Neither failed attempt may open a report, so the count stays at the three from before.
    EXPECT_EQ(launches.size(), 3);

    // A launcher whose report is not there stays disabled.
    page.click("דוח(8)");
    EXPECT_FALSE(Button(page.box, "הצג")->isEnabled());
}

TEST_F(ReportsPage, OneReportPrintedPerMemberWithLines) {
    tovel::reports::ScopedReport a({"דוח_כספים_פעולות", 1, {}, &Record});
    launches.clear();
    printed.clear();
    Member(1, "א", "א", "חבר");
    Member(2, "ב", "ב", "חבר");
    Member(3, "ג", "ג", "חבר");
    Line(1, 10, 2, "2024-02-01");
    Line(3, 30, 2, "2024-02-01");
    Line(3, 31, 1, "2024-02-01");
    Boxes boxes;
    Page page;
    // With a file name already set, the run prints straight to a PDF in the test's folder.
    tovel::reports::ProgramPrinter().setOutputFileName(folder_.file("members.pdf"));
    page.click("כל_החברים");
    page.period("01/01/2024", "31/12/2024");
    page.click("שולם_דוחות");
    page.click("לא_שולם_דוחות");
    page.click("פירוט(1)");
    page.click("דוח(1)");   // membership fees only
    // Nothing checked is passed over without a message, unlike checked members who have no lines,
    // for whom the page says there are no records.
    Press(page.box, "הצג"); // nothing checked: nothing happens
    EXPECT_TRUE(launches.isEmpty() && printed.isEmpty());
    page.tick(0, true);
    Press(page.box, "הצג");
    // Three members are checked and two reports come out: member 2 has no lines and is skipped
    // silently. Each report sees one member, which shows that TBtmp is rebuilt before each
    // drawing.
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0].members, QList<long long>{1});
    EXPECT_EQ(printed[1].members, QList<long long>{3});
    EXPECT_EQ(printed[1].title, "פרוט פעולות דמי חבר מ 01/01/2024 עד 31/12/2024");
    // TBtmp still holds the build for the last member. Member 3 has two lines, and the donation of
    // 31 is left out because option 1 takes fees only.
    EXPECT_EQ(Value("SELECT count(*) FROM TBtmp").toInt(), 1); // the fee line alone
    EXPECT_TRUE(boxes.calls.isEmpty());
}

namespace {
// Draws the members of TBtmp on one page.
int DrawMembers(tovel::reports::report& rep, tovel::reports::DrawTarget& target, int page) {
    QStringList members;
    QSqlQuery q(DbMain());
    if (q.exec("SELECT DISTINCT IDחבר FROM TBtmp ORDER BY IDחבר"))
        while (q.next())
            members << q.value(0).toString();
    rep.SetPageButtons(page, 1);
    target.setCurrentX(1440);
    target.setCurrentY(1440);
    // The member IDs are drawn as text so that the test can find them again in the finished PDF,
    // page by page.
    target.Print("members " + members.join(','));
    return 1;
}
} // namespace

// The one-report-per-member run printed to a file: one save box for the
// whole run and one PDF that holds each member's report on its own page;
// members checked of whom none has lines are said to have none.
TEST_F(ReportsPage, TheRunOfOneReportPerMemberWritesOneFile) {
    tovel::reports::ScopedReport a({"דוח_כספים_פעולות", 1, {}, &DrawMembers});
    Member(1, "א", "א", "חבר");
    Member(2, "ב", "ב", "חבר");
    Member(3, "ג", "ג", "חבר");
    Line(1, 10, 2, "2024-02-01");
    Line(3, 30, 2, "2024-02-01");
    Boxes boxes;
    Page page;
    // An empty file name makes the run ask for one, which is what brings up the save box counted
    // below.
    tovel::reports::ProgramPrinter().setOutputFileName(QString());
    page.click("כל_החברים");
    page.period("01/01/2024", "31/12/2024");
    page.click("שולם_דוחות");
    page.click("לא_שולם_דוחות");
    page.click("פירוט(1)");
    page.click("דוח(0)");
    page.tick(0, true);
    const QString file = folder_.file("run.pdf");
    int saveBoxes = 0;
    QTimer watch;
    // Polls for whatever modal window is up, because the press below stays blocked until the save
    // box is answered.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Qt's own question whether to replace a file: yes.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                QMetaObject::invokeMethod(yes, "click", Qt::QueuedConnection);
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->property("answered").toBool()) return;
        // The dialog can still be up at the next tick, before the queued accept has run. The mark
        // keeps it from being answered or counted twice.
        dialog->setProperty("answered", true);
        ++saveBoxes;
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(file);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    watch.start(20);
    Press(page.box, "הצג");
    // One save box for two printed members: the name is asked once for the run, not once per
    // report.
    EXPECT_EQ(saveBoxes, 1);
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    const QStringList pages = testsupport::PdfPageTexts(file);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("members 1")) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains("members 3")) << pages[1].toStdString();
    // Only member 2, who has no lines, checked.
    page.tick(0, false);
    page.tick(2, true);
    // The earlier PDF is removed so that the last check proves this run wrote no file.
    QFile::remove(file);
    Press(page.box, "הצג");
    watch.stop();
    EXPECT_EQ(boxes.prompts(), QStringList{"אין רשומות!!!"});
    EXPECT_FALSE(QFile::exists(file));
}
