// Older data files built here with the old table and field names and types:
// the schema writer brings them to the current names and types with their
// data intact, drops only the program's own scratch tables, and a second run
// changes nothing.
#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/legacy.h"
#include "db/newdb.h"
#include "db/schema.h"
#include "support/dbtestutil.h"
#include "support/linkguard.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>
#include <memory>

using namespace tovel;
using dbtest::AllRows;
using dbtest::Conn;
using dbtest::Exec;
using dbtest::One;
using dbtest::Rows;
using dbtest::SchemaText;

namespace {

// A test writes its old tables through Old(), calls Build() to run NEW_DB over the file, and then
// reads the result through a new connection. Old() and the checks do not share a connection, so
// the checks see what was stored in the file.
class LegacyTest : public ::testing::Test {
protected:
    TempFolder dir;
    void SetUp() override {
        // The folder must be set before DatFile() is used, so that the path lies in this test's
        // own temporary folder.
        SetDataFolder(dir.path());
        ASSERT_TRUE(CreateDB(DatFile()));
    }
    void TearDown() override { CloseDataFiles(); }
    // The connection is opened at the first call and shared by the later ones, until Build() or
    // CloseOld() drops it. A call after that opens the file again.
    QSqlDatabase Old() {
        if (!conn_) conn_ = std::make_unique<Conn>(DatFile());
        return conn_->db();
    }
    void Build() {
        // The test's own connection is closed first, so that it holds no lock on the file while
        // NEW_DB changes the structure.
        conn_.reset();
        QString error;
        ASSERT_TRUE(NEW_DB(DatFile(), &error)) << error.toStdString();
    }
    // For a test that calls NEW_DB itself because it expects a failure, which Build() would report
    // as an error.
    void CloseOld() { conn_.reset(); }
    // A second run leaves the structure and every row as they are.
    void ExpectSecondRunChangesNothing() {
        // The structure and rows are taken in an inner block, so that connection is closed before
        // the second run starts. The test must have called Build() once already, as this compares
        // the second result with the first.
        QStringList schema, rows;
        {
            Conn c(DatFile());
            schema = SchemaText(c.db());
            rows = AllRows(c.db());
        }
        Build();
        Conn c(DatFile());
        EXPECT_EQ(SchemaText(c.db()), schema);
        EXPECT_EQ(AllRows(c.db()), rows);
    }

private:
    // Declared after dir and therefore destroyed before it, so the file is closed before the
    // folder goes.
    std::unique_ptr<Conn> conn_;
};

// Turns the Hebrew names kept in plain char arrays into QStrings, reading them as UTF-8.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

TEST_F(LegacyTest, OldTableNamesBecomeCurrentWithTheirRows) {
    // Broken on purpose: an older file's rows, as they stand.
    testsupport::BreaksRuleOnPurpose("event-member");
    testsupport::BreaksRuleOnPurpose("honour-member");
    testsupport::BreaksRuleOnPurpose("letter-title");
    testsupport::BreaksRuleOnPurpose("line-member");
    testsupport::BreaksRuleOnPurpose("seat-hall");
    // The maps must be filled before this test reads them to build its tables.
    FillNameMaps();
    // The exact count catches an entry lost from the map or added to it. Whoever changes the map
    // must change this number too.
    ASSERT_EQ(TableNameMap().size(), 17);
    int i = 0;
    for (const auto& [from, to] : TableNameMap()) {
        // Each old table gets a single field and one numbered row. The number later shows which
        // table the row came from.
        Exec(Old(), QStringLiteral("CREATE TABLE %1 (note TEXT)").arg(QuoteId(from)));
        Exec(Old(), QStringLiteral("INSERT INTO %1 (note) VALUES (?)").arg(QuoteId(from)),
             {QStringLiteral("row %1").arg(++i)});
    }
    Build();
    Conn c(DatFile());
    // Counting starts again, and the map is walked in the same order as before, so row 5 is
    // expected in the table that the fifth entry names.
    i = 0;
    for (const auto& [from, to] : TableNameMap()) {
        // The stored spelling is compared, so a table that kept its old letter case fails here.
        EXPECT_EQ(StoredTableName(c.db(), to), to);
        // SQLite finds table names regardless of case. For an entry that changes only the case,
        // the old name would still find the renamed table, so its absence cannot be checked.
        if (from.compare(to, Qt::CaseInsensitive) != 0) {
            EXPECT_TRUE(StoredTableName(c.db(), from).isEmpty()) << from.toStdString();
        }
        EXPECT_EQ(One(c.db(), QStringLiteral("SELECT note FROM %1").arg(QuoteId(to))),
                  QStringLiteral("row %1").arg(++i));
    }
    // The current fields were added beside the old ones.
    EXPECT_EQ(MissingSchema(c.db(), DataTables()), QStringList());
}

TEST_F(LegacyTest, OldFieldNamesBecomeCurrentWithTheirValues) {
    // Broken on purpose: the fixture's values are field names, not numbers.
    testsupport::BreaksRuleOnPurpose("family-head");
    testsupport::BreaksRuleOnPurpose("member-tariff");
    FillNameMaps();
    // As with the tables, the exact count must follow a change to the map.
    ASSERT_EQ(FieldNameMap().size(), 41);
    // Every old member field in the old member table, the four old settings
    // fields in the old settings table.
    QStringList memberFields, memberValues;
    for (const auto& [from, to] : FieldNameMap()) {
        // These entries belong to the settings table, which is built by hand below, so they are
        // left out of the member table.
        if (to == QStringLiteral("record") || to.startsWith(QStringLiteral("Re_"))) continue;
        memberFields << QuoteId(from) + QStringLiteral(" TEXT");
    }
    // The table has its old name as well as old fields, so a single run must bring both up to
    // date.
    Exec(Old(),
         QStringLiteral("CREATE TABLE מתפללים (ID INTEGER, %1)").arg(memberFields.join(u',')));
    Exec(Old(),
         QStringLiteral("CREATE TABLE TbControl (רשומה INTEGER, מתפללים TEXT, דוח_בית_אב TEXT, "
                        "דוח_עולים TEXT)"));
    // The field names, the question marks and the bound values are matched by position. The loops
    // that fill them must walk the map in the same order and with the same filter.
    QSqlQuery q(Old());
    QStringList names;
    for (const auto& [from, to] : FieldNameMap())
        if (to != QStringLiteral("record") && !to.startsWith(QStringLiteral("Re_")))
            names << QuoteId(from);
    QStringList marks(names.size(), QStringLiteral("?"));
    q.prepare(QStringLiteral("INSERT INTO מתפללים (ID, %1) VALUES (7, %2)")
                  .arg(names.join(u','), marks.join(u',')));
    for (const auto& [from, to] : FieldNameMap())
        if (to != QStringLiteral("record") && !to.startsWith(QStringLiteral("Re_")))
            q.addBindValue(QStringLiteral("v-") + from);
    ASSERT_TRUE(q.exec());
    // Resets the statement, so that it keeps nothing locked while NEW_DB works on the file.
    q.finish();
    Exec(Old(), QStringLiteral("INSERT INTO TbControl VALUES (1, '0010', '0020', '0030')"));
    Build();
    Conn c(DatFile());
    // Each value carries the old name of its field, so a value that landed in the wrong current
    // field is noticed, not just a lost one.
    for (const auto& [from, to] : FieldNameMap()) {
        if (to == QStringLiteral("record") || to.startsWith(QStringLiteral("Re_"))) continue;
        EXPECT_EQ(
            One(c.db(), QStringLiteral("SELECT %1 FROM TBmitpall WHERE ID = 7").arg(QuoteId(to))),
            QStringLiteral("v-") + from)
            << to.toStdString();
    }
    // The wife's birth date went to D_leda_woman; nothing is left under an old name.
    const QStringList fields = FieldNames(c.db(), QStringLiteral("TBmitpall"));
    for (const auto& [from, to] : FieldNameMap())
        EXPECT_FALSE(fields.contains(from)) << from.toStdString();
    // The old table had no VER field, so that value was written by the run itself, while the other
    // four come from the old row.
    EXPECT_EQ(One(c.db(), QStringLiteral(
                              "SELECT record, Re_mitpall, Re_bet_av, Re_olim, VER FROM TBcontrol")),
              QStringLiteral("1|0010|0020|0030|100121171"));
    // The run must go on using the old settings row and not add a second one.
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT count(*) FROM TBcontrol")), QStringLiteral("1"));
    ExpectSecondRunChangesNothing();
}

TEST_F(LegacyTest, ARenameOntoAnExistingFieldKeepsBoth) {
    // With family already present, renaming משפחה to it would clash. The two fields hold different
    // values, so the check shows that neither replaced the other.
    Exec(Old(), QStringLiteral("CREATE TABLE TBmitpall (ID INTEGER, משפחה TEXT, family TEXT)"));
    Exec(Old(), QStringLiteral("INSERT INTO TBmitpall VALUES (1, 'ישן', 'חדש')"));
    Build();
    Conn c(DatFile());
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT משפחה, family FROM TBmitpall")),
              QStringLiteral("ישן|חדש"));
}

