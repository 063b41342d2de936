// The weekly readings: the reading of the week of the object's date, the
// readings of a year in order and the civil date of a reading in a year. The
// sequences follow the schedule of the Land of Israel.
#include <stdexcept>

#include "calendar/arithmetic.h"
#include "calendar/calvalue.h"
#include "calendar/luh.h"
#include "calendar/tables.h"

namespace tovel {

namespace {

const std::string& readingName(int code) {
    if (code < 1 || code > 120) throw std::out_of_range("subscript out of range");
    return calc::readingNames()[static_cast<std::size_t>(code)];
}

const std::string& sequenceOf(std::int32_t year) {
    const int type = calc::yearType(year);
    if (type < 1 || type > 14) throw std::out_of_range("subscript out of range");
    return calc::readingSequences()[static_cast<std::size_t>(type)];
}

// Steps a civil day at a time, each with a full recompute, until the weekday;
// the ends of the supported range stop the walk.
void stepToWeekday(LUH& l, int weekday, bool forward) {
    while (l.DayOfWeek() != weekday) {
        const std::int32_t before = l.Days();
        l.PMDey(forward);
        if (l.Days() == before) break;
    }
}

} // namespace

std::string LUH::readingOf(const Day& d) {
    const int row = calc::kindRow(d.heb_shna);
    const int dayOfYear = calc::daysBeforeHebMonth(row, d.heb_hodsh - 1) + d.heb_yom;
    const int week =
        static_cast<int>(calc::floorDiv(dayOfYear + calc::newYearWeekday(d.heb_shna) - 2, 7) + 1);
    return readingName(calc::sequenceCode(sequenceOf(d.heb_shna), week));
}

std::string LUH::get_פרשה() const {
    return readingOf(currentDay());
}

void LUH::פרשיות_השנה(CalValue year) {
    const std::string& seq = sequenceOf(year.toInt32());
    שנה_פרשות_.clear();
    for (int k = 1; k <= 64; ++k) {
        const int code = calc::sequenceCode(seq, k);
        if (code == 0) break;
        שנה_פרשות_.push_back(readingName(code));
    }
}

std::optional<std::string> LUH::findReading(const std::string& reading, std::int32_t year,
                                            bool saturday) {
    LUH& ez = luh_ezer();
    const auto& names = calc::readingNames();
    const auto& keys = calc::festivalKeys();
    for (int k = 1; k <= 8; ++k) {
        if (reading != names[static_cast<std::size_t>(112 + k)]) continue;
        const std::string& key = keys[static_cast<std::size_t>(k)];
        int month = static_cast<int>(leadingNumber(std::string_view(key).substr(3, 2)));
        if (month > 6 && calc::hebLeap(year)) ++month;
        ez.setDATyom(leadingNumber(std::string_view(key).substr(0, 2)));
        ez.setDAThodsh(month);
        ez.setDATshna(year);
        ez.heb_swp_laz();
        return ez.תאריך_לועזי(true);
    }

    ez.setDATyom(1);
    ez.setDAThodsh(1);
    ez.setDATshna(year);
    ez.heb_swp_laz();
    bool found = ez.get_פרשה() == reading;
    if (found && !saturday) {
        // The week of 1 Tishrei opens before it, in the previous year (year 1
        // stops at the first supported day).
        stepToWeekday(ez, 1, false);
        return ez.תאריך_לועזי(true);
    }
    while (!found) {
        const std::int32_t before = ez.get_ymy_shnim();
        ez.P_yom();
        ez.heb_swp_laz();
        // The last supported day has no next day: nothing more to search.
        if (ez.DATshna() != year || ez.Days() == before) return std::nullopt;
        found = ez.get_פרשה() == reading;
    }
    if (saturday) stepToWeekday(ez, 7, true);
    return ez.תאריך_לועזי(true);
}

std::optional<std::string> LUH::תאריך_הפרשה(const std::string& reading, CalValue year) {
    return findReading(reading, year.toInt32(), false);
}

std::optional<std::string> LUH::תאריך_הפרשה_מדוייק(const std::string& reading, CalValue year) {
    return findReading(reading, year.toInt32(), true);
}

std::int32_t LUH::GetWek(const std::string& text) {
    if (!IsKezv(text)) return 0;
    LUH o;
    const std::string_view t = text;
    o.setDATdey(leadingNumber(t.substr(0, 2)));
    o.setDATmon(leadingNumber(t.substr(3, 2)));
    o.setDATyer(leadingNumber(t.substr(6, 4)));
    o.setDATswp(false);
    return o.get_שבוע() + 1;
}

} // namespace tovel
