/*
 * Moves the label settings between row 1 of TBcontrol and a LabelSettings value. Both loaders
 * fetch the same column list and decode it by position; one only reads, the other also fills a
 * ShownRow that remembers what was loaded. StoreLabelSettings needs such a row, because the store
 * works from it when it looks for clashing changes.
 */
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

// The position in this table is also the index into LabelSettings::lines, for reading and writing
// alike.
QString switchField(int line) {
    static const char* const names[kLineSwitches] = {
        "מדבקה_מירכוז", "מדבקה_לכבוד", "מדבקה_שם",    "מדבקה_משפחה", "מדבקה_ומשפ",
        "מדבקה_אב",     "מדבקה_זוג",   "מדבקה_טלפון", "מדבקה_כתובת", "מדבקה_עיר"};
    if (line < 0 || line >= kLineSwitches) return QString();
    return QString::fromUtf8(names[line]);
}

namespace {

// The settings row's label fields, in the order they are read.
QStringList LabelColumns() {
    // TakeLabelSettings picks the values by position, so a column added or moved here must be
    // added or moved there too.
    QStringList cols;
    for (int i = 0; i < kLayoutBoxes; ++i)
        cols << layoutField(i);
    for (int i = 0; i < kLineSwitches; ++i)
        cols << switchField(i);
    cols << QStringLiteral("שורות") << QStringLiteral("lin");
    return cols;
}

// The settings from the stored values of LabelColumns, in that order.
void TakeLabelSettings(const QVariantList& values, LabelSettings& out) {
    int c = 0;
    for (int i = 0; i < kLayoutBoxes; ++i, ++c) {
        const QVariant v = values.value(c);
        // An empty field and a stored 0 both end up as 0 in the layout; only hasValue tells them
        // apart.
        out.hasValue[i] = v.isValid() && !v.isNull();
        out.layout.setValue(i, out.hasValue[i] ? v.toDouble() : 0);
    }
    for (int i = 0; i < kLineSwitches; ++i, ++c)
        out.lines[i] = Truth(values.value(c));
    out.storedLines = values.value(c++).toInt();
    out.frames = values.value(c).toInt();
}

} // namespace

// On failure out stays untouched, because it is filled only after the row has been read; error may
// be null.
bool LoadLabelSettings(QSqlDatabase db, LabelSettings& out, QString* error) {
    QStringList cols;
    for (const QString& c : LabelColumns())
        cols << quoted(c);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT %1 FROM TBcontrol WHERE record = 1").arg(cols.join(u',')))) {
        if (error) *error = q.lastError().text();
        return false;
    }
    if (!q.next()) {
        if (error) *error = QStringLiteral("אין שורת הגדרות");
        return false;
    }
    QVariantList values;
    for (int i = 0; i < cols.size(); ++i)
        values << q.value(i);
    TakeLabelSettings(values, out);
    return true;
}

// hasValue is not consulted, so a measure that was empty in the row is given as 0.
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

// row must not be null, as it is replaced before the read and so is overwritten even when the load
// fails.
bool LoadShownLabelSettings(QSqlDatabase db, LabelSettings& out, ShownRow* row, QString* error) {
    *row = NewShownRow(QStringLiteral("TBcontrol"), NewKey::LargestPlusOne, 1,
                       QStringLiteral("record"));
    // One read: the settings come from the row kept as loaded.
    if (!LoadShownRow(db, row, 1, LabelColumns(), error)) {
        // A failure that brings no text of its own is reported as a missing settings row.
        if (error && error->isEmpty()) *error = QStringLiteral("אין שורת הגדרות");
        return false;
    }
    QVariantList values;
    for (const auto& value : row->loaded)
        values << value.second;
    TakeLabelSettings(values, out);
    // What the window writes for what it loaded (a truth value as 1, an
    // empty measure as 0) is not a change of this user's.
    row->shown = LabelSettingsValues(out);
    return true;
}

StoredShownRow StoreLabelSettings(QSqlDatabase db, const ShownRow& row, const LabelSettings& in,
                                  const ClashQuestion& ask) {
    // A settings row that has disappeared is answered with Drop without asking. Other clashes go
    // to ask, and without a question function the other station's values stay.
    const ClashQuestion noNewRow = [&](const StoreClash& clash) {
        if (clash.kind == StoreClash::Gone) return ClashAnswer::Drop;
        return ask ? ask(clash) : ClashAnswer::KeepTheirs;
    };
    return StoreShownRow(db, row, LabelSettingsValues(in), noNewRow);
}

} // namespace tovel::print
