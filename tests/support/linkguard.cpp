#include "support/linkguard.h"

#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/linkaudit.h"
#include "db/sqlitehandle.h"

#include <QHash>
#include <QStringList>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <sqlite3.h>
#include <string>

namespace testsupport {

namespace {

QStringList& skipped() {
    static QStringList rules;
    return rules;
}

// Every connection of the process, whichever opened it (the program's
// routines, a test's own connection, a plain sqlite3 handle): the rows it
// changed in its main file since it was last looked at.
struct Watched {
    sqlite3* handle;
    std::string file;
    qint64 writes = 0;
};

std::mutex& watchedMutex() {
    static std::mutex m;
    return m;
}
QHash<sqlite3*, Watched*>& watched() {
    static QHash<sqlite3*, Watched*> map;
    return map;
}
// The files that connections closed after writing them during the running
// test, as they were then, looked at when it ends (the file itself may be
// gone by then, with the test's folder).
struct ClosedFile {
    QString file;
    QByteArray bytes;
};
QList<ClosedFile>& closedCopies() {
    static QList<ClosedFile> copies;
    return copies;
}

void OnRowWritten(void* arg, int, const char* database, const char*, sqlite3_int64) {
    // The connection's TEMP tables are its own scratch, no file's.
    if (qstrcmp(database, "main") != 0) return;
    std::lock_guard<std::mutex> l(watchedMutex());
    ++static_cast<Watched*>(arg)->writes;
}

// The bytes of a data file, read through SQLite's own file layer under a
// shared lock: a file opened and closed apart from it would drop the locks
// the process's other connections hold on the file. Kept in memory, so
// that a test program killed midway leaves nothing behind.
bool ReadThroughSqlite(const std::string& from, QByteArray* bytes) {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs) return false;
    auto* file = static_cast<sqlite3_file*>(sqlite3_malloc(vfs->szOsFile));
    if (!file) return false;
    file->pMethods = nullptr;
    int flags = 0;
    bool ok = false;
    if (vfs->xOpen(vfs, from.c_str(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) ==
            SQLITE_OK &&
        file->pMethods->xLock(file, SQLITE_LOCK_SHARED) == SQLITE_OK) {
        sqlite3_int64 size = 0;
        ok = file->pMethods->xFileSize(file, &size) == SQLITE_OK && size > 0;
        if (ok) {
            bytes->resize(qsizetype(size));
            ok = file->pMethods->xRead(file, bytes->data(), int(size), 0) == SQLITE_OK;
        }
        file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
    }
    if (file->pMethods) file->pMethods->xClose(file);
    sqlite3_free(file);
    return ok;
}

// Called by SQLite as the connection closes, its file already let go.
void OnConnectionClosed(void* arg) {
    auto* w = static_cast<Watched*>(arg);
    bool copy = false;
    {
        std::lock_guard<std::mutex> l(watchedMutex());
        watched().remove(w->handle);
        copy = w->writes > 0 && !w->file.empty() &&
               ::testing::UnitTest::GetInstance()->current_test_info();
    }
    const std::string file = w->file;
    delete w;
    QByteArray bytes;
    if (!copy || !ReadThroughSqlite(file, &bytes)) return;
    std::lock_guard<std::mutex> l(watchedMutex());
    closedCopies().append({QString::fromStdString(file), bytes});
}

// The function itself is never called: a function with no body would be
// no function at all, and its destroy callback would run at once.
void NoValue(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_null(context);
}

int OnConnectionOpened(sqlite3* db, const char**, const sqlite3_api_routines*) {
    auto* w = new Watched{db, std::string()};
    if (const char* f = sqlite3_db_filename(db, "main")) w->file = f;
    {
        std::lock_guard<std::mutex> l(watchedMutex());
        watched().insert(db, w);
    }
    sqlite3_update_hook(db, OnRowWritten, w);
    // A function's destroy callback runs when its connection closes.
    sqlite3_create_function_v2(db, "tovel_link_guard", 0, SQLITE_UTF8, w, NoValue, nullptr, nullptr,
                               OnConnectionClosed);
    return SQLITE_OK;
}

// True when the connection changed rows of its file since it was last
// looked at; the count starts again.
bool WroteSinceLooked(sqlite3* h) {
    std::lock_guard<std::mutex> l(watchedMutex());
    Watched* w = watched().value(h);
    if (!w || w->writes == 0) return false;
    w->writes = 0;
    return true;
}

void Report(const QString& when, const QVector<tovel::BrokenRule>& broken, const QString& error) {
    if (!error.isEmpty()) {
        ADD_FAILURE() << when.toStdString()
                      << ": the data file's links could not be looked at: " << error.toStdString();
        return;
    }
    for (const tovel::BrokenRule& b : broken)
        if (!b.deliberate)
            ADD_FAILURE() << when.toStdString() << ", the data file breaks a rule: "
                          << tovel::BrokenRulesText({b}).value(0).toStdString();
}

void Look(QSqlDatabase db, const QString& when) {
    if (!::testing::UnitTest::GetInstance()->current_test_info()) return;
    sqlite3* h = tovel::SqliteHandle(db);
    if (!h || !WroteSinceLooked(h)) return;
    QString error;
    const QVector<tovel::BrokenRule> broken = tovel::AuditDataFile(db, skipped(), &error);
    Report(when, broken, error);
}

// The files that connections closed after writing them in this test, each
// looked at as it was then, in memory.
void LookAtClosedFiles() {
    QList<ClosedFile> closed;
    {
        std::lock_guard<std::mutex> l(watchedMutex());
        closed.swap(closedCopies());
    }
    const QString name = QStringLiteral("tovel_link_guard_look");
    for (const ClosedFile& c : closed) {
        if (!tovel::OpenDb(name, QStringLiteral(":memory:"))) continue;
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            sqlite3* h = tovel::SqliteHandle(db);
            auto* copy =
                static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(c.bytes.size())));
            if (h && copy) {
                memcpy(copy, c.bytes.constData(), size_t(c.bytes.size()));
                if (sqlite3_deserialize(h, "main", copy, c.bytes.size(), c.bytes.size(),
                                        SQLITE_DESERIALIZE_FREEONCLOSE |
                                            SQLITE_DESERIALIZE_RESIZEABLE) == SQLITE_OK) {
                    QString error;
                    const QVector<tovel::BrokenRule> broken =
                        tovel::AuditDataFile(db, skipped(), &error);
                    Report(QStringLiteral("a connection on %1 closed").arg(c.file), broken, error);
                }
            } else {
                sqlite3_free(copy);
            }
        }
        tovel::CloseDb(name);
    }
}

