// Pictures of the two windows for a look by eye: run with TOVEL_SHOTS set to
// a folder (under xvfb-run with the xcb platform to see real fonts).
#include "printfixture.h"

#include "print/frmdoc.h"
#include "print/frmtyptags.h"
#include "print/labelsheet.h"
#include "print/print.h"
#include "reports/engine/reportregistry.h"
#include "support/press.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace tovel::print;

namespace {

// Saves pictures of the print windows to the folder named by TOVEL_SHOTS and skips its tests when
// that is unset. Both tests fill the database through the print fixture, run the label report and
// open windows over it. The first grabs single windows and the preview image from inside the
// program; the second photographs the whole screen with an outside command, with timers working
// the label window. The pictures are for viewing: the tests check that files are saved or windows
// appear, not what they show.
class Screens : public PrintFixture {};

TEST_F(Screens, LayoutAndLettersWindows) {
    const QString dir = qEnvironmentVariable("TOVEL_SHOTS");
    // An unset variable and an empty one both read as an empty string. The skip comes before any
    // folder is made or setting written.
    if (dir.isEmpty()) GTEST_SKIP() << "set TOVEL_SHOTS to a folder to take the pictures";
    QDir().mkpath(dir);
    setSetting(QStringLiteral("דוח_מדבקות"), QStringLiteral("0012          David0009000100000"));
    tovel::reports::report rep;
    rep.שם_דוח->setText(QStringLiteral("דוח_מדבקות"));
    // The layout window works on the report window set here. It is a local of this test, so the
    // pointer is cleared again further down.
    tovel::reports::setFrmRprt(&rep);
    {
        FrmTypTags w;
        w.Form_Load();
        ASSERT_TRUE(activate(&w));
        // The wait runs the event loop, so pending painting is done before the window is grabbed.
        QTest::qWait(200);
        EXPECT_TRUE(w.grab().save(dir + "/FrmTypTags.png"));
    }
    // The label sheet's preview page.
    {
        tovel::reports::ScopedReport entry(
            {QStringLiteral("דוח_מדבקות"), 1, {}, &tovel::print::דוח_מדבקות});
        AddMember({{"ID", 10}, {"family", "אלון"}, {"privt", "רות"}, {"woman", "רות"}});
        // The table takes its columns from the member table and must exist before rows are added.
        MakeTBtmp();
        // The 26 rows differ only in house number, 1 to 26, which shows the order of the labels in
        // the picture.
        for (int i = 0; i < 26; ++i)
            AddTmpRow({{"ID", 10},
                       {"family", QStringLiteral("אלון")},
                       {"privt", QStringLiteral("יעקב")},
                       {"woman", QStringLiteral("רות")},
                       {"nam_av", QStringLiteral("משה")},
                       {"min", 1},
                       {"address", QStringLiteral("הרצל %1").arg(i + 1)},
                       {"city", QStringLiteral("חיפה")}});
        setSetting("מדבקה_לכבוד", 1);
        rep.zoom->setEditText("100");
        rep.הפעל_דוח(rep.הצג(), 1);
        EXPECT_TRUE(rep.previewTarget().image().save(dir + "/labels-preview.png"));
    }
    tovel::reports::setFrmRprt(nullptr);
    AddMember({{"ID", 1}, {"family", "כהן"}, {"privt", "דוד"}, {"min", 1}, {"status", "חבר"}});
    AddMember({{"ID", 2}, {"family", "לוי"}, {"privt", "יוסף"}, {"min", 1}, {"status", "חבר"}});
    AddMember({{"ID", 3}, {"family", "מזרחי"}, {"privt", "אבי"}, {"min", 1}, {"status", "בן-חבר"}});
    Exec("INSERT INTO TBdoc (ID, \"כותרת\", \"מכתב\") VALUES (1, 'ברכת שנה טובה', ?)",
         {QStringLiteral("לחברי הקהילה שלום רב,\r\nהננו מאחלים לכם שנה טובה ומתוקה.\r\nבברכה")});
    // Built after the members and the letter are stored, since the lines below pick them by their
    // place in its lists.
    Frmdoc d;
    ASSERT_TRUE(activate(&d));
    d.כותרות->setCurrentIndex(1);
    d.כותרות_Click();
    // This is the third row, and the list needs at least that many; four members have been added
    // by now.
    d.רשימת_חברים->item(2)->setCheckState(Qt::Checked);
    QTest::qWait(200);
    EXPECT_TRUE(d.grab().save(dir + "/Frmdoc.png"));
}

} // namespace

namespace {

// The report window with the label sheet as the screen shows it, and the
// label layout window opened over it a second time, from a new report
// window: pictures of the whole screen (run under xvfb-run with the xcb
// platform, with or without a window manager).
TEST_F(Screens, ReportWindowAndTheLabelWindowOverIt) {
    const QString dir = qEnvironmentVariable("TOVEL_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "set TOVEL_SHOTS to a folder to take the pictures";
    QDir().mkpath(dir);
    // The screen size becomes part of the file name, for example report-1280x1024.png, so runs at
    // different sizes can share a folder.
    const QString size = QStringLiteral("%1x%2")
                             .arg(QGuiApplication::primaryScreen()->size().width())
                             .arg(QGuiApplication::primaryScreen()->size().height());
    auto screenshot = [&](const QString& name) {
        QTest::qWait(500);
        // The root window is the whole screen, with windows as they overlap, which grabbing a
        // single widget can't show. The call blocks until the picture has been taken.
        QProcess::execute("import", {"-window", "root", dir + "/" + name + "-" + size + ".png"});
    };
    RegisterPrintReports();
    setSetting(QStringLiteral("דוח_מדבקות"), QStringLiteral("0012          David0009000100000"));
    MakeTBtmp();
    for (int i = 0; i < 26; ++i)
        AddTmpRow({{"ID", 10 + i},
                   {"family", QStringLiteral("אלון")},
                   {"privt", QStringLiteral("יעקב")},
                   {"address", QStringLiteral("הרצל %1").arg(i + 1)},
                   {"city", QStringLiteral("חיפה")}});
    auto open = [] {
        auto rep = std::make_unique<tovel::reports::report>();
        rep->שם_דוח->setText(QStringLiteral("דוח_מדבקות"));
        // The page is run before the window is shown, so it is already there at the first
        // exposure.
        rep->הפעל_דוח(rep->הצג(), 1);
        rep->show();
        // An EXPECT, because this lambda returns a value and a failing ASSERT can only return
        // nothing.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(rep.get()));
        return rep;
    };
    auto rep = open();
    screenshot("report");
    // The timer is armed before the press, so Command2 is pressed 300 ms later from whatever event
    // loop is running by then, even if the press has not returned.
    QTimer::singleShot(300, [] { testsupport::Press(CurrentFrmTypTags().Command2); });
    testsupport::Press(rep->מאפיינים);
    // Without this the old window would still exist while open() builds the new one, as an
    // assignment destroys the old object last.
    rep.reset();
    rep = open();
    QTimer::singleShot(300, [&] {
        // The screenshot waits another 500 ms, so it is taken about 800 ms after arming, and only
        // then is the label window's button pressed.
        screenshot("labels-again");
        testsupport::Press(CurrentFrmTypTags().Command2);
    });
    testsupport::Press(rep->מאפיינים);
    rep.reset();
    // The registration and the opener belong to the whole program, not to this fixture, so they
    // are taken back by hand.
    tovel::reports::UnregisterReport(QStringLiteral("דוח_מדבקות"));
    tovel::reports::setLabelLayoutOpener({});
}

} // namespace
