#include "print/labelsettings.h"

#include "print/truth.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace tovel::print {

namespace {

QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

QString switchField(int line) {
    static const char* const names[kLineSwitches] = {
        "מדבקה_מירכוז", "מדבקה_לכבוד", "מדבקה_שם",    "מדבקה_משפחה", "מדבקה_ומשפ",
        "מדבקה_אב",     "מדבקה_זוג",   "מדבקה_טלפון", "מדבקה_כתובת", "מדבקה_עיר"};
    if (line < 0 || line >= kLineSwitches) return QString();
    return QString::fromUtf8(names[line]);
}

bool LoadLabelSettings(QSqlDatabase db, LabelSettings& out, QString* error) {
    QStringList cols;
    for (int i = 0; i < kLayoutBoxes; ++i)
        cols << quoted(layoutField(i));
    for (int i = 0; i < kLineSwitches; ++i)
        cols << quoted(switchField(i));
    cols << quoted(QStringLiteral("שורות")) << QStringLiteral("lin");
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT %1 FROM TBcontrol WHERE record = 1").arg(cols.join(u',')))) {
        if (error) *error = q.lastError().text();
        return false;
    }
    if (!q.next()) {
        if (error) *error = QStringLiteral("אין שורת הגדרות");
        return false;
    }
    int c = 0;
    for (int i = 0; i < kLayoutBoxes; ++i, ++c) {
        const QVariant v = q.value(c);
        out.hasValue[i] = v.isValid() && !v.isNull();
        out.layout.setValue(i, out.hasValue[i] ? v.toDouble() : 0);
    }
    for (int i = 0; i < kLineSwitches; ++i, ++c)
        out.lines[i] = Truth(q.value(c));
    out.storedLines = q.value(c++).toInt();
    out.frames = q.value(c).toInt();
    return true;
}

bool SaveLabelSettings(QSqlDatabase db, const LabelSettings& in, QString* error) {
    QStringList sets;
    QVariantList values;
    for (int i = 0; i < kLayoutBoxes; ++i) {
        sets << quoted(layoutField(i)) + QStringLiteral(" = ?");
        values << in.layout.value(i);
    }
    for (int i = 0; i < kLineSwitches; ++i) {
        sets << quoted(switchField(i)) + QStringLiteral(" = ?");
        values << (in.lines[i] ? 1 : 0);
    }
    sets << quoted(QStringLiteral("שורות")) + QStringLiteral(" = ?") << QStringLiteral("lin = ?");
    values << in.storedLines << in.frames;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE TBcontrol SET %1 WHERE record = 1").arg(sets.join(u',')));
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        if (error) *error = q.lastError().text();
        return false;
    }
    if (q.numRowsAffected() < 1) {
        if (error) *error = QStringLiteral("אין שורת הגדרות");
        return false;
    }
    return true;
}

} // namespace tovel::print