TEST_F(LegacyTest, SettingsTableSpelledInAnotherCaseIsRenamedNotDropped) {
    // Broken on purpose: an older file's rows, as they stand.
    testsupport::BreaksRuleOnPurpose("event-member");
    // The names differ from the current TBcontrol and TBeroim_eishiim in letter case alone.
    for (const char* name : {"tbcontrol", "TBEROIM_EISHIIM"})
        Exec(Old(),
             QStringLiteral("CREATE TABLE %1 (record INTEGER, note TEXT)").arg(QuoteId(Q(name))));
    Exec(Old(), QStringLiteral("INSERT INTO tbcontrol VALUES (1, 'settings')"));
    Exec(Old(), QStringLiteral("INSERT INTO TBEROIM_EISHIIM VALUES (2, 'events')"));
    Build();
    Conn c(DatFile());
    const QStringList tables = TableNames(c.db());
    // This contains() is case-sensitive, so the old spelling does not pass.
    EXPECT_TRUE(tables.contains(QStringLiteral("TBcontrol")));
    EXPECT_TRUE(tables.contains(QStringLiteral("TBeroim_eishiim")));
    // The note shows that the table was renamed with its row. A table dropped and created anew
    // would have neither the field nor the text.
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT note FROM TBcontrol WHERE record = 1")),
              QStringLiteral("settings"));
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT note FROM TBeroim_eishiim")),
              QStringLiteral("events"));
}

