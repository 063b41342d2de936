#include "db/backup.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/lang.h"
#include "db/cleanclose.h"
#include "db/dataver.h"
#include "db/dbdef.h"
#include "db/newdb.h"
#include "db/sqlitehandle.h"
#include "db/swap/swap.h"
#include "db/transaction.h"
#include "platform/apptitle.h"
#include "platform/filedialog.h"
#include "platform/ltr.h"
#include "platform/msgbox.h"
#include "platform/writeproblem.h"

#include <QApplication>
#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <system_error>
#include <unistd.h>

namespace tovel {
namespace {

FileChooser& chooserRef() {
    static FileChooser chooser;
    return chooser;
}

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// A text in the windows' language (the last one read while the data file is
// closed for a copy).
QString Say(const char* hebrew, const char* english) {
    return QString::fromUtf8(GetLang(-1) == 1 ? english : hebrew);
}

std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

// A read-only connection to a file that exists, for looking at it.
class ReadOnlyDb {
public:
    explicit ReadOnlyDb(const QString& path) {
        static QAtomicInt counter;
        name_ = QStringLiteral("tovel_backup_ro_%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        open_ = db.open();
        if (!open_) error_ = db.lastError().text();
    }
    ~ReadOnlyDb() { CloseDb(name_); }
    ReadOnlyDb(const ReadOnlyDb&) = delete;
    ReadOnlyDb& operator=(const ReadOnlyDb&) = delete;
    bool isOpen() const { return open_; }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    const QString& error() const { return error_; }

private:
    QString name_;
    QString error_;
    bool open_ = false;
};

// A read transaction on a data file for as long as it lives: no other
// connection can commit to the file meanwhile, so a copy of its bytes is
// whole and nothing is written into a file about to be replaced.
class ReadLock {
public:
    explicit ReadLock(const QString& path) : ro_(path) {
        if (!ro_.isOpen()) {
            error_ = ro_.error();
            return;
        }
        QSqlQuery q(ro_.db());
        held_ = q.exec(QStringLiteral("BEGIN")) &&
                q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && q.next();
        if (!held_) error_ = q.lastError().text();
        if (held_ && (!file() || !file()->pMethods)) {
            held_ = false;
            error_ = path + QStringLiteral(": no open file");
        }
    }
    ~ReadLock() {
        if (!ro_.isOpen()) return;
        QSqlQuery end(ro_.db());
        end.exec(QStringLiteral("COMMIT"));
    }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;
    bool held() const { return held_; }
    const QString& error() const { return error_; }
    // The connection's own open file, held: what a copy of its bytes reads.
    sqlite3_file* file() const {
        sqlite3_file* f = nullptr;
        sqlite3_file_control(SqliteHandle(ro_.db()), "main", SQLITE_FCNTL_FILE_POINTER, &f);
        return f;
    }

private:
    ReadOnlyDb ro_;
    QString error_;
    bool held_ = false;
};

// The row count of every user table of a file, by name.
bool TableCounts(QSqlDatabase db, QList<std::pair<QString, qint64>>* counts, QString* error) {
    for (const QString& t : TableNames(db)) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(QuoteId(t))) || !q.next())
            return Fail(error, q.lastError().text());
        counts->append({t, q.value(0).toLongLong()});
    }
    return true;
}

const QString kOther = QStringLiteral("tovel_other");

} // namespace

void setFileChooser(FileChooser chooser) {
    chooserRef() = std::move(chooser);
}

QString ChooseFile(QWidget* parent, const FileRequest& request) {
    if (chooserRef()) return chooserRef()(request);
    QFileDialog dlg(parent, request.title, QString(), request.filter);
    dlg.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    SetUpFileDialog(&dlg);
    // The actions ask themselves before an existing file is replaced.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (request.filter == kDatabaseFilter) dlg.setDefaultSuffix(QStringLiteral("dat"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().first();
}

