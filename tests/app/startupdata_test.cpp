/*
 * Tests the helpers that prepare the data and the texts shown when the program starts: path
 * joining, the caption, the repair of old rows, the station heartbeat, the settings row and the
 * calendar. The pure helpers are called with fixed values. The database tests share one pattern:
 * the fixture opens a database, the test puts in raw rows by SQL, calls one helper, then reads the
 * tables back to compare both the returned result and the rows left. The heartbeat is also driven
 * through the main window, whose timer handler is called directly, so no test waits for a real
 * tick.
 */
#include "app/frmtovel.h"
#include "app/services.h"
#include "app/startupdata.h"
#include "shellfixture.h"
#include "support/linkguard.h"

#include <QSet>

using namespace tovel;

// A folder that already ends in a slash or a backslash takes the file name as it is; otherwise a
// slash is put between. The roots matter because they can't lose their separator: "/" must give
// "/Tovel.dat", not "//Tovel.dat", and "C:\" keeps its own backslash.
TEST(JoinProgramPath, NoDoubleSeparatorAtARoot) {
    struct Case {
        const char* folder;
        const char* expected;
    } cases[] = {
        {"/data/tovel", "/data/tovel/Tovel.dat"},
        {"/data/tovel/", "/data/tovel/Tovel.dat"},
        {"/", "/Tovel.dat"},
        {"C:\\", "C:\\Tovel.dat"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinProgramPath(c.folder, "Tovel.dat"), QString(c.expected)) << c.folder;
}

// The parts aren't all treated alike. The daily page is trimmed, its runs of spaces become single
// ones and its apostrophe is dropped, while the Hebrew date keeps both its three inner spaces and
// its apostrophe. Two spaces stand between the parts.
TEST(MainCaption, JoinsThePartsWithTheFixedWords) {
    CaptionParts p;
    p.hebrewDate = "טו - חשון   ה'תשפה";
    p.dailyPage = "  מסכת  ברכות   דף  ל'ב ";
    p.portion = "וירא";
    p.yearLine = "355 ימים 50 שבתות";
    EXPECT_EQ(MainCaption(p), QString("טו - חשון   ה'תשפה  דף יומי:מסכת ברכות דף לב  פרשה:וירא  "
                                      "355 ימים 50 שבתות"));
}

TEST(MovieWanted, OnlyAFalseSettingPlays) {
    // A setting that is absent or null means no movie, so a plain conversion to bool, which turns
    // both into false, wouldn't be enough: the null check has to come first.
    EXPECT_FALSE(MovieWanted(QVariant()));
    EXPECT_FALSE(MovieWanted(QVariant::fromValue(nullptr)));
    EXPECT_TRUE(MovieWanted(0));
    EXPECT_TRUE(MovieWanted(QString("0")));
    EXPECT_TRUE(MovieWanted(false));
    EXPECT_FALSE(MovieWanted(1));
    // Any non-zero number tried here counts as true, so -1 stops the movie just as 1 does.
    EXPECT_FALSE(MovieWanted(-1));
    EXPECT_FALSE(MovieWanted(true));
}

class StartupData : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The base set-up must run first, as the database is opened on what it prepares; each test
        // body can then use DbMain() at once.
        openDb();
    }
    // Collects the first column as a set, so the row order of the query doesn't matter and
    // repeated values count once. A query that fails is reported here and gives an empty set.
    static QSet<int> ids(const QString& sql) {
        QSet<int> out;
        QSqlQuery q(DbMain());
        EXPECT_TRUE(q.exec(sql));
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }
};