TEST_F(LegacyTest, OnlyTheProgramsOwnScratchTablesAreDropped) {
    QStringList layout;
    // The two form tables are given this full set of fields, and DropForeign is expected to remove
    // both.
    for (const char* col : {"ID", "NmO", "NmH", "NmE", "LftH", "LftE", "AlgnH", "AlgnE", "NmY",
                            "LefY", "RtLY", "AlgnY"})
        layout << QString::fromLatin1(col);
    Exec(Old(), QStringLiteral("CREATE TABLE FrmMain (%1)").arg(layout.join(u',')));
    Exec(Old(), QStringLiteral("CREATE TABLE FrmControl (%1)").arg(layout.join(u',')));
    // This table is expected to go, while tmp2 below, with the same two fields and one more, must
    // stay. A table that merely resembles a scratch table may hold the user's data.
    Exec(Old(), QStringLiteral("CREATE TABLE tmp (IDחבר INTEGER, תאריך_אחרון DATETIME)"));
    Exec(Old(), QStringLiteral("CREATE TABLE tbNotes (note TEXT)"));
    Exec(Old(), QStringLiteral("INSERT INTO tbNotes VALUES ('keep me')"));
    Exec(Old(), QStringLiteral("CREATE TABLE תרומות_ישנות (ID INTEGER, סכום REAL)"));
    Exec(Old(), QStringLiteral("INSERT INTO תרומות_ישנות VALUES (1, 18)"));
    Exec(Old(),
         QStringLiteral("CREATE TABLE tmp2 (IDחבר INTEGER, תאריך_אחרון DATETIME, extra TEXT)"));
    // A table with one of the program's current names. It must be neither dropped nor reported
    // among the foreign tables that were kept.
    Exec(Old(), QStringLiteral("CREATE TABLE TBtmp (a INTEGER)"));
    QStringList kept;
    QString error;
    // DropForeign is called directly first, because its list of kept tables can be checked here.
    ASSERT_TRUE(DropForeign(Old(), &kept, &error)) << error.toStdString();
    EXPECT_EQ(kept,
              (QStringList{QStringLiteral("tbNotes"), Q("תרומות_ישנות"), QStringLiteral("tmp2")}));
    // Compared with the kept list, TBtmp is the one addition. FrmMain, FrmControl and tmp are
    // gone.
    EXPECT_EQ(TableNames(Old()), (QStringList{QStringLiteral("tbNotes"), Q("תרומות_ישנות"),
                                              QStringLiteral("tmp2"), QStringLiteral("TBtmp")}));
    // The whole run comes after the direct call, and the user's own tables must survive that too.
    Build();
    Conn c(DatFile());
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT note FROM tbNotes")), QStringLiteral("keep me"));
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT ID, סכום FROM תרומות_ישנות")),
              QStringLiteral("1|18"));
}

