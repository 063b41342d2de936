// The look at a data file's links and rules: each rule broken in a small
// file is named with the rows that break it, and nothing else is; the links
// to a deleted row cleared or removed as each link's rule says, so that a
// number given again is linked to nothing; and the tests' guard that fails
// a test leaving a broken file, whether it closed the file or not.
#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/linkaudit.h"
#include "db/membermarks.h"
#include "db/newdb.h"
#include "db/sqlitehandle.h"
#include "support/dbtestutil.h"
#include "support/linkguard.h"
#include "support/stations.h"
#include "support/tempfolder.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tovel;
using dbtest::Exec;
using dbtest::One;

namespace {

const char* const kStationVariable = "TOVEL_LINK_GUARD_STATION";
const QString kCase = QStringLiteral("linkcase");

// Rows in which every link finds its row and every rule holds.
const char* const kWholeFile[] = {
    "INSERT INTO TBmitpall (ID, family, privt, ID_aba) VALUES (1, 'כהן', 'משה', 0), "
    "(2, 'לוי', 'דוד', 0), (3, 'כהן', 'דן', 1), (4, 'מזרחי', 'יוסף', 0)",
    // the pledge of honour 1; a paid line with its receipt; an open fee
    "INSERT INTO TBteromot (ID, IDחבר, סכום, type, שולם, מספר_קבלה, IDעל_שם, shana) VALUES "
    "(1, 1, 150, 1, 0, NULL, 0, NULL), (2, 2, 50, 1, 1, 5, 1, NULL), "
    "(3, 1, 100, 2, 0, NULL, 0, 'תשפה')",
    // receipt 5 with a second line under its number
    "INSERT INTO TBkabalot (ID, שורה, IDחבר, IDעל_שם, סכום) VALUES (5, 0, 2, 1, 50), "
    "(5, 1, 2, 1, 0)",
    "INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, IDתרומה) VALUES (1, 1, 'שלישי', 2, 1), "
    "(2, 2, 'רביעי', 3, NULL)",
    // members 1 and 2 on tariff 2; the seats' halls
    "INSERT INTO TBtarifdemihaver (ID, שם, מחיר) VALUES (2, 'סטודנט', '50')",
    "UPDATE TBmitpall SET tariff = 2 WHERE ID IN (1, 2)",
    "INSERT INTO TBezormap (ID, אזור) VALUES (1, 'א'), (2, 'ב')",
    "INSERT INTO TBhacnasot (ID, IDחבר, סכום, מספר_קבלה) VALUES (1, 2, 10, 5)",
    "INSERT INTO TBmap (אזור, ID, IDחבר) VALUES ('א', 1, 2), ('ב', 1, 0)",
    "INSERT INTO TBeroim_eishiim (IDhaver, eroa) VALUES (1, 'יום נישואין')",
    "INSERT INTO TBplys (id, nem) VALUES (1, 'ראשי')",
    "INSERT INTO TBlins (id, idPly, txt) VALUES (1, 1, 'שלום'), (2, 1, 'ברוכים')",
    "INSERT INTO TBdoc (ID, כותרת, מכתב) VALUES (1, 'תודה', 'שלום רב')",
};

class LinkAudit : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(OpenDataFiles(folder_.path(), &error)) << error.toStdString();
        file_ = DbMain().databaseName();
        for (const char* sql : kWholeFile)
            Exec(DbMain(), QString::fromUtf8(sql));
        // The guard looks at the file as it closes: the rows above are whole.
        CloseDataFiles();
    }
    void TearDown() override {
        if (QSqlDatabase::contains(kCase)) CloseDb(kCase);
    }
    // A copy of the whole file, open on its own connection (which the
    // tests' guard looks at too, when the test ends).
    QSqlDatabase openCopy(int n) {
        if (QSqlDatabase::contains(kCase)) CloseDb(kCase);
        const QString copy = folder_.file(QStringLiteral("copy%1.dat").arg(n));
        EXPECT_TRUE(QFile::copy(file_, copy));
        EXPECT_TRUE(OpenDb(kCase, copy));
        return QSqlDatabase::database(kCase);
    }
    static QStringList names(const QVector<BrokenRule>& broken) {
        QStringList out;
        for (const BrokenRule& b : broken)
            out << b.rule;
        return out;
    }

    TempFolder folder_;
    QString file_;
};

