// The schema writer on real files: a new folder, a second run, and the rows
// it seeds or repairs in existing files.
#include "common/dbmain.h"
#include "db/dataver.h"
#include "db/dbdef.h"
#include "db/newdb.h"
#include "db/schema.h"
#include "db/stationwait.h"
#include "support/dbtestutil.h"
#include "support/linkguard.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace tovel;
using dbtest::AllRows;
using dbtest::Conn;
using dbtest::Exec;
using dbtest::One;
using dbtest::Rows;
using dbtest::SchemaText;

namespace {

// Gives each test an empty data folder, set before any path is asked for. Most tests build the
// files, change them through a Conn in an inner block, build again and look at the result. The
// block matters: it ends the Conn before the next run works on the same file.
class NewDbTest : public ::testing::Test {
protected:
    TempFolder dir;
    void SetUp() override { SetDataFolder(dir.path()); }
    void TearDown() override { CloseDataFiles(); }
    // Can be called again and again in one test. A failed ASSERT leaves only Build(), so the test
    // body goes on with whatever files there are.
    void Build() {
        QString error;
        ASSERT_TRUE(NEW_DB(DatFile(), &error)) << error.toStdString();
    }
};

// The fields of a table as "name type" lines, in field order.
QStringList Columns(QSqlDatabase db, const QString& table) {
    return Rows(db, QStringLiteral("SELECT name || ' ' || type FROM pragma_table_info(?)"),
                {table});
}

// Makes the lines that Columns() reads from a file, but out of the declaration, so that one
// comparison checks names, types, sizes and order together.
QStringList Declared(const TableDecl& t) {
    QStringList out;
    for (const FieldDecl& f : t.fields)
        out << f.Name() + u' ' + SqlType(f.type, f.size);
    return out;
}

} // namespace

// The expected seeds and counts are written out by hand, so a change to the schema or its defaults
// has to be made here as well. The comparison with the declaration alone would not notice a field
// dropped from both sides.
TEST_F(NewDbTest, NewFolderGetsBothFilesWithTheDeclaredSchema) {
    ASSERT_FALSE(QFile::exists(DatFile()));
    Build();
    ASSERT_TRUE(QFile::exists(DatFile()));
    ASSERT_TRUE(QFile::exists(PicFile()));
    {
        Conn pic(PicFile());
        EXPECT_EQ(TableNames(pic.db()), QStringList{QStringLiteral("TBmitpall")});
        EXPECT_EQ(Columns(pic.db(), QStringLiteral("TBmitpall")),
                  (QStringList{QStringLiteral("ID INTEGER"), QStringLiteral("תמונה BLOB")}));
    }
    Conn c(DatFile());
    QStringList declaredTables;
    int fields = 0;
    for (const TableDecl& t : DataTables()) {
        declaredTables << t.Name();
        fields += int(t.fields.size());
        EXPECT_EQ(Columns(c.db(), t.Name()), Declared(t)) << t.name;
    }
    EXPECT_EQ(declaredTables.size(), 22);
    // 403, and the presence rows' station id, counter and file mark.
    EXPECT_EQ(fields, 406);
    // Compares two lists, so the tables must also come in the order in which they are declared.
    EXPECT_EQ(TableNames(c.db()), declaredTables);
    // Spot checks of the declaration against the table layouts.
    EXPECT_EQ(FieldSqlType(c.db(), QStringLiteral("TBcontrol"), QStringLiteral("מסגרת_קבלה")),
              QStringLiteral("TEXT(1)"));
    EXPECT_EQ(FieldSqlType(c.db(), QStringLiteral("TBeroim_eishiim"), QStringLiteral("nam")),
              QStringLiteral("TEXT(150)"));
    // Takes everything from the seventeenth field on, so this also says that these two are the
    // last fields of the table.
    EXPECT_EQ(Columns(c.db(), QStringLiteral("TBmap")).mid(16),
              (QStringList{QStringLiteral("ID REAL"), QStringLiteral("IDחבר REAL")}));
    EXPECT_EQ(Columns(c.db(), QStringLiteral("TBdoc")).last(), QStringLiteral("מכתב TEXT"));

    // Seeds: nine honour kinds, one settings row, the default tariff.
    EXPECT_EQ(
        Rows(c.db(), QStringLiteral("SELECT ID, Ups FROM TBtypealiot ORDER BY rowid")).join(u' '),
        QStringLiteral("0|כהן 1|לוי 2|שלישי 3|רביעי 4|חמישי 5|שישי 6|שביעי 7|מפטיר 8|נוסף"));
    // typeof shows that the price is stored as the text 100 and not as a number, which the printed
    // value alone would not tell.
    EXPECT_EQ(
        Rows(c.db(), QStringLiteral("SELECT ID, שם, typeof(מחיר), מחיר FROM TBtarifdemihaver")),
        QStringList{QStringLiteral("1|רגיל|text|100")});
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT count(*) FROM TBcontrol")), QStringLiteral("1"));
    QStringList set;
    // Counts on the settings table being second in the declared list. If that order changes, the
    // fields of another table would be asked of TBcontrol.
    for (const FieldDecl& f : DataTables()[1].fields) {
        const QString v =
            One(c.db(), QStringLiteral("SELECT %1 FROM TBcontrol").arg(QuoteId(f.Name())));
        // Only fields that hold something are gathered, so the text below also proves that each
        // field it does not name is NULL in a new file.
        if (v != QStringLiteral("<null>")) set << f.Name() + u'=' + v;
    }
    // The version is written out as a number here and in MissingTablesFieldsAndSeedsComeBack,
    // while OpenDataFilesOpensBothConnections compares it with VerNum(). A new version number has
    // to be put in both places.
    EXPECT_EQ(set.join(u' '),
              QStringLiteral("record=1 city=0 clk=0 תויות_לגובה=8 תויות_לרוחב=3 גובה_תווית=35 "
                             "רוחב_תווית=70 רווח_על=0 רווח_צד=0 שוליים_עליון=7 שוליים_תחתון=10 "
                             "שוליים_שמאל=0 שוליים_ימין=0 מדבקה_מירכוז=0 מדבקה_לכבוד=0 מדבקה_שם=1 "
                             "מדבקה_משפחה=1 מדבקה_ומשפ=1 מדבקה_אב=1 מדבקה_זוג=1 מדבקה_טלפון=1 "
                             "מדבקה_כתובת=1 מדבקה_עיר=1 שורות=6 VER=100121171"));
    // Apart from the three seeded tables, a new file must hold no rows.
    for (const TableDecl& t : DataTables()) {
        const QString n = t.Name();
        if (n == QStringLiteral("TBtypealiot") || n == QStringLiteral("TBcontrol") ||
            n == QStringLiteral("TBtarifdemihaver"))
            continue;
        EXPECT_EQ(One(c.db(), QStringLiteral("SELECT count(*) FROM %1").arg(QuoteId(n))),
                  QStringLiteral("0"))
            << t.name;
    }
    // PicDB stays open on the pictures file.
    EXPECT_TRUE(PicDB().isOpen());
    EXPECT_EQ(PicDB().databaseName(), PicFile());
}

