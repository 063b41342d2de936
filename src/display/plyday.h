// The display day and the automatic items of display lines. A line whose
// text is an item name followed by " - אוטומטי" shows a value of the day
// from the calendar object: after the day's key time (sunset on weekdays,
// candle lighting on Friday, the end of Shabbat on Saturday) the values are
// those of the next Hebrew day.
#pragma once
#include "db/placeclock.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

namespace tovel {
class LUH;
}

namespace tovel::display {

// The time the display shows and computes its day from; tests fix it.
QDateTime DisplayNow();
void setDisplayNow(std::function<QDateTime()> now);

// The place and clock of the calendar settings, with the place's summer
// offset.
using PlaceClock = tovel::PlaceClock;
// Read afresh from the settings of the main data file.
PlaceClock ReadPlaceClock();

// What the display day yields.
struct PlyDay {
    int D = 0;             // today's weekday, 1 Sunday .. 7 Saturday
    int K = 9;             // key time index: 9 Sunday-Thursday, 10 Friday, 11 Saturday
    bool afterKey = false; // now is past the key minute
    bool shabbat = false;  // Shabbat now (festivals do not count)
    int E = 0;             // today's event count
    bool valid = false;    // false when the calendar could not give the day
};

// Sets the calendar object to the place, the clock and the display day of
// `now` (moved one Hebrew day on after the key time).
PlyDay SetPlyDay(LUH& luh, const QDateTime& now, const PlaceClock& place);

enum class ClockKind { None, Digital, Analogue };

struct AutoValue {
    QString text;
    ClockKind clock = ClockKind::None;
};

// The text a line prints: an item's value for an exact marker, the text
// itself otherwise; and the clock the item asks for.
AutoValue AutoItem(LUH& luh, const PlyDay& day, const QString& lineText, const QDateTime& now);

// The 47 item names in the order the line pickers offer them.
const QStringList& AutoItemNames();
// The ending that marks an item: a blank, a hyphen, a blank and the word.
QString AutoSuffix();
// An item's marker: its name and the ending.
QString AutoMarker(const QString& name);

// The clock text: dial hour 1..12, minutes and seconds joined by ":", each
// without a leading zero (09:05:03 gives 9:5:3).
QString ClockText(const QTime& time);
// A time of the calendar "hh:mm" as "h:mm" (05:43 gives 5:43).
QString ItemTime(const std::string& hhmm);

} // namespace tovel::display
