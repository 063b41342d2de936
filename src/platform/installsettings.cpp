#include "platform/installsettings.h"

#include "platform/programfolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace tovel {

QString InstallationSettingsFile() {
    const QString folder = programFolder().isEmpty() ? QDir::currentPath() : programFolder();
    return QDir(folder).filePath(QStringLiteral("tovel.ini"));
}

// The file is read line by line (UTF-8): "[group]" starts a group, a line
// whose first letter is ";" is a comment, and "key=value" gives the value as
// written after the first "=" to the line's end, blanks around it dropped.
// A comma, a ";" or a quote inside a value is part of it, as a user types
// a name such as "הגבאי, ראשי".
QString InstallationSetting(const QString& group, const QString& key, const QString& fallback) {
    QFile f(InstallationSettingsFile());
    if (!f.open(QIODevice::ReadOnly)) return fallback;
    QString current;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0 || current != group) continue;
        if (line.left(eq).trimmed() == key) return line.mid(eq + 1).trimmed();
    }
    return fallback;
}

} // namespace tovel
