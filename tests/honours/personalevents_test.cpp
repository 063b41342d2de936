/*
 * Checks how the rows of TBeroim_eishiim are derived from the member records in TBmitpall, by two
 * routes. UpDataEvents rewrites the rows of one member or of everyone, while RebuildAllEvents
 * compares the whole table and touches only what differs. The tests mostly add members, rebuild,
 * and compare the rows as joined text in the order they were written; where the amount of writing
 * matters, they take the difference of SQLite's change counter around a pass. The last two tests
 * belong together: one starts this program again as two stations on its database file, and the
 * other is what those stations run.
 */
#include "honours/personalevents.h"

#include "honoursfixture.h"

#include "db/dbdef.h"
#include "db/lookups.h"
#include "db/sqlitehandle.h"
#include "support/stations.h"

#include <sqlite3.h>

using namespace tovel;
using namespace tovel::honours;

namespace {

// The helpers check with EXPECT because an ASSERT may stand only in a function that returns
// nothing. A failed query therefore marks the test as failed, and the test runs on with the empty
// or partial result.
class PersonalEvents : public HonoursFixture {
protected:
    // The rows of the table in the order written, one text per row:
    // IDhaver|eroa|hodsh|yom|parasha|typ_dat|happy|D_eroa|gil_13.
    static QStringList rows(const QString& where = "1") {
        QStringList out;
        QSqlQuery q(DbMain());
        // The default condition "1" is true for each row. Ordering by rowid, not by member, is
        // what lets a test notice rows that moved or were written in another order.
        EXPECT_TRUE(q.exec("SELECT IDhaver, eroa, hodsh, yom, parasha, typ_dat, happy, D_eroa, "
                           "gil_13 FROM TBeroim_eishiim WHERE " +
                           where + " ORDER BY rowid"));
        while (q.next()) {
            QStringList f;
            // A null shows as "-" and an empty text as nothing, so the two stay distinct: a bar
            // mitzva row has "-" for its month, while a memorial with an empty relation begins
            // "2||".
            for (int i = 0; i < 9; ++i)
                f << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
            out << f.join('|');
        }
        return out;
    }
    // Text of the first column of the first row; a query that gives no row fails the test.
    static QString one(const QString& sql) {
        QSqlQuery q(DbMain());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0).toString();
    }
    // The number is a QVariant because callers also pass texts and null. 0 rebuilds everyone.
    static bool rebuild(const QVariant& id) {
        QString error;
        const bool ok = UpDataEvents(DbMain(), id, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }
};

} // namespace

// The rows come as portion, wedding, father, mother, then memorials 0 to 2, whatever the order of
// the fields below. The portion loses its outer blanks. Memorials 1 and 2 share a date and differ
// only in the relation: a null one gets the word "נוסף", an empty one stays empty.
TEST_F(PersonalEvents, EachSourceOfTheRecordGivesItsRowInOrder) {
    // Hebrew dates of the civil dates as hebcal gives them: 15/03/2000 is
    // 8 Adar II 5760 (leap), 01/03/2023 8 Adar 5783 (common), 15/02/2024
    // 6 Adar I 5784, 20/03/2024 10 Adar II 5784, 30/11/1995 7 Kislev 5756.
    addMember({{"ID", 2},
               {"family", "כהן"},
               {"privt", "משה"},
               {"status", "נפטר"},
               {"parashat_br_mitzva", "  בראשית "},
               {"dat_married", "2000-03-15"},
               {"det_P_av", "2023-03-01"},
               {"det_P_em", "2024-02-15"},
               {"תאריך_חיוב_לועזי0", "2024-03-20"},
               {"תיאור_חיוב0", "סב"},
               {"תאריך_חיוב_לועזי1", "1995-11-30"},
               {"תאריך_חיוב_לועזי2", "1995-11-30"},
               {"תיאור_חיוב2", ""},
               {"תיאור_חיוב1", QVariant()}});
    ASSERT_TRUE(rebuild(2));
    EXPECT_EQ(rows(), (QStringList{
                          "2|בר מצווה|-|-|בראשית|0|1|-|0",
                          "2|יום נישואין|אדר ב|8|-|1|1|2000-03-15|0",
                          "2|חיוב אב|אדר|8|-|1|0|2023-03-01|0",
                          "2|חיוב אם|אדר א|6|-|1|0|2024-02-15|0",
                          "2|סב|אדר ב|10|-|1|0|2024-03-20|0",
                          "2|נוסף|כסלו|7|-|1|0|1995-11-30|0",
                          "2||כסלו|7|-|1|0|1995-11-30|0",
                      }));
    // Name text with the mourning mark; the copies of status, sex and birth.
    EXPECT_EQ(one("SELECT DISTINCT nam FROM TBeroim_eishiim"), "כהן משה  " + kDeceasedMark);
    // Sex and birth date are not set above, so these are the values a member has when a test
    // leaves them out. They are no product of the repair, which would give 1900-01-01.
    EXPECT_EQ(one("SELECT DISTINCT status || '/' || min || '/' || D_leda FROM TBeroim_eishiim"),
              "נפטר/1/1960-01-01");
}

