// The settings row: row 1 of TBcontrol, read and written one field at a time.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace tovel {

// The settings row (row 1 of TBcontrol).
bool HasSettingsRow(QSqlDatabase db);
// A field of the settings row; an invalid value when there is no row.
QVariant SettingValue(QSqlDatabase db, const QString& field);
// Writes one field of the settings row. False (with *error) on failure or
// when there is no row.
bool SetSetting(QSqlDatabase db, const QString& field, const QVariant& value,
                QString* error = nullptr);

} // namespace tovel
