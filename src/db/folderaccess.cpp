/*
 * Turns a failure to write, lock or read the data files into words for the user, in Hebrew or
 * English. It works from two sources: looks at the disk (a probe file made in the folder, an
 * access check on each file) and the wording of SQLite's and Qt's error messages. The texts for a
 * failed statement form a chain, in which the saving text calls the outcome text, which asks the
 * failure text, which asks the write text first. An empty answer from an inner one means the error
 * is not of its kind, and the outer one goes on to its next case.
 */
#include "db/folderaccess.h"

#include "db/filelayer.h"
#include "db/stationwait.h"
#include "platform/ltr.h"
#include "platform/writeproblem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tovel {
namespace {

// Language 1 gives English and every other number Hebrew. Callers fill the %1, %2 places after the
// choice, so both wordings of a pair must carry the same places.
QString Say(int language, const char* hebrew, const char* english) {
    return QString::fromUtf8(language == 1 ? english : hebrew);
}

// The reason for an error number, in the program's words (of a folder, or
// of a file: the Hebrew words differ).
QString Reason(int language, int err, bool folder) {
    // The answers are put after "because" in a longer sentence that adds its own full stop, so
    // they start in lower case and end without one.
    switch (err) {
    case EACCES:
    case EPERM:
        return Say(language, folder ? "אין לך הרשאה לכתוב בה" : "אין לך הרשאה לכתוב בו",
                   "you have no permission to write to it");
    case EROFS:
        return Say(language,
                   folder ? "היא נמצאת על כונן או שיתוף לקריאה בלבד"
                          : "הוא נמצא על כונן או שיתוף לקריאה בלבד",
                   "it is on a read-only drive or share");
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return Say(language, "אין בכונן מקום פנוי", "there is no room left on the drive");
    default:
        // strerror answers in the encoding of the system's locale, hence fromLocal8Bit rather than
        // fromUtf8.
        return Say(language, "מערכת ההפעלה השיבה: %1", "the system answered: %1")
            .arg(LtrIsolate(QString::fromLocal8Bit(std::strerror(err))));
    }
}

// 0 when a file can be made (and removed again) in the folder, else errno.
int FolderWriteError(const QString& folder) {
    // The process number keeps two copies of the program on one computer from using the same probe
    // name. Stations on different computers can still share a number.
    const QString probe = QDir(folder).filePath(
        QStringLiteral(".tovel-write-%1").arg(QCoreApplication::applicationPid()));
    const QByteArray name = QFile::encodeName(probe);
    // Making a real file also meets a refusal that permission bits do not show, such as a
    // read-only mount. O_EXCL ensures that the file unlinked below is one this call made.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // EEXIST means the probe name is already taken, by a leftover or by another station with the
    // same process number. The folder then counts as writable, and that file is left alone.
    if (fd < 0) return errno == EEXIST ? 0 : errno;
    ::close(fd);
    ::unlink(name.constData());
    return 0;
}

// 0 when an existing file may be written, else errno. Asked of the system
// without opening the file: the data files may be open through SQLite here,
// and closing a descriptor of a file ends every lock the process holds on
// it.
int FileWriteError(const QString& file) {
    // A missing file is no failure here: whether it could be made is a question about the folder,
    // which callers ask first.
    if (!QFileInfo::exists(file)) return 0;
    // AT_EACCESS asks for the effective user, the one a real open would be judged by; without it
    // the real user is asked about.
    if (::faccessat(AT_FDCWD, QFile::encodeName(file).constData(), W_OK, AT_EACCESS) != 0)
        return errno;
    return 0;
}

// Closes the texts about a refusal, where permission or another folder helps. A full disk gets
// other advice, since neither would make room.
const char* const kCannotWorkHe =
    "התוכנה שומרת שם את הנתונים, ולכן אינה יכולה לעבוד כך. בקש הרשאת כתיבה ממנהל המחשב, "
    "או העבר את התוכנה לתיקייה שניתן לכתוב בה.";
const char* const kCannotWorkEn =
    "The program keeps its data there, so it cannot work this way. Ask the computer's "
    "administrator for leave to write there, or move the program to a folder that can be "
    "written.";

const char* const kUnchangedHe = "השינוי שלא ניתן היה לכתוב לא נעשה, וקובץ הנתונים נשאר כפי שהיה.";
const char* const kUnchangedEn =
    "The change that could not be written was not made: the data file is as it was.";

} // namespace

