#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/startup.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "db/lookups.h"
#include "db/newdb.h"
#include "honours/personalevents.h"
#include "reports/engine/reportregistry.h"
#include "reports/engine/reportservices.h"
#include "shellfixture.h"
#include "support/files.h"
#include "support/jetfixture.h"
#include "support/linkguard.h"
#include "support/openstatements.h"
#include "support/press.h"

#include "platform/msgbox.h"
#include "platform/twips.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using testsupport::FileBytes;

using namespace tovel;

// Fixture for starts on ready-made tables. The data file is already open as DbMain before
// RunStartup is called, so a test can put rows in first and read them back through the same
// connection afterwards.
class Startup : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        openDb();
        // The double space inside the second part is deliberate: the window title checked in the
        // first test has a single space there, while the three spaces in the date part stay as
        // they are.
        services().captionParts = [this](const CivilDate& d) {
            captionDates.push_back(d);
            return CaptionParts{"טו - חשון   ה'תשפה", "מסכת  ברכות דף ל", "וירא", "שנה"};
        };
        // Reports success without touching TBeroim_eishiim, so a test sees which id start-up asked
        // for, not the effect of a rebuild. A test that needs a failure puts its own function in
        // this place.
        services().upDataEvents = [this](qint64 id, QString*) {
            rebuilt.push_back(id);
            return true;
        };
        setTodayOverride(CivilDate{2024, 11, 16});
    }
    // The fixed date is set through a free function and would outlive this object, so it is lifted
    // here. The base class then puts the default services back, which drops the lambdas holding a
    // pointer to this fixture.
    void TearDown() override {
        setTodayOverride(std::nullopt);
        ShellFixture::TearDown();
    }
    // One entry for each call of the caption service, so the size tells how often start-up asked
    // and the value tells for which day.
    std::vector<CivilDate> captionDates;
    std::vector<qint64> rebuilt;
};