TEST_F(LegacyTest, ObsoleteFieldsAreDeletedAndTheRestKept) {
    // Obsolete fields stand beside ones that stay, here ID and מקור, so the test can tell deleting
    // a field from losing a row.
    Exec(Old(), QStringLiteral(
                    "CREATE TABLE TBhacnasot (ID INTEGER, תאריך DATETIME, חבר TEXT, מקור TEXT)"));
    Exec(Old(), QStringLiteral("INSERT INTO TBhacnasot VALUES (1, '2001-01-01', 'x', 'קופה')"));
    Exec(Old(),
         QStringLiteral("CREATE TABLE TBtarifdemihaver (ID INTEGER, חבר TEXT, בן_חבר_קבוע TEXT, "
                        "חבר_זמני TEXT, שנה TEXT, שם TEXT)"));
    Exec(Old(), QStringLiteral("CREATE TABLE TBeroeihashboa (ID INTEGER, זמן_מנחה_ערב_שבת TEXT, "
                               "זמן_קבלת_שבת TEXT)"));
    Exec(Old(),
         QStringLiteral("CREATE TABLE TBcontrol (record INTEGER, דוח_מקומות TEXT, דוח_מיפוי TEXT, "
                        "קלט_עליות_מהיר INTEGER)"));
    Exec(Old(), QStringLiteral("CREATE TABLE TBmitpall (ID INTEGER, מועמד INTEGER, תאריך_לידה_רעיה "
                               "DATETIME, D_leda_woman DATETIME)"));
    // Row 3 has both birth dates and row 4 has the old one alone. Row 3 must keep 1951-02-02 and
    // row 4 must take over 1960-03-03.
    Exec(Old(), QStringLiteral("INSERT INTO TBmitpall VALUES (3, 1, '1950-01-01', '1951-02-02'), "
                               "(4, 0, '1960-03-03', NULL)"));
    Exec(Old(), QStringLiteral("CREATE TABLE TBeroim_eishiim (IDhaver INTEGER, typ TEXT)"));
    Exec(Old(), QStringLiteral("CREATE TABLE TBteromot (ID INTEGER, name TEXT)"));
    Build();
    Conn c(DatFile());
    // Pairs of a table and a field that must no longer be in it.
    const char* gone[][2] = {{"TBhacnasot", "תאריך"},
                             {"TBhacnasot", "חבר"},
                             {"TBtarifdemihaver", "חבר"},
                             {"TBtarifdemihaver", "בן_חבר_קבוע"},
                             {"TBtarifdemihaver", "חבר_זמני"},
                             {"TBtarifdemihaver", "שנה"},
                             {"TBeroeihashboa", "זמן_מנחה_ערב_שבת"},
                             {"TBeroeihashboa", "זמן_קבלת_שבת"},
                             {"TBcontrol", "דוח_מקומות"},
                             {"TBcontrol", "דוח_מיפוי"},
                             {"TBcontrol", "קלט_עליות_מהיר"},
                             {"TBmitpall", "מועמד"},
                             {"TBeroim_eishiim", "typ"},
                             {"TBmitpall", "תאריך_לידה_רעיה"},
                             {"TBteromot", "name"}};
    for (const auto& g : gone)
        EXPECT_FALSE(FieldNames(c.db(), Q(g[0])).contains(Q(g[1]))) << g[0] << "." << g[1];
    // The fields that remain must still hold the row's values after their neighbours were deleted.
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT ID, מקור FROM TBhacnasot")),
              QStringLiteral("1|קופה"));
    // The old wife's birth date fills only an empty current one.
    EXPECT_EQ(Rows(c.db(), QStringLiteral("SELECT ID, D_leda_woman FROM TBmitpall ORDER BY ID")),
              (QStringList{QStringLiteral("3|1951-02-02"), QStringLiteral("4|1960-03-03")}));
}

