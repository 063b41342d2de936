// A small file system of its own (tmpfs) mounted on a folder, for a full
// disk or a read-only folder. Mounting needs the right to mount: root has
// it, and so has any user inside a user and mount namespace of his own
// (MountsHere, RerunWithMounts). Root writes through permission bits, so a
// read-only mount is the way to have a folder that cannot be written.
#pragma once
#include "support/stations.h"
#include "support/tools.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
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