TEST_F(StartupData, NamelessMembersGoUnlessOthersReferToThem) {
    // Members 1, 2 and 10 have a name, and one filled name field is enough. Members 3 and 4 have
    // none, 3 with nulls and 4 with empty strings, which must count the same. Members 5 to 9 are
    // nameless too, but each is named by one row elsewhere.
    execAll(DbMain(),
            {
                "INSERT INTO TBmitpall (ID, family) VALUES (1, 'כהן')",
                "INSERT INTO TBmitpall (ID, privt1) VALUES (2, 'משה')",
                "INSERT INTO TBmitpall (ID) VALUES (3)",
                "INSERT INTO TBmitpall (ID, family, privt, privt1) VALUES (4, '', '', '')",
                "INSERT INTO TBmitpall (ID) VALUES (5)",
                "INSERT INTO TBmitpall (ID) VALUES (6)",
                "INSERT INTO TBmitpall (ID) VALUES (7)",
                "INSERT INTO TBmitpall (ID) VALUES (8)",
                "INSERT INTO TBmitpall (ID) VALUES (9)",
                "INSERT INTO TBmitpall (ID, family) VALUES (10, 'לוי')",
                // 5: a money line; 6: a family head; 7: a receipt's addressee;
                // 8: an honour; 9: a seat. 0 means "none" and protects nobody.
                "INSERT INTO TBteromot (ID, [IDחבר], [IDעל_שם]) VALUES (1, 5, 0)",
                "UPDATE TBmitpall SET ID_aba = 6 WHERE ID = 10",
                "INSERT INTO TBkabalot (ID, [IDחבר], [IDעל_שם]) VALUES (1, 1, 7)",
                "INSERT INTO TBaliot (ID, [IDחבר]) VALUES (1, 8)",
                "INSERT INTO TBmap (ID, [IDחבר]) VALUES (1, 9.0)",
            });
    const NamelessResult r = DeleteNamelessMembers(DbMain());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Only 3 and 4 go. The kept count covers nameless members held by a link, here 5 to 9, and not
    // the three with names: 10 members less 2 deleted leaves 8 rows, of which 5 are counted as
    // kept.
    EXPECT_EQ(r.deleted, 2);
    EXPECT_EQ(r.kept, 5);
    EXPECT_EQ(ids("SELECT ID FROM TBmitpall"), (QSet<int>{1, 2, 5, 6, 7, 8, 9, 10}));
}

// Which rows keep a nameless member is the file's table of links: a 0
// names member 0 where the links say so (a money line, an honour), and
// names nobody where it means none (an empty seat). The personal events
// are made from the member and go with him, in the same write.
TEST_F(StartupData, ANamelessMemberStaysWhileALinkNamesHimAndHisEventsGoWithHim) {
    struct Case {
        const char* row;
        const char* table;
        bool kept;
        int rowsLeft; // of `table`
    };
    // In the last case two event rows go in, for members 0 and 1. Deleting member 0 takes his row
    // along and leaves that of member 1, hence one row left. In the seat case the row itself
    // stays, though its member is gone.
    const Case cases[] = {
        {"INSERT INTO TBteromot (ID, [IDחבר], [IDעל_שם]) VALUES (1, 0, 0)", "TBteromot", true, 1},
        {"INSERT INTO TBaliot (ID, [IDחבר]) VALUES (1, 0)", "TBaliot", true, 1},
        {"INSERT INTO TBmap (ID, [IDחבר]) VALUES (1, 0)", "TBmap", false, 1},
        {"INSERT INTO TBeroim_eishiim (IDhaver, eroa) VALUES (0, 'יום הולדת'), (1, 'יום הולדת')",
         "TBeroim_eishiim", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The cases share one database, so the tables they fill are emptied first; a link left
        // from an earlier case would protect member 0 in the next. Both members have 0 as ID_aba,
        // and the seat and event cases show that this doesn't keep member 0.
        execAll(DbMain(), {"DELETE FROM TBmitpall", "DELETE FROM TBteromot", "DELETE FROM TBaliot",
                           "DELETE FROM TBmap", "DELETE FROM TBeroim_eishiim",
                           "INSERT INTO TBmitpall (ID, ID_aba) VALUES (0, 0)",
                           "INSERT INTO TBmitpall (ID, ID_aba, family) VALUES (1, 0, 'כהן')",
                           QString::fromUtf8(c.row)});
        const NamelessResult r = DeleteNamelessMembers(DbMain());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.deleted, c.kept ? 0 : 1);
        EXPECT_EQ(r.kept, c.kept ? 1 : 0);
        EXPECT_EQ(ids("SELECT ID FROM TBmitpall"), c.kept ? (QSet<int>{0, 1}) : (QSet<int>{1}));
        // A table name can't be bound as an SQL parameter, so it is put into the text; it comes
        // only from the fixed list above.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1").arg(c.table)).toInt(),
                  c.rowsLeft);
    }
}

TEST_F(StartupData, NamelessCleanUpWorksWithoutTheReferringTables) {
    execAll(DbMain(),
            {"DROP TABLE TBmap", "DROP TABLE TBaliot", "INSERT INTO TBmitpall (ID) VALUES (1)"});
    // A referring table that doesn't exist counts as holding no links: the clean-up still succeeds
    // and deletes the member.
    const NamelessResult r = DeleteNamelessMembers(DbMain());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.deleted, 1);
}

TEST_F(StartupData, NamelessCleanUpReportsAMissingMemberTable) {
    execAll(DbMain(), {"DROP TABLE TBmitpall"});
    const NamelessResult r = DeleteNamelessMembers(DbMain());
    // Without the member table there is nothing to work on, so the result is a failure with a
    // text, not a success with zero deleted.
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}