TEST_F(PersonalEvents, RecordsWithoutEventsGiveNoRowsAndBlankPortionsNone) {
    addMember({{"ID", 1}, {"family", "לוי"}});
    addMember({{"ID", 3}, {"family", "לוי"}, {"parashat_br_mitzva", "   "}});
    addMember({{"ID", 4}, {"family", "לוי"}, {"תיאור_חיוב0", "דוד"}}); // relation, no date
    ASSERT_TRUE(rebuild(0));
    EXPECT_TRUE(rows().isEmpty());
}

// The name parts are joined by blanks whether filled or not. Here the second given name and the
// mourning mark are absent, so two blanks remain at the end and must not be trimmed.
TEST_F(PersonalEvents, ALivingMemberKeepsTheBlanksOfEmptyNameParts) {
    addMember({{"ID", 5}, {"family", "לוי"}, {"privt", "דן"}, {"dat_married", "2000-03-15"}});
    ASSERT_TRUE(rebuild(5));
    EXPECT_EQ(one("SELECT nam FROM TBeroim_eishiim"), "לוי דן  ");
}

// Null, empty and unreadable birth dates all become 1900-01-01, and a readable one is kept.
TEST_F(PersonalEvents, EveryCallRepairsEveryMissingBirthDate) {
    addMember({{"ID", 1}, {"D_leda", QVariant()}});
    addMember({{"ID", 2}, {"D_leda", ""}});
    addMember({{"ID", 3}, {"D_leda", "לא תאריך"}});
    addMember({{"ID", 4}, {"D_leda", "1970-05-05"}, {"dat_married", "2000-03-15"}});
    addMember({{"ID", 9}, {"D_leda", QVariant()}, {"dat_married", "2000-03-15"}});
    ASSERT_TRUE(rebuild(4)); // saving one member repairs them all
    EXPECT_EQ(
        one("SELECT group_concat(D_leda, ',') FROM (SELECT D_leda FROM TBmitpall ORDER BY ID)"),
        "1900-01-01,1900-01-01,1900-01-01,1970-05-05,1900-01-01");
    // The repair reaches member 9, but his events do not: only member 4 was asked for, so only his
    // wedding row exists.
    EXPECT_EQ(rows().size(), 1);
    ASSERT_TRUE(rebuild(9));
    EXPECT_EQ(one("SELECT D_leda FROM TBeroim_eishiim WHERE IDhaver = 9"), "1900-01-01");
}

