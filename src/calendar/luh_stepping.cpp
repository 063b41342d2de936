// Stepping the calendar object's date by a day, a month or years in one of the
// two calendars, always leaving a valid date within the supported range, and
// the check of a civil date text.
#include "calendar/arithmetic.h"
#include "calendar/calvalue.h"
#include "calendar/luh.h"

namespace tovel {

namespace {

// Months are numbered from Tishrei as 1, so this is the number of Elul.
int lastHebMonth(std::int32_t year) {
    return calc::hebLeap(year) ? 13 : 12;
}

// The year's kind is worked out afresh on each call, so the length is right even just after
// heb_shna has changed.
int hebMonthLength(std::int32_t year, int month) {
    return calc::hebMonthDays(year, month, calc::yearKind(year));
}

// The ten days dropped when 4 October 1582 was followed by 15 October. Forward steps that land
// here move on to the 15th, backward steps to the 4th.
bool inCivilGap(std::int32_t y, int m, int d) {
    return y == 1582 && m == 10 && d >= 5 && d <= 14;
}

} // namespace

// Moves the year while keeping the same named month where it exists. A target outside the range
// leaves the date untouched, unlike pm_yer, which goes to the end of the range. The sum is taken
// in 64 bits so that a large n cannot overflow before the check.
void LUH::pm_shna(std::int32_t n) {
    const std::int64_t target = static_cast<std::int64_t>(heb_shna) + n;
    if (target < 1 || target > calc::kLastHebYear) return;
    const bool wasLeap = calc::hebLeap(heb_shna) == 1;
    heb_shna = static_cast<std::int32_t>(target);
    const bool isLeap = calc::hebLeap(heb_shna) == 1;
    // A leap year has two Adars, months 6 and 7. Leaving one, month 7 becomes 6 and Nisan goes
    // from 8 to 7, while month 6 keeps its number.
    if (wasLeap && !isLeap && heb_hodsh > 6) --heb_hodsh;
    // Entering a leap year, Adar moves from 6 to 7, the second Adar, and each later month moves up
    // with it.
    if (!wasLeap && isLeap && heb_hodsh > 5) ++heb_hodsh;
    // The setters store any number unchecked, so the month is brought within the year before its
    // length is asked for.
    if (heb_hodsh < 1) heb_hodsh = 1;
    if (heb_hodsh > lastHebMonth(heb_shna))
        heb_hodsh = static_cast<std::int16_t>(lastHebMonth(heb_shna));
    // Day 30 falls back to 29 where the month is shorter in the new year, as Kislev can be, and
    // stays 30 otherwise.
    if (heb_yom >= 30) heb_yom = static_cast<std::int16_t>(hebMonthLength(heb_shna, heb_hodsh));
}

// Keeps the day number and lowers it only if the new month is shorter. In the last year month 12
// has no successor, so nothing changes.
void LUH::p_hodsh() {
    if (heb_shna == calc::kLastHebYear && heb_hodsh > 11) return;
    ++heb_hodsh;
    if (heb_hodsh > lastHebMonth(heb_shna)) {
        pm_shna(1);
        // Set after the year step, because pm_shna renumbers and bounds whatever month it finds.
        heb_hodsh = 1;
    }
    const int len = hebMonthLength(heb_shna, heb_hodsh);
    if (heb_yom > len) heb_yom = static_cast<std::int16_t>(len);
}

void LUH::P_yom() {
    // Day 29 of month 12 in the last year is the end of the range. The date stays as it is, which
    // callers recognise by an unchanged day count.
    if (heb_shna == calc::kLastHebYear && heb_hodsh == 12 && heb_yom > 28) return;
    ++heb_yom;
    if (heb_yom > hebMonthLength(heb_shna, heb_hodsh)) {
        p_hodsh();
        // p_hodsh only trims the day to the new month's length, so the first of the month has to
        // be set after it.
        heb_yom = 1;
    }
}

void LUH::m_hodsh() {
    if (heb_hodsh == 1 && heb_shna == 1) return;
    --heb_hodsh;
    if (heb_hodsh < 1) {
        // Month 0 becomes Elul before the year step, so that pm_shna maps Elul to Elul. Going back
        // from 5785 with 12 months to leap 5784, 12 becomes 13.
        heb_hodsh = static_cast<std::int16_t>(lastHebMonth(heb_shna));
        pm_shna(-1);
        heb_hodsh = static_cast<std::int16_t>(lastHebMonth(heb_shna));
    }
    const int len = hebMonthLength(heb_shna, heb_hodsh);
    if (heb_yom > len) heb_yom = static_cast<std::int16_t>(len);
}

void LUH::m_yom() {
    if (heb_yom == 1 && heb_hodsh == 1 && heb_shna == 1) return;
    --heb_yom;
    if (heb_yom < 1) {
        m_hodsh();
        // The day is 0 at this point and takes the length of the month just entered, so 1 Tishrei
        // steps back to 29 Elul.
        heb_yom = static_cast<std::int16_t>(hebMonthLength(heb_shna, heb_hodsh));
    }
}

// Moves the civil year and then repairs the day. A target outside the range sets the first or last
// supported date itself, by the sign of n.
void LUH::pm_yer(std::int32_t n) {
    const std::int64_t target = static_cast<std::int64_t>(laz_yer) + n;
    if (target < calc::kFirstCivilYear || target > calc::kLastCivilYear) {
        if (n > 0) {
            laz_dey = 19;
            laz_mon = 12;
            laz_yer = calc::kLastCivilYear;
        } else {
            laz_dey = 7;
            laz_mon = 10;
            laz_yer = calc::kFirstCivilYear;
        }
        return;
    }
    laz_yer = static_cast<std::int32_t>(target);
    const int len = calc::civilMonthDays(laz_yer, laz_mon);
    // 29 February 2024 plus one year becomes 28 February 2025.
    if (laz_dey > len) laz_dey = static_cast<std::int16_t>(len);
    if (n > 0) {
        // There is no civil year 0: one year on from -1 is 1, and the backward branch below turns
        // 1 into -1.
        if (laz_yer == 0) laz_yer = 1;
        // 10 October 1581 plus one year becomes 15 October 1582; coming back from 1583 it becomes
        // the 4th.
        if (inCivilGap(laz_yer, laz_mon, laz_dey)) laz_dey = 15;
        if (laz_yer == calc::kLastCivilYear && laz_mon == 12 && laz_dey > 19) laz_dey = 19;
    } else if (n < 0) {
        if (laz_yer == 0) laz_yer = -1;
        if (inCivilGap(laz_yer, laz_mon, laz_dey)) laz_dey = 4;
        // The first year is supported only from 7 October, so an earlier day in it, such as 1
        // March, is raised to that date.
        if (laz_yer == calc::kFirstCivilYear && (laz_mon < 10 || (laz_mon == 10 && laz_dey < 7))) {
            laz_mon = 10;
            laz_dey = 7;
        }
    }
}

void LUH::p_mon() {
    if (laz_yer == calc::kLastCivilYear && laz_mon == 12) return;
    if (laz_mon >= 12) {
        // The year step may lower the day to fit December of the new year;
        // the day belongs to January, so it is kept for the check below.
        const std::int16_t day = laz_dey;
        pm_yer(1);
        // The month changes only after pm_yer, which checks its bounds against the December being
        // left.
        laz_mon = 1;
        laz_dey = day;
    } else {
        ++laz_mon;
    }
    const int len = calc::civilMonthDays(laz_yer, laz_mon);
    // 31 January becomes the last day of February, and the lost days are not restored by later
    // steps.
    if (laz_dey > len) laz_dey = static_cast<std::int16_t>(len);
    if (inCivilGap(laz_yer, laz_mon, laz_dey)) laz_dey = 15;
}

void LUH::p_dey() {
    if (laz_yer == calc::kLastCivilYear && laz_mon == 12 && laz_dey == 19) return;
    if (laz_dey >= calc::civilMonthDays(laz_yer, laz_mon)) {
        p_mon();
        // p_mon carries the old day number over, so the first of the month is set after it.
        laz_dey = 1;
    } else {
        ++laz_dey;
    }
    // 4 October 1582 has just become the 5th here and goes on to the 15th.
    if (inCivilGap(laz_yer, laz_mon, laz_dey)) laz_dey = 15;
}

void LUH::m_mon() {
    if (laz_yer == calc::kFirstCivilYear && laz_mon == 10) return;
    if (laz_mon <= 1) {
        // As in p_mon: the year step's bound of 7 October -3761 concerns the
        // month being left, not December.
        const std::int16_t day = laz_dey;
        pm_yer(-1);
        laz_mon = 12;
        laz_dey = day;
    } else {
        --laz_mon;
    }
    const int len = calc::civilMonthDays(laz_yer, laz_mon);
    if (laz_dey > len) laz_dey = static_cast<std::int16_t>(len);
    if (inCivilGap(laz_yer, laz_mon, laz_dey)) laz_dey = 4;
}

void LUH::m_dey() {
    if (laz_yer == calc::kFirstCivilYear && laz_mon == 10 && laz_dey == 7) return;
    if (laz_dey <= 1) {
        m_mon();
        // m_mon keeps the day at 1, so the last day of the month entered is set afterwards: 1
        // March becomes 28 or 29 February.
        laz_dey = static_cast<std::int16_t>(calc::civilMonthDays(laz_yer, laz_mon));
    } else {
        --laz_dey;
    }
    // The reverse of p_dey: 15 October 1582 becomes the 14th and then the 4th.
    if (inCivilGap(laz_yer, laz_mon, laz_dey)) laz_dey = 4;
}

bool LUH::IsKezv(const std::string& text) {
    // 1. A date in the run's format "dd/mm/yyyy" that the civil (Gregorian)
    // date rules accept.
    auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    // Failing this test does not reject the text; it falls through to the reading by position
    // below.
    if (text.size() == 10 && text[2] == '/' && text[5] == '/' && digit(0) && digit(1) && digit(3) &&
        digit(4) && digit(6) && digit(7) && digit(8) && digit(9)) {
        const int d = (text[0] - '0') * 10 + (text[1] - '0');
        const int m = (text[3] - '0') * 10 + (text[4] - '0');
        const int y = std::stoi(text.substr(6, 4));
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        static const int kDays[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // 29/02/1500 fails here, as 1500 is no Gregorian leap year, but passes the second test by
        // the Julian rule.
        if (y >= 1 && m >= 1 && m <= 12 && d >= 1 && d <= kDays[m] + (m == 2 && leap ? 1 : 0))
            return true;
    }
    // 2. The parts read by position, checked by the calendar's own month
    // lengths (Julian leap years up to 1582).
    auto part = [&](std::size_t from, std::size_t len) {
        // A text too short to reach a part gives 0 for it, which the range checks then refuse.
        return from < text.size() ? leadingNumber(std::string_view(text).substr(from, len)) : 0.0;
    };
    const double d = part(0, 2);
    const double m = part(3, 2);
    const double y = part(6, 4);
    // The month must be a whole number within 1 to 12 before it is used to look up a length.
    if (!(y > 0) || m < 1 || m > 12 || m != static_cast<int>(m)) return false;
    const int len = calc::civilMonthDays(static_cast<std::int32_t>(y), static_cast<int>(m));
    return d >= 1 && d <= len;
}

} // namespace tovel
