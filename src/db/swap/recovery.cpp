#include "db/swap/swap.h"

#include "common/global.h"
#include "db/backup.h"
#include "db/cleanclose.h"
#include "db/dbdef.h"
#include "db/filelayer.h"
#include "platform/ltr.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <sys/stat.h>

namespace tovel {
namespace {

QString Say(int language, const char* hebrew, const char* english) {
    return QString::fromUtf8(language == 1 ? english : hebrew);
}

// True when both names lead to one file (two names of it, or the same name).
bool SameFile(const QString& a, const QString& b) {
    struct stat sa, sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The set-aside files of one kind ("yyyymmddhhmmss" + suffix) in a folder,
// newest first.
QStringList SetAsideFiles(const QString& folder, const QString& suffix) {
    const QRegularExpression name(QStringLiteral("^\\d{14}") + QRegularExpression::escape(suffix) +
                                  u'$');
    QStringList out;
    for (const QString& f : QDir(folder).entryList(QDir::Files, QDir::Name | QDir::Reversed))
        if (name.match(f).hasMatch()) out << QDir(folder).filePath(f);
    return out;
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
    for (const QString& w : QStringList(work)) {
        work << w + QStringLiteral("-journal");
        if (!w.endsWith(QLatin1String(".lock")) && !w.endsWith(QLatin1String(".converting")))
            work << w + QStringLiteral(".converting") << w + QStringLiteral(".converting-journal");
    }
    for (const QString& w : work)
        if (QFileInfo::exists(w) && QFile::remove(w)) *removed << w;
    for (const QString& a : SetAsideFiles(folder, suffix))
        if (SameFile(a, file) && QFile::remove(a)) *removed << a;
    for (const QString& a : SetAsideFiles(folder, suffix + QStringLiteral(".part")))
        if (QFile::remove(a)) *removed << a;
}

// Which action a leftover belongs to, for the message.
enum class Action { None, Restore, Compaction, SetAside, Conversion };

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
    case Action::Conversion:
        return Say(lang, "המרת קובץ הנתונים", "conversion of the data file");
    default:
        return QString();
    }
}

} // namespace

int FileLanguage(const QString& dataFile) {
    if (!HasSqliteHeader(dataFile)) return 0;
    static QAtomicInt counter;
    const QString name =
        QStringLiteral("tovel_file_language_%1").arg(counter.fetchAndAddRelaxed(1));
    int language = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        if (LocksRefusedOn(dataFile)) {
            // The share refuses the file's locks: one value of one row is
            // read without them (the language of a message that says so).
            db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(dataFile).absoluteFilePath())
                                   .toString(QUrl::FullyEncoded) +
                               QStringLiteral("?nolock=1"));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        } else {
            db.setDatabaseName(dataFile);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"));
        }
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT Language FROM TBcontrol WHERE record = 1")) &&
                q.next())
                language = ValNoNull(q.value(0)) == 1 ? 1 : 0;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return language;
}

namespace {

Action RecordedAction(const SwapRecord& record) {
    if (record.action == QLatin1String("restore")) return Action::Restore;
    if (record.action == QLatin1String("compaction")) return Action::Compaction;
    if (record.action == QLatin1String("conversion")) return Action::Conversion;
    return Action::None;
}

// Settles a swap of `file` that its record names, under the file's lock:
// the new file stood under its name or is put there (finished), or the
// kept file is put back (rolled back), or the swap never got to move
// anything (as it was). False when nothing of it can be used.
enum class Settled { Unused, AsItWas, Finished, RolledBack };
Settled SettleRecordedSwap(const QString& file, const SwapRecord& record, bool whole,
                           QStringList* removed) {
    const QDir folder(QFileInfo(file).absolutePath());
    const QString newFile = folder.filePath(record.newFile);
    const QString aside = record.aside.isEmpty() ? QString() : folder.filePath(record.aside);
    auto usable = [whole](const QString& f) {
        return QFileInfo::exists(f) && (!whole || IsWholeDataFile(f));
    };
    Settled settled = Settled::Unused;
    QString why;
    // The new file takes the old one's mode and group from its kept name.
    auto putNew = [&] {
        if (!aside.isEmpty()) KeepModeOf(aside, newFile);
        return PutInPlace(newFile, file, &why);
    };
    if (QFileInfo::exists(file)) {
        // The new file still under its work name, or the kept name still a
        // second name of the file in place: the rename never came, the file
        // in place is the old one and its second name goes.
        const bool secondName = !aside.isEmpty() && SameFile(aside, file);
        if (QFileInfo::exists(newFile) || secondName) {
            settled = Settled::AsItWas;
            if (secondName && QFile::remove(aside)) *removed << aside;
        } else {
            settled = Settled::Finished;
        }
    } else if (usable(newFile) && putNew()) {
        settled = Settled::Finished;
    } else if (!aside.isEmpty() && usable(aside) && PutInPlace(aside, file, &why)) {
        settled = Settled::RolledBack;
    }
    if (settled != Settled::Unused) {
        RemoveSwapRecord(file);
        *removed << SwapRecordPath(file);
    }
    return settled;
}

} // namespace