TEST_F(StartupData, UndatedMoneyLinesGetTheDefaultPledgeDate) {
    // Broken on purpose: the fixture's lines name members it does not hold.
    testsupport::BreaksRuleOnPurpose("line-member");
    execAll(DbMain(),
            {
                "INSERT INTO TBteromot (ID) VALUES (1)",
                "INSERT INTO TBteromot (ID, [תאריך_התחייבות]) VALUES (2, '2024-01-05')",
                "INSERT INTO TBteromot (ID, [תאריך_פרעון]) VALUES (3, '2024-02-06')",
                "INSERT INTO TBteromot (ID, [תאריך_תשלום]) VALUES (4, '2024-03-07')",
                "INSERT INTO TBteromot (ID, [תאריך_התחייבות], [תאריך_פרעון], [תאריך_תשלום]) "
                "VALUES (5, '', '', '')",
            });
    // A line is undated only when all three dates are null or empty, which holds for 1 (nulls) and
    // 5 (empty strings). The return value is the number of lines changed.
    EXPECT_EQ(FixUndatedMoneyLines(DbMain()), 2);
    EXPECT_EQ(ids("SELECT ID FROM TBteromot WHERE [תאריך_התחייבות] = '1954-09-04'"),
              (QSet<int>{1, 5}));
    EXPECT_EQ(scalar("SELECT [תאריך_התחייבות] FROM TBteromot WHERE ID = 2").toString(),
              "2024-01-05");
    EXPECT_TRUE(scalar("SELECT [תאריך_התחייבות] FROM TBteromot WHERE ID = 3").isNull());
    EXPECT_TRUE(scalar("SELECT [תאריך_התחייבות] FROM TBteromot WHERE ID = 4").isNull());
}

TEST_F(StartupData, OlderExpenseKindIsRenamed) {
    execAll(DbMain(), {
                          "INSERT INTO TBhothahot (ID, typ) VALUES (1, 'סוג_הוצאות')",
                          "INSERT INTO TBhothahot (ID, typ) VALUES (2, 'השקעה')",
                          "INSERT INTO TBhothahot (ID, typ) VALUES (3, 'סוג_הוצאות')",
                      });
    // Counts the rows renamed, 1 and 3; row 2 has a different kind and must come through
    // unchanged.
    EXPECT_EQ(FixExpenseKind(DbMain()), 2);
    EXPECT_EQ(ids("SELECT ID FROM TBhothahot WHERE typ = 'הוצאה'"), (QSet<int>{1, 3}));
    EXPECT_EQ(scalar("SELECT typ FROM TBhothahot WHERE ID = 2").toString(), "השקעה");
}

// Another station's row is never judged by its time, written by that
// station's clock: only the row with no names goes at once (rows that stand
// still are removed after ten turns, tests/db/presence_test.cpp).
TEST_F(StartupData, HeartbeatWritesThisStationAndKeepsOthersWhateverTheirClocks) {
    execAll(DbMain(), {
                          "INSERT INTO TBcompuser (comp, use, tim) VALUES ('pc-old', 'dan', "
                          "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', '-10 seconds'))",
                          "INSERT INTO TBcompuser (comp, use, tim) VALUES ('pc-3s', 'ruth', "
                          "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', '-3 seconds'))",
                          "INSERT INTO TBcompuser (comp, use, tim) VALUES ('pc-live', 'avi', "
                          "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'))",
                          "INSERT INTO TBcompuser (comp, use, tim) VALUES ('', '', "
                          "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'))",
                      });
    QString error;
    // Both names hold an apostrophe, which would break an SQL text built by plain joining; they
    // must be stored exactly as given.
    ASSERT_TRUE(WriteHeartbeat(DbMain(), "pc'1", "o'brien", &error)) << error.toStdString();
    QSqlQuery q(DbMain());
    ASSERT_TRUE(q.exec("SELECT comp, use, tim FROM TBcompuser ORDER BY comp"));
    QStringList comps;
    QString ourTime;
    while (q.next()) {
        comps << q.value(0).toString();
        if (q.value(0).toString() == "pc'1") {
            EXPECT_EQ(q.value(1).toString(), "o'brien");
            ourTime = q.value(2).toString();
        }
    }
    // The row with empty names is gone and the three other stations remain, even the one ten
    // seconds old. This station comes first because an apostrophe sorts before a hyphen.
    EXPECT_EQ(comps, (QStringList{"pc'1", "pc-3s", "pc-live", "pc-old"}));
    EXPECT_TRUE(QDateTime::fromString(ourTime, "yyyy-MM-dd HH:mm:ss").isValid())
        << ourTime.toStdString();
}

