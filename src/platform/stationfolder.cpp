#include "platform/stationfolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace tovel {

namespace {

std::unique_ptr<QTemporaryDir>& folderSlot() {
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

} // namespace

QString StationTempFolder() {
    auto& folder = folderSlot();
    if (!folder || !folder->isValid() || !QDir(folder->path()).exists()) {
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                 QStringLiteral("/tovel-station-XXXXXX"));
        if (!folder->isValid()) {
            folder.reset();
            return QString();
        }
    }
    return folder->path();
}

QString NewStationWorkFolder(const QString& prefix) {
    const QString base = StationTempFolder();
    if (base.isEmpty()) return QString();
    static int made = 0;
    QDir dir(base);
    // A name not yet taken in this run's folder.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString name = prefix + QString::number(++made);
        if (dir.exists(name)) continue;
        if (!dir.mkdir(name)) return QString();
        return dir.filePath(name);
    }
    return QString();
}

} // namespace tovel
