/*
 * Turns a report's print settings into a fixed-position text and back, and reads and writes single
 * fields of row 1 of TBcontrol, where that text is kept. The two halves meet in the caller, which
 * formats before a write and parses after a read. Field access goes through settingsField, because
 * a column name cannot be bound as a value and has to stand in the SQL text itself.
 */
#include "reports/engine/printsettings.h"

#include "common/dbmain.h"
#include "db/sqlitehandle.h"
#include "reports/engine/engineutil.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace tovel::reports {

namespace {

// Exactly four digits whatever the value, since a sign or a fifth digit would shift the positions
// after it. 12.5 gives "0013", -1 gives "0000" and 12000 gives "9999".
QString digits4(double value) {
    long v = std::lround(value);
    if (v < 0) v = 0;
    if (v > 9999) v = 9999;
    return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'));
}

// The field name as the settings table spells it, or "" when it has none.
// Only a name found among the table's own fields reaches the SQL text.
// The table's fields are read once and kept while the connection stays open
// and no table's structure changed, since every page asks for some.
QString settingsField(const QString& field) {
    static struct {
        quint64 opening = 0;
        qint64 schema = 0;
        QStringList names;
    } kept;
    const DataStamp now = CurrentDataStamp(DbMain());
    // An opening of 0 never counts as a match, so the fields are then read again on each call.
    if (now.opening == 0 || now.opening != kept.opening || now.schema != kept.schema) {
        const QSqlRecord rec = DbMain().record(QStringLiteral("TBcontrol"));
        QStringList names;
        for (int i = 0; i < rec.count(); ++i)
            names << rec.fieldName(i);
        kept.names = names;
        kept.opening = now.opening;
        kept.schema = now.schema;
    }
    for (const QString& name : std::as_const(kept.names))
        if (name.compare(field, Qt::CaseInsensitive) == 0) return name;
    return QString();
}

// A quote inside the name is doubled, as SQL asks within a quoted identifier.
QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

} // namespace

QString FormatPrintSettings(const PrintSettings& s) {
    // The cut is needed because rightJustified pads a short name but leaves a long one whole. The
    // default settings give "0010", ten spaces and "David", "0009", "0001", "0000" and "0": 4 + 15
    // + 4 + 4 + 4 + 1 = 32 characters.
    const QString name = s.fontName.left(15);
    return digits4(s.fontSize) + name.rightJustified(15, QLatin1Char(' ')) + digits4(s.paperCode) +
           digits4(s.orientation) + digits4(s.printerIndex) +
           (s.bold ? QLatin1Char('1') : QLatin1Char('0'));
}

PrintSettings ParsePrintSettings(const QString& t) {
    PrintSettings s;
    // mid counts from 0, so the paper code at position 20 starts at 19 here. Past the end of a
    // short text it gives an empty string.
    s.fontSize = leadingNumber(t.mid(0, 4));
    s.fontName = t.mid(4, 15).trimmed();
    s.paperCode = int(leadingNumber(t.mid(19, 4)));
    s.orientation = int(leadingNumber(t.mid(23, 4)));
    s.printerIndex = int(leadingNumber(t.mid(27, 4)));
    s.bold = leadingNumber(t.mid(31, 1)) != 0;
    return s;
}

bool HasSettingsField(const QString& field) {
    return !field.isEmpty() && !settingsField(field).isEmpty();
}

QVariant ReadSettingsField(const QString& field) {
    const QString name = settingsField(field);
    if (name.isEmpty()) return QVariant();
    QSqlQuery q(DbMain());
    if (!q.exec(QStringLiteral("SELECT %1 FROM TBcontrol WHERE record = 1").arg(quoted(name))) ||
        !q.next())
        return QVariant();
    return q.value(0);
}

bool WriteSettingsField(const QString& field, const QVariant& value, QString* error) {
    const QString name = settingsField(field);
    if (name.isEmpty()) {
        if (error) *error = QStringLiteral("TBcontrol has no field %1").arg(field);
        return false;
    }
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral("UPDATE TBcontrol SET %1 = ? WHERE record = 1").arg(quoted(name)));
    q.addBindValue(value);
    if (!q.exec()) {
        if (error) *error = q.lastError().text();
        return false;
    }
    // SQLite counts a matched row even when its value stays the same, so 0 means that the row is
    // missing.
    if (q.numRowsAffected() == 0) {
        if (error) *error = QStringLiteral("TBcontrol has no row 1");
        return false;
    }
    return true;
}

} // namespace tovel::reports