struct BreakCase {
    const char* rule; // the rule named, empty: none
    QStringList sql;  // what breaks it
    const char* row;  // part of the first row named
};

TEST_F(LinkAudit, EachRuleBrokenIsNamedWithItsRowsAndNoOther) {
    const BreakCase cases[] = {
        {"", {}, ""},
        {"honour-member", {"UPDATE TBaliot SET IDחבר = 9 WHERE ID = 2"}, "TBaliot 2"},
        {"honour-member", {"UPDATE TBaliot SET IDחבר = 0 WHERE ID = 2"}, "IDחבר 0"},
        {"honour-pledge", {"UPDATE TBaliot SET IDתרומה = 9 WHERE ID = 2"}, "IDתרומה 9"},
        // the line of honour 1 made a fee: no pledge under that number
        {"honour-pledge", {"UPDATE TBteromot SET type = 2 WHERE ID = 1"}, "IDתרומה 1"},
        {"family-head", {"UPDATE TBmitpall SET ID_aba = 9 WHERE ID = 3"}, "ID_aba 9"},
        {"member-tariff", {"DELETE FROM TBtarifdemihaver WHERE ID = 2"}, "tariff 2"},
        {"honour-kind", {"UPDATE TBaliot SET עליהID = 40 WHERE ID = 2"}, "עליהID 40"},
        {"income-receipt", {"UPDATE TBhacnasot SET מספר_קבלה = 9"}, "מספר_קבלה 9"},
        {"seat-hall", {"DELETE FROM TBezormap WHERE אזור = 'ב'"}, "אזור ב"},
        // a moved honour's pledge kept with its first member: named, no fault
        {"pledge-of-the-honours-member",
         {"UPDATE TBaliot SET IDחבר = 2 WHERE ID = 1"},
         "honour 1 (member 2): line 1 of member 1"},
        {"line-member", {"UPDATE TBteromot SET IDחבר = 9 WHERE ID = 2"}, "TBteromot"},
        {"line-addressee", {"UPDATE TBteromot SET IDעל_שם = 9 WHERE ID = 2"}, "IDעל_שם 9"},
        {"income-member", {"UPDATE TBhacnasot SET IDחבר = 9"}, "TBhacnasot"},
        {"receipt-member", {"UPDATE TBkabalot SET IDחבר = 9 WHERE שורה = 1"}, "TBkabalot"},
        {"receipt-addressee", {"UPDATE TBkabalot SET IDעל_שם = 9 WHERE שורה = 0"}, "IDעל_שם 9"},
        {"line-receipt", {"UPDATE TBteromot SET מספר_קבלה = 9 WHERE ID = 2"}, "מספר_קבלה 9"},
        {"seat-holder", {"UPDATE TBmap SET IDחבר = 9 WHERE אזור = 'א'"}, "IDחבר 9"},
        {"event-member",
         {"INSERT INTO TBeroim_eishiim (IDhaver, eroa) VALUES (9, 'x')"},
         "IDhaver 9"},
        {"page-line", {"UPDATE TBlins SET idPly = 9 WHERE id = 2"}, "idPly 9"},
        {"pledge-of-one-honour",
         {"INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, IDתרומה) VALUES (3, 1, 'שישי', 5, 1)"},
         "line 1"},
        {"own-head", {"UPDATE TBmitpall SET ID_aba = 3 WHERE ID = 3"}, "member 3"},
        {"fee-once",
         {"INSERT INTO TBteromot (ID, IDחבר, סכום, type, שולם, shana) VALUES "
          "(4, 1, 100, 2, 0, 'תשפה ')"},
         "lines 3, 4"},
        {"receipt-of-one-line", {"UPDATE TBteromot SET מספר_קבלה = 5 WHERE ID = 3"}, "receipt 5"},
        {"letter-title", {"UPDATE TBdoc SET כותרת = '  '"}, "letter 1"},
        {"unique-number",
         {"INSERT INTO TBmitpall (ID, family) VALUES (4, 'שני')"},
         "TBmitpall number 4"},
        {"unique-number",
         {"INSERT INTO TBkabalot (ID, שורה, IDחבר) VALUES (5, 1, 2)"},
         "TBkabalot number 5/1"},
        {"unique-number", {"INSERT INTO TBmap (אזור, ID) VALUES ('ב', 1)"}, "TBmap number"},
        // member 4 chosen as the list showed him; then deleted and his number
        // given to a new member
        {"chosen-mark",
         {"chose 4", "DELETE FROM TBmitpall WHERE ID = 4",
          "INSERT INTO TBmitpall (rowid, ID, family, privt) VALUES (100, 4, 'גולד', 'רון')"},
         "member 4"},
    };
    // Every rule has a name of its own, words saying it, and a case here.
    QStringList rules;
    for (const FileRule& r : FileRules()) {
        EXPECT_FALSE(rules.contains(QString::fromUtf8(r.name))) << r.name;
        rules << QString::fromUtf8(r.name);
        EXPECT_FALSE(QString::fromUtf8(r.words).trimmed().isEmpty()) << r.name;
        // The pictures file's link is looked at by the start-up check
        // (startupcheck_test.cpp), on both files at once.
        if (rules.last() == u"picture-member") continue;
        bool broken = false;
        for (const BreakCase& c : cases)
            broken = broken || QString::fromUtf8(c.rule) == rules.last();
        EXPECT_TRUE(broken) << "no case breaks " << r.name;
    }
    int n = 0;
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.sql.join(u';').toStdString());
        // Each copy is broken on purpose, through the test's own connection.
        if (*c.rule) testsupport::BreaksRuleOnPurpose(c.rule);
        QSqlDatabase db = openCopy(++n);
        for (const QString& sql : c.sql) {
            if (sql.startsWith(QStringLiteral("chose "))) {
                const QVector<ChosenMember> chosen = ChosenAsStored(db, {sql.mid(6).toLongLong()});
                ASSERT_EQ(chosen.size(), 1);
                ASSERT_TRUE(SetChosenMembers(db, chosen));
                continue;
            }
            Exec(db, sql);
        }
        QString error;
        const QVector<BrokenRule> broken = AuditDataFile(db, {}, &error);
        EXPECT_EQ(error, QString());
        const QStringList expected =
            *c.rule ? QStringList{QString::fromUtf8(c.rule)} : QStringList{};
        EXPECT_EQ(names(broken), expected) << BrokenRulesText(broken).join(u'|').toStdString();
        for (const BrokenRule& b : broken)
            EXPECT_EQ(b.deliberate,
                      b.rule == u"pledge-of-the-honours-member" || b.rule == u"honour-kind")
                << b.rule.toStdString();
        if (!broken.isEmpty() && !broken[0].rows.isEmpty()) {
            EXPECT_TRUE(broken[0].rows[0].contains(QString::fromUtf8(c.row)))
                << broken[0].rows[0].toStdString();
            EXPECT_TRUE(BrokenRulesText(broken)[0].startsWith(QString::fromUtf8(c.rule)));
        }
        // A rule skipped is not looked at.
        if (*c.rule) {
            EXPECT_TRUE(AuditDataFile(db, {QString::fromUtf8(c.rule)}).isEmpty());
        }
        // The look leaves no statement and no transaction open.
        EXPECT_FALSE(InTransaction(db));
        EXPECT_EQ(sqlite3_next_stmt(SqliteHandle(db), nullptr), nullptr);
    }
}

