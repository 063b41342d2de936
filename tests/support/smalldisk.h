// Folders that cannot be written and disks that are full, for tests.
//
// SmallDisk mounts a small file system of its own (tmpfs) on a folder.
// Mounting needs the right to mount: root has it, and so has any user inside
// a user and mount namespace of his own (MountsHere, RerunWithMounts).
// ReadOnlyFolder and FileSizeLimit work for any user without mounting.
#pragma once
#include "support/stations.h"
#include "support/tools.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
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

// Fills the disk of `folder` to its last byte with the file `name` there.
inline void FillUp(const QString& folder, const QString& name = QStringLiteral("fill")) {
    QFile fill(QDir(folder).filePath(name));
    ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (fill.write(block) == block.size() && fill.flush()) {
    }
}

// Set in the environment of a test run again by RerunWithMounts.
inline constexpr char kMountsVariable[] = "TOVEL_TEST_OWN_MOUNTS";

// True where SmallDisk can mount: as root with the right to mount, or as
// the root of a user namespace of its own (a test run again by
// RerunWithMounts). Found by mounting once, on a folder of its own.
inline bool MountsHere() {
    static const bool can = [] {
        QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/mount-probe-XXXXXX";
        if (!::mkdtemp(folder.data())) return false;
        const bool ok = ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=65536") == 0 &&
                        ::umount2(folder.constData(), MNT_DETACH) == 0;
        ::rmdir(folder.constData());
        return ok;
    }();
    return can;
}

namespace detail {
inline bool WriteProcFile(const char* path, const char* text, size_t size) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text, size) == ssize_t(size);
    ::close(fd);
    return ok;
}
} // namespace detail

// Runs the test now running again, in a new process that is the root of a
// user and mount namespace of its own: there SmallDisk mounts whoever runs
// the tests, and the mounts are seen by that process alone. Its result is
// this test's: a failure there fails it here. Where the system allows no
// user namespace the test is skipped (and fails under CI=1, as a missing
// tool does).
inline void RerunWithMounts() {
    // Run again already, and mounting still refused: no namespace helps.
    if (qEnvironmentVariableIsSet(kMountsVariable))
        REQUIRE_TOOL(false, "the right to mount in a user namespace of its own");
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString test =
        QString::fromUtf8(info->test_suite_name()) + u'.' + QString::fromUtf8(info->name());
    // Worded before the new process starts: after the fork only plain system
    // calls run.
    const QByteArray uidMap = "0 " + QByteArray::number(::geteuid()) + " 1\n";
    const QByteArray gidMap = "0 " + QByteArray::number(::getegid()) + " 1\n";
    auto enter = [uidMap, gidMap] {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(77);
        if (!detail::WriteProcFile("/proc/self/setgroups", "deny", 4) ||
            !detail::WriteProcFile("/proc/self/uid_map", uidMap.constData(),
                                   size_t(uidMap.size())) ||
            !detail::WriteProcFile("/proc/self/gid_map", gidMap.constData(), size_t(gidMap.size())))
            ::_exit(77);
        // The test's mounts stay inside.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(77);
    };
    auto p = StartStation(test, QString::fromLatin1(kMountsVariable), QStringLiteral("1"),
                          QProcess::ForwardedChannels, enter);
    ASSERT_TRUE(p->waitForFinished(600000)) << "the test run with mounts of its own did not end";
    ASSERT_EQ(p->exitStatus(), QProcess::NormalExit);
    if (p->exitCode() == 77)
        REQUIRE_TOOL(false, "a user namespace of its own (to mount a small file system)");
    EXPECT_EQ(p->exitCode(), 0) << "the test failed when run with mounts of its own (above)";
}

} // namespace testsupport