// Empty when the folder and both files can be written. The order is the folder, then room on the
// drive, then each file, and the first obstacle found is the one told. All values go into one arg
// call, so a "%2" inside a folder's name is not taken for a place to fill.
QString UnwritableFolderText(const QString& dataFile, int language) {
    const QString folder = QFileInfo(dataFile).absolutePath();
    if (const int err = FolderWriteError(folder))
        return Say(language, "לא ניתן לכתוב בתיקיית הנתונים:\n%1\nכי %2. %3",
                   "The data folder cannot be written:\n%1\nbecause %2. %3")
            .arg(PathText(folder), Reason(language, err, true),
                 Say(language, kCannotWorkHe, kCannotWorkEn));
    // A full disk still takes an empty file: some kilobytes tell, refused as
    // they are written (not forced to disk: this look runs at every start).
    const int room = FolderWriteProbe(folder, false);
    // Any other result of the probe is passed over here, and the look goes on to the files.
    if (room == ENOSPC || room == EDQUOT)
        return Say(language,
                   "אין מקום פנוי בכונן של תיקיית הנתונים:\n%1\nהתוכנה שומרת שם את הנתונים, "
                   "ולכן אינה יכולה לעבוד כך. פנה מקום בכונן והפעל את התוכנה שוב.\nדבר לא "
                   "שונה: קבצי הנתונים נשארו כפי שהיו.",
                   "There is no room left on the drive of the data folder:\n%1\nThe program "
                   "keeps its data there, so it cannot work this way. Free some room on the "
                   "drive and start the program again.\nNothing was changed: the data files "
                   "are as they were.")
            .arg(PathText(folder));
    // A new folder holding neither file passes, since FileWriteError gives 0 for a missing one.
    for (const QString& file : {dataFile, QDir(folder).filePath(QStringLiteral("Tovel.pic"))})
        if (const int err = FileWriteError(file))
            return Say(language, "לא ניתן לכתוב בקובץ הנתונים:\n%1\nכי %2. %3",
                       "The data file cannot be written:\n%1\nbecause %2. %3")
                .arg(PathText(file), Reason(language, err, false),
                     Say(language, kCannotWorkHe, kCannotWorkEn));
    return QString();
}

// Knows the error by SQLite's English wording, as the text is all it is given, and then asks the
// disk for the number behind it. Empty when the wording is of no write failure.
QString DataFileWriteText(const QString& dataFile, const QString& error, int language) {
    const QString folder = QFileInfo(dataFile).absolutePath();
    int err = 0;
    QString named = dataFile;
    bool inFolder = false;
    if (error.contains(QLatin1String("database or disk is full"), Qt::CaseInsensitive)) {
        // SQLite's message settles this case, so the disk is not probed again.
        err = ENOSPC;
    } else if (error.contains(QLatin1String("readonly database"), Qt::CaseInsensitive) ||
               error.contains(QLatin1String("access permission denied"), Qt::CaseInsensitive)) {
        // Which of the two the system refuses: the folder (where the
        // journal is made) or the file.
        err = FolderWriteError(folder);
        // For example, a folder that answers EACCES sets inFolder, becomes the name shown, and the
        // file is not asked about. When the folder answers 0, the name stays the data file's and
        // the file's own number is used.
        inFolder = err != 0;
        if (inFolder) named = folder;
        if (!err) err = FileWriteError(dataFile);
        // SQLite refused the write though both looks passed. A number is still needed for the
        // reason, and the read-only wording is the nearest to what SQLite said.
        if (!err) err = EROFS;
    } else {
        return QString();
    }
    // Tests the number rather than SQLite's message, because the folder probe may itself have
    // answered ENOSPC or EDQUOT after a "readonly" message.
    const QString what = err == ENOSPC || err == EDQUOT
                             ? Say(language, "אין מקום פנוי בכונן של קובץ הנתונים:\n%1\n",
                                   "There is no room left on the drive of the data file:\n%1\n")
                                   .arg(PathText(dataFile))
                             : Say(language,
                                   inFolder ? "לא ניתן לכתוב בתיקיית הנתונים:\n%1\nכי %2.\n"
                                            : "לא ניתן לכתוב בקובץ הנתונים:\n%1\nכי %2.\n",
                                   inFolder ? "The data folder cannot be written:\n%1\nbecause "
                                              "%2.\n"
                                            : "The data file cannot be written:\n%1\nbecause "
                                              "%2.\n")
                                   .arg(PathText(named), Reason(language, err, inFolder));
    const QString todo = err == ENOSPC || err == EDQUOT
                             ? Say(language, "פנה מקום בכונן ונסה שוב.",
                                   "Free some room on the drive and try again.")
                             : Say(language, kCannotWorkHe, kCannotWorkEn);
    return what + Say(language, kUnchangedHe, kUnchangedEn) + u'\n' + todo;
}

