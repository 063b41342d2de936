#include "db/swap/swap.h"

#include "db/sqlitehandle.h"
#include "platform/ltr.h"

#include "common/lang.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTranslator>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>

namespace tovel {
namespace {

struct Watched {
    QByteArray path;
    dev_t dev = 0;
    ino_t ino = 0;
    bool told = false;
};

QHash<sqlite3*, Watched*>& watched() {
    static QHash<sqlite3*, Watched*> w;
    return w;
}

std::function<void()>& handlerRef() {
    static std::function<void()> handler;
    return handler;
}

bool Replaced(const Watched& w) {
    struct stat now;
    return ::stat(w.path.constData(), &now) != 0 || now.st_dev != w.dev || now.st_ino != w.ino;
}

// The watched file whose refusal is the failure the windows' thread has
// just met: a connection whose last statement was a write refused because
// its file was replaced (denied where it was prepared, or its commit turned
// into a rollback). Empty for any other failure, so that a later failure of
// another kind is told as it is.
//
// The language the words are told in is read by a statement of its own,
// which clears the connection's last error: the connection it was read on
// stays the refused one until its next statement is prepared.
sqlite3*& readAfterRefusal() {
    static sqlite3* h = nullptr;
    return h;
}

sqlite3* RefusedNow() {
    for (auto it = watched().cbegin(); it != watched().cend(); ++it) {
        if (!it.value()->told) continue;
        const int code = sqlite3_extended_errcode(it.key());
        if (code == SQLITE_AUTH || code == SQLITE_CONSTRAINT_COMMITHOOK ||
            it.key() == readAfterRefusal())
            return it.key();
    }
    return nullptr;
}

// A statement whose write was refused fails in the SQLite driver with a
// text of its own ("Parameter count mismatch" for a statement with bound
// values, "Unable to execute statement" and the like for others): those
// texts of that failure are the program's words for what happened, whichever
// window's save shows them.
class RefusedWriteWords : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        // The windows' thread alone: the statements of other threads are
        // not the windows' saves.
        if (QThread::currentThread() != QCoreApplication::instance()->thread() ||
            std::strcmp(context, "QSQLiteResult") != 0)
            return QString();
        for (const char* s :
             {"Parameter count mismatch", "Unable to fetch row", "Unable to execute statement",
              "Unable to reset statement", "Unable to execute multiple statements at a time"}) {
            if (std::strcmp(source, s) != 0) continue;
            sqlite3* refused = RefusedNow();
            if (!refused) return QString();
            const QString file = QFile::decodeName(watched().value(refused)->path);
            // The language is read once, by a statement of its own, which
            // must not come back here.
            static bool reading = false;
            static int language = -1;
            if (reading) return QString();
            if (language < 0) {
                reading = true;
                language = GetLang(-1) == 1 ? 1 : 0;
                reading = false;
                readAfterRefusal() = refused;
            }
            return DataFileReplacedText(file, language);
        }
        return QString();
    }
};

void Tell(Watched* w) {
    if (w->told) return;
    w->told = true;
    if (!QCoreApplication::instance()) return;
    // Put before every other translation, so that its words are the ones
    // the driver gives.
    static QPointer<RefusedWriteWords> words;
    if (words)
        QCoreApplication::removeTranslator(words);
    else
        words = new RefusedWriteWords;
    words->setParent(QCoreApplication::instance());
    QCoreApplication::installTranslator(words);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (handlerRef()) handlerRef()();
        },
        Qt::QueuedConnection);
}

// Statements that would write the data file itself (not the connection's
// own TEMP tables, nor an attached file).
bool WritesMain(int action, const char* database) {
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
        return database && std::strcmp(database, "main") == 0;
    default:
        return false;
    }
}

int onAuthorize(void* data, int action, const char*, const char*, const char* database,
                const char*) {
    auto* w = static_cast<Watched*>(data);
    // Another statement is prepared: the refusal before it is over.
    readAfterRefusal() = nullptr;
    if (!WritesMain(action, database) || !Replaced(*w)) return SQLITE_OK;
    Tell(w);
    return SQLITE_DENY;
}

int onCommit(void* data) {
    auto* w = static_cast<Watched*>(data);
    if (!Replaced(*w)) return 0;
    Tell(w);
    return 1; // the commit becomes a rollback
}

} // namespace

void WatchDataFile(QSqlDatabase db) {
    sqlite3* h = SqliteHandle(db);
    if (!h) return;
    const char* name = sqlite3_db_filename(h, "main");
    if (!name || !*name) return;
    auto* w = new Watched;
    w->path = QByteArray(name);
    struct stat st;
    if (::stat(name, &st) != 0) {
        delete w;
        return;
    }
    w->dev = st.st_dev;
    w->ino = st.st_ino;
    // A handle closed and its address used again gets a new note.
    delete watched().take(h);
    watched().insert(h, w);
    sqlite3_set_authorizer(h, &onAuthorize, w);
    sqlite3_commit_hook(h, &onCommit, w);
}

bool DataFileReplaced(QSqlDatabase db) {
    sqlite3* h = SqliteHandle(db);
    if (!h) return false;
    Watched* w = watched().value(h);
    return w && Replaced(*w);
}

void setDataFileReplacedHandler(std::function<void()> handler) {
    handlerRef() = std::move(handler);
}

QString DataFileReplacedText(const QString& dataFile, int language) {
    return QString::fromUtf8(
               language == 1
                   ? "The data file was replaced at another station (restored, compacted or "
                     "deleted there), so nothing more is written from here into the file that "
                     "was replaced: what was not saved yet is not saved. The program closes "
                     "now; start it again to work on the data file now in its place:\n%1"
                   : "קובץ הנתונים הוחלף בתחנה אחרת (שוחזר, נדחס או נמחק שם), ולכן דבר לא "
                     "נכתב מכאן עוד אל הקובץ שהוחלף: מה שטרם נשמר לא יישמר. התוכנה תיסגר "
                     "עכשיו; הפעל אותה שוב כדי לעבוד בקובץ הנתונים שבמקומו:\n%1")
        .arg(PathText(dataFile));
}

} // namespace tovel
