// The data version and the one-time data upgrades on files of older
// versions, built here in their old shapes; the key repair.
#include "common/dbmain.h"
#include "db/dataver.h"
#include "db/dbdef.h"
#include "db/newdb.h"
#include "support/dbtestutil.h"
#include "support/linkguard.h"
#include "support/tempfolder.h"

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

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// A current file whose stored version is then set back, so the upgrades
// that version lacks run at the next build.
class DataVerTest : public ::testing::Test {
protected:
    TempFolder dir;
    void SetUp() override {
        SetDataFolder(dir.path());
        Build();
    }
    void TearDown() override { CloseDataFiles(); }
    void Build() {
        QString error;
        ASSERT_TRUE(NEW_DB(DatFile(), &error)) << error.toStdString();
    }
    void SetVer(const QVariant& v) {
        Conn c(DatFile());
        Exec(c.db(), QStringLiteral("UPDATE TBcontrol SET VER = ?"), {v});
    }
    QString Ver() {
        Conn c(DatFile());
        return One(c.db(), QStringLiteral("SELECT VER FROM TBcontrol"));
    }
    // The ledger as "ID member amount paid type reason pledge payment means".
    QStringList Ledger() {
        Conn c(DatFile());
        return Rows(
            c.db(),
            QStringLiteral("SELECT ID || ' ' || coalesce(IDחבר, '-') || ' ' || coalesce(סכום, '-') "
                           "|| ' ' || coalesce(שולם, '-') || ' ' || coalesce(CAST(type AS "
                           "INTEGER), '-') || ' ' || "
                           "coalesce(סיבה, '-') || ' ' || coalesce(תאריך_התחייבות, '-') || ' ' || "
                           "coalesce(תאריך_תשלום, '-') || ' ' || coalesce(באמצעות, '-') "
                           "FROM TBteromot ORDER BY ID"));
    }
};

} // namespace

