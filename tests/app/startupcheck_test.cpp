// The start-up check of the user's own files, through the real start-up: a
// file as an earlier version left it, with links to rows no longer stored
// (an honour's pledge line deleted in the hub, a member's deleted tariff, a
// seat of a hall gone, a picture of a member gone), is mended at the first
// start after the schema's upgrade, in the window's language, said once and
// logged; and the line number given later to another member's donation is
// no honour's pledge.
#include "app/frmtovel.h"
#include "app/startup.h"
#include "common/dbmain.h"
#include "db/keys.h"
#include "db/linkaudit.h"
#include "honours/honoursdata.h"
#include "shellfixture.h"
#include "support/linkguard.h"
#include "support/loglines.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <sqlite3.h>

using namespace tovel;

namespace {

// The file as an earlier version left it.
const char* const kEarlierFile[] = {
    "INSERT INTO TBmitpall (ID, family, privt, status, ID_aba, tariff) VALUES "
    "(1, 'כהן', 'אברהם', 'חבר', 0, 1), (2, 'לוי', 'משה', 'חבר', 0, 7), "
    "(3, 'ישראלי', 'דן', 'חבר', 0, 1)",
    // lines 1 to 4; line 5, honour 1's pledge, was deleted in the hub
    "INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, שולם, type, תאריך_התחייבות) VALUES "
    "(1, 1, 50, 'נדבה', 0, 1, '2024-01-01'), (2, 2, 50, 'נדבה', 0, 1, '2024-01-01'), "
    "(3, 2, 36, 'נדבה', 0, 1, '2024-01-01'), (4, 9, 18, 'נדבה', 0, 1, '2024-01-01')",
    "INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך, IDתרומה) VALUES "
    "(1, 1, 'שלישי', 2, 'תשפה', 'ויחי', '2025-01-11', 5), "
    "(2, 2, 'רביעי', 3, 'תשפה', 'ויחי', '2025-01-11', 2)",
    "INSERT INTO TBezormap (ID, אזור) VALUES (1, 'עזרת גברים')",
    "INSERT INTO TBmap (אזור, ID, IDחבר) VALUES ('עזרת גברים', 1, 1), ('עזרת נשים', 1, 0)",
};

class StartupCheck : public RealStartupFixture {
protected:
    void SetUp() override {
        RealStartupFixture::SetUp();
        // Made broken on purpose, as the earlier version left them.
        for (const char* rule : {"honour-pledge", "member-tariff", "seat-hall", "line-member"})
            testsupport::BreaksRuleOnPurpose(rule);
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible()) w->close();
        window.reset();
        RealStartupFixture::TearDown();
    }
    void makeEarlierFile(int language) {
        QString error;
        ASSERT_TRUE(OpenDataFiles(folder.path(), &error)) << error.toStdString();
        for (const char* sql : kEarlierFile) {
            QSqlQuery q(DbMain());
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
        }
        QSqlQuery l(DbMain());
        ASSERT_TRUE(l.exec(QStringLiteral("UPDATE TBcontrol SET language = %1").arg(language)));
        // A picture of member 9, who is no longer stored, and one of member 1.
        QSqlQuery p(PicDB());
        ASSERT_TRUE(p.exec(
            QStringLiteral("INSERT INTO TBmitpall (ID, תמונה) VALUES (9, X'0102'), (1, X'0304')")));
        CloseDataFiles();
    }
    void start() {
        window = std::make_unique<FrmTovel>();
        const StartupResult r = RunStartup(*window, folder.path());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    // The boxes that told of the file's links.
    QStringList linkNotices(const QString& opening) const {
        QStringList out;
        for (const MsgBoxCall& b : boxes)
            if (b.prompt.startsWith(opening)) out << b.prompt;
        return out;
    }
    static QString rows(QSqlDatabase db, const QString& sql) {
        QStringList out;
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next())
            out << q.value(0).toString();
        return out.join(u' ');
    }
    std::unique_ptr<FrmTovel> window;
};