TEST_F(NewDbTest, SecondRunLeavesSchemaAndRowsEqual) {
    Build();
    QStringList schema, rows, picSchema;
    {
        Conn c(DatFile());
        // The member has an honour date because a run fills a missing one with 1900-01-01, and the
        // rows would then rightly differ from those read before it.
        Exec(c.db(),
             QStringLiteral(
                 "INSERT INTO TBmitpall (ID, family, תאריך_עליה) VALUES (1, 'כהן', '2020-05-01')"));
        schema = SchemaText(c.db());
        rows = AllRows(c.db());
        Conn p(PicFile());
        picSchema = SchemaText(p.db());
    }
    Build();
    Conn c(DatFile());
    EXPECT_EQ(SchemaText(c.db()), schema);
    EXPECT_EQ(AllRows(c.db()), rows);
    Conn p(PicFile());
    EXPECT_EQ(SchemaText(p.db()), picSchema);
}

// Each statement takes away something a run has to restore: a table, a field, the settings row and
// the default tariff. The member stored without an honour date shows that old rows are filled in
// as well.
TEST_F(NewDbTest, MissingTablesFieldsAndSeedsComeBack) {
    Build();
    {
        Conn c(DatFile());
        Exec(c.db(), QStringLiteral("DROP TABLE TBmail"));
        Exec(c.db(), QStringLiteral("ALTER TABLE TBmitpall DROP COLUMN הערה"));
        Exec(c.db(), QStringLiteral("DELETE FROM TBcontrol"));
        Exec(c.db(), QStringLiteral("DELETE FROM TBtarifdemihaver"));
        Exec(c.db(), QStringLiteral("INSERT INTO TBmitpall (ID, family) VALUES (4, 'לוי')"));
    }
    Build();
    Conn c(DatFile());
    EXPECT_EQ(Columns(c.db(), QStringLiteral("TBmail")),
              QStringList{QStringLiteral("Email TEXT(50)")});
    // SQLite adds a field at the end of a table, so the restored field is now last, wherever the
    // declaration puts it.
    EXPECT_EQ(Columns(c.db(), QStringLiteral("TBmitpall")).last(),
              QStringLiteral("הערה TEXT(255)"));
    // A field added to an existing table refuses a longer text too.
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("UPDATE TBmitpall SET הערה = ? WHERE ID = 4"));
    q.addBindValue(QString(256, u'n'));
    EXPECT_FALSE(q.exec());
    // Each exec() starts the count of bound values anew, so this one takes the place of the
    // 256-letter text and is not a second parameter. 255 is the longest text that fits.
    q.addBindValue(QString(255, u'n'));
    EXPECT_TRUE(q.exec());
    EXPECT_EQ(
        One(c.db(), QStringLiteral("SELECT record, city, clk, תויות_לגובה, VER FROM TBcontrol")),
        QStringLiteral("1|0|0|8|100121171"));
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT ID, שם, מחיר FROM TBtarifdemihaver")),
              QStringLiteral("1|רגיל|100"));
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT family, תאריך_עליה FROM TBmitpall WHERE ID = 4")),
              QStringLiteral("לוי|1900-01-01"));
}

