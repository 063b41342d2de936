#include "db/cleanclose.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovel {

namespace {

// The file's state as one line, or "" when it cannot be read whole.
QByteArray StateOf(const QString& file) {
    const QByteArray name = QFile::encodeName(file);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    unsigned char header[100];
    const bool read = ::fstat(fd, &st) == 0 &&
                      ::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
    ::close(fd);
    if (!read || QByteArray::fromRawData(reinterpret_cast<const char*>(header), 16) !=
                     QByteArray("SQLite format 3\0", 16))
        return {};
    // Bytes 24-27 count the file's committed changes; 92-95 the change the
    // header's other counts were valid for.
    auto counter = [&header](int at) {
        return (quint32(header[at]) << 24) | (quint32(header[at + 1]) << 16) |
               (quint32(header[at + 2]) << 8) | quint32(header[at + 3]);
    };
    return QByteArray("tovel-closed 1 ") + QByteArray::number(quint64(st.st_dev)) + ' ' +
           QByteArray::number(quint64(st.st_ino)) + ' ' + QByteArray::number(qint64(st.st_size)) +
           ' ' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ' ' +
           QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.' +
           QByteArray::number(qint64(st.st_ctim.tv_nsec)) + ' ' + QByteArray::number(counter(24)) +
           ' ' + QByteArray::number(counter(92)) + '\n';
}

bool JournalBeside(const QString& file) {
    return QFileInfo::exists(file + QStringLiteral("-journal"));
}

} // namespace

QString CleanCloseMarkName(const QString& file) {
    return file + QStringLiteral(".closed");
}

void MarkClosedCleanly(const QString& file) {
    const QString mark = CleanCloseMarkName(file);
    // The journal is looked for after the state is read: a change that was
    // under way as it was read still has its journal, and one begun later
    // moves the state on.
    const QByteArray state = StateOf(file);
    if (state.isEmpty() || JournalBeside(file)) {
        QFile::remove(mark);
        return;
    }
    QFile f(mark);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(state) != state.size() ||
        !f.flush())
        QFile::remove(mark);
}

bool ClosedCleanlyAsIs(const QString& file) {
    QFile f(CleanCloseMarkName(file));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray marked = f.read(512);
    if (JournalBeside(file)) return false;
    const QByteArray state = StateOf(file);
    return !state.isEmpty() && state == marked && !JournalBeside(file);
}

} // namespace tovel