namespace {

// The file of the connection that fails SQLite's quick check: the data
// file (main), or the pictures file attached to it. *pictures says which;
// empty when every file passes.
QString DamagedFileOf(QSqlDatabase db, bool* pictures) {
    *pictures = false;
    QStringList schemas, files;
    {
        // The block ends this query before the checks run on the same connection.
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA database_list")))
            while (q.next()) {
                // A temporary or in-memory database has no file name and so nothing to tell the
                // user about.
                if (q.value(2).toString().isEmpty()) continue;
                schemas << q.value(1).toString();
                files << q.value(2).toString();
            }
    }
    for (qsizetype i = 0; i < schemas.size(); ++i) {
        QSqlQuery q(db);
        const bool ok = q.exec(QStringLiteral("PRAGMA \"%1\".quick_check(1)").arg(schemas[i])) &&
                        q.next() && q.value(0).toString() == QLatin1String("ok");
        // SQLite lists main before attached databases, so when both files fail, main is the one
        // named.
        if (ok) continue;
        *pictures = QFileInfo(files[i]).fileName().compare(QLatin1String("Tovel.pic"),
                                                           Qt::CaseInsensitive) == 0;
        return files[i];
    }
    return QString();
}

// Covers SQLite's "database disk image is malformed" as well as a malformed schema, and a file
// whose header is not SQLite's.
bool IsDamage(const QString& error) {
    return error.contains(QLatin1String("malformed"), Qt::CaseInsensitive) ||
           error.contains(QLatin1String("file is not a database"), Qt::CaseInsensitive);
}

// The program's own waiting text must match whole, while SQLite's messages are looked for inside
// the error, since the driver adds a sentence of its own after them.
bool IsHeldElsewhere(const QString& error) {
    return error == StationBusyText() ||
           error.contains(QLatin1String("database is locked"), Qt::CaseInsensitive) ||
           error.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive);
}

} // namespace

// One refused file is enough, as a statement may need locks on both. The answer reflects the
// latest lock tried, and turns false again once a lock on that file is taken.
bool DataFilesLocksRefused(const QString& dataFile) {
    return LocksRefusedOn(dataFile) ||
           LocksRefusedOn(QFileInfo(dataFile).dir().filePath(QStringLiteral("Tovel.pic")));
}

QString LocksRefusedText(const QString& dataFile, int language) {
    return Say(language,
               "התיקייה המשותפת של קובץ הנתונים אינה מאפשרת נעילות של קבצים, ובלעדיהן אין "
               "אפשרות לעבוד בקובץ בבטחה:\n%1\nיש להגדיר את השיתוף כך שיאפשר נעילות של "
               "קבצים (נעילות של טווחי בתים): שיתוף Samba או Windows, או NFS עם נעילות. ראה "
               "\"שיתוף תיקיית נתונים אחת בין שני מחשבים\" בקובץ README.",
               "The shared folder of the data file does not allow locks on its files, and "
               "without them the file cannot be worked on safely:\n%1\nSet the share up to "
               "allow file locks (byte-range locks): a Samba or Windows share, or NFS with "
               "locking. See \"Sharing one data folder between two PCs\" in the README.")
        .arg(PathText(dataFile));
}

// Tries the kinds in turn: a refused write, a lock, damage. Empty means none of them. The
// connection is needed for its file name and, on damage, for the check that finds which file is
// hurt.
QString DataFilesFailureText(QSqlDatabase db, const QString& error, int language) {
    QString dataFile = db.databaseName();
    // The pictures file's own connection: the data file lies beside it.
    if (QFileInfo(dataFile).fileName().compare(QLatin1String("Tovel.pic"), Qt::CaseInsensitive) ==
        0)
        dataFile = QFileInfo(dataFile).dir().filePath(QStringLiteral("Tovel.dat"));
    const QString written = DataFileWriteText(dataFile, error, language);
    if (!written.isEmpty()) return written;
    if (IsHeldElsewhere(error)) {
        // Asked before the busy text, because SQLite words both cases alike and trying again in a
        // moment does not help on a share that refuses locks.
        if (DataFilesLocksRefused(dataFile))
            return LocksRefusedText(dataFile, language) + u'\n' +
                   Say(language, kUnchangedHe, kUnchangedEn);
        if (language != 1) return StationBusyText();
        return QStringLiteral("The data file is held by another station and was not freed in "
                              "time, so nothing was stored: what was stored is as it was. What "
                              "was typed stays in the window: try to save again in a moment.");
    }
    // The check below goes through whole files, so it runs only once the error itself speaks of
    // damage.
    if (!IsDamage(error)) return QString();
    bool pictures = false;
    QString damaged = DamagedFileOf(db, &pictures);
    // The check can pass although a statement met damage. The data file is then named, and
    // pictures is still false, so the name and the noun agree.
    if (damaged.isEmpty()) damaged = dataFile;
    const QString which = pictures ? Say(language, "קובץ התמונות", "The pictures file")
                                   : Say(language, "קובץ הנתונים", "The data file");
    return Say(language,
               "%1 פגום ואינו ניתן לקריאה:\n%2\nהשינוי לא נעשה, ומה שנשמר נשאר כפי שהיה. סגור "
               "את התוכנה והפעל אותה שוב: היא תציע לשמור את הקובץ הפגום בצד, כפי שהוא, ולקחת "
               "במקומו את העותק המתוארך החדש ביותר או קובץ חדש וריק.",
               "%1 is damaged and cannot be read:\n%2\nThe change was not made: what was stored "
               "is as it was. Close the program and start it again: it offers to keep the damaged "
               "file aside, as it is, and to take the newest dated copy or a new, empty file in "
               "its place.")
        .arg(which, PathText(damaged));
}

