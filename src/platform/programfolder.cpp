/*
 * Picks the run's data folder, makes sure it can be used, and keeps the choice for the process.
 * Choosing and keeping are separate steps: resolveProgramFolder does not store its result, so
 * programFolder returns an empty string until setProgramFolder has been called. A failure at any
 * step ends the choice with an empty path and does not fall back to the next source.
 */
#include "platform/programfolder.h"

#include "platform/ltr.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tovel {

namespace {
QString& folder_ref() {
    static QString f;
    return f;
}

bool fail(QString* error, const QString& message) {
    if (error) *error = message;
    return false;
}

// Makes sure a folder exists (creating it and its parents when missing).
bool ensureFolder(const QString& path, QString* error) {
    const QFileInfo fi(path);
    if (fi.exists() && !fi.isDir())
        return fail(error, QStringLiteral("הנתיב %1 קיים אך אינו תיקייה !!!").arg(PathText(path)));
    if (!fi.exists() && !QDir().mkpath(path))
        return fail(error, QStringLiteral("לא ניתן ליצור את התיקייה %1 !!!").arg(PathText(path)));
    return true;
}
} // namespace

QString programFolder() {
    return folder_ref();
}
void setProgramFolder(const QString& folder) {
    folder_ref() = folder;
}

QString resolveProgramFolder(const QStringList& args, QString* error) {
    QString chosen;
    bool fromArgs = false;
    // args[0] is the program itself.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // Both spellings overwrite chosen, so the last one given wins; other arguments are passed
        // over.
        if (a == QLatin1String("--folder")) {
            if (i + 1 >= args.size() || args.at(i + 1).isEmpty()) {
                fail(error, QStringLiteral("חסרה תיקייה אחרי --folder !!!"));
                return QString();
            }
            // Stepping i past the value keeps a folder name from being read as an option itself.
            chosen = args.at(++i);
            fromArgs = true;
        } else if (a.startsWith(QLatin1String("--folder="))) {
            chosen = a.mid(9);
            if (chosen.isEmpty()) {
                fail(error, QStringLiteral("חסרה תיקייה אחרי --folder !!!"));
                return QString();
            }
            fromArgs = true;
        }
    }
    // A variable that is unset or empty leaves chosen empty, which leads to the per-user default
    // below.
    if (!fromArgs) chosen = qEnvironmentVariable(kFolderEnvironment);
    if (chosen.isEmpty()) {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (data.isEmpty()) {
            fail(error, QStringLiteral("לא נמצאה תיקיית נתונים למשתמש !!!"));
            return QString();
        }
        chosen = data + QStringLiteral("/tovel");
    }
    // A relative choice counts from the current directory: "a/../b" started in /home becomes
    // /home/b, and stays valid if the directory changes later.
    const QString folder = QDir::cleanPath(QDir(chosen).absolutePath());
    if (!ensureFolder(folder, error)) return QString();
    if (!ensureFolder(QDir(folder).filePath(QStringLiteral("pic")), error)) return QString();
    if (error) error->clear();
    return folder;
}

} // namespace tovel
