/*
 * Takes the date and the time from an override when one is set, otherwise from the system clock in
 * local time; the two overrides are independent of each other.
 */
#include "calendar/today.h"

#include <ctime>

namespace tovel {

namespace {
std::optional<CivilDate>& override_date() {
    static std::optional<CivilDate> d;
    return d;
}
std::optional<ClockTime>& override_time() {
    static std::optional<ClockTime> t;
    return t;
}
std::tm LocalNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}
} // namespace

CivilDate Today() {
    if (override_date()) return *override_date();
    const std::tm tm = LocalNow();
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become January 2024.
    return CivilDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

void setTodayOverride(std::optional<CivilDate> date) {
    override_date() = date;
}

ClockTime TimeOfDay() {
    if (override_time()) return *override_time();
    const std::tm tm = LocalNow();
    return ClockTime{tm.tm_hour, tm.tm_min};
}

void setTimeOfDayOverride(std::optional<ClockTime> time) {
    override_time() = time;
}

} // namespace tovel
