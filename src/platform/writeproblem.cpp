#include "platform/writeproblem.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tovel {

QString WriteErrorText(int errorNumber, bool english) {
    switch (errorNumber) {
    case EROFS:
        return english ? QStringLiteral("the folder is read-only")
                       : QStringLiteral("התיקייה לקריאה בלבד");
    case EACCES:
    case EPERM:
        return english ? QStringLiteral("there is no permission to write in the folder")
                       : QStringLiteral("אין הרשאה לכתוב בתיקייה");
    case ENOSPC:
    case EDQUOT:
        return english ? QStringLiteral("the disk is full") : QStringLiteral("הדיסק מלא");
    case EFBIG:
        return english ? QStringLiteral("the file is larger than this disk allows")
                       : QStringLiteral("הקובץ גדול מהמותר בדיסק זה");
    case ENOENT:
    case ENOTDIR:
        return english ? QStringLiteral("the folder does not exist")
                       : QStringLiteral("התיקייה אינה קיימת");
    default:
        return english ? QString::fromLocal8Bit(std::strerror(errorNumber))
                       : QStringLiteral("שגיאת מערכת %1").arg(errorNumber);
    }
}

int FolderWriteProbe(const QString& folder, bool forced) {
    QByteArray pattern =
        QFile::encodeName(QDir(folder).filePath(QStringLiteral(".write-probe-XXXXXX")));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return errno;
    int error = 0;
    // Some kilobytes: a full disk still takes an empty file.
    const QByteArray block(16 * 1024, '\0');
    qsizetype done = 0;
    while (done < block.size()) {
        const ssize_t n = ::write(fd, block.constData() + done, size_t(block.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        done += n;
    }
    if (!error && forced && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    ::unlink(pattern.constData());
    return error;
}

QString WhyFolderCannotBeWritten(const QString& folder, bool english) {
    const int error = FolderWriteProbe(folder);
    return error ? WriteErrorText(error, english) : QString();
}

bool IsWholePdfFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 8) return false;
    const qint64 tail = std::min<qint64>(f.size(), 1024);
    if (!f.seek(f.size() - tail)) return false;
    return f.read(tail).contains("%%EOF");
}

} // namespace tovel
