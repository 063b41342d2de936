#include "calendar/today.h"

#include <ctime>

namespace tovel {

namespace {
std::optional<CivilDate>& override_date() {
    static std::optional<CivilDate> d;
    return d;
}
} // namespace

CivilDate Today() {
    if (override_date()) return *override_date();
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return CivilDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

void setTodayOverride(std::optional<CivilDate> date) {
    override_date() = date;
}

} // namespace tovel