TEST_F(Startup, RunsTheStepsOnAFixtureFolder) {
    // Broken on purpose: the fixture folder's events name members it does not hold.
    testsupport::BreaksRuleOnPurpose("event-member");
    // Each row aims at one data fix. Members 3 and 1 have a family or a private name and are left
    // alone; member 2 has neither and nothing refers to it, so it is deleted; member 4 has neither
    // but owns pledge 1, so it is kept. Pledge 1 has no date at all and is the one fixed; pledge 2
    // has a payment date and is not counted. The movie setting is 0, the value that lets the movie
    // play.
    execAll(DbMain(),
            {
                "INSERT INTO TBmitpall (ID, family) VALUES (3, 'כהן')",
                "INSERT INTO TBmitpall (ID) VALUES (2)",
                "INSERT INTO TBmitpall (ID, privt) VALUES (1, 'שרה')",
                "INSERT INTO TBmitpall (ID) VALUES (4)",
                "INSERT INTO TBteromot (ID, [IDחבר]) VALUES (1, 4)",
                "INSERT INTO TBteromot (ID, [IDחבר], [תאריך_תשלום]) VALUES (2, 3, '2024-01-01')",
                "INSERT INTO TBhothahot (ID, typ) VALUES (1, 'סוג_הוצאות')",
                "INSERT INTO TBeroim_eishiim (IDhaver, eroa) VALUES (99, 'old')",
                "UPDATE TBcontrol SET [סרט] = 0",
            });
    FrmTovel window;
    const StartupResult r = RunStartup(window, folder.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(QFileInfo(folder.file("pic")).isDir());
    EXPECT_EQ(r.namelessDeleted, 1);
    EXPECT_EQ(r.namelessKept, 1);
    EXPECT_EQ(r.undatedFixed, 1);
    EXPECT_EQ(r.expenseKindFixed, 1);
    EXPECT_TRUE(r.moviePlayed);
    EXPECT_TRUE(r.personalEventsRebuilt);
    EXPECT_EQ(rebuilt, (std::vector<qint64>{0})); // every member, in one pass
    // A single call, made with the overridden day 16, shows that the caption is worked out once
    // and from the program's notion of today, not from the system clock.
    ASSERT_EQ(captionDates.size(), 1u);
    EXPECT_EQ(captionDates[0].day, 16);
    EXPECT_EQ(window.windowTitle(),
              QString("טו - חשון   ה'תשפה  דף יומי:מסכת ברכות דף ל  פרשה:וירא  שנה"));
    ASSERT_NE(window.mainMenu(), nullptr);
    EXPECT_FALSE(window.mainMenu()->isHidden());
    // The settings row is created without a name, so start-up asks for it and gets the fixture's
    // default answer. The bare answer is what is stored; the words for synagogue in front of it
    // are added for display in the menu.
    ASSERT_EQ(questions.size(), 1u); // first run: the name was empty
    EXPECT_EQ(scalar("SELECT [שם_בית_כנסת] FROM TBcontrol").toString(), "בית יוסף");
    EXPECT_EQ(window.mainMenu()->findChild<QLineEdit*>("שם_בית_כנסת")->text(), "בית כנסת בית יוסף");
    EXPECT_TRUE(window.Timer1()->isActive());
}

TEST_F(Startup, AnotherCopyEndsBeforeTheDataFileIsTouched) {
    // A nameless member nobody refers to is what the data fixes would delete. It is the probe
    // here: a count still at 1 means the fixes never ran.
    execAll(DbMain(), {"INSERT INTO TBmitpall (ID) VALUES (1)"});
    services().otherCopyRunning = [] { return true; };
    FrmTovel window;
    const StartupResult r = RunStartup(window, folder.path());
    EXPECT_TRUE(r.otherCopy);
    EXPECT_EQ(scalar("SELECT count(*) FROM TBmitpall").toInt(), 1);
    EXPECT_EQ(window.mainMenu(), nullptr);
}

TEST_F(Startup, AFileNamedPicStopsStartUp) {
    // Start-up needs a folder called pic, and a plain file of that name stands in its way. The
    // error has to name it, so the user knows what to move.
    QFile f(folder.file("pic"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    FrmTovel window;
    const StartupResult r = RunStartup(window, folder.path());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("pic"));
    EXPECT_EQ(window.mainMenu(), nullptr);
}

TEST_F(Startup, SchemaWriterFailureStopsStartUp) {
    // ShellFixture leaves this service null, and the other tests of this fixture run without a
    // schema writer. The text set here must come back in the result unchanged, unlike the rebuild
    // failure below, which gets words of its own around the cause.
    services().newDb = [](const QString&, QString* error) {
        *error = "cannot write";
        return false;
    };
    FrmTovel window;
    const StartupResult r = RunStartup(window, folder.path());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "cannot write");
}

TEST_F(Startup, AFailedPersonalEventsRebuildStopsStartUpAndKeepsTheTable) {
    execAll(DbMain(), {"INSERT INTO TBmitpall (ID, family) VALUES (1, 'כהן')",
                       "INSERT INTO TBeroim_eishiim (IDhaver, eroa) VALUES (1, 'ישן')"});
    services().upDataEvents = [](qint64, QString* error) {
        *error = "locked";
        return false;
    };
    FrmTovel window;
    const StartupResult r = RunStartup(window, folder.path());
    EXPECT_FALSE(r.ok);
    // The message must carry both the cause and the Hebrew words for the personal events, so that
    // it tells which step failed as well as why.
    EXPECT_TRUE(r.error.contains("locked")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("הארועים האישיים")) << r.error.toStdString();
    EXPECT_EQ(scalar("SELECT eroa FROM TBeroim_eishiim WHERE IDhaver = 1").toString(), "ישן");
}

TEST_F(Startup, MovieStaysOffWhenTheSettingIsNullOrTrue) {
    // Together with the first test this covers the three states of the setting: 0 plays the movie,
    // while null and 1 do not. Null must therefore not be read as 0.
    for (const char* value : {"NULL", "1"}) {
        execAll(DbMain(), {QString("UPDATE TBcontrol SET [סרט] = %1").arg(value)});
        FrmTovel window;
        const StartupResult r = RunStartup(window, folder.path());
        ASSERT_TRUE(r.ok);
        EXPECT_FALSE(r.moviePlayed) << value;
    }
}

TEST_F(Startup, ExitButtonShutsDown) {
    // With a name already stored, start-up has no reason to ask for one before the menu is shown.
    SetSetting(DbMain(), "שם_בית_כנסת", QString("אהל משה"));
    FrmTovel window;
    ASSERT_TRUE(RunStartup(window, folder.path()).ok);
    ASSERT_TRUE(window.isVisible());
    // The shut-down deletes the main menu: read it only through a guarded
    // pointer, and a deleted menu has no running timer.
    const QPointer<FrmMain> menu = window.mainMenu();
    ASSERT_FALSE(menu.isNull());
    // Taken before the press, because afterwards the menu may be gone and could no longer be asked
    // for its timer. QPointer turns null by itself when the object is deleted.
    const QPointer<QTimer> menuTimer = menu->Timer1();
    testsupport::Press(menu->findChild<QPushButton*>("יציאה"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.Timer1()->isActive());
    EXPECT_TRUE(menuTimer.isNull() || !menuTimer->isActive());
}

// Message boxes read in the windows' language from the start, and follow a
// later switch.
TEST_F(Startup, MessageBoxesFollowTheWindowsLanguage) {
    // Language 1 is the left-to-right one and 0 the right-to-left one. It is stored before the
    // start, so the first check sees what start-up read from the file and not the effect of a
    // later GetLang call.
    execAll(DbMain(), {"UPDATE TBcontrol SET Language = 1 WHERE record = 1"});
    {
        FrmTovel window;
        ASSERT_TRUE(RunStartup(window, folder.path()).ok);
        EXPECT_TRUE(msgBoxesLeftToRight());
        GetLang(0);
        EXPECT_FALSE(msgBoxesLeftToRight());
        GetLang(1);
        EXPECT_TRUE(msgBoxesLeftToRight());
        GetLang(0);
    }
    // The reading direction is kept outside the window, so it is put back by hand once the window
    // is destroyed, for the tests that follow.
    setMsgBoxesLeftToRight(false);
}

TEST_F(Startup, SizeRuleKeepsTheNormalWindowAtItsSize) {
    FrmTovel window;
    window.show();
    // Starts from a size that is clearly wrong, so the check cannot pass by chance. The expected
    // size is given in twips; at 15 twips a pixel, the usual 96 dots an inch, it comes to 800 by
    // 600.
    window.resize(300, 200);
    window.applySizeRule();
    EXPECT_EQ(window.size(), QSize(twipsToPixels(12000), twipsToPixels(9000)));
    // A maximised window must have no width cap, or it could not fill the screen. The rule is not
    // called again here: the window has to see to this by itself when its state changes.
    window.showMaximized();
    EXPECT_EQ(window.maximumWidth(), QWIDGETSIZE_MAX);
}

// Start-up on an empty folder with the real schema writer: the first run asks
// for the name; a second start on the filled file runs the data fixes on the
// real tables.
class StartupOnEmptyFolder : public RealStartupFixture {};

TEST_F(StartupOnEmptyFolder, FirstRunThenDataFixesOnTheRealSchema) {
    // The blanks at both ends are deliberate: the menu must show the name without them.
    answer = QStringLiteral(" קהילת שלום ");
    {
        FrmTovel window;
        const StartupResult r = RunStartup(window, folder.path());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(QFileInfo(folder.file("Tovel.dat")).isFile());
        EXPECT_TRUE(QFileInfo(folder.file("Tovel.pic")).isFile());
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(window.mainMenu()->findChild<QLineEdit*>("שם_בית_כנסת")->text(),
                  "בית כנסת קהילת שלום");
        // Start-up wrote this station's first presence row already; a turn
        // at once after it adds one of the same station.
        EXPECT_EQ(scalar("SELECT count(*) FROM TBcompuser").toInt(), 1);
        EXPECT_TRUE(window.Timer1_Timer());
        EXPECT_EQ(scalar("SELECT count(DISTINCT comp || '|' || use) FROM TBcompuser").toInt(), 1);
        EXPECT_FALSE(window.windowTitle().isEmpty());
    }
    // The same probes as on the fixture tables, now on the real schema: member 1 is named, member
    // 2 is nameless and free to go, and member 3 is nameless but owns undated pledge 1. They can
    // be added only now, because the first start made the tables.
    execAll(DbMain(), {
                          "INSERT INTO TBmitpall (ID, family) VALUES (1, 'כהן')",
                          "INSERT INTO TBmitpall (ID) VALUES (2)",
                          "INSERT INTO TBmitpall (ID) VALUES (3)",
                          "INSERT INTO TBteromot (ID, [IDחבר]) VALUES (1, 3)",
                          "INSERT INTO TBhothahot (ID, typ) VALUES (1, 'סוג_הוצאות')",
                      });
    // Closing the files makes the next start open them afresh, as a new run of the program would.
    // The questions are cleared as well, so that an empty list afterwards proves the name was read
    // from the file.
    CloseDataFiles();
    questions.clear();
    FrmTovel window;
    const StartupResult r = RunStartup(window, folder.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(r.namelessDeleted, 1);
    EXPECT_EQ(r.namelessKept, 1);
    EXPECT_EQ(r.undatedFixed, 1);
    EXPECT_EQ(r.expenseKindFixed, 1);
    // An undated pledge gets this fixed date. Only the first ten characters are compared, so a
    // time of day stored after the date does not matter.
    EXPECT_EQ(scalar("SELECT [תאריך_התחייבות] FROM TBteromot WHERE ID = 1").toString().left(10),
              "1954-09-04");
}

TEST_F(StartupOnEmptyFolder, PersonalEventsAreRebuiltFromTheMemberTable) {
    // A file with the event of a member gone, which the start rebuilds.
    testsupport::BreaksRuleOnPurpose("event-member");
    // RealStartupFixture sets this service to null; the real function is put back because the
    // rebuild itself is under test.
    services().upDataEvents = defaultServices().upDataEvents;
    {
        FrmTovel window;
        ASSERT_TRUE(RunStartup(window, folder.path()).ok);
    }
    // Member 1 has two dates that give events, member 2 has none, and the event row belongs to
    // member 7, who is not in the member table.
    execAll(DbMain(), {"INSERT INTO TBmitpall (ID, family, dat_married, det_P_av) VALUES "
                       "(1, 'כהן', '2000-03-15', '2023-03-01')",
                       "INSERT INTO TBmitpall (ID, family) VALUES (2, 'לוי')",
                       "INSERT INTO TBeroim_eishiim (IDhaver, eroa) VALUES (7, 'של חבר שנמחק')"});
    CloseDataFiles();
    FrmTovel window;
    const StartupResult r = RunStartup(window, folder.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.personalEventsRebuilt);
    // Two rows for member 1, the wedding before the father's date, and nothing else: the row of
    // member 7 is gone and member 2 got none.
    EXPECT_EQ(scalar("SELECT group_concat(IDhaver || eroa, ',') FROM TBeroim_eishiim").toString(),
              "1יום נישואין,1חיוב אב");
    EXPECT_EQ(scalar("SELECT D_leda FROM TBmitpall WHERE ID = 2").toString(), "1900-01-01");
}

// The personal events table row by row: rowid, then every field with its
// storage class (quote() tells 1 from 1.0 from '1').
QStringList storedEvents() {
    QStringList rows;
    QSqlQuery q(DbMain());
    // The || operator gives null as soon as one side is null; quote() turns a null into the text
    // NULL, so a row with empty fields still comes out whole. EXPECT is used rather than ASSERT
    // because ASSERT can only stand in a function that returns nothing.
    EXPECT_TRUE(q.exec("SELECT rowid || '|' || quote(IDhaver) || '|' || quote(eroa) || '|' || "
                       "quote(hodsh) || '|' || quote(yom) || '|' || quote(parasha) || '|' || "
                       "quote(nam) || '|' || quote(typ_dat) || '|' || quote(status) || '|' || "
                       "quote(min) || '|' || quote(D_leda) || '|' || quote(gil_13) || '|' || "
                       "quote(happy) || '|' || quote(D_eroa) FROM TBeroim_eishiim ORDER BY rowid"))
        << q.lastError().text().toStdString();
    while (q.next())
        rows << q.value(0).toString();
    return rows;
}

// The table as emptying it and rebuilding every member one by one in ID
// order leaves it, worked out in a transaction that is then rolled back.
QStringList fullRebuild() {
    QSqlQuery q(DbMain());
    // UpDataEvents then works inside this open transaction. SQLite refuses a BEGIN within another,
    // so no transaction may be open on DbMain when this function is called.
    EXPECT_TRUE(q.exec("BEGIN"));
    EXPECT_TRUE(q.exec("DELETE FROM TBeroim_eishiim"));
    QString error;
    EXPECT_TRUE(honours::UpDataEvents(DbMain(), 0, &error)) << error.toStdString();
    const QStringList rows = storedEvents();
    // The rows are read before this point, and the rollback then puts back what start-up had
    // stored. Without it the next step would begin from a freshly rebuilt table and could no
    // longer show what a series of starts leaves behind.
    EXPECT_TRUE(q.exec("ROLLBACK"));
    return rows;
}

TEST_F(StartupOnEmptyFolder, EachStartLeavesThePersonalEventsAsAFullRebuild) {
    // A member deleted straight from the file leaves his events, which the
    // next start rebuilds.
    testsupport::BreaksRuleOnPurpose("event-member");
    services().upDataEvents = defaultServices().upDataEvents;
    struct Step {
        const char* what;
        QStringList sql;  // run on the data file before the start
        CivilDate today;  // the day of the start
        // Zero means that no member was saved. It is acted on only when the data file is already
        // open, so the first step cannot use it.
        qint64 saved = 0; // a member record saved (rows rebuilt) before the start
    };
    // The steps build on one another: each changes the file the step before it left, so their
    // order matters. The last dates part the two calendars: 31 December 2024 to 1 January 2025
    // changes the civil year within Hebrew year 5785, and 23 September 2025 is the first day of
    // 5786 within the same civil year.
    const Step steps[] = {
        {"first start on the members",
         {"INSERT INTO TBmitpall (ID, family, privt, min, status, D_leda, parashat_br_mitzva, "
          "dat_married, det_P_av) VALUES (10, 'כהן', 'דן', 1, 'חבר', '1970-01-01', 'נח', "
          "'2000-03-15', '2023-03-01')",
          // the same name as member 10: a reader breaks the tie by rowid
          "INSERT INTO TBmitpall (ID, family, privt, min, status, D_leda, det_P_em) VALUES "
          "(20, 'כהן', 'דן', 1, 'חבר', '1975-05-05', '2024-02-15')",
          "INSERT INTO TBmitpall (ID, family, privt, min, status, D_leda, dat_married, "
          "[תאריך_חיוב_לועזי0], [תיאור_חיוב0]) VALUES (30, 'לוי', 'שרה', 0, 'נפטר', "
          "'1940-02-02', '1960-06-06', '1995-11-30', 'סב')",
          "INSERT INTO TBmitpall (ID, family, min, D_leda, parashat_br_mitzva) VALUES "
          "(40, 'מזרחי', 1, '2010-10-10', 'בלק')"},
         {2024, 11, 16}},
        {"a wedding date changes",
         {"UPDATE TBmitpall SET dat_married = '2001-04-01' WHERE ID = 10"},
         {2024, 11, 17}},
        {"a member gets a further date in the middle",
         {"UPDATE TBmitpall SET det_P_av = '2019-12-25' WHERE ID = 20"},
         {2024, 11, 18}},
        {"a member is deleted", {"DELETE FROM TBmitpall WHERE ID = 20"}, {2024, 11, 19}},
        {"members are added in the middle and at the end",
         {"INSERT INTO TBmitpall (ID, family, min, D_leda, det_P_av) VALUES (15, 'אבן', 1, "
          "'1980-01-01', '2022-08-08')",
          "INSERT INTO TBmitpall (ID, family, min, D_leda, parashat_br_mitzva, dat_married) "
          "VALUES (99, 'ברק', 1, '1990-01-01', 'שמות', '2015-01-01')"},
         {2024, 11, 20}},
        {"a saved member's rows stand at the end of the table",
         {"UPDATE TBmitpall SET det_P_em = '2020-05-05', family = 'כץ' WHERE ID = 30"},
         {2024, 11, 21},
         30},
        {"the candidate selection copied the age flags",
         {"UPDATE TBeroim_eishiim SET gil_13 = 1 WHERE IDhaver IN (10, 40)"},
         {2024, 12, 31}},
        {"nothing changes but the year", {}, {2025, 1, 1}},
        {"nothing changes but the Hebrew year", {}, {2025, 9, 23}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // On the first step no file exists yet, so the other branch runs a start merely to create
        // the tables. On later steps the file is still open from the start before, and the changes
        // go straight in.
        if (DbMain().isOpen()) {
            execAll(DbMain(), step.sql);
            if (step.saved > 0) {
                // Rebuilding a single member moves his rows to the end of the table. The start
                // that follows must bring them back to their place, since the comparison includes
                // the rowid.
                ASSERT_TRUE(honours::UpDataEvents(DbMain(), step.saved));
            }
            CloseDataFiles();
        } else {
            FrmTovel first;
            ASSERT_TRUE(RunStartup(first, folder.path()).ok);
            execAll(DbMain(), step.sql);
            CloseDataFiles();
        }
        setTodayOverride(step.today);
        FrmTovel window;
        const StartupResult r = RunStartup(window, folder.path());
        // Lifted before the result is checked: a failed ASSERT leaves the test at once, and this
        // fixture's TearDown does not reset the date.
        setTodayOverride(std::nullopt);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const QStringList stored = storedEvents();
        // Two empty lists would be equal, so the comparison below proves something only if there
        // are rows.
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_EQ(stored, fullRebuild());
    }
    // One step set this flag on the rows of members 10 and 40 directly in the events table; a
    // start must not carry such a value on.
    EXPECT_EQ(scalar("SELECT count(*) FROM TBeroim_eishiim WHERE gil_13 <> 0").toInt(), 0);
    // The first step adds members 10, 20, 30 and 40, then 20 is deleted and 15 and 99 are added,
    // which leaves five, each with at least one event.
    EXPECT_EQ(scalar("SELECT count(DISTINCT IDhaver) FROM TBeroim_eishiim").toInt(), 5);
}

TEST_F(StartupOnEmptyFolder, MemberEntryButtonOpensTheRecordWindowBySetting) {
    FrmTovel window;
    ASSERT_TRUE(RunStartup(window, folder.path()).ok);
    auto* button = window.mainMenu()->Command1(1);
    ASSERT_TRUE(button->isEnabled());

    // NewInput null: the record window inside the main window.
    testsupport::Press(button);
    QStringList children;
    for (QMdiSubWindow* w : window.mdiArea()->subWindowList())
        if (w->widget()) children << w->widget()->objectName();
    EXPECT_TRUE(children.contains("FrmDetails")) << children.join(",").toStdString();
    // The record window is closed again, as a user does to reach the menu.
    for (QMdiSubWindow* w : window.mdiArea()->subWindowList())
        if (w->widget() && w->widget()->objectName() == "FrmDetails") w->close();
    // Objects released with deleteLater wait for an event loop, which is not running here, so
    // their deletion is carried out by hand before the button is pressed a second time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // NewInput true: the modal record window.
    SetSetting(DbMain(), "NewInput", 1);
    QString modal;
    // Queued before the press because a modal window keeps Press from returning. The timer fires
    // inside that window's own event loop, notes its name and closes it, which lets the test go
    // on.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            modal = w->objectName();
            w->close();
        }
    });
    testsupport::Press(button);
    EXPECT_EQ(modal, "FrmAlfonD");
}

// Every report prints the credit line, the institution's title and today's
// Hebrew date; start-up hands them to the report engine.
TEST_F(Startup, GivesTheReportsTheirSharedTexts) {
    execAll(DbMain(), {"UPDATE TBcontrol SET [שם_בית_כנסת] = 'אהל משה', [מדרש_כנסת] = 0"});
    FrmTovel window;
    const StartupResult r = RunStartup(window, folder.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(reports::CreditLine(), QString("טובלון - www.tovelon.co.il"));
    // The report engine's copy is compared with the program's own title, and then checked for the
    // stored name, so that two empty titles cannot pass.
    EXPECT_EQ(reports::SynTitle(), SynTitle());
    EXPECT_TRUE(reports::SynTitle().contains("אהל משה"));
    // 16 November 2024 is 15 Heshvan 5785.
    EXPECT_EQ(reports::HebDatToday(), HebDat(QVariant(QString("16/11/2024"))));
    EXPECT_TRUE(reports::HebDatToday().contains("חשון"));
    // Finding a report by its key shows that start-up also filled the report registry.
    // ShellFixture takes the added reports out again after the test.
    EXPECT_NE(reports::FindReport("דוח_עזרה"), nullptr);
}

// What held a connection each time the conversion's progress window
// showed.
class ProgressShows : public QObject {
public:
    // A filter on the application object sees the events of the windows in its thread, so the
    // progress window is caught without a pointer to it, though it is created deep inside
    // RunStartup.
    ProgressShows() { qApp->installEventFilter(this); }
    ~ProgressShows() override { qApp->removeEventFilter(this); }
    // One entry for each time the window was shown; an empty entry means nothing was open at that
    // moment.
    QList<QStringList> held;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("jetProgress"))
            held << testsupport::OpenStatements();
        // Returning false lets the event go on to its receiver; this class only watches.
        return false;
    }
};

