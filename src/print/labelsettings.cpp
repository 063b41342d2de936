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

FieldValues LabelSettingsValues(const LabelSettings& in) {
    FieldValues values;
    for (int i = 0; i < kLayoutBoxes; ++i)
        values.append({layoutField(i), in.layout.value(i)});
    for (int i = 0; i < kLineSwitches; ++i)
        values.append({switchField(i), in.lines[i] ? 1 : 0});
    values.append({QStringLiteral("שורות"), in.storedLines});
    values.append({QStringLiteral("lin"), in.frames});
    return values;
}

bool LoadShownLabelSettings(QSqlDatabase db, LabelSettings& out, ShownRow* row, QString* error) {
    if (!LoadLabelSettings(db, out, error)) return false;
    const FieldValues values = LabelSettingsValues(out);
    QStringList columns;
    for (const auto& value : values)
        columns << value.first;
    *row = NewShownRow(QStringLiteral("TBcontrol"), NewKey::LargestPlusOne, 1,
                       QStringLiteral("record"));
    if (!LoadShownRow(db, row, 1, columns, error)) {
        if (error && error->isEmpty()) *error = QStringLiteral("אין שורת הגדרות");
        return false;
    }
    // What the window writes for what it loaded (a truth value as 1, an
    // empty measure as 0) is not a change of this user's.
    row->shown = values;
    return true;
}

StoredShownRow StoreLabelSettings(QSqlDatabase db, const ShownRow& row, const LabelSettings& in,
                                  const ClashQuestion& ask) {
    const ClashQuestion noNewRow = [&](const StoreClash& clash) {
        if (clash.kind == StoreClash::Gone) return ClashAnswer::Drop;
        return ask ? ask(clash) : ClashAnswer::KeepTheirs;
    };
    return StoreShownRow(db, row, LabelSettingsValues(in), noNewRow);
}

} // namespace tovel::print