// A delete followed by ClearLinksTo in its transaction: the links to the
// rows gone are cleared or removed as their rules say, the file is whole,
// and a number given again finds nothing linked to it.
TEST_F(LinkAudit, TheLinksToADeletedRowGoWithItAndANumberGivenAgainIsLinkedToNothing) {
    struct Case {
        const char* what;
        const char* table;
        qint64 id;
        QStringList sql;    // the delete (or change)
        const char* again;  // a new row under the number, or none
        const char* linked; // a query of what still links to the number
        const char* stays;  // rows the clearing leaves as they were
        QString expected;
    };
    const Case cases[] = {
        {"member 2 deleted",
         "TBmitpall",
         2,
         {"DELETE FROM TBteromot WHERE IDחבר = 2 OR IDעל_שם = 2", "DELETE FROM TBkabalot",
          "DELETE FROM TBhacnasot", "DELETE FROM TBmitpall WHERE ID = 2"},
         "INSERT INTO TBmitpall (ID, family, privt) VALUES (2, 'גולד', 'רון')",
         "SELECT (SELECT count(*) FROM TBaliot WHERE IDחבר = 2) || '/' || (SELECT count(*) FROM "
         "TBmap WHERE IDחבר = 2)",
         "SELECT group_concat(אזור || CAST(IDחבר AS INTEGER), ',') FROM (SELECT * FROM TBmap "
         "ORDER BY אזור)",
         QStringLiteral("0/0 | א0,ב0")},
        {"member 1, a family head, deleted (his lines first)",
         "TBmitpall",
         1,
         {"DELETE FROM TBteromot WHERE IDחבר = 1", "UPDATE TBteromot SET IDעל_שם = 0",
          "UPDATE TBkabalot SET IDעל_שם = 0", "DELETE FROM TBmitpall WHERE ID = 1"},
         "INSERT INTO TBmitpall (ID, family, privt) VALUES (1, 'גולד', 'רון')",
         "SELECT (SELECT count(*) FROM TBaliot WHERE IDחבר = 1) || '/' || (SELECT count(*) FROM "
         "TBmitpall WHERE ID_aba = 1) || '/' || (SELECT count(*) FROM TBeroim_eishiim WHERE "
         "IDhaver = 1)",
         "SELECT ID_aba FROM TBmitpall WHERE ID = 3",
         QStringLiteral("0/0/0 | 0")},
        {"honour 1's pledge line deleted",
         "TBteromot",
         1,
         {"DELETE FROM TBteromot WHERE ID = 1"},
         "INSERT INTO TBteromot (ID, IDחבר, סכום, type) VALUES (1, 2, 200, 1)",
         "SELECT count(*) FROM TBaliot WHERE IDתרומה = 1",
         "SELECT count(*) || '/' || ifnull(IDתרומה, 'none') FROM TBaliot WHERE ID = 1",
         QStringLiteral("0 | 1/none")},
        {"honour 1's pledge line made a fee",
         "TBteromot",
         1,
         {"UPDATE TBteromot SET type = 2 WHERE ID = 1"},
         nullptr,
         "SELECT count(*) FROM TBaliot WHERE IDתרומה = 1",
         "SELECT count(*) FROM TBteromot WHERE ID = 1",
         QStringLiteral("0 | 1")},
        {"a line not an honour's pledge deleted",
         "TBteromot",
         3,
         {"DELETE FROM TBteromot WHERE ID = 3"},
         nullptr,
         "SELECT count(*) FROM TBaliot WHERE IDתרומה = 3",
         "SELECT group_concat(ID || ':' || ifnull(IDתרומה, '-'), ',') FROM TBaliot",
         QStringLiteral("0 | 1:1,2:-")},
        {"tariff 2 deleted: its members have none",
         "TBtarifdemihaver",
         2,
         {"DELETE FROM TBtarifdemihaver WHERE ID = 2"},
         "INSERT INTO TBtarifdemihaver (ID, שם, מחיר) VALUES (2, 'משפחה', '400')",
         "SELECT count(*) FROM TBmitpall WHERE tariff = 2",
         "SELECT group_concat(ID || ':' || ifnull(tariff, '-'), ',') FROM TBmitpall",
         QStringLiteral("0 | 1:0,2:0,3:-,4:-")},
        {"hall ב deleted: its seats go, by the hall's name",
         "TBezormap",
         2,
         {"DELETE FROM TBezormap WHERE ID = 2"},
         "INSERT INTO TBezormap (ID, אזור) VALUES (2, 'ב')",
         "SELECT count(*) FROM TBmap WHERE אזור = 'ב'",
         "SELECT group_concat(אזור, ',') FROM TBmap",
         QStringLiteral("0 | א")},
        {"a display page deleted",
         "TBplys",
         1,
         {"DELETE FROM TBplys WHERE id = 1"},
         "INSERT INTO TBplys (id, nem) VALUES (1, 'חדש')",
         "SELECT count(*) FROM TBlins WHERE idPly = 1",
         "SELECT count(*) FROM TBlins",
         QStringLiteral("0 | 0")},
    };
    int n = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSqlDatabase db = openCopy(++n);
        Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
        for (const QString& sql : c.sql)
            Exec(db, sql);
        QString error;
        EXPECT_TRUE(ClearLinksTo(db, QString::fromUtf8(c.table), {c.id}, &error))
            << error.toStdString();
        Exec(db, QStringLiteral("COMMIT"));
        const QVector<BrokenRule> broken = AuditDataFile(db);
        EXPECT_TRUE(broken.isEmpty()) << BrokenRulesText(broken).join(u'|').toStdString();
        if (c.again) Exec(db, QString::fromUtf8(c.again));
        EXPECT_EQ(One(db, QString::fromUtf8(c.linked)) + QStringLiteral(" | ") +
                      One(db, QString::fromUtf8(c.stays)),
                  c.expected);
    }
}