// The number of labels down the sheet decides for the whole group. With 5 the odd width 99 and the
// 2 lines are kept; with 0 or NULL they go back to 70 and 6, although both were set.
TEST_F(NewDbTest, LabelDefaultsOnlyWhenTheSheetWasNeverSet) {
    struct Case {
        QVariant down;      // תויות_לגובה before the run
        const char* expect; // תויות_לגובה, רוחב_תווית, שורות after it
    };
    const Case cases[] = {
        {5, "5|99|2"},
        {0, "8|70|6"},
        {QVariant::fromValue(nullptr), "8|70|6"},
    };
    Build();
    // The cases share one file, so each first writes all three fields and does not depend on the
    // case before it.
    for (const Case& k : cases) {
        {
            Conn c(DatFile());
            Exec(c.db(),
                 QStringLiteral("UPDATE TBcontrol SET תויות_לגובה = ?, רוחב_תווית = 99, שורות = 2"),
                 {k.down});
        }
        Build();
        Conn c(DatFile());
        EXPECT_EQ(
            One(c.db(), QStringLiteral("SELECT תויות_לגובה, רוחב_תווית, שורות FROM TBcontrol")),
            QString::fromUtf8(k.expect));
    }
}

// Files of the older numbering count the nine kinds from 1, and a run moves them to 0 to 8. The
// honours that point at them must move in the same run, or each would name the next kind.
TEST_F(NewDbTest, HonourKindsFromTheOlderNumberingMoveDown) {
    // Broken on purpose: honours of no stored member, for their kinds alone.
    testsupport::BreaksRuleOnPurpose("honour-member");
    Build();
    {
        Conn c(DatFile());
        Exec(c.db(), QStringLiteral("DELETE FROM TBtypealiot"));
        const char* old[] = {"כהן",  "לוי",   "שלישי", "רביעי", "חמישי",
                             "שישי", "שביעי", "מפטיר", "נוסף"};
        for (int i = 0; i < 9; ++i)
            Exec(c.db(), QStringLiteral("INSERT INTO TBtypealiot (ID, Ups) VALUES (?, ?)"),
                 {i + 1, QString::fromUtf8(old[i])});
        // A kind added by the user, outside the nine, must keep its number, and so must the honour
        // that uses it.
        Exec(c.db(), QStringLiteral("INSERT INTO TBtypealiot (ID, Ups) VALUES (10, 'הגבהה')"));
        Exec(c.db(), QStringLiteral("INSERT INTO TBaliot (ID, עליהID, עליה) VALUES (1, 1, 'כהן'), "
                                    "(2, 5, 'חמישי'), (3, 10, 'הגבהה')"));
    }
    Build();
    Conn c(DatFile());
    EXPECT_EQ(Rows(c.db(), QStringLiteral("SELECT ID || ' ' || Ups FROM TBtypealiot ORDER BY ID"))
                  .join(u','),
              QStringLiteral(
                  "0 כהן,1 לוי,2 שלישי,3 רביעי,4 חמישי,5 שישי,6 שביעי,7 מפטיר,8 נוסף,10 הגבהה"));
    // Honour 1 goes from kind 1 to 0 and honour 2 from 5 to 4, each still the kind its text names.
    // Honour 3 stays at 10.
    EXPECT_EQ(Rows(c.db(), QStringLiteral("SELECT עליהID FROM TBaliot ORDER BY ID")).join(u','),
              QStringLiteral("0,4,10"));
}