TEST_F(LegacyTest, ConversionsKeepEveryValue) {
    // Broken on purpose: an older file's rows, as they stand.
    testsupport::BreaksRuleOnPurpose("seat-hall");
    testsupport::BreaksRuleOnPurpose("seat-holder");
    // The first ten fields after record are whole numbers that become REAL under the same names.
    // The seven after them, from מקום on, move to fields with new names.
    Exec(Old(), QStringLiteral(
                    "CREATE TABLE TBcontrol (record INTEGER, תויות_לגובה INTEGER, "
                    "תויות_לרוחב INTEGER, גובה_תווית INTEGER, רוחב_תווית INTEGER, רווח_על INTEGER, "
                    "רווח_צד INTEGER, שוליים_עליון INTEGER, שוליים_תחתון INTEGER, "
                    "שוליים_שמאל INTEGER, שוליים_ימין INTEGER, מקום INTEGER, שעון INTEGER, "
                    "דוח_זמני_היום TEXT(255), דוח_שבועי TEXT(255), דוח_חודשי TEXT(255), "
                    "דוח_הדלקת_נרות TEXT(255), שקיעה_בהדלקת_נרות BOOLEAN)"));
    Exec(Old(),
         QStringLiteral("INSERT INTO TBcontrol VALUES (1, 8, 3, 35, 70, 1, 2, 10, 10, 4, 5, 5, 1, "
                        "'d', 'w', 'm', 'n', 1)"));
    Exec(Old(), QStringLiteral(
                    "CREATE TABLE TBmap (ID INTEGER, בחירה INTEGER, IDחבר INTEGER, אזור TEXT)"));
    // The rows cover a key of 0, an empty holder and a holder of 40000, which does not fit a
    // signed 16-bit integer.
    Exec(Old(), QStringLiteral("INSERT INTO TBmap VALUES (0, 1, 12, 'עזרה'), (1, 0, NULL, 'עזרה'), "
                               "(2, 0, 40000, 'אולם')"));
    Exec(Old(), QStringLiteral(
                    "CREATE TABLE TBmitpall (ID INTEGER, family TEXT, \"פרשת בר-מצווה\" TEXT(50), "
                    "parashat_br_mitzva TEXT(50))"));
    // The two portion fields hold different values in row 1, and in row 2 the old one is empty, so
    // a mix-up between them shows in either row.
    Exec(Old(),
         QStringLiteral(
             "INSERT INTO TBmitpall VALUES (1, 'כהן', 'נח', 'בראשית'), (2, 'לוי', NULL, 'לך לך')"));
    Build();
    Conn c(DatFile());
    // typeof reports how the value itself is stored, which a change of the declared type alone
    // would not prove. The numbers must stay equal, such as 8 and 3.
    EXPECT_EQ(One(c.db(), QStringLiteral(
                              "SELECT typeof(תויות_לגובה), תויות_לגובה, תויות_לרוחב, גובה_תווית, "
                              "רוחב_תווית, רווח_על, רווח_צד, שוליים_עליון, שוליים_תחתון, "
                              "שוליים_שמאל, שוליים_ימין FROM TBcontrol")),
              QStringLiteral("real|8|3|35|70|1|2|10|10|4|5"));
    // The declared type is checked on three of the ten converted fields.
    for (const char* f : {"תויות_לגובה", "רוחב_תווית", "שוליים_ימין"})
        EXPECT_EQ(FieldSqlType(c.db(), QStringLiteral("TBcontrol"), Q(f)), QStringLiteral("REAL"));
    EXPECT_EQ(
        One(c.db(),
            QStringLiteral(
                "SELECT city, clk, ReTimDay, ReWeek, ReMon, ReNerot, shekiaBnrot FROM TBcontrol")),
        QStringLiteral("5|1|d|w|m|n|1"));
    // The seven moved fields must be gone under their old names. TF was not in the old table, so
    // if it were found here the run would have left it behind.
    const QStringList control = FieldNames(c.db(), QStringLiteral("TBcontrol"));
    for (const char* f : {"מקום", "שעון", "דוח_זמני_היום", "דוח_שבועי", "דוח_חודשי",
                          "דוח_הדלקת_נרות", "שקיעה_בהדלקת_נרות", "TF"})
        EXPECT_FALSE(control.contains(Q(f))) << f;
    // The seat key and holder: Double, last, same values.
    EXPECT_EQ(FieldNames(c.db(), QStringLiteral("TBmap")).mid(16),
              (QStringList{QStringLiteral("ID"), Q("IDחבר")}));
    // quote() tells an empty holder, NULL, from a number and shows a Double with its decimal
    // point, so 12 becomes 12.0. Sorting by rowid shows that the rows kept their order.
    EXPECT_EQ(
        Rows(c.db(),
             QStringLiteral("SELECT typeof(ID), ID, quote(IDחבר), אזור FROM TBmap ORDER BY rowid")),
        (QStringList{Q("real|0|12.0|עזרה"), Q("real|1|NULL|עזרה"), Q("real|2|40000.0|אולם")}));
    // The bar mitzvah portion: old values go to the new field, the one the
    // member record reads is untouched.
    EXPECT_EQ(
        Rows(c.db(), QStringLiteral(
                         "SELECT coalesce(פרשת_בר_מצווה, '-'), parashat_br_mitzva FROM TBmitpall "
                         "ORDER BY ID")),
        (QStringList{Q("נח|בראשית"), Q("-|לך לך")}));
    // The values were copied to the field with underscores, so the one with a space and a hyphen
    // must be gone.
    EXPECT_FALSE(FieldNames(c.db(), QStringLiteral("TBmitpall")).contains(Q("פרשת בר-מצווה")));
    ExpectSecondRunChangesNothing();
}

