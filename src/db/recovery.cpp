/*
 * Brings a data file's folder back to a state it can be opened in after a replacement of the file
 * was cut short, judging by which files stand there. RecoverDataFile takes the file's lock where
 * it can and branches on whether the data file exists: if it does, leftovers are only deleted; if
 * not, a set-aside marker, a new file that was ready and a recent dated file are tried in that
 * order. Clearing follows once a missing file is back, since it deletes the very work files the
 * recovery draws on.
 */
#include "db/recovery.h"

#include "common/global.h"
#include "db/backup.h"
#include "db/dbdef.h"
#include "db/fileswap.h"
#include "platform/ltr.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <sys/stat.h>

namespace tovel {
namespace {

// A value other than 1 gives the Hebrew text, so a language that could not be read, which
// FileLanguage returns as 0, falls back to it.
QString Say(int language, const char* hebrew, const char* english) {
    return QString::fromUtf8(language == 1 ? english : hebrew);
}

// True when both names lead to one file (two names of it, or the same name).
bool SameFile(const QString& a, const QString& b) {
    // Device and inode together identify a file, so two hard links compare equal while a copy with
    // the same bytes does not. A name that stat cannot read makes the answer false, and
    // ClearLeftovers then keeps the dated file.
    struct stat sa, sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The set-aside files of one kind ("yyyymmddhhmmss" + suffix) in a folder,
// newest first.
QStringList SetAsideFiles(const QString& folder, const QString& suffix) {
    // The anchors and the escaped suffix admit exactly fourteen digits and that suffix:
    // 20240102030405.dat passes for ".dat", while 20240102030405.dat.part does not and needs a
    // call of its own.
    const QRegularExpression name(QStringLiteral("^\\d{14}") + QRegularExpression::escape(suffix) +
                                  u'$');
    QStringList out;
    // The stamp has a fixed width and runs from year to second, so reversed name order is newest
    // first; RecoverDataFile relies on that when it takes first().
    for (const QString& f : QDir(folder).entryList(QDir::Files, QDir::Name | QDir::Reversed))
        if (name.match(f).hasMatch()) out << QDir(folder).filePath(f);
    return out;
}

// Reads the first fourteen characters, so 20240102030405.dat gives 2 January 2024, 03:04:05.
// Digits that are no real time, such as month 13, give an invalid QDateTime, which the caller
// tests before comparing.
QDateTime NamedTime(const QString& path) {
    return QDateTime::fromString(QFileInfo(path).fileName().left(14),
                                 QStringLiteral("yyyyMMddHHmmss"));
}

// Removes what a swap of `file` left beside it: its work files and a second
// name of it made for a swap that never came.
void ClearLeftovers(const QString& file, const QString& suffix, QStringList* removed) {
    const QString folder = QFileInfo(file).absolutePath();
    QStringList work = {WorkPartPath(file), SourceCopyPath(file),
                        file + QStringLiteral(".converting"),
                        // the lock file of earlier versions, kept for good by a kill
                        file + QStringLiteral(".converting.lock")};
    if (suffix == QLatin1String(".dat")) work << WorkFilePath(file);
    // Walks a copy, since the body appends to `work` itself. A name P adds P-journal, P.converting
    // and P.converting-journal; a name ending in .converting or .lock adds only its journal.
    for (const QString& w : QStringList(work)) {
        work << w + QStringLiteral("-journal");
        if (!w.endsWith(QLatin1String(".lock")) && !w.endsWith(QLatin1String(".converting")))
            work << w + QStringLiteral(".converting") << w + QStringLiteral(".converting-journal");
    }
    // Only a name that existed and was really deleted enters `removed`, because the outcome and
    // InterruptedAction both go by that list.
    for (const QString& w : work)
        if (QFileInfo::exists(w) && QFile::remove(w)) *removed << w;
    // A dated name that is a second hard link to `file` can go, as the contents stay under `file`.
    // A dated file with an inode of its own is kept.
    for (const QString& a : SetAsideFiles(folder, suffix))
        if (SameFile(a, file) && QFile::remove(a)) *removed << a;
    for (const QString& a : SetAsideFiles(folder, suffix + QStringLiteral(".part")))
        if (QFile::remove(a)) *removed << a;
}

// Which action a leftover belongs to, for the message.
enum class Action { None, Restore, Compaction, SetAside };

// Works back from the removed names to the action that made them. The marker settles it at once,
// and a restore's file outranks a compaction's whichever comes first in the list. Prefixes are
// compared, so journals and .converting copies count with their base file.
Action InterruptedAction(const QString& dataFile, const QStringList& removed) {
    Action found = Action::None;
    for (const QString& r : removed) {
        if (r == SetAsideMarkerPath(dataFile)) return Action::SetAside;
        if (r.startsWith(WorkPartPath(dataFile)) || r.startsWith(SourceCopyPath(dataFile)))
            found = Action::Restore;
        else if (r.startsWith(WorkFilePath(dataFile)) && found == Action::None)
            found = Action::Compaction;
    }
    return found;
}

QString ActionName(int lang, Action a) {
    switch (a) {
    case Action::Restore:
        return Say(lang, "שחזור קובץ הנתונים", "restore of the data file");
    case Action::Compaction:
        return Say(lang, "דחיסת קובץ הנתונים", "compaction of the data file");
    case Action::SetAside:
        return Say(lang, "מחיקת קובץ הנתונים", "deletion of the data file");
    default:
        return QString();
    }
}

} // namespace

int FileLanguage(const QString& dataFile) {
    QFile f(dataFile);
    // These sixteen bytes, the closing zero included, open every SQLite 3 file. A missing, short
    // or foreign file gives 0 here, before a connection is made.
    if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16)) return 0;
    f.close();
    // Each call needs a connection name of its own, since addDatabase replaces a connection that
    // already bears the name.
    static QAtomicInt counter;
    const QString name =
        QStringLiteral("tovel_file_language_%1").arg(counter.fetchAndAddRelaxed(1));
    int language = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dataFile);
        // Read-only keeps SQLite from creating the file, and another connection's lock is waited
        // for up to 2 seconds. A failed open or query leaves the language at 0.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT Language FROM TBcontrol WHERE record = 1")) &&
                q.next())
                language = ValNoNull(q.value(0)) == 1 ? 1 : 0;
        }
        db.close();
    }
    // The block above has ended, so `db` and `q` are destroyed; Qt warns that a connection removed
    // earlier is still in use.
    QSqlDatabase::removeDatabase(name);
    return language;
}