// With no kinds left, the nine standard ones are written again, and a kind beyond them is
// recovered from the number and text that the honours carry.
TEST_F(NewDbTest, EmptiedKindsAreRebuiltWithTheHonoursOwnKinds) {
    // Broken on purpose: honours of no stored member, for their kinds alone.
    testsupport::BreaksRuleOnPurpose("honour-member");
    Build();
    {
        Conn c(DatFile());
        Exec(c.db(), QStringLiteral("DELETE FROM TBtypealiot"));
        Exec(c.db(),
             QStringLiteral("INSERT INTO TBaliot (ID, עליהID, עליה) VALUES (1, 15, 'פתיחה'), "
                            "(2, 12, 'גלילה'), (3, 12, 'גלילה'), (4, 9, 'אחרון')"));
    }
    Build();
    Conn c(DatFile());
    // Kind 12 is used by two honours but gets one row. Kind 9 stays 9: the move to the newer
    // numbering must not touch it here.
    EXPECT_EQ(Rows(c.db(), QStringLiteral(
                               "SELECT ID || ' ' || Ups FROM TBtypealiot WHERE ID > 8 ORDER BY ID"))
                  .join(u','),
              QStringLiteral("9 אחרון,12 גלילה,15 פתיחה"));
    // Nine standard kinds and the three recovered ones make 12.
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT count(*) FROM TBtypealiot")),
              QStringLiteral("12"));
}

// The default tariff is added whenever number 1 is missing, even if other tariffs exist. The
// schedule rows are stored out of order to show that they keep their own numbers.
TEST_F(NewDbTest, DefaultTariffAndScheduleKeys) {
    Build();
    {
        Conn c(DatFile());
        Exec(c.db(), QStringLiteral("DELETE FROM TBtarifdemihaver"));
        Exec(c.db(),
             QStringLiteral("INSERT INTO TBtarifdemihaver (ID, שם, מחיר) VALUES (2, 'זוג', '150'), "
                            "(3, 'יחיד', '80')"));
        Exec(c.db(), QStringLiteral(
                         "INSERT INTO TBeroeihashboa (ID, פרשה) VALUES (5, 'נח'), (3, 'בראשית')"));
    }
    Build();
    {
        Conn c(DatFile());
        EXPECT_EQ(
            Rows(c.db(), QStringLiteral("SELECT ID || ' ' || שם FROM TBtarifdemihaver ORDER BY ID"))
                .join(u','),
            QStringLiteral("1 רגיל,2 זוג,3 יחיד"));
        EXPECT_EQ(
            Rows(c.db(), QStringLiteral("SELECT ID || ' ' || פרשה FROM TBeroeihashboa ORDER BY ID"))
                .join(u','),
            QStringLiteral("3 בראשית,5 נח"));
        // A tariff 1 under another name and price is left alone.
        Exec(c.db(),
             QStringLiteral("UPDATE TBtarifdemihaver SET שם = 'מיוחד', מחיר = '1' WHERE ID = 1"));
    }
    // What counts is that a tariff 1 exists. Its changed name and price must survive another run,
    // and no second default may appear.
    Build();
    Conn c(DatFile());
    EXPECT_EQ(
        Rows(c.db(), QStringLiteral(
                         "SELECT ID || ' ' || שם || ' ' || מחיר FROM TBtarifdemihaver ORDER BY ID"))
            .join(u','),
        QStringLiteral("1 מיוחד 1,2 זוג 150,3 יחיד 80"));
}

