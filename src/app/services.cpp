#include "app/services.h"

#include <QDesktopServices>
#include <QSysInfo>
#include <QtGlobal>
#include <pwd.h>
#include <unistd.h>

namespace tovel {

namespace {

QString loginName() {
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) {
        return QString::fromLocal8Bit(pw->pw_name);
    }
    return qEnvironmentVariable("USER");
}

} // namespace

ShellServices defaultServices() {
    ShellServices s;
    s.computerName = [] { return QSysInfo::machineHostName(); };
    s.userName = [] { return loginName(); };
    s.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return s;
}

ShellServices& services() {
    static ShellServices s = defaultServices();
    return s;
}

} // namespace tovel
