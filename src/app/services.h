// What start-up, the main window and the main menu ask of the other
// subsystems, gathered in one place. defaultServices() wires the real
// routines; tests replace single entries. An entry left empty means the
// subsystem behind it is not part of this build, and its step is skipped.
#pragma once
#include "app/startupdata.h"
#include "calendar/today.h"

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

namespace tovel {

struct ShellServices {
    // Creates a missing data file, brings both files to the current schema and
    // opens the connections. False (with the reason) when it failed.
    std::function<bool(const QString& datFile, QString* error)> newDb;
    // Caption parts of a civil date from the calendar object.
    std::function<CaptionParts(const CivilDate&)> captionParts;
    // The molad text of the month blessed on the coming Sabbath, or an
    // invalid value when no month is blessed.
    std::function<QVariant(const CivilDate&)> shabbatMevarchim;
    // The institution's title (kind and name) from the settings row.
    std::function<QString()> institutionTitle;
    // Prepares the money display format from the settings row.
    std::function<void()> setMoneyFormat;
    // Rebuilds the personal events of one member (above 0), or runs the
    // start-up pass over every member (0). False with *error on failure.
    std::function<bool(qint64 memberId, QString* error)> upDataEvents;
    // Returns true when another copy already runs (and has been raised).
    std::function<bool()> otherCopyRunning;
    // This station's computer and user names for the presence row.
    std::function<QString()> computerName;
    std::function<QString()> userName;
};

ShellServices defaultServices();

// The caption parts of a civil date, from the calendar object.
CaptionParts CalendarCaptionParts(const CivilDate& date);
// The molad text of the month blessed at the end of the date's week, or an
// invalid value.
QVariant CalendarShabbatMevarchim(const CivilDate& date);

class InstanceGuard;
// The single-copy guard of the run.
InstanceGuard& instanceGuard();
// The services in use for this run (defaultServices() unless replaced).
ShellServices& services();

} // namespace tovel