// The other side of the guard: a test that leaves a broken link, or names
// no rule of the file as broken on purpose.
//   close:   an honour of no member, the file closed;
//   open:    the same, the file left open at the test's end;
//   purpose: the same, broken on purpose;
//   unknown: a rule of no such name named broken on purpose (nothing written);
//   scoped:  the honour written through a connection of the test's own
//            (the program's private connection), closed;
//   qt:      the same through a connection the test made itself, removed;
//   qtopen:  the same, left open at the test's end;
//   raw:     the same through a plain SQLite handle, closed.
TEST(LinkGuardStation, LeavesAFile) {
    const QStringList parts = qEnvironmentVariable(kStationVariable).split(u'|');
    if (parts.size() != 2) GTEST_SKIP() << "runs only as a child of LinkGuard";
    const QString action = parts[1];
    if (action == u"unknown") {
        testsupport::BreaksRuleOnPurpose("honour-members");
        return;
    }
    if (action == u"purpose") testsupport::BreaksRuleOnPurpose("honour-member");
    ASSERT_TRUE(OpenDataFiles(parts[0]));
    const QString file = DbMain().databaseName();
    const QString sql = QStringLiteral("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID) VALUES "
                                       "(1, 9, 'שלישי', 2)");
    if (action == u"close" || action == u"open" || action == u"purpose") {
        Exec(DbMain(), sql);
        if (action != u"open") CloseDataFiles();
        return;
    }
    CloseDataFiles();
    if (action == u"scoped") {
        ScopedDb own(file);
        ASSERT_TRUE(own.isOpen());
        Exec(own.db(), sql);
    } else if (action == u"qt" || action == u"qtopen") {
        {
            QSqlDatabase own = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                         QStringLiteral("own_connection"));
            own.setDatabaseName(file);
            ASSERT_TRUE(own.open());
            Exec(own, sql);
            if (action == u"qtopen") return;
            own.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("own_connection"));
    } else if (action == u"raw") {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    }
}

