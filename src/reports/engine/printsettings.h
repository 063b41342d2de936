// The print-settings text of a report: 32 characters by position, kept in
// the settings row's field named after the report key.
//
//   1-4   font size in points, rounded, leading zeros
//   5-19  font name, its first 15 characters, right-aligned
//   20-23 paper code (9 = A4)
//   24-27 orientation, 1 portrait, 2 landscape
//   28-31 index of the printer in the list of printers
//   32    bold, 0 or 1 (a 31-character text reads not bold)
#pragma once
#include <QString>
#include <QVariant>

namespace tovel::reports {

struct PrintSettings {
    double fontSize = 10;
    QString fontName = QStringLiteral("David");
    int paperCode = 9;
    int orientation = 1;
    int printerIndex = 0;
    bool bold = false;
};

QString FormatPrintSettings(const PrintSettings& settings);
PrintSettings ParsePrintSettings(const QString& text);

// True when the settings row has a field of that name.
bool HasSettingsField(const QString& field);
// The value of a field of the settings row (record = 1); Empty when the
// field or the row is missing.
QVariant ReadSettingsField(const QString& field);
// Writes a field of the settings row. False (with *error) when the field or
// the row is missing or the write fails.
bool WriteSettingsField(const QString& field, const QVariant& value, QString* error = nullptr);

} // namespace tovel::reports