class Listener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        skipped().clear();
        // What was written before this test (by a suite's set-up) is none of
        // its doing.
        std::lock_guard<std::mutex> l(watchedMutex());
        for (Watched* w : watched())
            w->writes = 0;
        closedCopies().clear();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // Every connection still open, the program's and the test's own.
        for (const QString& name : QSqlDatabase::connectionNames()) {
            const QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen())
                Look(db, name == kDbMainConnection
                             ? QStringLiteral("the test ended")
                             : QStringLiteral("the test ended with connection %1 open").arg(name));
        }
        LookAtClosedFiles();
        skipped().clear();
    }
};

} // namespace

void GuardDataFileLinks() {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(OnConnectionOpened));
    tovel::SetBeforeDataFileCloses(
        [](QSqlDatabase db) { Look(db, QStringLiteral("the data file closed")); });
    ::testing::UnitTest::GetInstance()->listeners().Append(new Listener);
}

void BreaksRuleOnPurpose(const char* rule) {
    const QString name = QString::fromUtf8(rule);
    bool known = false;
    for (const tovel::FileRule& r : tovel::FileRules())
        known = known || name == QString::fromUtf8(r.name);
    EXPECT_TRUE(known) << "no rule of the data file is named " << rule;
    skipped() << name;
}

} // namespace testsupport