TEST_F(StartupCheck, ALinkToARowNotStoredIsClearedAtStartAndSaidOnce) {
    struct Case {
        int language;
        const char* opening;
        QStringList lines;
    };
    const Case cases[] = {
        {0,
         "בקובץ הנתונים נמצאו קישורים לרשומות שאינן עוד בו:",
         {"בחבר 2 (לוי משה) נמצא קישור לתעריף - הרשומה אינה עוד בקובץ; הקישור הוסר.",
          "בעליה של ויחי תשפה (כהן אברהם) נמצא קישור לשורת התחייבות - הרשומה אינה עוד "
          "בקובץ; הקישור הוסר.",
          "במושב 1 (עזרת נשים) נמצא קישור לאולם - הרשומה אינה עוד בקובץ; הרשומה הוסרה.",
          "בתמונה של חבר 9 נמצא קישור לחבר - הרשומה אינה עוד בקובץ; הרשומה הוסרה."}},
        {1,
         "The data file held links to rows that are no longer in it:",
         {"Member 2 (לוי משה) named a tariff that is no longer in the file; the link was "
          "removed.",
          "The honour of ויחי תשפה (כהן אברהם) named a pledge line that is no longer in the "
          "file; the link was removed.",
          "Seat 1 (עזרת נשים) named a hall that is no longer in the file; it was removed.",
          "The picture of member 9 named a member that is no longer in the file; it was "
          "removed."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        boxes.clear();
        makeEarlierFile(c.language);
        testsupport::LogLines log;
        start();
        // Said once, in the window's language, naming each link cleared.
        const QStringList said = linkNotices(QString::fromUtf8(c.opening));
        ASSERT_EQ(said.size(), 1) << Prompts().toStdString();
        EXPECT_EQ(said[0], (QStringList{QString::fromUtf8(c.opening)} + c.lines).join(u'\n'));
        // Written to the log, with what was left as it is: a line of a
        // member gone is the finance hub's to remove, as it always was.
        EXPECT_TRUE(log.has(QStringLiteral("the link was removed")));
        EXPECT_TRUE(log.has(QStringLiteral("left as it is (line-member")));
        // As stored: only the links to rows gone changed.
        EXPECT_EQ(
            rows(DbMain(), "SELECT ID || ':' || ifnull(IDתרומה, '-') FROM TBaliot ORDER BY ID"),
            "1:- 2:2");
        EXPECT_EQ(rows(DbMain(), "SELECT ID || ':' || tariff FROM TBmitpall ORDER BY ID"),
                  "1:1 2:0 3:1");
        EXPECT_EQ(rows(DbMain(), "SELECT אזור FROM TBmap"), "עזרת גברים");
        EXPECT_EQ(rows(PicDB(), "SELECT ID FROM TBmitpall ORDER BY ID"), "1");
        QString error;
        const QStringList broken = BrokenRulesText(AuditDataFile(DbMain(), {}, &error));
        EXPECT_EQ(broken.size(), 1) << broken.join(u'|').toStdString();
        EXPECT_TRUE(broken.value(0).startsWith(QStringLiteral("line-member")));
        // The next start finds nothing to mend, and says nothing.
        window.reset();
        CloseDataFiles();
        boxes.clear();
        start();
        EXPECT_TRUE(linkNotices(QString::fromUtf8(c.opening)).isEmpty()) << Prompts().toStdString();
        window.reset();
        CloseDataFiles();
        for (const QString& f : QDir(folder.path()).entryList({"Tovel.*"}, QDir::Files))
            QFile::remove(folder.file(f));
    }
}

// A start whose files only the program wrote since it closed them, after a
// check found them whole, does not look again (a link broken through the
// program's own connection, which its paths never do, stays); a file
// written since by other hands is looked at again and mended.
TEST_F(StartupCheck, AFileWrittenByOtherHandsIsCheckedAgain) {
    makeEarlierFile(0);
    start();
    EXPECT_TRUE(LinksCheckedBefore(DbMain()));
    QSqlQuery own(DbMain());
    ASSERT_TRUE(own.exec(QStringLiteral("UPDATE TBaliot SET IDתרומה = 30 WHERE ID = 2")));
    own.finish();
    window.reset();
    CloseDataFiles();
    const QString opening = QStringLiteral("בקובץ הנתונים נמצאו קישורים לרשומות שאינן עוד בו:");
    boxes.clear();
    start();
    EXPECT_TRUE(linkNotices(opening).isEmpty()) << Prompts().toStdString();
    EXPECT_EQ(rows(DbMain(), "SELECT ifnull(IDתרומה, '-') FROM TBaliot WHERE ID = 2"), "30");
    window.reset();
    CloseDataFiles();
    // Another program writes the file.
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(folder.file("Tovel.dat")).constData(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, "UPDATE TBaliot SET הערה = 'שלישי' WHERE ID = 2", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(h);
    boxes.clear();
    start();
    const QStringList said = linkNotices(opening);
    ASSERT_EQ(said.size(), 1) << Prompts().toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("בעליה של ויחי תשפה (לוי משה)")));
    EXPECT_EQ(rows(DbMain(), "SELECT ifnull(IDתרומה, '-') FROM TBaliot WHERE ID = 2"), "-");
}

TEST_F(StartupCheck, AnHonoursPledgeClearedAtStartIsNotTakenOverByTheLineGivenItsNumber) {
    makeEarlierFile(0);
    start();
    // The finance hub gives the first free number to member 3's donation.
    QString error;
    const qint64 line = FreeID(QStringLiteral("TBteromot"), DbMain(), -1, &error);
    ASSERT_EQ(line, 5) << error.toStdString();
    QSqlQuery q(DbMain());
    q.prepare("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, שולם, type, תאריך_התחייבות) "
              "VALUES (?, 3, 180, 'תרומה', 0, 1, '2025-02-01')");
    q.addBindValue(line);
    ASSERT_TRUE(q.exec());
    // Honour 1 has no pledge: member 3's donation is his alone.
    const std::optional<honours::HonourRecord> honour = honours::ReadHonour(1, &error);
    ASSERT_TRUE(honour.has_value()) << error.toStdString();
    EXPECT_FALSE(honour->hasPledge);
    EXPECT_EQ(rows(DbMain(), "SELECT count(*) FROM TBaliot WHERE IDתרומה = 5"), "0");
}

} // namespace