TEST_F(PersonalEvents, OneMemberIsRebuiltAloneAndAllWithoutDoubling) {
    for (int id : {6, 7, 8})
        addMember({{"ID", id}, {"dat_married", "2000-03-15"}, {"det_P_av", "2023-03-01"}});
    ASSERT_TRUE(rebuild(0));
    ASSERT_EQ(rows().size(), 6);
    // The changed text shows who was rewritten. Rebuilding member 7 alone must leave the four
    // marked rows of 6 and 8, and a full rebuild must replace them. Member 7 loses his father's
    // date and so drops from two rows to one, which makes 4 + 1 = 5 rows from here on.
    exec("UPDATE TBeroim_eishiim SET eroa = 'ישן' WHERE IDhaver <> 7");
    exec("UPDATE TBmitpall SET det_P_av = NULL WHERE ID = 7");
    ASSERT_TRUE(rebuild("7"));
    EXPECT_EQ(rows("IDhaver = 7").size(), 1);
    EXPECT_EQ(rows("eroa = 'ישן'").size(), 4); // the others untouched
    // An unknown number changes no row.
    ASSERT_TRUE(rebuild(99));
    EXPECT_EQ(rows().size(), 5);
    // 0, below 0, empty and not a number rebuild everyone, once each.
    for (const QVariant& all :
         {QVariant(0), QVariant(-1), QVariant(""), QVariant("x"), QVariant()}) {
        ASSERT_TRUE(rebuild(all));
        EXPECT_EQ(rows().size(), 5) << all.toString().toStdString();
        EXPECT_TRUE(rows("eroa = 'ישן'").isEmpty());
        // Twice in a row gives the same rows as once.
        const QStringList once = rows();
        ASSERT_TRUE(rebuild(all));
        EXPECT_EQ(rows(), once);
    }
}

TEST_F(PersonalEvents, DatesAreReadInEachFormTheFieldMayHold) {
    // Each value is paired with the date stored for it, or with null when it must give no row.
    // Outer blanks and a time of day are dropped, and with slashes the day comes first. Year 999
    // is accepted but year 99 is not; a day or month that does not exist is refused, as is a plain
    // number, while bytes are read as text.
    const std::pair<QVariant, const char*> cases[] = {
        {"2000-03-15", "2000-03-15"},
        {"15/03/2000", "2000-03-15"},
        {" 2000-03-15 ", "2000-03-15"},
        {"2000-03-15 10:30:00", "2000-03-15"},
        {"0999-09-09", "0999-09-09"},
        {"0099-01-01", nullptr},
        {"2023-02-29", nullptr},
        {"2000-13-01", nullptr},
        {"20x0-03-15", nullptr},
        {"", nullptr},
        {QByteArray("2000-03-15"), "2000-03-15"},
        {20000315, nullptr},
    };
    int id = 0;
    for (const auto& [text, stored] : cases) {
        ++id;
        addMember({{"ID", id}});
        // The value is bound rather than written into the SQL, so the bytes and the number are
        // passed with their own types.
        exec("UPDATE TBmitpall SET dat_married = ? WHERE ID = ?", {text, id});
    }
    ASSERT_TRUE(rebuild(0));
    id = 0;
    for (const auto& [text, stored] : cases) {
        // A case's member number is its position counted from 1, in both loops alike. It must go
        // up before the continue below, or the later cases would be checked against the wrong
        // member.
        ++id;
        SCOPED_TRACE(text.toString().toStdString());
        const QStringList r = rows(QStringLiteral("IDhaver = %1").arg(id));
        if (!stored) {
            EXPECT_TRUE(r.isEmpty());
            continue;
        }
        ASSERT_EQ(r.size(), 1);
        // Field 7, counted from 0, is D_eroa.
        EXPECT_EQ(r[0].section('|', 7, 7), stored);
    }
    // The start-up pass reads them alike: it finds nothing to change.
    sqlite3* h = SqliteHandle(DbMain());
    // The counter covers all rows inserted, updated or deleted on this connection since it was
    // opened, so only the difference tells what the pass wrote.
    const int before = sqlite3_total_changes(h);
    QString error;
    ASSERT_TRUE(RebuildAllEvents(DbMain(), &error)) << error.toStdString();
    EXPECT_EQ(sqlite3_total_changes(h) - before, 0);
}