QStringList DatedCopies(const QString& folder, const QString& suffix) {
    return SetAsideFiles(folder, suffix);
}

RecoveryReport RecoverDataFile(const QString& dataFile, int language, int waitMs) {
    RecoveryReport r;
    const QString folder = QFileInfo(dataFile).absolutePath();
    const QString picFile = QDir(folder).filePath(QStringLiteral("Tovel.pic"));
    auto lang = [&](const QString& file) { return language >= 0 ? language : FileLanguage(file); };

    // The lock first: what the folder holds is looked at only once no other
    // station's swap can change it. A folder where no lock file can be made
    // (read-only) is looked at all the same: nothing in it can be changed by
    // a swap either.
    DataFileLock lock(dataFile);
    if (!lock.lock(waitMs) && lock.heldElsewhere()) {
        r.outcome = RecoveryReport::Outcome::Busy;
        // With the file in its place the other station's swap is its own
        // affair; without it no new file may be made meanwhile.
        if (!QFileInfo::exists(dataFile))
            r.message = Say(language < 0 ? 0 : language,
                            "קובץ הנתונים מוחלף כעת בתחנה אחרת. הפעל את התוכנה שוב בעוד רגע:\n%1",
                            "The data file is being replaced by another station right now. "
                            "Start the program again in a moment:\n%1")
                            .arg(PathText(dataFile));
        return r;
    }

    // A record or marker that does not name the program's own files is
    // never acted on: it is moved out of the way, and the user told.
    QStringList damaged;
    auto setDamagedAside = [&](const QString& path) {
        const QString named = SetDamagedAside(path);
        damaged << (named.isEmpty() ? path : named);
    };
    // Cut short before it was whole: the swap never began.
    auto readRecord = [&](const QString& file, SwapRecord* record) {
        switch (ReadSwapRecord(file, record)) {
        case RecordState::Whole:
            return true;
        case RecordState::CutShort:
            RemoveSwapRecord(file);
            r.removed << SwapRecordPath(file);
            return false;
        case RecordState::Damaged:
            setDamagedAside(SwapRecordPath(file));
            return false;
        case RecordState::None:
            return false;
        }
        return false;
    };
    // The pictures file: only what a recorded swap of it left is settled.
    SwapRecord picRecord;
    if (readRecord(picFile, &picRecord)) SettleRecordedSwap(picFile, picRecord, false, &r.removed);

    const QString marker = SetAsideMarkerPath(dataFile);
    bool damagedMarker = false;
    QString markedIdentity;
    const QString markedName = ReadSetAsideMarker(dataFile, &damagedMarker, &markedIdentity);
    if (damagedMarker) setDamagedAside(marker);
    // The file the marker names is the data file it set aside only when it
    // has the identity the marker holds: a dated copy of another origin
    // under that name was never set aside by it.
    const QString markedAside =
        markedName.isEmpty() ? QString() : QDir(folder).filePath(markedName);
    const bool markedMoved = !markedAside.isEmpty() && !markedIdentity.isEmpty() &&
                             FileIdentity(markedAside) == markedIdentity;
    SwapRecord record;
    const bool recorded = readRecord(dataFile, &record);
    // Said after whatever else start-up has to say.
    auto tellDamaged = [&](RecoveryReport& report) -> RecoveryReport& {
        if (damaged.isEmpty()) return report;
        const int l = lang(dataFile);
        QStringList named;
        for (const QString& d : damaged)
            named << PathText(d);
        const QString text =
            Say(l,
                "ליד קובץ הנתונים נמצאה רשומה פגומה של פעולה על הקובץ: היא אינה נותנת את "
                "שמות הקבצים של התוכנה, ולכן לא נעשה בה שימוש, ודבר לא נמחק ולא הועבר על פיה. "
                "היא נשמרה בשם:\n%1",
                "A damaged record of an action on the data file was found beside it: it does "
                "not give the program's own file names, so it was not used, and nothing was "
                "deleted or moved on its word. It is kept as:\n%1")
                .arg(named.join(u'\n'));
        report.message = report.message.isEmpty() ? text : report.message + u'\n' + text;
        return report;
    };
    const Action recordedAction = recorded ? RecordedAction(record) : Action::None;
    const Settled settled =
        recorded ? SettleRecordedSwap(dataFile, record, true, &r.removed) : Settled::Unused;
    const bool present = QFileInfo::exists(dataFile);

    if (settled == Settled::Finished || settled == Settled::RolledBack) {
        ClearLeftovers(dataFile, QStringLiteral(".dat"), &r.removed);
        ClearLeftovers(picFile, QStringLiteral(".pic"), &r.removed);
        const QDir dir(folder);
        r.kept = record.aside.isEmpty() ? QString() : dir.filePath(record.aside);
        const int l = lang(dataFile);
        if (settled == Settled::Finished) {
            r.outcome = RecoveryReport::Outcome::Finished;
            r.message = Say(l,
                            "הפעולה \"%1\" נעצרה לפני שהסתיימה, ועכשיו הושלמה. קובץ הנתונים "
                            "החדש:\n%2",
                            "The %1 was stopped before it ended and has now been finished. The "
                            "new data file:\n%2")
                            .arg(ActionName(l, recordedAction), PathText(dataFile));
            if (!r.kept.isEmpty() && QFileInfo::exists(r.kept))
                r.message += u'\n' + Say(l, "קובץ הנתונים הקודם נשמר בשם:\n%1",
                                         "The previous data file is kept as:\n%1")
                                         .arg(PathText(r.kept));
        } else {
            r.outcome = RecoveryReport::Outcome::RolledBack;
            r.message = Say(l,
                            "הפעולה \"%1\" נעצרה לפני שהסתיימה. קובץ הנתונים הקודם, שנשמר בשם "
                            "%2, הוחזר למקומו:\n%3",
                            "The %1 was stopped before it ended. The previous data file, kept "
                            "as %2, has been put back in its place:\n%3")
                            .arg(ActionName(l, recordedAction),
                                 PathText(QFileInfo(r.kept).fileName()), PathText(dataFile));
        }
        return tellDamaged(r);
    }

    if (present) {
        const bool marked = QFileInfo::exists(marker);
        const QString aside = markedAside;
        if (marked && markedMoved && !SameFile(aside, dataFile)) {
            // The set-aside was made and the new file stands: the user was
            // not yet told, and start-up removes the marker once he is.
            r.outcome = RecoveryReport::Outcome::SetAside;
            r.kept = aside;
            const int l = lang(aside);
            r.message = Say(l,
                            "קובץ הנתונים נמחק לבקשתך, ונשמר בשם:\n%1\nנוצר קובץ נתונים "
                            "חדש וריק:\n%2",
                            "The data file was deleted at your request, and is kept as:\n%1\n"
                            "A new, empty data file is made:\n%2")
                            .arg(PathText(aside), PathText(dataFile));
            return tellDamaged(r);
        }
        if (marked && QFile::remove(marker)) r.removed << marker;
        ClearLeftovers(dataFile, QStringLiteral(".dat"), &r.removed);
        ClearLeftovers(picFile, QStringLiteral(".pic"), &r.removed);
        if (r.removed.isEmpty()) return tellDamaged(r);
        r.outcome = RecoveryReport::Outcome::Cleared;
        const Action a = recordedAction != Action::None ? recordedAction
                                                        : InterruptedAction(dataFile, r.removed);
        if (a != Action::None) {
            const int l = lang(dataFile);
            r.message = Say(l,
                            "הפעולה \"%1\" נעצרה לפני שהסתיימה. קובץ הנתונים נשאר כפי שהיה "
                            "לפניה, ומה שהשאירה אחריה נמחק:\n%2",
                            "The %1 was stopped before it ended. The data file is as it was "
                            "before it, and what it left behind was removed:\n%2")
                            .arg(ActionName(l, a), PathText(dataFile));
        }
        return tellDamaged(r);
    }

    // The data file is missing.
    if (QFileInfo::exists(marker) && markedMoved) {
        // A deliberate set-aside: the marker stays until the new file stands
        // (start-up removes it), so that a kill before then comes back here.
        r.outcome = RecoveryReport::Outcome::SetAside;
        r.kept = markedAside;
        ClearLeftovers(dataFile, QStringLiteral(".dat"), &r.removed);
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
        return tellDamaged(r);
    }
    // Missing, and no swap recorded (a marker whose file is not the one it
    // set aside records none): nothing is put in its place here; the user
    // is told and chooses (start-up asks).
    if (QFileInfo::exists(marker) && QFile::remove(marker)) r.removed << marker;
    ClearLeftovers(dataFile, QStringLiteral(".dat"), &r.removed);
    r.copies = DatedCopies(folder);
    r.outcome = RecoveryReport::Outcome::Missing;
    return tellDamaged(r);
}

} // namespace tovel