TEST(VerText, NumbersAndTexts) {
    EXPECT_EQ(VerNum(), 100121171);
    const std::pair<qint64, const char*> cases[] = {
        {100121171, "1.121.171"}, {100120049, "1.120.49"}, {0, "0.0.0"}, {200000001, "2.0.1"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(VerTxt(n), QString::fromLatin1(text)) << n;
}

TEST_F(DataVerTest, NewFileRunsNoStepAndIsStamped) {
    // Broken on purpose: the fixture's lines name members it does not hold.
    testsupport::BreaksRuleOnPurpose("line-member");
    // The build of SetUp: a paid row added afterwards is not split by a
    // later build, since the file is current.
    EXPECT_EQ(Ver(), QStringLiteral("100121171"));
    {
        Conn c(DatFile());
        Exec(c.db(), QStringLiteral("INSERT INTO TBteromot (ID, IDחבר, סכום, שולם, סיבה) VALUES "
                                    "(1, 3, 50, 1, 'נדבה')"));
    }
    const QStringList before = Ledger();
    Build();
    EXPECT_EQ(Ledger(), before);
    // A file that never had a version needs no upgrade either.
    SetVer(QVariant::fromValue(nullptr));
    Build();
    EXPECT_EQ(Ledger(), before);
    EXPECT_EQ(Ver(), QStringLiteral("100121171"));
}

TEST_F(DataVerTest, StepASplitsPaidDonations) {
    // Broken on purpose: the fixture's lines name members it does not hold.
    testsupport::BreaksRuleOnPurpose("line-addressee");
    testsupport::BreaksRuleOnPurpose("line-member");
    SetVer(100120000);
    {
        Conn c(DatFile());
        Exec(
            c.db(),
            QStringLiteral(
                "INSERT INTO TBteromot (ID, IDחבר, סכום, שולם, סיבה, תאריך_התחייבות, תאריך_תשלום, "
                "באמצעות, IDעל_שם) VALUES (1, 12, 100, -1, 'בר מצווה', '2019-03-01', '2019-04-01', "
                "'מזומן', 5), (2, 13, 30, 0, 'נדר', '2019-05-01', NULL, NULL, NULL), "
                "(4, 14, 7, 1, 'קידוש', NULL, '2019-06-01', 'צ''ק', NULL)"));
    }
    Build();
    EXPECT_EQ(Ledger(),
              (QStringList{Q("1 12 100.0 -1 1 - - 2019-04-01 מזומן"),
                           Q("2 13 30.0 0 1 נדר 2019-05-01 - -"),
                           Q("3 12 100.0 0 1 בר מצווה 2019-03-01 - -"),
                           Q("4 14 7.0 1 1 - - 2019-06-01 צ'ק"), Q("5 14 7.0 0 1 קידוש - - -")}));
    {
        Conn c(DatFile());
        EXPECT_EQ(One(c.db(), QStringLiteral("SELECT IDעל_שם FROM TBteromot WHERE ID = 3")),
                  QStringLiteral("5"));
    }
    EXPECT_EQ(Ver(), QStringLiteral("100121171"));
    const QStringList after = Ledger();
    Build();
    EXPECT_EQ(Ledger(), after);
}

TEST_F(DataVerTest, StepBMovesFeesAndStepADoesNotRun) {
    // Broken on purpose: the fixture's lines name members and receipts it does not hold.
    testsupport::BreaksRuleOnPurpose("line-member");
    testsupport::BreaksRuleOnPurpose("line-receipt");
    SetVer(100120049); // at the threshold of A, below B
    {
        Conn c(DatFile());
        Exec(c.db(), QStringLiteral("INSERT INTO TBteromot (ID, IDחבר, סכום, שולם, סיבה) VALUES "
                                    "(1, 2, 10, 1, 'נדבה')"));
        Exec(c.db(),
             QStringLiteral(
                 "CREATE TABLE TBdemihaver (ID INTEGER, מתפלל INTEGER, סכום REAL, שולם BOOLEAN, "
                 "באמצעות TEXT, אסמכתא TEXT, מספר_קבלה INTEGER, תאריך_התחייבות DATETIME, "
                 "תאריך_תשלום DATETIME, תאריך_פרעון DATETIME, הופק BOOLEAN, בנק BOOLEAN)"));
        Exec(c.db(),
             QStringLiteral(
                 "INSERT INTO TBdemihaver VALUES (2, 8, 120, -1, 'העברה', '55', 300, '2018-09-01', "
                 "'2018-09-10', '2018-09-11', -1, 0), (1, 9, 80, 0, NULL, NULL, NULL, "
                 "'2018-09-01', NULL, NULL, 0, 0)"));
    }
    Build();
    EXPECT_EQ(Ledger(),
              (QStringList{Q("1 2 10.0 1 - נדבה - - -"), Q("2 9 80.0 0 2 דמי חבר 2018-09-01 - -"),
                           Q("3 8 120.0 0 2 דמי חבר 2018-09-01 - -"),
                           Q("4 8 120.0 1 2 דמי חבר - 2018-09-10 העברה")}));
    Conn c(DatFile());
    EXPECT_EQ(
        One(c.db(),
            QStringLiteral(
                "SELECT אסמכתא, מספר_קבלה, תאריך_פרעון, הופק, בנק FROM TBteromot WHERE ID = 4")),
        QStringLiteral("55|300|2018-09-11|-1|0"));
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT count(*) FROM TBdemihaver")), QStringLiteral("2"));
}

TEST_F(DataVerTest, StepBWithoutAFeeTableMovesNothing) {
    SetVer(100120050);
    Build();
    EXPECT_TRUE(Ledger().isEmpty());
    EXPECT_EQ(Ver(), QStringLiteral("100121171"));
}

TEST_F(DataVerTest, StepCDeletesFieldsWithAQuestionMark) {
    SetVer(100120087);
    {
        Conn c(DatFile());
        Exec(c.db(), QStringLiteral("ALTER TABLE TBmitpall ADD COLUMN \"??????\" TEXT"));
        Exec(c.db(), QStringLiteral("ALTER TABLE TBdoc ADD COLUMN \"הערה?\" TEXT"));
    }
    Build();
    Conn c(DatFile());
    EXPECT_FALSE(
        FieldNames(c.db(), QStringLiteral("TBmitpall")).contains(QStringLiteral("??????")));
    EXPECT_FALSE(FieldNames(c.db(), QStringLiteral("TBdoc")).contains(Q("הערה?")));
    EXPECT_TRUE(FieldNames(c.db(), QStringLiteral("TBmitpall")).contains(QStringLiteral("ID")));
}

TEST_F(DataVerTest, StepDMakesOneMemberPerIncomeSource) {
    SetVer(100121010);
    {
        Conn c(DatFile());
        Exec(c.db(),
             QStringLiteral("INSERT INTO TBmitpall (ID, family) VALUES (1, 'כהן'), (3, 'לוי')"));
        Exec(c.db(),
             QStringLiteral(
                 "INSERT INTO TBhacnasot (ID, מקור, סכום, שולם, תאריך_התחייבות, תאריך_תשלום, "
                 "באמצעות, מספר_קבלה) VALUES "
                 "(1, 'מזנון', 50, 0, '2020-01-01', NULL, NULL, NULL), "
                 "(2, ' מזנון ', 60, -1, '2020-01-02', '2020-01-03', 'מזומן', 41), "
                 "(3, 'מזנ''ון', 70, 0, '2020-01-04', NULL, NULL, NULL), "
                 "(4, NULL, 5, -1, NULL, '2020-02-02', 'מזומן', 42)"));
        Exec(c.db(),
             QStringLiteral(
                 "INSERT INTO TBteromot (ID, IDחבר, סכום, שולם, type) VALUES (1, 1, 18, 1, 1)"));
        Exec(c.db(),
             QStringLiteral(
                 "INSERT INTO TBkabalot (ID, typ) VALUES (40, 'TBteromot'), (41, 'TBhacnasot'), "
                 "(42, 'TBhacnasot'), (43, 'TBdemihaver'), (44, NULL)"));
    }
    Build();
    Conn c(DatFile());
    // Members 2 and 4 are the first free keys: the empty source sorts first.
    EXPECT_EQ(
        Rows(c.db(), QStringLiteral(
                         "SELECT ID, family, privt, status, typ FROM TBmitpall WHERE ID IN (2, 4) "
                         "ORDER BY ID")),
        (QStringList{Q("2|הכנסה||אחר|ישראל"), Q("4|הכנסה|מזנון|אחר|ישראל")}));
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT count(*) FROM TBmitpall")), QStringLiteral("4"));
    EXPECT_EQ(Rows(c.db(), QStringLiteral("SELECT ID, מקור, IDחבר FROM TBhacnasot ORDER BY ID")),
              (QStringList{Q("1|מזנון|4"), Q("2|מזנון|4"), Q("3|מזנון|4"), Q("4||2")}));
    c.db().close();
    EXPECT_EQ(Ledger(),
              (QStringList{Q("1 1 18.0 1 1 - - - -"), Q("2 4 50.0 0 3 הכנסות 2020-01-01 - -"),
                           Q("3 4 60.0 0 3 הכנסות 2020-01-02 - -"),
                           Q("4 4 60.0 1 3 הכנסות - 2020-01-03 מזומן"),
                           Q("5 4 70.0 0 3 הכנסות 2020-01-04 - -"), Q("6 2 5.0 0 3 הכנסות - - -"),
                           Q("7 2 5.0 1 3 הכנסות - 2020-02-02 מזומן")}));
    Conn d(DatFile());
    EXPECT_EQ(Rows(d.db(), QStringLiteral(
                               "SELECT ID, coalesce(IDחבר, '-'), type FROM TBkabalot ORDER BY ID")),
              (QStringList{Q("40|-|1"), Q("41|4|3"), Q("42|2|3"), Q("43|-|2"), Q("44|-|1")}));
    const QStringList rows = AllRows(d.db());
    d.db().close();
    Build();
    Conn e(DatFile());
    EXPECT_EQ(AllRows(e.db()), rows);
}

TEST_F(DataVerTest, AStepThatFailsLeavesTheFileAsItWasAndRunsAgain) {
    SetVer(100121000);
    {
        Conn c(DatFile());
        Exec(c.db(), QStringLiteral(
                         "INSERT INTO TBhacnasot (ID, מקור, סכום, שולם) VALUES (1, 'קופה', 10, 0), "
                         "(2, 'קופה', 20, -1)"));
        // The third ledger row of the step fails, as a full disk would.
        Exec(c.db(), QStringLiteral("CREATE TRIGGER fail_third BEFORE INSERT ON TBteromot "
                                    "WHEN (SELECT count(*) FROM TBteromot) >= 2 "
                                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    }
    QStringList before;
    {
        Conn c(DatFile());
        before = AllRows(c.db());
    }
    QString error;
    EXPECT_FALSE(NEW_DB(DatFile(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("disk full"))) << error.toStdString();
    {
        Conn c(DatFile());
        EXPECT_EQ(AllRows(c.db()), before);
        Exec(c.db(), QStringLiteral("DROP TRIGGER fail_third"));
    }
    EXPECT_EQ(Ver(), QStringLiteral("100121000"));
    Build();
    EXPECT_EQ(Ledger().size(), 3);
    EXPECT_EQ(Ver(), QStringLiteral("100121171"));
    Conn c(DatFile());
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT count(*) FROM TBmitpall WHERE family = 'הכנסה'")),
              QStringLiteral("1"));
}

TEST_F(DataVerTest, AFileFromANewerVersionIsRefusedUntouched) {
    SetVer(100200005);
    CloseDataFiles();
    QFile f(DatFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    QString error;
    EXPECT_FALSE(NEW_DB(DatFile(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("1.200.5")) &&
                error.contains(QStringLiteral("1.121.171")))
        << error.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    EXPECT_FALSE(OpenDataFiles(dir.path(), &error));
}

TEST_F(DataVerTest, FixZeroIDGivesZeroAndRepeatedKeysNewOnes) {
    // Broken on purpose: the fixture is a file the repair is for.
    testsupport::BreaksRuleOnPurpose("seat-hall");
    testsupport::BreaksRuleOnPurpose("unique-number");
    Conn c(DatFile());
    Exec(c.db(),
         QStringLiteral(
             "INSERT INTO TBhothahot (ID, תיאור) VALUES (0, 'a'), (3, 'c'), (0, 'b'), (5, 'e'), "
             "(3, 'd')"));
    Exec(c.db(),
         QStringLiteral("INSERT INTO TBdoc (ID, כותרת) VALUES (1, 'x'), (1, 'y'), (2, 'z')"));
    Exec(c.db(), QStringLiteral("INSERT INTO TBmap (ID, אזור) VALUES (0, 'a'), (0, 'b')"));
    Exec(c.db(), QStringLiteral("INSERT INTO TBkabalot (ID, שורה) VALUES (0, 0), (7, 0), (7, 1)"));
    Exec(c.db(), QStringLiteral("INSERT INTO TBmekomot (ID, קיץ) VALUES ('0', 1), ('0', 1)"));
    ASSERT_TRUE(FixZeroID(c.db()));
    EXPECT_EQ(Rows(c.db(), QStringLiteral("SELECT ID || תיאור FROM TBhothahot ORDER BY rowid"))
                  .join(u' '),
              QStringLiteral("6a 3c 7b 5e 8d"));
    EXPECT_EQ(Rows(c.db(), QStringLiteral("SELECT ID FROM TBdoc ORDER BY rowid")).join(u' '),
              QStringLiteral("1 1 2"));
    EXPECT_EQ(Rows(c.db(), QStringLiteral("SELECT ID FROM TBmap ORDER BY rowid")).join(u' '),
              QStringLiteral("0 0"));
    EXPECT_EQ(Rows(c.db(), QStringLiteral("SELECT ID FROM TBkabalot ORDER BY rowid")).join(u' '),
              QStringLiteral("0 7 7"));
    EXPECT_EQ(Rows(c.db(), QStringLiteral("SELECT ID FROM TBtypealiot ORDER BY rowid")).first(),
              QStringLiteral("0"));
    EXPECT_EQ(Rows(c.db(), QStringLiteral("SELECT ID FROM TBmekomot")).join(u' '),
              QStringLiteral("0 0"));
}

TEST_F(DataVerTest, FixZeroIDMovesMember0WithHisLinksAndKeepsRepeatedKeysThatLinksName) {
    // Broken on purpose: the fixture is a file the repair is for.
    testsupport::BreaksRuleOnPurpose("honour-member");
    testsupport::BreaksRuleOnPurpose("unique-number");
    Conn c(DatFile());
    // Member 0 holds a money line; member rows 2, 2 are repeated, and a
    // receipt is made out to member 2. Ledger row 0 is linked from an honour.
    Exec(c.db(),
         QStringLiteral(
             "INSERT INTO TBmitpall (ID, family, ID_aba) VALUES (0, 'אפס', 0), (2, 'א', 0), "
             "(2, 'ב', 0), (3, 'ג', 0)"));
    Exec(c.db(),
         QStringLiteral("INSERT INTO TBteromot (ID, IDחבר, סכום) VALUES (0, 0, 5), (0, 3, 6)"));
    Exec(c.db(), QStringLiteral("INSERT INTO TBkabalot (ID, IDעל_שם) VALUES (1, 2)"));
    Exec(c.db(), QStringLiteral("INSERT INTO TBaliot (ID, IDתרומה) VALUES (1, 0)"));
    QStringList left;
    ASSERT_TRUE(FixZeroID(c.db(), &left));
    // Member 0 takes the highest number + 1, and his line goes with him;
    // the second 2 stays, since the receipt's 2 may be either.
    EXPECT_EQ(Rows(c.db(), QStringLiteral("SELECT ID || family FROM TBmitpall ORDER BY rowid"))
                  .join(u' '),
              Q("4אפס 2א 2ב 3ג"));
    // A 0 in IDתרומה means "no donation": both ledger rows with key 0 are
    // renumbered.
    EXPECT_EQ(
        Rows(c.db(), QStringLiteral("SELECT ID || '>' || IDחבר FROM TBteromot ORDER BY rowid"))
            .join(u' '),
        QStringLiteral("1>4 2>3"));
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT IDתרומה FROM TBaliot")), QStringLiteral("0"));
    EXPECT_EQ(left, QStringList{QStringLiteral("TBmitpall ID 2")});
}

// Member 0 always takes a new number; a link moves with him only where its
// 0 names him: not in a field where 0 names no row (an empty seat, a
// receipt or an older income line without a member, a child without a
// head, a line's or a receipt's addressee), but a receipt made for his line
// is his.
TEST_F(DataVerTest, FixZeroIDMovesOnlyTheLinksThatName0) {
    struct Case {
        std::vector<const char*> rows;
        const char* link; // the links after the repair, in rowid order
        const char* after;
    };
    const Case cases[] = {
        {{"INSERT INTO TBmap (אזור, ID, IDחבר) VALUES ('א', 1, 0)"},
         "SELECT IDחבר FROM TBmap",
         "0"},
        {{"INSERT INTO TBkabalot (ID, שורה, IDחבר) VALUES (1, 0, 0)"},
         "SELECT IDחבר FROM TBkabalot",
         "0"},
        {{"INSERT INTO TBhacnasot (ID, IDחבר) VALUES (1, 0)"}, "SELECT IDחבר FROM TBhacnasot", "0"},
        {{"INSERT INTO TBkabalot (ID, שורה, IDחבר, IDעל_שם) VALUES (1, 0, 3, 0)"},
         "SELECT IDעל_שם FROM TBkabalot",
         "0"},
        {{"UPDATE TBmitpall SET ID_aba = 0"}, "SELECT ID_aba FROM TBmitpall", "0 0"},
        {{"INSERT INTO TBteromot (ID, IDחבר, סכום, IDעל_שם) VALUES (1, 0, 5, 0)"},
         "SELECT IDחבר || '/' || IDעל_שם FROM TBteromot",
         "4/0"},
        {{"INSERT INTO TBaliot (ID, IDחבר) VALUES (1, 0)"}, "SELECT IDחבר FROM TBaliot", "4"},
        {{"INSERT INTO TBeroim_eishiim (IDhaver, eroa) VALUES (0, 'יום הולדת')"},
         "SELECT IDhaver FROM TBeroim_eishiim",
         "4"},
        // receipt 7 of his line (two lines of the receipt), receipt 8 of
        // member 3's line, receipt 9 of no line
        {{"INSERT INTO TBteromot (ID, IDחבר, סכום, שולם, מספר_קבלה) VALUES (1, 0, 5, 1, 7), "
          "(2, 3, 6, 1, 8)",
          "INSERT INTO TBkabalot (ID, שורה, IDחבר) VALUES (7, 0, 0), (7, 1, 0), (8, 0, 0), "
          "(9, 0, 0)"},
         "SELECT ID || '>' || IDחבר FROM TBkabalot",
         "7>4 7>4 8>0 9>0"},
    };
    Conn c(DatFile());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rows.back());
        for (const char* table : {"TBmitpall", "TBmap", "TBkabalot", "TBhacnasot", "TBteromot",
                                  "TBaliot", "TBeroim_eishiim"})
            Exec(c.db(), QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(table)));
        Exec(c.db(), QStringLiteral("INSERT INTO TBmitpall (ID, family, ID_aba) VALUES "
                                    "(0, 'אפס', NULL), (3, 'ג', NULL)"));
        for (const char* row : k.rows)
            Exec(c.db(), QString::fromUtf8(row));
        QStringList left;
        ASSERT_TRUE(FixZeroID(c.db(), &left));
        EXPECT_EQ(One(c.db(), QStringLiteral("SELECT ID FROM TBmitpall WHERE family = 'אפס'")),
                  QStringLiteral("4"));
        EXPECT_EQ(
            Rows(c.db(), QString::fromUtf8(k.link) + QStringLiteral(" ORDER BY rowid")).join(u' '),
            QString::fromUtf8(k.after));
        EXPECT_EQ(left, QStringList{});
    }
}

// Two members numbered 0 while a line names 0: the line's member is
// either, so both keep the number and the line its link. Numbered 0 with
// nothing naming them, they take new numbers as any other row.
TEST_F(DataVerTest, FixZeroIDKeepsSeveralMembers0ThatALinkNames) {
    // Broken on purpose: the fixture is a file the repair is for.
    testsupport::BreaksRuleOnPurpose("unique-number");
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named);
        Conn c(DatFile());
        Exec(c.db(), QStringLiteral("DELETE FROM TBmitpall"));
        Exec(c.db(), QStringLiteral("DELETE FROM TBteromot"));
        Exec(c.db(), QStringLiteral("INSERT INTO TBmitpall (ID, family) VALUES (0, 'א'), (3, 'ג'), "
                                    "(0, 'ב')"));
        if (named)
            Exec(c.db(),
                 QStringLiteral("INSERT INTO TBteromot (ID, IDחבר, סכום) VALUES (1, 0, 5)"));
        QStringList left;
        ASSERT_TRUE(FixZeroID(c.db(), &left));
        EXPECT_EQ(Rows(c.db(), QStringLiteral("SELECT ID || family FROM TBmitpall ORDER BY rowid"))
                      .join(u' '),
                  named ? Q("0א 3ג 0ב") : Q("4א 3ג 5ב"));
        EXPECT_EQ(left, named ? (QStringList{QStringLiteral("TBmitpall ID 0"),
                                             QStringLiteral("TBmitpall ID 0")})
                              : QStringList{});
        if (named) {
            EXPECT_EQ(One(c.db(), QStringLiteral("SELECT IDחבר FROM TBteromot")),
                      QStringLiteral("0"));
        }
    }
}

// Member 0's picture, kept in the pictures file under his number, takes his
// new number with him; a picture of a member deleted long ago under that
// number goes.
TEST_F(DataVerTest, FixZeroIDMovesMember0sPictureWithHim) {
    {
        Conn p(PicFile());
        Exec(p.db(), QStringLiteral("INSERT INTO TBmitpall (ID, תמונה) VALUES (0, X'01'), "
                                    "(3, X'03'), (4, X'04')"));
    }
    Conn c(DatFile());
    Exec(c.db(), QStringLiteral("INSERT INTO TBmitpall (ID, family) VALUES (0, 'אפס'), (3, 'ג')"));
    Exec(c.db(), QStringLiteral("INSERT INTO TBaliot (ID, IDחבר) VALUES (1, 0)"));
    QStringList left;
    ASSERT_TRUE(FixZeroID(c.db(), &left));
    EXPECT_EQ(left, QStringList{});
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT ID FROM TBmitpall WHERE family = 'אפס'")),
              QStringLiteral("4"));
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT IDחבר FROM TBaliot")), QStringLiteral("4"));
    Conn p(PicFile());
    EXPECT_EQ(Rows(p.db(), QStringLiteral("SELECT ID || ':' || hex(תמונה) FROM TBmitpall ORDER BY "
                                          "ID"))
                  .join(u' '),
              QStringLiteral("3:03 4:01"));
    // The pictures file is not left attached to the repair's connection.
    EXPECT_EQ(Rows(c.db(), QStringLiteral("SELECT name FROM pragma_database_list")).join(u' '),
              QStringLiteral("main"));
}