TEST_F(PersonalEvents, NumbersAreReadFromTheStartOfTheText) {
    // Leading blanks are skipped and reading stops at the first character that is no digit, so
    // "12abc" is 12. Text without a number gives 0, the number that stands for everyone.
    const std::pair<QVariant, qint64> cases[] = {{12, 12},        {"12", 12}, {"12abc", 12},
                                                 {" 7", 7},       {"", 0},    {"x", 0},
                                                 {QVariant(), 0}, {-3, -3},   {4.0, 4}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(EventsMemberNumber(in), out) << in.toString().toStdString();
}

TEST_F(PersonalEvents, AnOverlongNameIsCutToTheField) {
    // Three parts of 50 letters and the two blanks between them make 152, already over 150 before
    // the mourning mark. SQLite's length() counts characters of a text, not bytes.
    const QString fifty(50, QChar(0x05D0));
    addMember({{"ID", 1},
               {"family", fifty},
               {"privt", fifty},
               {"privt1", fifty},
               {"status", "נפטר"},
               {"dat_married", "2000-03-15"}});
    ASSERT_TRUE(rebuild(1));
    EXPECT_EQ(one("SELECT length(nam) FROM TBeroim_eishiim"), "150");
}

TEST_F(PersonalEvents, AFailedMemberKeepsHisOldRows) {
    addMember({{"ID", 1}, {"dat_married", "2000-03-15"}});
    addMember({{"ID", 2}, {"dat_married", "2000-03-15"}, {"det_P_av", "2023-03-01"}});
    ASSERT_TRUE(rebuild(0));
    const QStringList before = rows();
    // Only father memorials are refused, so member 2's wedding row can be written before the
    // failure. ABORT undoes just the failing statement; getting the earlier deletes and inserts
    // back takes a rollback of the whole rebuild.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON TBeroim_eishiim WHEN NEW.eroa = 'חיוב אב' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QString error;
    EXPECT_FALSE(UpDataEvents(DbMain(), 2, &error));
    EXPECT_TRUE(error.contains("refused")) << error.toStdString();
    EXPECT_EQ(rows(), before);
    // Rebuilding everyone fails whole: no member's rows change.
    exec("UPDATE TBeroim_eishiim SET eroa = 'ישן' WHERE IDhaver = 1");
    const QStringList marked = rows();
    EXPECT_FALSE(UpDataEvents(DbMain(), 0, &error));
    EXPECT_EQ(rows(), marked);
    // So does the start-up pass. It writes only the rows that differ, so
    // member 2's refused row is taken away first: the pass then deletes the
    // orphan and mends member 1's row before the refused row is added, and
    // all of that is undone.
    exec("INSERT INTO TBeroim_eishiim (IDhaver, eroa) VALUES (50, 'של חבר שנמחק')");
    exec("DELETE FROM TBeroim_eishiim WHERE IDhaver = 2 AND eroa = 'חיוב אב'");
    const QStringList withOrphan = rows();
    EXPECT_FALSE(RebuildAllEvents(DbMain(), &error));
    EXPECT_EQ(rows(), withOrphan);
    exec("DROP TRIGGER refuse");
    ASSERT_TRUE(RebuildAllEvents(DbMain(), &error)) << error.toStdString();
    EXPECT_EQ(rows(), before); // the orphan row is gone, the rest rebuilt
}

// The start-up pass reads the table once and writes only the rows that
// differ from a full rebuild: nothing on unchanged members.
TEST_F(PersonalEvents, TheStartUpPassWritesOnlyTheRowsThatDiffer) {
    for (int id = 1; id <= 20; ++id)
        addMember({{"ID", id},
                   {"family", "לוי"},
                   {"parashat_br_mitzva", "נח"},
                   {"dat_married", "2000-03-15"},
                   {"det_P_av", "2023-03-01"}});
    QString error;
    ASSERT_TRUE(RebuildAllEvents(DbMain(), &error)) << error.toStdString();
    ASSERT_EQ(rows().size(), 60);
    struct Case {
        const char* what;
        QStringList sql;
        int written;      // rows added, changed or deleted by the pass
        qint64 saved = 0; // a member saved before the pass: his rows go last
    };
    // The cases run in turn on one table. Each pass must leave it fully matching, since any
    // leftover difference would be added to the next case's count. The saved member's 6 is his
    // three rows counted twice, once taken from the end and once put back in place.
    const Case cases[] = {
        {"unchanged members", {}, 0},
        {"a wedding date", {"UPDATE TBmitpall SET dat_married = '2001-03-15' WHERE ID = 7"}, 1},
        {"an age flag the candidates copied",
         {"UPDATE TBeroim_eishiim SET gil_13 = 1 WHERE rowid = 5"},
         1},
        {"a name stored as bytes",
         {"UPDATE TBeroim_eishiim SET nam = CAST(nam AS BLOB) WHERE rowid = 2"},
         1},
        {"an orphan row", {"INSERT INTO TBeroim_eishiim (IDhaver) VALUES (77)"}, 1},
        {"a member added last",
         {"INSERT INTO TBmitpall (ID, D_leda, dat_married, det_P_em) VALUES (21, "
          "'1960-01-01', '2000-03-15', '2024-02-15')"},
         2},
        // back in their place, shifting no other member's rows
        {"a saved member's rows", {}, 6, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& sql : c.sql)
            exec(sql);
        if (c.saved > 0) {
            ASSERT_TRUE(rebuild(c.saved));
            // Makes sure the case is real: his rows must stand at the end before the pass has
            // anything to move.
            ASSERT_EQ(one("SELECT max(rowid) FROM TBeroim_eishiim WHERE IDhaver = " +
                          QString::number(c.saved)),
                      one("SELECT max(rowid) FROM TBeroim_eishiim"));
        }
        sqlite3* h = SqliteHandle(DbMain());
        const int before = sqlite3_total_changes(h);
        ASSERT_TRUE(RebuildAllEvents(DbMain(), &error)) << error.toStdString();
        EXPECT_EQ(sqlite3_total_changes(h) - before, c.written);
        // typeof is needed because a name held as bytes reads back as the same text.
        EXPECT_EQ(one("SELECT count(*) FROM TBeroim_eishiim WHERE gil_13 <> 0 OR IDhaver = 77 "
                      "OR typeof(nam) <> 'text'"),
                  "0");
    }
}

// Two stations on one file: one runs the start-up pass over and over while
// the other reads the table and rebuilds one member. The reader never sees a
// half table and no member's rows are ever doubled.
TEST(PersonalEventsWorker, Station) {
    // Holds file|mode|go|expected, in the order in which TwoStationsRebuildAtOnce joins them.
    const QString spec = qEnvironmentVariable("TOVEL_EVENTS_WORKER");
    if (spec.isEmpty()) GTEST_SKIP() << "runs only as a child of PersonalEventsStations";
    const QStringList parts = spec.split(u'|');
    ASSERT_EQ(parts.size(), 4);
    const QString file = parts[0], mode = parts[1], go = parts[2];
    const int expected = parts[3].toInt();
    testsupport::WaitForGo(go);
    ASSERT_TRUE(OpenDb(QStringLiteral("station"), file));
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("station"));
    for (int i = 0; i < (mode == "all" ? 30 : 400); ++i) {
        QString error;
        if (mode == "all") {
            ASSERT_TRUE(RebuildAllEvents(db, &error)) << error.toStdString();
            continue;
        }
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT count(*) FROM TBeroim_eishiim"))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), expected) << "a half or doubled table at step " << i;
        // Ends the read, which could otherwise keep its lock on the file while this station or the
        // other one wants to write.
        q.finish();
        if (i % 10 == 0) {
            // Member 3's record does not change, so he gets the same two rows again and the
            // expected count holds throughout.
            ASSERT_TRUE(UpDataEvents(db, 3, &error)) << error.toStdString();
        }
    }
}