QStringList BackupTableList() {
    return {QStringLiteral("TBmitpall"),
            QStringLiteral("TBcontrol"),
            QStringLiteral("TBmekomot"),
            QStringLiteral("TBaliot"),
            QStringLiteral("TBhothahot"),
            QStringLiteral("TBhacnasot"),
            QStringLiteral("TBteromot"),
            QStringLiteral("TBkabalot"),
            QStringLiteral("TBtarifdemihaver"),
            QStringLiteral("TBeroeihashboa"),
            QStringLiteral("TBmap"),
            QStringLiteral("TBezormap"),
            QStringLiteral("TBdoc"),
            QStringLiteral("TBeroeimkvoeim"),
            QStringLiteral("TBmecirot"),
            QStringLiteral("TBtypealiot"),
            QStringLiteral("TBeroim_eishiim")};
}

QString SetAsideName(const QString& folder, const QDateTime& now, const QString& suffix) {
    const QDir dir(folder);
    QDateTime t = now;
    for (;;) {
        const QString path = dir.filePath(t.toString(QStringLiteral("yyyyMMddHHmmss")) + suffix);
        if (!QFileInfo::exists(path)) return path;
        t = t.addSecs(1);
    }
}

QString SetAsidePath(const QString& dataFile) {
    return SetAsideName(QFileInfo(dataFile).absolutePath(), QDateTime::currentDateTime());
}

QString WorkFilePath(const QString& dataFile) {
    return QDir(QFileInfo(dataFile).absolutePath()).filePath(QStringLiteral("prs.dat"));
}

bool SamePath(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists() && !fa.canonicalFilePath().isEmpty() &&
        fa.canonicalFilePath() == fb.canonicalFilePath())
        return true;
    return QDir::cleanPath(fa.absoluteFilePath())
               .compare(QDir::cleanPath(fb.absoluteFilePath()), Qt::CaseInsensitive) == 0;
}

bool טבלה_קיימת(const QString& path, const QString& table) {
    if (!QFileInfo(path).isFile() || !HasSqliteHeader(path)) return false;
    ReadOnlyDb ro(path);
    if (!ro.isOpen()) return false;
    QSqlQuery q(ro.db());
    q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (!q.exec()) return false;
    while (q.next())
        if (q.value(0).toString() == table) return true;
    return false;
}

DataFileInfo InspectDataFile(const QString& path) {
    DataFileInfo info;
    if (!QFileInfo(path).isFile()) {
        info.error = Say("הקובץ לא נמצא", "The file was not found.");
        return info;
    }
    info.kind = DataFileKind::NotDataFile;
    if (!HasSqliteHeader(path)) {
        info.error = Say("הקובץ אינו מסד נתונים", "The file is no data file of the program.");
        return info;
    }
    ReadOnlyDb ro(path);
    if (!ro.isOpen()) {
        info.error = Say("לא ניתן לפתוח את הקובץ", "The file cannot be opened") + u' ' +
                     LtrIsolate(u'(' + ro.error() + u')');
        return info;
    }
    QSqlDatabase db = ro.db();
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        info.error = Say("הקובץ פגום", "The file is damaged") + u' ' +
                     LtrIsolate(u'(' + check.lastError().text() + u')');
        return info;
    }
    check.finish();
    const QString control = StoredTableName(db, QStringLiteral("TBcontrol"));
    if (control.isEmpty() ||
        !FieldNames(db, control).contains(QStringLiteral("VER"), Qt::CaseInsensitive)) {
        info.error = Say("אין בקובץ טבלת הגדרות של התוכנה", "The file has no settings table") +
                     u' ' + LtrIsolate(QStringLiteral("(TBcontrol)"));
        return info;
    }
    if (StoredTableName(db, QStringLiteral("TBmitpall")).isEmpty()) {
        info.error = Say("אין בקובץ טבלת מתפללים", "The file has no members table") + u' ' +
                     LtrIsolate(QStringLiteral("(TBmitpall)"));
        return info;
    }
    const QVariant ver = StoredVer(db);
    info.version = ver.isValid() && !ver.isNull() ? static_cast<qint64>(ValNoNull(ver)) : 0;
    info.kind = info.version > VerNum() ? DataFileKind::Newer : DataFileKind::DataFile;
    if (info.kind == DataFileKind::Newer)
        info.error = Say("הקובץ נשמר בגרסה חדשה יותר של התוכנה", "The file was saved by a newer "
                                                                 "version of the program") +
                     u' ' + LtrIsolate(u'(' + VerTxt(info.version) + u')');
    return info;
}