TEST_F(LegacyTest, AMissingOldFieldLeavesTheCurrentOneAlone) {
    // The old מקום is present, but the old שעון that would fill clk is not. The clk value of 1
    // must therefore survive, while city takes the 7.
    Exec(Old(),
         QStringLiteral("CREATE TABLE TBcontrol (record INTEGER, מקום INTEGER, clk INTEGER)"));
    Exec(Old(), QStringLiteral("INSERT INTO TBcontrol VALUES (1, 7, 1)"));
    Build();
    Conn c(DatFile());
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT city, clk FROM TBcontrol")),
              QStringLiteral("7|1"));
}

TEST_F(LegacyTest, AFailedConversionKeepsTheOldFieldAndIsRetried) {
    Exec(Old(), QStringLiteral("CREATE TABLE TBcontrol (record INTEGER, מקום INTEGER)"));
    Exec(Old(), QStringLiteral("INSERT INTO TBcontrol VALUES (1, 9)"));
    // A view on the old field stops it from being dropped.
    Exec(Old(), QStringLiteral("CREATE VIEW old_place AS SELECT מקום FROM TBcontrol"));
    QStringList before;
    {
        QString error;
        // The current field is created first, so the failing AltFld call has both its source and
        // its target in place.
        ASSERT_TRUE(
            AddField(Old(), QStringLiteral("TBcontrol"), QStringLiteral("city"), dbInteger, 0));
        // The value must be copied before the old field can be dropped, and the drop fails because
        // of the view. The checks below show that the copy was undone as well: city is still NULL
        // and מקום still holds 9.
        EXPECT_FALSE(AltFld(Old(), QStringLiteral("TBcontrol"), Q("מקום"), QStringLiteral("city"),
                            dbInteger, 0, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(FieldNames(Old(), QStringLiteral("TBcontrol")),
                  (QStringList{QStringLiteral("record"), Q("מקום"), QStringLiteral("city")}));
        EXPECT_EQ(One(Old(), QStringLiteral("SELECT מקום, quote(city) FROM TBcontrol")),
                  QStringLiteral("9|NULL"));
    }
    // NEW_DB is called directly below, so the test must close its own connection first, as Build()
    // otherwise would.
    CloseOld();
    QString error;
    {
        Conn c(DatFile());
        before = AllRows(c.db());
    }
    // The whole run must report the failure too, and its message must name the field that could
    // not be converted.
    EXPECT_FALSE(NEW_DB(DatFile(), &error));
    EXPECT_TRUE(error.contains(Q("מקום"))) << error.toStdString();
    {
        Conn c(DatFile());
        // After the failed run the value is still in the old field and nowhere else, which is what
        // lets a later run try again.
        EXPECT_EQ(One(c.db(), QStringLiteral("SELECT מקום, quote(city) FROM TBcontrol")),
                  QStringLiteral("9|NULL"));
        EXPECT_FALSE(
            FieldNames(c.db(), QStringLiteral("TBcontrol")).contains(QStringLiteral("TF")));
        // Removes the obstacle, so the next run can drop the old field.
        Exec(c.db(), QStringLiteral("DROP VIEW old_place"));
    }
    // Build() asserts success, so this is the retry. It must move the 9 to city and delete מקום,
    // although the earlier run stopped half-way.
    Build();
    Conn c(DatFile());
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT city FROM TBcontrol")), QStringLiteral("9"));
    EXPECT_FALSE(FieldNames(c.db(), QStringLiteral("TBcontrol")).contains(Q("מקום")));
}

TEST_F(LegacyTest, DelBadFldsDeletesFieldsWithAQuestionMark) {
    // One field name consists of question marks alone and the other has just one at its end. Both
    // must go, so a single question mark is enough.
    Exec(Old(),
         QStringLiteral("CREATE TABLE TBx (ID INTEGER, \"??????\" TEXT, \"שם?\" TEXT, keep TEXT)"));
    Exec(Old(), QStringLiteral("INSERT INTO TBx VALUES (1, 'a', 'b', 'c')"));
    QString error;
    // DelBadFlds is called on its own and not through NEW_DB, so the result shows its work alone.
    ASSERT_TRUE(DelBadFlds(Old(), &error)) << error.toStdString();
    EXPECT_EQ(FieldNames(Old(), QStringLiteral("TBx")),
              (QStringList{QStringLiteral("ID"), QStringLiteral("keep")}));
    // The row itself must remain, with the values of the two fields that were kept.
    EXPECT_EQ(One(Old(), QStringLiteral("SELECT ID, keep FROM TBx")), QStringLiteral("1|c"));
}