TEST_F(PersonalEvents, TwoStationsRebuildAtOnce) {
    for (int id = 1; id <= 60; ++id)
        addMember({{"ID", id}, {"dat_married", "2000-03-15"}, {"det_P_av", "2023-03-01"}});
    ASSERT_TRUE(rebuild(0));
    // 60 members with a wedding and a father's date each: 60 x 2 = 120 rows.
    const int expected = 120;
    ASSERT_EQ(rows().size(), expected);
    const QString file = DbMain().databaseName();
    const QString go = file + ".go";
    QStringList tasks;
    for (const char* mode : {"all", "one"})
        tasks << QStringLiteral("%1|%2|%3|%4").arg(file, mode, go).arg(expected);
    testsupport::ExpectStationsSucceed(
        testsupport::StartStationsTogether(QStringLiteral("PersonalEventsWorker.Station"),
                                           QStringLiteral("TOVEL_EVENTS_WORKER"), tasks, go));
    EXPECT_EQ(rows().size(), expected);
    // The total alone could hide one doubled row beside one missing row. A member's two events
    // have different names here, so each pair of member and event may occur only once.
    EXPECT_EQ(one("SELECT count(*) FROM (SELECT IDhaver, eroa FROM TBeroim_eishiim GROUP BY "
                  "IDhaver, eroa HAVING count(*) > 1)"),
              "0");
}
