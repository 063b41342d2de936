// The seven days of a week of the weekly schedule, from the Friday before
// the portion's Sabbath to the Thursday after it, with the four times of
// the day that the weekly record window's times table and the weekly notice
// show. One function serves both, so the two always agree.
#pragma once
#include "db/placeclock.h"

#include <QString>
#include <array>

namespace tovel::week {

struct DayTimes {
    QString weekday; // "שישי", "שבת", "ראשון" ... "חמישי"
    QString day;     // the Hebrew day of the month in letters
    QString month;   // the Hebrew month name
    QString sunrise; // visible sunrise (time 2)
    QString sunset;  // sunset (time 9)
    QString minchaG; // mincha gedola (time 6)
    QString last;    // row 1: the end of the Sabbath (time 11); else time 10
    QString civil;   // the civil date "dd/mm/yyyy"
};

struct WeekTimes {
    // False when the calendar finds no date for the portion in that year
    // (an empty or unknown portion): the rows are then empty.
    bool found = false;
    std::array<DayTimes, 7> rows;
    // The Shabbat Mevarchim molad text of the week (empty when the week's
    // Sabbath blesses no month).
    QString mevarchim;
    QString placeName; // the calendar's display name of the place
    bool summer = false;
    // "שעון " + "קיץ" or "חורף" + " ב" + the place's display name.
    QString caption() const;
    // "קיץ" or "חורף".
    QString clockWord() const;
};

// The week of a portion in a year given in letters without the thousands,
// at a place, clock and summer offset (PlaceClockOf). A festival reading
// starts on the first Friday on or after its festival day.
WeekTimes WeekOfPortion(const QString& yearLetters, const QString& portion, const PlaceClock& at);

} // namespace tovel::week
