// Settings of the installation that are not kept in the data file (the
// product's web address, the feedback recipients): tovel.ini in the program
// folder.
#pragma once
#include <QString>

namespace tovel {

QString InstallationSettingsFile();
// The value of group/key in that file, or the default when it is not set.
QString InstallationSetting(const QString& group, const QString& key, const QString& fallback);

} // namespace tovel
