// Today's civil date for the whole program. Tests fix it so that anything
// that depends on today (captions, default dates) is reproducible.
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

} // namespace tovel
