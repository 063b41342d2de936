#include "platform/help.h"

#include "platform/apptitle.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace tovel {

namespace {
UrlOpener& opener() {
    static UrlOpener o;
    return o;
}
} // namespace

QString FindHelpPage(const QString& name) {
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QString();
    QStringList folders;
    if (!programFolder().isEmpty()) folders << programFolder();
    const QDir exe(QCoreApplication::applicationDirPath());
    folders << exe.path() << exe.filePath(QStringLiteral("help"))
            << exe.filePath(QStringLiteral("../share/tovel/help"))
            << exe.filePath(QStringLiteral("../share/tovel"));
    for (const QString& f : folders) {
        const QString path = QDir(f).filePath(name);
        if (QFileInfo(path).isFile()) return QDir::cleanPath(path);
    }
    return QString();
}

bool OpenUrl(const QUrl& url) {
    if (opener()) return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setUrlOpener(UrlOpener o) {
    opener() = std::move(o);
}

bool ShowHelpPage(const QString& name, bool english, QWidget* parent) {
    const QString path = FindHelpPage(name);
    if (path.isEmpty()) {
        MsgBox(english ? QStringLiteral("The help page %1 was not found!!!").arg(name)
                       : QStringLiteral("דף העזרה %1 לא נמצא!!!").arg(name),
               vb::vbExclamation + kMsgStyleDefault, kApplicationTitle.trimmed(), parent);
        return false;
    }
    if (!OpenUrl(QUrl::fromLocalFile(path))) {
        MsgBox(english ? QStringLiteral("The help page %1 could not be opened!!!").arg(path)
                       : QStringLiteral("לא ניתן לפתוח את דף העזרה %1 !!!").arg(path),
               vb::vbExclamation + kMsgStyleDefault, kApplicationTitle.trimmed(), parent);
        return false;
    }
    return true;
}

} // namespace tovel