// A data folder of an earlier installation, whose Tovel.dat is an Access
// file: it is converted before the schema writer runs, and the original
// stays in the folder under a set-aside name, byte for byte. Each file's
// conversion shows its progress from its start, before its new file's
// transaction opens.

TEST_F(StartupOnEmptyFolder, AnAccessDataFileIsConvertedAndSetAside) {
    const QString nwind = jettest::NwindPath();
    ASSERT_FALSE(nwind.isEmpty()) << jettest::kNwindMissing;
    // The same sample serves as data file and as pictures file, so one copy of its bytes is enough
    // to check both originals later.
    ASSERT_TRUE(QFile::copy(nwind, folder.file("Tovel.dat")));
    ASSERT_TRUE(QFile::copy(nwind, folder.file("Tovel.pic")));
    const QByteArray original = FileBytes(nwind);
    FrmTovel window;
    ProgressShows shows;
    const StartupResult r = RunStartup(window, folder.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Two files are converted, and each must show its progress window exactly once.
    ASSERT_EQ(shows.held.size(), 2);
    for (const QStringList& held : shows.held)
        EXPECT_TRUE(held.isEmpty()) << held.join(u'\n').toStdString();
    ASSERT_NE(window.mainMenu(), nullptr);
    EXPECT_FALSE(window.mainMenu()->isHidden());
    EXPECT_TRUE(FileBytes(folder.file("Tovel.dat")).startsWith("SQLite format 3"));
    // The sample's own tables stay beside the program's, which the schema
    // writer added.
    EXPECT_EQ(scalar("SELECT count(*) FROM Customers").toInt(), 91);
    EXPECT_EQ(scalar("SELECT count(*) FROM TBtypealiot").toInt(), 9);
    // Each question mark stands for exactly one character, so this finds names of fourteen
    // characters before the ending. Tovel.dat has five and is not matched.
    const QStringList aside = QDir(folder.path()).entryList({"??????????????.dat"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(FileBytes(folder.file(aside[0])), original);
    // The pictures file too, set aside under a name of its own kind.
    EXPECT_TRUE(FileBytes(folder.file("Tovel.pic")).startsWith("SQLite format 3"));
    const QStringList picAside = QDir(folder.path()).entryList({"??????????????.pic"}, QDir::Files);
    ASSERT_EQ(picAside.size(), 1);
    EXPECT_EQ(FileBytes(folder.file(picAside[0])), original);
    // No working file of the conversion may be left in the folder once it has succeeded.
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.converting*"}, QDir::Files).isEmpty());
}

TEST_F(StartupOnEmptyFolder, AFileThatIsNoDatabaseStopsStartUpUntouched) {
    // Each case pairs the file's bytes with a word its error must contain. The length 20 is given
    // because the header text holds zero bytes: 4 leading bytes, 15 letters and blanks, and 1
    // closing zero. Without it the array would end at the first zero and be empty.
    const QList<std::pair<QByteArray, QString>> cases = {
        {QByteArray("plain text, not a database at all\n").repeated(50), "SQLite"},
        // A Jet header and nothing readable after it.
        {QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(3000, '\x5a'),
         QString::fromUtf8("פגום")},
    };
    for (const auto& [bytes, word] : cases) {
        QFile::remove(folder.file("Tovel.dat"));
        QFile f(folder.file("Tovel.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        FrmTovel window;
        const StartupResult r = RunStartup(window, folder.path());
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(folder.file("Tovel.dat"))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(word)) << r.error.toStdString();
        EXPECT_EQ(FileBytes(folder.file("Tovel.dat")), bytes);
        EXPECT_EQ(window.mainMenu(), nullptr);
        // The wide pattern would also find a set-aside copy or a half-made file beside the
        // original, so Tovel.dat standing alone shows that nothing was converted or renamed.
        EXPECT_EQ(QDir(folder.path()).entryList({"*.dat*"}, QDir::Files), QStringList{"Tovel.dat"});
    }
}