bool IsWholeDataFile(const QString& path, QString* error) {
    const DataFileInfo info = InspectDataFile(path);
    if (info.kind != DataFileKind::DataFile) return Fail(error, info.error);
    ReadOnlyDb ro(path);
    if (!ro.isOpen()) return Fail(error, ro.error());
    QSqlQuery q(ro.db());
    if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next())
        return Fail(error, q.lastError().text());
    if (q.value(0).toString() != QLatin1String("ok"))
        return Fail(error, QStringLiteral("integrity check: ") + q.value(0).toString());
    return true;
}

bool CopyTables(QSqlDatabase db, const QString& otherFile, bool toOther, const QStringList& tables,
                bool refill, const std::function<void(int)>& progress, QString* error) {
    const bool attach = !otherFile.isEmpty();
    if (attach) {
        QSqlQuery a(db);
        a.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(kOther));
        a.addBindValue(otherFile);
        if (!a.exec()) return Fail(error, a.lastError().text());
    }
    const QString destSchema = attach && toOther ? kOther : QStringLiteral("main");
    const QString srcSchema = attach && !toOther ? kOther : QStringLiteral("main");
    bool ok = true;
    QString why;
    {
        Transaction t(db);
        ok = t.isActive();
        if (!ok) why = t.error();
        // The fields of a table in one schema of the connection.
        auto fieldsOf = [&db](const QString& schema, const QString& table) {
            QStringList out;
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, QuoteId(table))))
                while (q.next())
                    out << q.value(1).toString();
            return out;
        };
        for (int i = 0; ok && i < tables.size(); ++i) {
            if (progress) progress(i);
            const QString& table = tables[i];
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("DELETE FROM %1.%2").arg(destSchema, QuoteId(table)))) {
                ok = false;
                why = table + QStringLiteral(": ") + q.lastError().text();
                break;
            }
            if (!refill) continue;
            const QStringList srcFields = fieldsOf(srcSchema, table);
            QStringList common;
            for (const QString& f : fieldsOf(destSchema, table))
                if (srcFields.contains(f, Qt::CaseInsensitive)) common << QuoteId(f);
            if (common.isEmpty()) {
                ok = false;
                why = table + QStringLiteral(": no fields");
                break;
            }
            const QString list = common.join(u',');
            if (!q.exec(QStringLiteral("INSERT INTO %1.%2 (%3) SELECT %3 FROM %4.%2 ORDER BY rowid")
                            .arg(destSchema, QuoteId(table), list, srcSchema))) {
                ok = false;
                why = table + QStringLiteral(": ") + q.lastError().text();
            }
        }
        if (ok) ok = t.commit(&why);
    }
    if (attach) {
        QSqlQuery d(db);
        d.exec(QStringLiteral("DETACH DATABASE %1").arg(kOther));
    }
    return ok || Fail(error, why);
}

bool VerifyCopy(const QString& original, const QString& copy, QString* error) {
    ReadOnlyDb a(original);
    if (!a.isOpen()) return Fail(error, a.error());
    return VerifyCopyOf(a.db(), copy, error);
}

bool VerifyCopyOf(QSqlDatabase original, const QString& copy, QString* error) {
    if (!HasSqliteHeader(copy)) return Fail(error, copy + QStringLiteral(": not an SQLite file"));
    QList<std::pair<QString, qint64>> want, have;
    if (!TableCounts(original, &want, error)) return false;
    ReadOnlyDb b(copy);
    if (!b.isOpen()) return Fail(error, b.error());
    QSqlQuery q(b.db());
    if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next())
        return Fail(error, q.lastError().text());
    if (q.value(0).toString() != QLatin1String("ok"))
        return Fail(error, QStringLiteral("integrity check: ") + q.value(0).toString());
    q.finish();
    if (!TableCounts(b.db(), &have, error)) return false;
    if (want != have) {
        QStringList diff;
        for (const auto& [t, n] : want)
            if (!have.contains(std::pair<QString, qint64>(t, n)))
                diff << QStringLiteral("%1 (%2)").arg(t).arg(n);
        return Fail(error, QStringLiteral("the copy differs: ") + diff.join(QStringLiteral(", ")));
    }
    return true;
}

