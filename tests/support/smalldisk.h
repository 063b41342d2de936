// Folders that cannot be written and disks that are full, for tests.
//
// SmallDisk mounts a small file system of its own (tmpfs) on a folder; it
// needs the right to mount (root). ReadOnlyFolder and FileSizeLimit work for
// any user: a test that needs a read-only folder or a full disk uses them,
// so that it runs wherever the suite runs, not only as root.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes) : folder_(QFile::encodeName(folder)) {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    // Turns the mounted folder read-only.
    bool readOnly() {
        return ::mount("tmpfs", folder_.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

// An existing folder that cannot be written while this stands, for any
// user. A user other than root loses the write permission on it (checked
// with access()); root, who writes through permission bits, gets a
// read-only file system mounted on it. errorNumber() is what a write into
// it fails with: EACCES or EROFS.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : folder_(QFile::encodeName(folder)) {
        struct stat st {};
        if (::stat(folder_.constData(), &st) != 0) return;
        mode_ = st.st_mode & 07777;
        if (::chmod(folder_.constData(), mode_ & ~mode_t(0222)) != 0) return;
        chmoded_ = true;
        if (::access(folder_.constData(), W_OK) != 0) {
            error_ = EACCES;
            return;
        }
        // Root: the permission bits do not stop it.
        if (::mount("tmpfs", folder_.constData(), "tmpfs", MS_RDONLY, "size=65536") == 0) {
            mounted_ = true;
            error_ = EROFS;
        }
    }
    ~ReadOnlyFolder() {
        if (mounted_) ::umount2(folder_.constData(), MNT_DETACH);
        if (chmoded_) ::chmod(folder_.constData(), mode_);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    // True when the folder cannot be written now.
    bool ready() const { return error_ != 0; }
    int errorNumber() const { return error_; }

private:
    QByteArray folder_;
    mode_t mode_ = 0;
    bool chmoded_ = false;
    bool mounted_ = false;
    int error_ = 0;
};

// No file of this process grows past `bytes` while this stands: a write
// past it fails with EFBIG, as a write onto a full disk fails, in every
// folder and for any user (RLIMIT_FSIZE, which root is held to as well).
// The signal such a write raises is ignored meanwhile. Whatever the test
// writes under it must stay below the limit, its own data files included.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        if (::getrlimit(RLIMIT_FSIZE, &old_) != 0) return;
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        if (set_) ::setrlimit(RLIMIT_FSIZE, &old_);
        if (oldHandler_ != SIG_ERR) std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool set() const { return set_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_ERR;
    bool set_ = false;
};

} // namespace testsupport
