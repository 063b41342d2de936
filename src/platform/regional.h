// The program's own short-date format. The program never changes a system
// setting: SetLocale and GetLocale work on a setting of this process only,
// which the program's date texts follow (VbText of a date value). It holds
// "dd/MM/yyyy" from the first moment of the run, so the start-up that saves
// the format, sets "dd/MM/yyyy" and restores the saved one at shut-down, and
// the calendar window that does the same at each load and unload, all keep
// dates day first for the whole run, and an abnormal end leaves nothing
// behind.
#pragma once
#include <QString>

namespace tovel {

// The only locale item in use: the short-date format.
constexpr int LOCALE_SSHORTDATE = 31;

// Sets the item to the value; returns non-zero on success (0 for an item
// other than the short-date format, or an empty value).
int SetLocale(int item, const QString& value);
// Reads the item into value and returns true; returns false, leaving value
// as it was, for an item that is not kept.
bool GetLocale(int item, QString& value);

// The run's short-date format in Qt's notation (d, dd, M, MM, yy, yyyy).
QString ShortDateFormat();

} // namespace tovel