TEST(LinkGuard, FailsTheTestThatLeavesABrokenLinkAndNamesIt) {
    struct Case {
        const char* action;
        bool fails;
        const char* said; // part of the station's output, or nothing
    };
    const Case cases[] = {
        {"close", true,
         "the data file closed, the data file breaks a rule: honour-member (an honour's member "
         "is a stored member): row TBaliot 1 (number 1): IDחבר 9"},
        {"open", true, "the test ended, the data file breaks a rule: honour-member"},
        {"purpose", false, nullptr},
        {"unknown", true, "no rule of the data file is named honour-members"},
        {"scoped", true, "closed, the data file breaks a rule: honour-member"},
        {"qt", true, "closed, the data file breaks a rule: honour-member"},
        {"qtopen", true,
         "the test ended with connection own_connection open, the data file breaks a rule: "
         "honour-member"},
        {"raw", true, "closed, the data file breaks a rule: honour-member"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        TempFolder folder;
        const auto station = testsupport::StartStation(
            QStringLiteral("LinkGuardStation.LeavesAFile"), kStationVariable,
            folder.path() + u'|' + c.action, QProcess::MergedChannels);
        ASSERT_TRUE(station->waitForStarted());
        ASSERT_TRUE(station->waitForFinished(120000));
        const QString out = QString::fromUtf8(station->readAll());
        ASSERT_EQ(station->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(station->exitCode() != 0, c.fails) << out.toStdString();
        if (c.said) {
            EXPECT_TRUE(out.contains(QString::fromUtf8(c.said))) << out.toStdString();
        }
    }
}

} // namespace
