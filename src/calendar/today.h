// Today's civil date and the time of day for the whole program. Tests fix
// them so that anything that depends on today (captions, default dates, the
// time printed on a page) is reproducible.
#pragma once
#include <optional>

namespace tovel {

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// Today's local date, or the date fixed by setTodayOverride.
CivilDate Today();
// Fixes today's date (std::nullopt returns to the system clock).
void setTodayOverride(std::optional<CivilDate> date);

struct ClockTime {
    int hour = 0;
    int minute = 0;
};

// The local time of day, or the time fixed by setTimeOfDayOverride; printed
// where a page shows when it was made.
ClockTime TimeOfDay();
void setTimeOfDayOverride(std::optional<ClockTime> time);

} // namespace tovel