bool CompactInto(QSqlDatabase db, const QString& target, QString* error) {
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return Fail(error, QStringLiteral("cannot remove ") + target);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(target);
    QString why;
    bool ok = q.exec();
    if (!ok) why = q.lastError().text();
    q.finish();
    if (ok) ok = VerifyCopyOf(db, target, &why);
    if (!ok) {
        QFile::remove(target);
        return Fail(error, why);
    }
    return true;
}

namespace {

// Copies the file open on `in` (a read-locked connection's own open file)
// into the new file `dest`, forced to disk. 0 when the copy is whole, else
// the error number of the step that failed: *reading says whether it was
// reading the source. A copy that fails is removed again. The source is read
// through the connection's file, never a descriptor of our own: closing one
// would end the read lock the copy is made under.
int CopyBytes(sqlite3_file* in, const QString& dest, bool* reading) {
    *reading = true;
    sqlite3_int64 size = 0;
    auto readError = [in] {
        int err = 0;
        in->pMethods->xFileControl(in, SQLITE_FCNTL_LAST_ERRNO, &err);
        return err ? err : EIO;
    };
    if (in->pMethods->xFileSize(in, &size) != SQLITE_OK) return readError();
    *reading = false;
    const QByteArray name = QFile::encodeName(dest);
    const int out = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) return errno;
    int err = 0;
    QByteArray block(256 * 1024, Qt::Uninitialized);
    for (sqlite3_int64 at = 0; at < size && !err;) {
        const int n = int(std::min<sqlite3_int64>(block.size(), size - at));
        if (in->pMethods->xRead(in, block.data(), n, at) != SQLITE_OK) {
            err = readError();
            *reading = true;
            break;
        }
        for (ssize_t done = 0; done < n && !err;) {
            const ssize_t w = ::write(out, block.constData() + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0)
                err = errno;
            else
                done += w;
        }
        at += n;
    }
    // A disk that fills up may say so only when the file is forced to disk
    // or closed.
    if (!err && ::fsync(out) != 0 && errno != EINVAL) err = errno;
    if (::close(out) != 0 && !err) err = errno;
    if (err) ::unlink(name.constData());
    return err;
}

// Copies a data file byte for byte into `dest` (replaced) while the file is
// read-locked. A failure returns its error number (-1: the data file could
// not be locked or read; *error says why) for the caller to word.
int CopyUnderReadLock(const QString& source, const QString& dest, QString* error) {
    ReadLock lock(source);
    if (!lock.held()) {
        Fail(error, lock.error());
        return -1;
    }
    QFile::remove(dest);
    bool reading = false;
    const int err = CopyBytes(lock.file(), dest, &reading);
    if (err && reading) {
        Fail(error, Say("לא ניתן לקרוא את הקובץ ", "The file cannot be read: ") + PathText(source) +
                        QStringLiteral(" (%1)").arg(
                            LtrIsolate(QString::fromLocal8Bit(std::strerror(err)))));
        return -1;
    }
    return err;
}

// Why a copy could not be written, in parentheses, told from its error number.
QString Because(int err) {
    return QStringLiteral(" (%1)").arg(WriteErrorText(err, GetLang(-1) == 1));
}

void RemoveWith(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Another station's swap holds the lock at most this long.
constexpr int kLockWaitMs = 10000;

bool TakeLock(DataFileLock& lock, QString* error) {
    if (lock.lock(kLockWaitMs)) return true;
    return Fail(error, lock.heldElsewhere()
                           ? Say("תחנה אחרת מחליפה כעת את קובץ הנתונים", "another station is "
                                                                         "replacing the data file")
                           : lock.error());
}

} // namespace

bool CopyDataFile(const QString& dataFile, const QString& target, QString* error, int* writeError) {
    if (writeError) *writeError = 0;
    // The work file beside the target may be one that start-up clears as a
    // leftover (a dated name in the program folder): the data file's lock,
    // which start-up takes before it clears anything, is held till it goes.
    DataFileLock lock(dataFile);
    if (!TakeLock(lock, error)) return false;
    const QString temp = target + QStringLiteral(".part");
    if (const int err = CopyUnderReadLock(dataFile, temp, error)) {
        if (err < 0) return false;
        if (writeError) *writeError = err;
        return Fail(error, Say("לא ניתן לכתוב את הקובץ ", "The file cannot be written: ") +
                               PathText(target) + Because(err));
    }
    SwapStep("copy written");
    std::error_code ec;
    std::filesystem::rename(FsPath(temp), FsPath(target), ec);
    if (ec) {
        QFile::remove(temp);
        if (writeError) *writeError = ec.value();
        return Fail(error, Say("לא ניתן לכתוב את הקובץ ", "The file cannot be written: ") +
                               PathText(target) + Because(ec.value()));
    }
    SyncFolder(QFileInfo(target).absolutePath());
    return true;
}

