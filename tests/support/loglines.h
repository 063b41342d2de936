// The program's log lines (qDebug, qInfo, qWarning ...) written while a
// LogLines stands, kept for a test to look at instead of going to stderr.
#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace testsupport {

class LogLines {
public:
    LogLines() {
        lines().clear();
        old_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; });
    }
    ~LogLines() { qInstallMessageHandler(old_); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    static QStringList& lines() {
        static QStringList l;
        return l;
    }
    // True when a line holds `part`.
    bool has(const QString& part) const {
        for (const QString& line : lines())
            if (line.contains(part)) return true;
        return false;
    }

private:
    QtMessageHandler old_ = nullptr;
};

} // namespace testsupport
