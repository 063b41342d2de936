// A small data file with the tables and fields that start-up, the main menu
// and the About window touch, opened as DbMain in a fresh program folder.
#pragma once
#include "app/services.h"
#include "common/dbmain.h"
#include "common/lang.h"
#include "db/dbdef.h"
#include "db/newdb.h"
#include "platform/msgbox.h"
#include "support/tempfolder.h"

#include "platform/inputbox.h"
#include "reports/engine/reportregistry.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

inline void execAll(QSqlDatabase db, const QStringList& statements) {
    QSqlQuery q(db);
    for (const QString& s : statements)
        ASSERT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
}

// Creates the fixture tables in a data file (no rows but the settings row).
inline bool createFixtureFile(const QString& path, QString* error) {
    const QString name = QStringLiteral("fixture-create");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        if (!db.open()) {
            *error = db.lastError().text();
            ok = false;
        } else {
            QSqlQuery q(db);
            const QStringList ddl = {
                "CREATE TABLE IF NOT EXISTS TBcontrol (record INTEGER, Language INTEGER, "
                "[שם_בית_כנסת] TEXT, [מדרש_כנסת] INTEGER, [סרט] INTEGER, NewInput INTEGER, "
                "[לוגו] BLOB)",
                "INSERT INTO TBcontrol (record) SELECT 1 WHERE NOT EXISTS "
                "(SELECT 1 FROM TBcontrol WHERE record = 1)",
                "CREATE TABLE IF NOT EXISTS TBmitpall (ID INTEGER, ID_aba INTEGER, family TEXT, "
                "privt TEXT, privt1 TEXT, status TEXT, woman TEXT, address TEXT, city TEXT, "
                "telephone TEXT, selolar TEXT)",
                "CREATE TABLE IF NOT EXISTS TBteromot (ID INTEGER, [IDחבר] INTEGER, "
                "[IDעל_שם] INTEGER, [סכום] REAL, [תאריך_התחייבות] TEXT, [תאריך_פרעון] TEXT, "
                "[תאריך_תשלום] TEXT)",
                "CREATE TABLE IF NOT EXISTS TBkabalot (ID INTEGER, [IDחבר] INTEGER, "
                "[IDעל_שם] INTEGER)",
                "CREATE TABLE IF NOT EXISTS TBaliot (ID INTEGER, [IDחבר] INTEGER)",
                "CREATE TABLE IF NOT EXISTS TBmap (ID REAL, [IDחבר] REAL)",
                "CREATE TABLE IF NOT EXISTS TBhothahot (ID INTEGER, typ TEXT)",
                "CREATE TABLE IF NOT EXISTS TBcompuser (comp TEXT, use TEXT, tim TEXT, station "
                "TEXT, "
                "tick INTEGER)",
                "CREATE TABLE IF NOT EXISTS TBeroim_eishiim (IDhaver INTEGER, eroa TEXT)",
            };
            for (const QString& s : ddl) {
                if (!q.exec(s)) {
                    *error = q.lastError().text();
                    ok = false;
                    break;
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        reportsBefore = tovel::reports::RegisteredReports();
        tovel::services() = tovel::defaultServices();
        tovel::services().otherCopyRunning = [] { return false; };
        // The fixture file stands for the data file; the schema writer has
        // tests of its own.
        tovel::services().newDb = nullptr;
        tovel::ClearLangTables();
        tovel::setMsgBoxHandler([this](const tovel::MsgBoxCall& c) {
            boxes.push_back(c);
            return vb::vbOK;
        });
        tovel::setInputBoxHandler([this](const tovel::InputBoxCall& c) {
            questions.push_back(c);
            return answer;
        });
    }
    void TearDown() override {
        tovel::setMsgBoxHandler({});
        tovel::setInputBoxHandler({});
        tovel::services() = tovel::defaultServices();
        tovel::ClearLangTables();
        closeDb();
        // A start-up registers every report for the rest of the process; each
        // test starts from the registry it found, as under ctest.
        for (const QString& key : tovel::reports::RegisteredReports())
            if (!reportsBefore.contains(key)) tovel::reports::UnregisterReport(key);
    }
    // Creates the fixture file in the folder and opens it as DbMain.
    void openDb() {
        QString error;
        ASSERT_TRUE(createFixtureFile(folder.file("Tovel.dat"), &error)) << error.toStdString();
        // Opened as the program opens it (Hebrew collation included).
        ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, folder.file("Tovel.dat"), &error))
            << error.toStdString();
    }
    static void closeDb() {
        if (QSqlDatabase::contains(kDbMainConnection)) {
            QSqlDatabase::database(kDbMainConnection, false).close();
            QSqlDatabase::removeDatabase(kDbMainConnection);
        }
    }
    static QVariant scalar(const QString& sql) {
        QSqlQuery q(DbMain());
        if (!q.exec(sql) || !q.next()) return QVariant();
        return q.value(0);
    }

    TempFolder folder;
    QStringList reportsBefore;
    std::vector<tovel::MsgBoxCall> boxes;
    std::vector<tovel::InputBoxCall> questions;
    std::optional<QString> answer = QStringLiteral("בית יוסף");
};

// Start-up as the program runs it on a folder of its own: the real schema
// writer makes or brings up to date the data file, no personal-events stub;
// the data files are closed after each test.
class RealStartupFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        tovel::services().newDb = tovel::defaultServices().newDb;
        tovel::services().upDataEvents = nullptr;
    }
    void TearDown() override {
        tovel::CloseDataFiles();
        ShellFixture::TearDown();
    }
    // The files of the program folder, hidden ones too.
    QStringList Files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
    // What the boxes said, for a failure's message.
    QString Prompts() const {
        QStringList p;
        for (const tovel::MsgBoxCall& b : boxes)
            p << b.prompt;
        return p.join(" | ");
    }
};

// Damages an SQLite file under a program that has it open: all but its
// header overwritten, its change counter moved on so that no page read
// before is taken for it.
inline void DamageUnderTheProgram(const QString& file) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(24);
    f.write(QByteArray(4, char(0x7f)));
    f.seek(100);
    f.write(QByteArray(int(f.size()) - 100, char(0x5a)));
}