RecoveryReport RecoverDataFile(const QString& dataFile, const QDateTime& now, int language,
                               int waitMs) {
    RecoveryReport r;
    const QString folder = QFileInfo(dataFile).absolutePath();
    const QString picFile = QDir(folder).filePath(QStringLiteral("Tovel.pic"));
    const bool present = QFileInfo::exists(dataFile);
    // Called only where a message is built, after any file was put in place: with -1 it reads the
    // setting from the file as it then stands.
    auto lang = [&](const QString& file) { return language >= 0 ? language : FileLanguage(file); };

    // A folder where no lock file can be made (read-only) is looked at all
    // the same: nothing in it can be changed by a swap either.
    DataFileLock lock(dataFile);
    if (!lock.lock(waitMs) && lock.heldElsewhere()) {
        r.outcome = RecoveryReport::Outcome::Busy;
        // With the file in its place the other station's swap is its own
        // affair; without it no new file may be made meanwhile.
        if (!present)
            r.message = Say(language < 0 ? 0 : language,
                            "קובץ הנתונים מוחלף כעת בתחנה אחרת. הפעל את התוכנה שוב בעוד רגע:\n%1",
                            "The data file is being replaced by another station right now. "
                            "Start the program again in a moment:\n%1")
                            .arg(PathText(dataFile));
        return r;
    }

    const QString marker = SetAsideMarkerPath(dataFile);
    if (present) {
        if (QFileInfo::exists(marker) && QFile::remove(marker)) r.removed << marker;
        ClearLeftovers(dataFile, QStringLiteral(".dat"), &r.removed);
        ClearLeftovers(picFile, QStringLiteral(".pic"), &r.removed);
        if (r.removed.isEmpty()) return r;
        r.outcome = RecoveryReport::Outcome::Cleared;
        const Action a = InterruptedAction(dataFile, r.removed);
        // Leftovers that point to no action are still reported as Cleared, but with an empty
        // message.
        if (a != Action::None) {
            const int l = lang(dataFile);
            r.message = Say(l,
                            "הפעולה \"%1\" נעצרה לפני שהסתיימה. קובץ הנתונים נשאר כפי שהיה "
                            "לפניה, ומה שהשאירה אחריה נמחק:\n%2",
                            "The %1 was stopped before it ended. The data file is as it was "
                            "before it, and what it left behind was removed:\n%2")
                            .arg(ActionName(l, a), PathText(dataFile));
        }
        return r;
    }

    // The data file is missing.
    if (QFileInfo::exists(marker)) {
        QFile m(marker);
        QString asideName;
        // The marker's text is the name the file was set aside under. A marker that is empty or
        // unreadable still counts as a deliberate deletion, told without a name.
        if (m.open(QIODevice::ReadOnly)) asideName = QString::fromUtf8(m.readAll()).trimmed();
        m.close();
        QFile::remove(marker);
        r.removed << marker;
        r.outcome = RecoveryReport::Outcome::SetAside;
        r.kept = asideName.isEmpty() ? QString() : QDir(folder).filePath(asideName);
        const int l = lang(r.kept);
        r.message = r.kept.isEmpty()
                        ? Say(l, "קובץ הנתונים נמחק לבקשתך. נוצר קובץ נתונים חדש וריק:\n%1",
                              "The data file was deleted at your request. A new, empty data "
                              "file is made:\n%1")
                              .arg(PathText(dataFile))
                        : Say(l,
                              "קובץ הנתונים נמחק לבקשתך, ונשמר בשם:\n%1\nנוצר קובץ נתונים "
                              "חדש וריק:\n%2",
                              "The data file was deleted at your request, and is kept as:\n%1\n"
                              "A new, empty data file is made:\n%2")
                              .arg(PathText(r.kept), PathText(dataFile));
        return r;
    }
    const QStringList asides = SetAsideFiles(folder, QStringLiteral(".dat"));
    const QString newest = asides.isEmpty() ? QString() : asides.first();
    QString why;
    const QString part = WorkPartPath(dataFile);
    const QString work = WorkFilePath(dataFile);
    Action finished = Action::None;
    // PutInPlace runs only for a file that passed IsWholeDataFile, and the compaction's file is
    // tried only when the restore's was not put in place. The compaction's file must also pass
    // VerifyCopy against the newest dated file, if there is one.
    if (QFileInfo::exists(part) && IsWholeDataFile(part) && PutInPlace(part, dataFile, &why)) {
        finished = Action::Restore;
    } else if (QFileInfo::exists(work) && IsWholeDataFile(work) &&
               (newest.isEmpty() || VerifyCopy(newest, work)) && PutInPlace(work, dataFile, &why)) {
        finished = Action::Compaction;
    }
    if (finished != Action::None) {
        r.outcome = RecoveryReport::Outcome::Finished;
        r.kept = newest;
        const int l = lang(dataFile);
        r.message = Say(l,
                        "הפעולה \"%1\" נעצרה לפני שהסתיימה, ועכשיו הושלמה. קובץ הנתונים "
                        "החדש:\n%2",
                        "The %1 was stopped before it ended and has now been finished. The new "
                        "data file:\n%2")
                        .arg(ActionName(l, finished), PathText(dataFile));
        if (!newest.isEmpty())
            r.message += u'\n' + Say(l, "קובץ הנתונים הקודם נשמר בשם:\n%1",
                                     "The previous data file is kept as:\n%1")
                                     .arg(PathText(newest));
    } else if (!newest.isEmpty() && NamedTime(newest).isValid() &&
               NamedTime(newest) <= now.addSecs(60) && NamedTime(newest).secsTo(now) <= 3600 &&
               IsWholeDataFile(newest) && PutInPlace(newest, dataFile, &why)) {
        // The name's time must lie between 3600 seconds before `now` and 60 seconds after it. At
        // 12:00:00 a file named for 11:00:00 still passes and one for 10:59:59 does not; 12:01:00
        // passes, 12:01:01 does not.
        r.outcome = RecoveryReport::Outcome::RolledBack;
        r.kept = newest;
        const int l = lang(dataFile);
        r.message = Say(l,
                        "קובץ הנתונים היה חסר: פעולה על הקובץ נעצרה לפני שהסתיימה. קובץ "
                        "הנתונים שהועבר הצידה בשעה %1 (בשם %2) הוחזר למקומו:\n%3",
                        "The data file was missing: an action on it was stopped before it "
                        "ended. The data file set aside at %1 (as %2) has been put back in its "
                        "place:\n%3")
                        .arg(LtrIsolate(NamedTime(newest).toString(QStringLiteral("HH:mm"))),
                             PathText(QFileInfo(newest).fileName()), PathText(dataFile));
    } else {
        // Returns before the clearing below, so a work file that failed its checks stays in the
        // folder.
        return r;
    }
    // SameFile needs the data file back under its name to recognise a dated name that leads to the
    // same file.
    ClearLeftovers(dataFile, QStringLiteral(".dat"), &r.removed);
    return r;
}

} // namespace tovel
