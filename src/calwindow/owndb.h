// The calendar as a program of its own: under the executable name "qova" it
// runs on its own small data file kezv.dat in the program folder (the
// settings it needs and the places' summer offsets), with the calendar
// window as its only window. And the command line of an outside caller:
// "?" with a date and a key answers through link.kezv; "*" with a date opens
// every calendar window of the run on that date in picker use.
#pragma once
#include <QString>
#include <QStringList>

namespace tovel::calwindow {

// True for the calendar's own executable name (upper-cased, without its
// extension: "QOVA").
bool IsOwnCalendarName(const QString& executable);

// kezv.dat in the program folder.
QString OwnDbPath();

// Creates the own data file when missing and adds what it lacks (its two
// tables, their fields, the settings row); everything present stays as it
// is. False with *error when the file cannot be made or opened.
bool NEW_DB(const QString& DBnam, QString* error = nullptr);

// The default print-settings text of the own file's reports.
QString DefaultPrintSettings();

// The calendar's part of a command line: the arguments besides
// "--folder DIR" (and its "--folder=DIR" form), joined by blanks.
QString CalendarCommandLine(const QStringList& arguments);

// The calendar program: NEW_DB on kezv.dat, opened as the run's data file,
// then the calendar window until it closes. Returns the exit code.
int RunOwnCalendar(const QString& programFolder);

} // namespace tovel::calwindow
