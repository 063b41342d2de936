#include "platform/installsettings.h"

#include "platform/programfolder.h"

#include <QDir>
#include <QSettings>

namespace tovel {

QString InstallationSettingsFile() {
    const QString folder = programFolder().isEmpty() ? QDir::currentPath() : programFolder();
    return QDir(folder).filePath(QStringLiteral("tovel.ini"));
}

QString InstallationSetting(const QString& group, const QString& key, const QString& fallback) {
    QSettings s(InstallationSettingsFile(), QSettings::IniFormat);
    s.beginGroup(group);
    return s.value(key, fallback).toString();
}

} // namespace tovel
