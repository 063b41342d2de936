// The calendar object's arithmetic members, its conversions between the two
// calendars and the steps that move the date and recompute.
#include "calendar/arithmetic.h"
#include "calendar/luh.h"

namespace tovel {

namespace {
// Narrows a result to 16 bits. A value outside the range goes through CalValue, whose toInt16
// throws, so 40000 raises an overflow instead of wrapping to -25536.
std::int16_t to16(long long v) {
    if (v >= INT16_MIN && v <= INT16_MAX) return static_cast<std::int16_t>(v);
    return CalValue(v).toInt16(); // throws the overflow
}
} // namespace

std::int16_t LUH::get_fbro(std::int32_t year) {
    return to16(calc::civilLeap(year));
}
std::int16_t LUH::maxDey(std::int32_t year, std::int16_t month) {
    return to16(calc::civilMonthDays(year, month));
}
std::int16_t LUH::DeyMons(std::int32_t year, std::int16_t m) {
    return to16(calc::daysBeforeCivilMonth(year, m));
}
std::int32_t LUH::get_deys_years() const {
    return calc::civilToDays(laz_yer, laz_mon, laz_dey);
}
// The argument m counts the months already completed: readingOf passes the month less one, so a
// date in month 1 asks for 0.
std::int16_t LUH::get_yoms_hodshs(std::int16_t row, std::int16_t m) {
    return to16(calc::daysBeforeHebMonth(row, m));
}
std::int16_t LUH::get_adr(std::int32_t year) {
    return to16(calc::hebLeap(year));
}
std::int16_t LUH::maxYom(std::int32_t year, std::int16_t month, std::int16_t kind) {
    return to16(calc::hebMonthDays(year, month, kind));
}
std::int32_t LUH::getMolds(std::int32_t year) {
    return calc::monthsBefore(year);
}
std::int16_t LUH::getMoldShna(std::int32_t year) {
    return to16(calc::moladOfYear(year).weekday);
}
std::int16_t LUH::get_ymim(std::int32_t year) {
    return to16(calc::yearDays(year));
}
std::int16_t LUH::GetSimn1(std::int32_t year) {
    return to16(calc::newYearWeekday(year));
}
std::int16_t LUH::GetSimn2(std::int32_t year) {
    return to16(calc::yearKind(year));
}
std::int16_t LUH::GetSimn3(std::int32_t year) {
    return to16(calc::pesachWeekday(year));
}
std::int16_t LUH::GetSimn(std::int32_t year) {
    return to16(calc::yearType(year));
}
// Callers compare this count before and after a step to learn whether the date moved at all at the
// end of the range.
std::int32_t LUH::get_ymy_shnim() const {
    return calc::hebToDays(heb_shna, heb_hodsh, heb_yom);
}

std::int32_t LUH::heb_swp_laz() {
    const std::int32_t n = get_ymy_shnim();
    // The start year skips the missing civil year 0: 3761 gives -1, 3762 gives 1 and 5784 gives
    // 2023.
    const std::int32_t start = heb_shna - (heb_shna <= 3761 ? 3762 : 3761);
    const calc::CivilYmd c = calc::daysToCivil(n, start);
    laz_yer = c.year;
    laz_mon = to16(c.month);
    laz_dey = to16(c.day);
    day_num = n;
    // Weekdays run from 1 for Sunday to 7 for the Sabbath, so a count divisible by 7 is a Sunday.
    week_day = to16(n % 7 + 1);
    is_adr = calc::hebLeap(heb_shna) == 1;
    return n;
}

std::int32_t LUH::laz_swp_heb() {
    const std::int32_t n = get_deys_years();
    std::int32_t start = laz_yer + (laz_yer <= 0 ? 3761 : 3760);
    // The first civil year, -3761, gives 0 here, while Hebrew years begin at 1.
    if (start == 0) start = 1;
    const calc::HebDate h = calc::daysToHeb(n, start);
    heb_shna = h.year;
    heb_hodsh = to16(h.month);
    heb_yom = to16(h.day);
    day_num = n;
    week_day = to16(n % 7 + 1);
    is_adr = calc::hebLeap(heb_shna) == 1;
    return n;
}

std::int32_t LUH::ymim_swp_heb(std::int32_t n) {
    // No Hebrew year is longer than 385 days, so the quotient cannot exceed the years elapsed:
    // 385000 days give 1000.
    const calc::HebDate h = calc::daysToHeb(n, static_cast<std::int32_t>(calc::floorDiv(n, 385)));
    heb_shna = h.year;
    heb_hodsh = to16(h.month);
    heb_yom = to16(h.day);
    day_num = n;
    week_day = to16(n % 7 + 1);
    is_adr = calc::hebLeap(heb_shna) == 1;
    return n;
}

std::int32_t LUH::ymim_swp_laz(std::int32_t n) {
    const calc::CivilYmd c =
        calc::daysToCivil(n, static_cast<std::int32_t>(calc::floorDiv(n, 366)) - 3761);
    laz_yer = c.year;
    laz_mon = to16(c.month);
    laz_dey = to16(c.day);
    day_num = n;
    week_day = to16(n % 7 + 1);
    is_adr = calc::hebLeap(heb_shna) == 1;
    return n;
}

// The calendar that was stepped must be the source of the recompute. Passing false here would
// rebuild the Hebrew parts from the unmoved civil ones and undo the step.
void LUH::PMyom(bool forward) {
    forward ? P_yom() : m_yom();
    setDATswp(true);
}
void LUH::PMhodsh(bool forward) {
    forward ? p_hodsh() : m_hodsh();
    setDATswp(true);
}
void LUH::PMshna(bool forward) {
    pm_shna(forward ? 1 : -1);
    setDATswp(true);
}
// The civil parts lead here, hence false. At either end of the range the day stays put, and
// stepToWeekday ends its walk on the unchanged Days.
void LUH::PMDey(bool forward) {
    forward ? p_dey() : m_dey();
    setDATswp(false);
}
void LUH::PMMon(bool forward) {
    forward ? p_mon() : m_mon();
    setDATswp(false);
}
void LUH::PMYer(bool forward) {
    pm_yer(forward ? 1 : -1);
    setDATswp(false);
}
// Takes a signed number of years. A target outside the range leaves the date where it was, but the
// recompute still runs.
void LUH::PMshna1(CalValue n) {
    pm_shna(n.toInt32());
    setDATswp(true);
}

} // namespace tovel
