/*
 * Finds a help page on disk and hands it to a browser, telling the user when either step fails.
 * FindHelpPage tries a fixed order of folders; ShowHelpPage then uses one of three openers: an
 * installed replacement, the desktop service when xdg-open is absent, or xdg-open as a separate
 * process. The first two answer at once, the last through signals after the call has returned.
 */
#include "platform/help.h"

#include "platform/apptitle.h"
#include "platform/ltr.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QWidget>

namespace tovel {

namespace {
UrlOpener& opener() {
    static UrlOpener o;
    return o;
}
} // namespace

QString FindHelpPage(const QString& name) {
    // A name with a separator is refused, so the search stays directly in the folders listed
    // below.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QString();
    QStringList folders;
    if (!programFolder().isEmpty()) folders << programFolder();
    const QDir exe(QCoreApplication::applicationDirPath());
    folders << exe.path() << exe.filePath(QStringLiteral("help"))
            << exe.filePath(QStringLiteral("../share/tovel/help"))
            << exe.filePath(QStringLiteral("../share/tovel"));
    // The first match wins, and a folder of that name does not count. With the executable in
    // /opt/x/bin, cleanPath turns /opt/x/bin/../share/tovel/help into /opt/x/share/tovel/help.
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

// An empty opener brings the desktop's own handling back.
void setUrlOpener(UrlOpener o) {
    opener() = std::move(o);
}

bool ShowHelpPage(const QString& name, bool english, QWidget* parent) {
    const QString path = FindHelpPage(name);
    if (path.isEmpty()) {
        MsgBox(english ? QStringLiteral("The help page %1 was not found!!!").arg(PathText(name))
                       : QStringLiteral("דף העזרה %1 לא נמצא!!!").arg(PathText(name)),
               vb::vbExclamation + kMsgStyleDefault, kApplicationTitle.trimmed(), parent);
        return false;
    }
    // The message may come after the caller's window is gone; the pointer is then null and the box
    // has no owner.
    const QPointer<QWidget> owner = parent;
    auto notOpened = [english, path, owner] {
        MsgBox(english ? QStringLiteral("The help page %1 could not be opened: no browser "
                                        "opened it!!!")
                             .arg(PathText(path))
                       : QStringLiteral("לא ניתן לפתוח את דף העזרה %1: אין דפדפן שפתח אותו !!!")
                             .arg(PathText(path)),
               vb::vbExclamation + kMsgStyleDefault, kApplicationTitle.trimmed(), owner);
    };
    const QUrl url = QUrl::fromLocalFile(path);
    if (opener()) {
        if (opener()(url)) return true;
        notOpened();
        return false;
    }
    // The desktop's opener reports a missing browser only by its exit code,
    // after the page was handed over; it is not waited for.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (tool.isEmpty()) {
        if (QDesktopServices::openUrl(url)) return true;
        notOpened();
        return false;
    }
    auto* run = new QProcess;
    run->setProcessChannelMode(QProcess::ForwardedChannels);
    // The process object has no parent, so one of these two handlers must delete it. A command
    // that never started sends no finished signal, while a crash sends both, so the second handler
    // passes over everything but FailedToStart and the user gets one message.
    QObject::connect(run, &QProcess::finished, run,
                     [run, notOpened](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0) notOpened();
                         run->deleteLater();
                     });
    QObject::connect(run, &QProcess::errorOccurred, run,
                     [run, notOpened](QProcess::ProcessError e) {
                         if (e != QProcess::FailedToStart) return;
                         notOpened();
                         run->deleteLater();
                     });
    run->start(tool, {url.toString()});
    return true;
}

} // namespace tovel