TEST_F(StartupData, FailedHeartbeatKeepsTheProgramRunning) {
    execAll(DbMain(), {"DROP TABLE TBcompuser"});
    QString error;
    EXPECT_FALSE(WriteHeartbeat(DbMain(), "pc", "user", &error));
    EXPECT_FALSE(error.isEmpty());

    FrmTovel window;
    // Each tick that fails returns false and adds one to the count, but the timer must stay active
    // at its 3000 ms interval, or the station would never write again after a passing fault.
    EXPECT_FALSE(window.Timer1_Timer());
    EXPECT_FALSE(window.Timer1_Timer());
    EXPECT_EQ(window.failedHeartbeats(), 2);
    EXPECT_TRUE(window.Timer1()->isActive());
    EXPECT_EQ(window.Timer1()->interval(), 3000);

    // Once the table is back, the next tick writes again.
    execAll(DbMain(), {"CREATE TABLE TBcompuser (comp TEXT, use TEXT, tim TEXT, station TEXT, "
                       "tick INTEGER)"});
    EXPECT_TRUE(window.Timer1_Timer());
    EXPECT_EQ(scalar("SELECT count(*) FROM TBcompuser").toInt(), 1);
}

TEST_F(StartupData, SettingsRowReadAndWrite) {
    // The fixture's database starts with its settings row in place, so the first write is an
    // update of that row.
    EXPECT_TRUE(HasSettingsRow(DbMain()));
    EXPECT_TRUE(SetSetting(DbMain(), "שם_בית_כנסת", QString("אהל משה")));
    EXPECT_EQ(SettingValue(DbMain(), "שם_בית_כנסת").toString(), "אהל משה");
    execAll(DbMain(), {"DELETE FROM TBcontrol"});
    EXPECT_FALSE(HasSettingsRow(DbMain()));
    EXPECT_FALSE(SettingValue(DbMain(), "שם_בית_כנסת").isValid());
    QString error;
    // Writing a setting doesn't create a missing row: it fails and fills the error text. Reading
    // in the same state gives an invalid value, which callers can tell from an empty one.
    EXPECT_FALSE(SetSetting(DbMain(), "שם_בית_כנסת", QString("x"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(CalendarCaption, FixedDateFromTheCalendarObject) {
    // 16 November 2024: 15 Cheshvan 5785, Sabbath of Vayera, daily page
    // Bava Batra 144 (cross-checked with hebcal).
    const CaptionParts p = CalendarCaptionParts(CivilDate{2024, 11, 16});
    const QString caption = MainCaption(p);
    // The day 15 is written with the letters for 9 and 6, and page 144 below with those for 100,
    // 40 and 4.
    EXPECT_TRUE(p.hebrewDate.startsWith("טו - ")) << p.hebrewDate.toStdString();
    EXPECT_TRUE(p.hebrewDate.endsWith("   ה'תשפה")) << p.hebrewDate.toStdString();
    EXPECT_FALSE(p.yearLine.isEmpty());
    EXPECT_EQ(caption, p.hebrewDate + "  דף יומי:מסכת בבא בתרא דף קמד  פרשה:וירא  " + p.yearLine)
        << caption.toStdString();
}

// The main menu's banner: a week whose Sabbath blesses the new month gives
// that month's molad, any other week nothing.
TEST(CalendarBanner, MoladOnlyInAWeekThatBlessesAMonth) {
    // Rosh Chodesh Shevat 5783 fell on Monday 23 January 2023.
    const QVariant blessed = CalendarShabbatMevarchim(CivilDate{2023, 1, 17});
    ASSERT_TRUE(blessed.isValid());
    EXPECT_TRUE(blessed.toString().contains("שבט")) << blessed.toString().toStdString();
    // The 17th is a Tuesday and the 21st the Sabbath of the same week, two days before the new
    // month, so the Sabbath itself still belongs to its week and gives the identical text.
    EXPECT_EQ(CalendarShabbatMevarchim(CivilDate{2023, 1, 21}), blessed);
    // The Tuesdays one week either side give an invalid value: the 10th is a week too early, and
    // on the 24th the month has already begun.
    EXPECT_FALSE(CalendarShabbatMevarchim(CivilDate{2023, 1, 10}).isValid());
    EXPECT_FALSE(CalendarShabbatMevarchim(CivilDate{2023, 1, 24}).isValid());
}