// Blames the lock file itself only when three things hold: permission was refused, the file
// exists, and the folder lets this user add entries (which takes both W_OK and X_OK). An example
// is a lock file of mode 0600 left by another user in a folder open to all.
QString LockFileErrorText(const QString& lockFile, int errorNumber, bool english) {
    const QByteArray folder = QFile::encodeName(QFileInfo(lockFile).absolutePath());
    if ((errorNumber == EACCES || errorNumber == EPERM) && QFileInfo::exists(lockFile) &&
        ::access(folder.constData(), W_OK | X_OK) == 0)
        return english ? QStringLiteral("there is no permission to open the lock file")
                       : QStringLiteral("אין הרשאה לפתוח את קובץ הנעילה");
    return WriteErrorText(errorNumber, english);
}

namespace {

// A failure as Qt's SQLite driver gives it: SQLite's message, then the
// driver's own sentence (in English, or as the program's Qt translations
// give it).
bool FromTheDriver(const QString& error) {
    // Qt files translations under the class that speaks. The list does not say which class owns a
    // sentence, so each is tried under both.
    static const char* const kContexts[] = {"QSQLiteResult", "QSQLiteDriver"};
    static const char* const kSentences[] = {
        "Unable to fetch row",
        "Unable to execute statement",
        "Unable to reset statement",
        "Unable to bind parameters",
        "Parameter count mismatch",
        "Unable to execute multiple statements at a time",
        "Unable to begin transaction",
        "Unable to commit transaction",
        "Unable to rollback transaction",
        "No query",
        "Error opening database",
        "Error closing database",
    };
    const QString trimmed = error.trimmed();
    for (const char* s : kSentences) {
        // Only the end is compared, because SQLite's changing message stands before the driver's
        // fixed sentence.
        if (trimmed.endsWith(QLatin1String(s))) return true;
        for (const char* c : kContexts)
            if (trimmed.endsWith(QCoreApplication::translate(c, s))) return true;
    }
    return false;
}

} // namespace

// An empty error stays empty, so a caller may pass the result of a success through. Otherwise the
// most exact wording that fits is used, down to a general one for driver errors of no known kind.
QString DataFilesOutcomeText(QSqlDatabase db, const QString& error, int language) {
    if (error.isEmpty()) return error;
    const QString words = DataFilesFailureText(db, error, language);
    if (!words.isEmpty()) return words;
    // A table or a field the statement looked for and did not find: by its
    // name.
    static const QRegularExpression missing(QStringLiteral("no such (table|column): ([^\\s]+)"));
    // From "no such column: Price Unable to execute statement" this takes "column" and "Price":
    // the name ends at the first space, which leaves the driver's sentence out.
    if (const QRegularExpressionMatch m = missing.match(error); m.hasMatch()) {
        const bool table = m.captured(1) == QLatin1String("table");
        return (table ? Say(language, "בקובץ הנתונים חסרה הטבלה %1:\n%2\nדבר לא שונה בו.",
                            "The data file has no table %1:\n%2\nNothing in it was changed.")
                      : Say(language, "בקובץ הנתונים חסר השדה %1:\n%2\nדבר לא שונה בו.",
                            "The data file has no field %1:\n%2\nNothing in it was changed."))
            .arg(m.captured(2), PathText(db.databaseName()));
    }
    // Text without a driver's sentence is taken as already worded for the user and handed back
    // unchanged.
    if (!FromTheDriver(error)) return error;
    // A refusal of no kind the program knows, of a read or of a change:
    // which file, and that nothing in it was changed.
    return Say(language,
               "קובץ הנתונים לא קיבל את הפעולה:\n%1\nדבר לא שונה בו: מה שנשמר נשאר כפי שהיה.",
               "The data file did not take the action:\n%1\nNothing in it was changed: what "
               "was stored is as it was.")
        .arg(PathText(db.databaseName()));
}

// The heading is given whatever the error; with an empty one, nothing follows the line break.
QString NotStoredText(QSqlDatabase db, const QString& error, int language) {
    return Say(language, "הרשומה לא נשמרה!!!", "The record was not saved!!!") +
           QStringLiteral("\r\n") + DataFilesOutcomeText(db, error, language);
}

} // namespace tovel