bool MoveFile(const QString& from, const QString& to, QString* error) {
    if (QFileInfo::exists(to)) return Fail(error, to + QStringLiteral(" exists"));
    std::error_code ec;
    std::filesystem::rename(FsPath(from), FsPath(to), ec);
    if (ec) return Fail(error, QString::fromStdString(ec.message()));
    return true;
}

namespace {

// The claim had: this station lets go of its own connection to the file.
void LetGo(const OwnConnection& own) {
    if (own.letGo) own.letGo();
}

// The action over (made or failed): the file as it stands now is taken up
// again while the claim still keeps every other station from opening it.
bool TakeBack(SwapCoordinator& swap, const OwnConnection& own, bool done) {
    swap.letGoOfFile();
    if (own.takeBack) own.takeBack(done);
    return done;
}

} // namespace

bool RestoreDataFile(const QString& dataFile, const QString& source, const QString& aside,
                     QString* error, const std::function<void()>& tell, const OwnConnection& own) {
    SwapCoordinator swap(dataFile);
    if (!swap.lock(error) || !swap.watch(error)) return false;
    LetGo(own);
    const QString part = WorkPartPath(dataFile);
    if (!SamePath(source, part)) {
        RemoveWith(part);
        if (const int err = CopyUnderReadLock(source, part, error)) {
            // Told by the file the user chose and the folder that lacks the
            // room or the leave to write.
            if (err > 0)
                Fail(error,
                     Say("לא ניתן לכתוב את העותק של %1 בתיקיית הנתונים %2",
                         "The copy of %1 cannot be written in the data folder %2")
                             .arg(PathText(source), PathText(QFileInfo(dataFile).absolutePath())) +
                         Because(err));
            return TakeBack(swap, own, false);
        }
    } else if (!QFileInfo::exists(part)) {
        Fail(error, part + QStringLiteral(": ") +
                        Say("הקובץ אינו קיים עוד", "the file is no longer there"));
        return TakeBack(swap, own, false);
    }
    SwapStep("copied");
    // No data file to keep: the copy simply takes the empty place.
    const bool ok = swap.hold(error) &&
                    swap.replaceBy(part, aside, QStringLiteral("restore"), error, bool(tell));
    if (!ok) {
        RemoveWith(part);
        return TakeBack(swap, own, false);
    }
    if (tell) {
        tell();
        RemoveSwapRecord(dataFile);
        SwapStep("told");
    }
    return TakeBack(swap, own, true);
}

bool CompactDataFile(const QString& dataFile, const QString& aside, QString* error,
                     const OwnConnection& own) {
    SwapCoordinator swap(dataFile);
    if (!swap.lock(error) || !swap.watch(error)) return false;
    LetGo(own);
    if (!swap.hold(error)) return TakeBack(swap, own, false);
    const QString work = WorkFilePath(dataFile);
    RemoveWith(work);
    // The copy, its check and the swap see one state of the file: the one
    // the held connection reads.
    bool ok = swap.held().isValid() || Fail(error, dataFile + QStringLiteral(": not held"));
    if (ok) ok = CompactInto(swap.held(), work, error);
    if (ok) {
        SwapStep("compacted");
        ok = swap.replaceBy(work, aside, QStringLiteral("compaction"), error);
    }
    if (!ok) RemoveWith(work);
    return TakeBack(swap, own, ok);
}

bool SetDataFileAside(const QString& dataFile, const QString& aside, QString* error,
                      const OwnConnection& own) {
    SwapCoordinator swap(dataFile);
    if (!swap.lock(error) || !swap.watch(error)) return false;
    LetGo(own);
    const bool ok = swap.hold(error) && swap.setAside(aside, error);
    return TakeBack(swap, own, ok);
}

} // namespace tovel
