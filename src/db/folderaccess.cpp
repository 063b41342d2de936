#include "db/folderaccess.h"

#include "platform/ltr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tovel {
namespace {

QString Say(int language, const char* hebrew, const char* english) {
    return QString::fromUtf8(language == 1 ? english : hebrew);
}

// The reason for an error number, in the program's words (of a folder, or
// of a file: the Hebrew words differ).
QString Reason(int language, int err, bool folder) {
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
        return Say(language, "מערכת ההפעלה השיבה: %1", "the system answered: %1")
            .arg(LtrIsolate(QString::fromLocal8Bit(std::strerror(err))));
    }
}

// 0 when a file can be made (and removed again) in the folder, else errno.
int FolderWriteError(const QString& folder) {
    const QString probe = QDir(folder).filePath(
        QStringLiteral(".tovel-write-%1").arg(QCoreApplication::applicationPid()));
    const QByteArray name = QFile::encodeName(probe);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? 0 : errno;
    ::close(fd);
    ::unlink(name.constData());
    return 0;
}

// 0 when an existing file can be opened for writing, else errno.
int FileWriteError(const QString& file) {
    if (!QFileInfo::exists(file)) return 0;
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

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

QString UnwritableFolderText(const QString& dataFile, int language) {
    const QString folder = QFileInfo(dataFile).absolutePath();
    if (const int err = FolderWriteError(folder))
        return Say(language, "לא ניתן לכתוב בתיקיית הנתונים:\n%1\nכי %2. %3",
                   "The data folder cannot be written:\n%1\nbecause %2. %3")
            .arg(PathText(folder), Reason(language, err, true),
                 Say(language, kCannotWorkHe, kCannotWorkEn));
    for (const QString& file : {dataFile, QDir(folder).filePath(QStringLiteral("Tovel.pic"))})
        if (const int err = FileWriteError(file))
            return Say(language, "לא ניתן לכתוב בקובץ הנתונים:\n%1\nכי %2. %3",
                       "The data file cannot be written:\n%1\nbecause %2. %3")
                .arg(PathText(file), Reason(language, err, false),
                     Say(language, kCannotWorkHe, kCannotWorkEn));
    return QString();
}

QString DataFileWriteText(const QString& dataFile, const QString& error, int language) {
    const QString folder = QFileInfo(dataFile).absolutePath();
    int err = 0;
    QString named = dataFile;
    bool inFolder = false;
    if (error.contains(QLatin1String("database or disk is full"), Qt::CaseInsensitive)) {
        err = ENOSPC;
    } else if (error.contains(QLatin1String("readonly database"), Qt::CaseInsensitive) ||
               error.contains(QLatin1String("access permission denied"), Qt::CaseInsensitive)) {
        // Which of the two the system refuses: the folder (where the
        // journal is made) or the file.
        err = FolderWriteError(folder);
        inFolder = err != 0;
        if (inFolder) named = folder;
        if (!err) err = FileWriteError(dataFile);
        if (!err) err = EROFS;
    } else {
        return QString();
    }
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

} // namespace tovel
