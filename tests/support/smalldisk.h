// A small file system of its own (tmpfs) mounted on a folder, for a full
// disk or a read-only folder; it needs the right to mount (root). Root
// writes through permission bits, so a read-only mount is the way to have a
// folder that cannot be written.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/mount.h>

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

} // namespace testsupport
