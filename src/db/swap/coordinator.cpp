#include "db/swap/swap.h"

#include "common/lang.h"
#include "db/cleanclose.h"
#include "db/stationwait.h"
#include "platform/waitline.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tovel {
namespace {

QString Say(int language, const char* hebrew, const char* english) {
    return QString::fromUtf8(language == 1 ? english : hebrew);
}

int Language() {
    return GetLang(-1) == 1 ? 1 : 0;
}

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// The bytes SQLite locks a database file by: the pending byte at 1 GiB, the
// reserved byte after it and the shared range of 510 bytes after that.
constexpr off_t kSqliteLockBytes = 0x40000000;
constexpr off_t kSqliteLockLength = 512;

// The process that holds a lock on those bytes that a writer would conflict
// with (0: none known; -1: held, by whom the system does not say).
pid_t LockHolder(int fd) {
    const pid_t pid = ProcessLockHolder(fd, F_WRLCK, kSqliteLockBytes, kSqliteLockLength);
    return pid;
}

QString HolderText(int fd, int language) {
    const pid_t pid = LockHolder(fd);
    if (pid == 0) return QString();
    QString program;
    if (pid > 0) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly))
            program = QString::fromLocal8Bit(comm.readAll()).trimmed();
    }
    if (program.isEmpty())
        return Say(language, "תחנה אחרת או תוכנית אחרת", "another station or program");
    return Say(language, "התוכנית %1 (תהליך %2) במחשב זה",
               "the program %1 (process %2) on this "
               "computer")
        .arg(QChar(0x2068) + program + QChar(0x2069))
        .arg(pid);
}

// The refusal of a swap while `holder` stayed in the middle of a change.
QString HeldTooLongText(const QString& holder, int language) {
    return Say(language,
               "קובץ הנתונים תפוס: %1 באמצע שינוי בו, ולא סיים בזמן. הקובץ לא "
               "הוחלף ודבר לא שונה; נסה שוב כשהשינוי שם יסתיים.",
               "The data file is held: %1 is in the middle of a change to it, and "
               "did not end it in time. The file was not replaced and nothing was "
               "changed; try again once that change has ended.")
        .arg(holder);
}

} // namespace

SwapCoordinator::SwapCoordinator(const QString& dataFile)
    : file_(dataFile), lock_(dataFile), claim_(dataFile) {}

SwapCoordinator::~SwapCoordinator() {
    release();
}

void SwapCoordinator::letGoOfFile() {
    if (!name_.isEmpty()) {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
        name_.clear();
    }
    // Only once SQLite let go of its locks: closing a descriptor of the file
    // ends every lock this process holds on it.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void SwapCoordinator::release() {
    letGoOfFile();
    claim_.release();
    lock_.unlock();
}

bool SwapCoordinator::lock(QString* error, int waitMs) {
    if (waitMs < 0) waitMs = StationWaitTimeout();
    const int language = Language();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (lock_.lock(0)) return true;
        if (!lock_.heldElsewhere()) return Fail(error, lock_.error());
        if (waited.elapsed() >= waitMs) {
            EndWaitSigns();
            return Fail(error, Say(language, "תחנה אחרת מחליפה כעת את קובץ הנתונים",
                                   "another station is replacing the data file"));
        }
        WaitStep(waited.elapsed(),
                 Say(language, "ממתין: תחנה אחרת מחליפה כעת את קובץ הנתונים...",
                     "Waiting: another station is replacing the data file right now..."));
    }
}

bool SwapCoordinator::watch(QString* error) {
    // A station may have the file open when its name leads to none, or to a
    // file of another kind, as much as to the data file: the claim is taken
    // whatever stands there.
    if (QFileInfo::exists(file_) && HasSqliteHeader(file_)) SwapStep("watching");
    QList<PresentStation> others;
    QString why;
    if (claim_.take(PresenceWatchMs(), &others, &why)) return true;
    if (claim_.heldByWriter()) {
        // Told as the hold of the file is: naming what holds it where the
        // system says.
        if (fd_ < 0) fd_ = ::open(QFile::encodeName(file_).constData(), O_RDONLY | O_CLOEXEC);
        const QString holder = fd_ >= 0 ? HolderText(fd_, Language()) : QString();
        if (!holder.isEmpty()) return Fail(error, HeldTooLongText(holder, Language()));
    }
    return Fail(error, why.isEmpty() ? OtherStationsOpenText(others, Language()) : why);
}

bool SwapCoordinator::hold(QString* error) {
    if (!name_.isEmpty()) return true;
    if (!QFileInfo::exists(file_) || !HasSqliteHeader(file_)) return true;
    const int language = Language();
    if (fd_ < 0) fd_ = ::open(QFile::encodeName(file_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return Fail(error,
                    file_ + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    static QAtomicInt counter;
    const QString name = QStringLiteral("tovel_swap_hold_%1").arg(counter.fetchAndAddRelaxed(1));
    QElapsedTimer waited;
    waited.start();
    QString holder;
    bool shown = false;
    for (;;) {
        QString why;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file_);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            if (db.open()) {
                // In exclusive locking mode the lock the empty transaction
                // took stays until the connection closes.
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")) && q.next() &&
                    q.exec(QStringLiteral("BEGIN EXCLUSIVE")) && q.exec(QStringLiteral("COMMIT"))) {
                    name_ = name;
                    EndWaitSigns();
                    SwapStep("held");
                    return true;
                }
                why = q.lastError().text();
                q.finish();
            } else {
                why = db.lastError().text();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (!IsStationBusy(why)) {
            letGoOfFile();
            return Fail(error, why);
        }
        if (holder.isEmpty()) holder = HolderText(fd_, language);
        if (holder.isEmpty())
            holder = Say(language, "תחנה אחרת או תוכנית אחרת", "another station or program");
        if (waited.elapsed() >= StationWaitTimeout()) {
            EndWaitSigns();
            const QString now = HolderText(fd_, language);
            letGoOfFile();
            return Fail(error, HeldTooLongText(now.isEmpty() ? holder : now, language));
        }
        // Once the wait is shown (a second in), a test sees it here.
        if (!shown && waited.elapsed() > 1100) {
            shown = true;
            SwapStep("waiting for the file");
        }
        WaitStep(waited.elapsed(), Say(language, "ממתין לקובץ הנתונים: %1 באמצע שינוי בו...",
                                       "Waiting for the data file: %1 is in the middle of a "
                                       "change to it...")
                                       .arg(holder));
    }
}

QSqlDatabase SwapCoordinator::held() const {
    return name_.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(name_, false);
}

bool SwapCoordinator::replaceBy(const QString& newFile, const QString& aside, const QString& action,
                                QString* error, bool keepRecord) {
    return SwapInto(newFile, file_, aside, action, error, fd_, keepRecord);
}

bool SwapCoordinator::setAside(const QString& aside, QString* error) {
    return SetFileAside(file_, aside, error);
}

} // namespace tovel
