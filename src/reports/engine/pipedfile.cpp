#include "reports/engine/pipedfile.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace tovel::reports {

struct PipedFile::State {
    int file = -1;
    int readEnd = -1;
    int writeEnd = -1;
    std::atomic<int> error{0}; // written by the copier
    std::thread copier;
};

namespace {

std::atomic<int> gSyncFault{0};

// Forces the file to disk: the error number, or 0.
int syncFile(int fd) {
    if (const int fault = gSyncFault) return fault;
    return ::fsync(fd) != 0 ? errno : 0;
}

// Writes the whole block; the error number of a failed write, or 0.
int writeAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

} // namespace

PipedFile::PipedFile() : s_(std::make_unique<State>()) {}

PipedFile::~PipedFile() {
    finish();
}

bool PipedFile::open(const QString& path, int* error) {
    finish();
    s_ = std::make_unique<State>();
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        *error = errno;
        ::close(fd);
        return false;
    }
    s_->file = fd;
    s_->readEnd = ends[0];
    s_->writeEnd = ends[1];
    State* s = s_.get();
    s->copier = std::thread([s] {
        static constexpr ssize_t kBlock = 64 * 1024;
        auto buffer = std::make_unique<char[]>(kBlock);
        for (;;) {
            const ssize_t n = ::read(s->readEnd, buffer.get(), size_t(kBlock));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            // After a failed write the rest is read and dropped, so that
            // the writer never waits on a pipe nobody empties.
            if (!s->error) s->error = writeAll(s->file, buffer.get(), n);
        }
        if (!s->error) s->error = syncFile(s->file);
        if (::close(s->file) != 0 && !s->error) s->error = errno;
        ::close(s->readEnd);
    });
    return true;
}

void setPipedFileSyncFault(int errorNumber) {
    gSyncFault = errorNumber;
}

bool PipedFile::failed() const {
    return s_->error != 0;
}

QString PipedFile::writerPath() const {
    if (s_->writeEnd < 0) return QString();
    return QStringLiteral("/proc/self/fd/%1").arg(s_->writeEnd);
}

int PipedFile::finish() {
    if (!s_->copier.joinable()) return s_->error;
    // The writer has closed its own end: closing ours ends the copy.
    ::close(s_->writeEnd);
    s_->writeEnd = -1;
    s_->copier.join();
    return s_->error;
}

} // namespace tovel::reports