// The argument chooses only the data file. The pictures file comes from the data folder that SetUp
// set, so a run on copy.dat creates the pictures file but no data file under the usual name.
TEST_F(NewDbTest, PicturesFileIsTreatedWhicheverDataFileIsPassed) {
    const QString other = dir.file(QStringLiteral("copy.dat"));
    QString error;
    ASSERT_TRUE(NEW_DB(other, &error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_FALSE(QFile::exists(DatFile()));
    ASSERT_TRUE(QFile::exists(PicFile()));
    EXPECT_EQ(PicDB().databaseName(), PicFile());
    Conn p(PicFile());
    EXPECT_EQ(TableNames(p.db()), QStringList{QStringLiteral("TBmitpall")});
}

// The bytes do not begin with an SQLite header, so the run has to fail with a message. It must not
// replace the file, which may be a user's damaged data: the same 2048 bytes are read back.
TEST_F(NewDbTest, AFileThatIsNoDatabaseIsReportedAndKept) {
    QFile f(DatFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(2048, 'x'));
    f.close();
    QString error;
    EXPECT_FALSE(NEW_DB(DatFile(), &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(2048, 'x'));
}

TEST_F(NewDbTest, OpenDataFilesOpensBothConnections) {
    QString error;
    ASSERT_TRUE(OpenDataFiles(dir.path(), &error)) << error.toStdString();
    EXPECT_TRUE(DbMain().isOpen());
    EXPECT_TRUE(PicDB().isOpen());
    // In this mode SQLite keeps a rollback journal beside the file and deletes it at each commit,
    // so the write-ahead log and its shared-memory file are not used.
    EXPECT_EQ(One(DbMain(), QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
    // Both wait for a file another station holds, through the handler that
    // shows the wait (it takes the place of a bare busy timeout).
    EXPECT_TRUE(HasStationWait(DbMain()));
    EXPECT_TRUE(HasStationWait(PicDB()));
    EXPECT_EQ(One(DbMain(), QStringLiteral("SELECT VER FROM TBcontrol")),
              QString::number(VerNum()));
}

// The message of a data file that cannot be opened names its path as one
// left-to-right run, so that its slashes stay in place in a Hebrew sentence.
TEST_F(NewDbTest, ADataFileThatCannotBeOpenedIsNamedLeftToRight) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("Tovel.dat")); // a folder where the file belongs
    QString error;
    ASSERT_FALSE(OpenDataFiles(dir.path(), &error));
    const QString path = QDir(dir.path()).filePath("Tovel.dat");
    // U+2066 opens a left-to-right isolate and U+2069 closes it. The comparison ends at the colon,
    // so the reason that follows may be worded in any way.
    EXPECT_TRUE(error.startsWith(QString("לא ניתן לפתוח את קובץ הנתונים ") + QChar(0x2066) + path +
                                 QChar(0x2069) + ":"))
        << error.toStdString();
}

// The schema is changed while DbMain() stays open on the same file. That connection must then see
// the restored field without being opened again, and its row must still be there.
TEST_F(NewDbTest, BuildsWhileAnotherConnectionHoldsTheFileOpen) {
    QString error;
    ASSERT_TRUE(OpenDataFiles(dir.path(), &error)) << error.toStdString();
    ASSERT_TRUE(DbMain().isOpen());
    Exec(DbMain(), QStringLiteral("ALTER TABLE TBmitpall DROP COLUMN פילטר"));
    Exec(DbMain(), QStringLiteral("INSERT INTO TBmitpall (ID, family) VALUES (1, 'כהן')"));
    ASSERT_TRUE(NEW_DB(DatFile(), &error)) << error.toStdString();
    EXPECT_EQ(Columns(DbMain(), QStringLiteral("TBmitpall")).last(),
              QStringLiteral("פילטר BOOLEAN"));
    EXPECT_EQ(One(DbMain(), QStringLiteral("SELECT family FROM TBmitpall")), QStringLiteral("כהן"));
}

// The lookups by number, by member, of a member's children and of the print
// queue use an index, in a new file and in one whose indexes were lost.
TEST_F(NewDbTest, KeyLookupsUseAnIndex) {
    // Each lookup selects whole rows, so the plan reads "USING INDEX"; a plan that took its fields
    // from the index alone would say "USING COVERING INDEX" and would not match.
    const QString lookups[] = {
        QStringLiteral("SELECT * FROM TBkabalot WHERE ID = 5"),
        QStringLiteral("SELECT * FROM TBteromot WHERE ID = 5"),
        QStringLiteral("SELECT * FROM TBteromot WHERE IDחבר = 5"),
        QStringLiteral("SELECT * FROM TBmitpall WHERE ID = 5"),
        QStringLiteral("SELECT * FROM TBmitpall WHERE ID_aba = 5 ORDER BY D_leda, ID"),
        QStringLiteral("SELECT * FROM TBkabalot WHERE הדפס = 1"),
    };
    // Reads the plans on a new connection each time, so they show the file as the last run left
    // it. One() gives a single row of the plan, which for these one-table lookups is the search
    // itself.
    auto plans = [&] {
        Conn c(DatFile());
        QStringList out;
        for (const QString& sql : lookups)
            out << One(c.db(), QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        return out;
    };
    Build();
    for (const QString& plan : plans())
        EXPECT_TRUE(plan.contains(QStringLiteral("USING INDEX"))) << plan.toStdString();
    {
        Conn c(DatFile());
        // Only the index for looking up a member's lines is dropped. The second run must make it
        // again although the table itself is complete.
        Exec(c.db(), QStringLiteral("DROP INDEX \"ix_TBteromot_IDחבר\""));
    }
    Build();
    for (const QString& plan : plans())
        EXPECT_TRUE(plan.contains(QStringLiteral("USING INDEX"))) << plan.toStdString();
}
