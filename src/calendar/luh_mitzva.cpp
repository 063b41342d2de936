// Bar and bat mitzvah of a person born on the object's date: the anniversary
// 13 or 12 Hebrew years on, worked out on the look-ahead object.
#include "calendar/luh.h"

namespace tovel {

LUH::Day LUH::lookAheadDay(std::int32_t years) {
    // Only the conversion runs on the look-ahead object: its own recompute
    // would fill its mitzvah dates on a further object, and so on without end.
    LUH& ez = luh_ezer();
    ez.heb_yom = heb_yom;
    ez.heb_hodsh = heb_hodsh;
    ez.heb_shna = heb_shna;
    ez.pm_shna(years);
    ez.heb_swp_laz();
    return ez.currentDay();
}

std::string LUH::mitzvaText(const Day& d, std::string& reading, std::string& civil,
                            std::string& hebrew) {
    std::string line = " ";
    line += יום_עברי(d.week_day, true);
    line += "  ";
    line += hebText(d);
    line += "   ";
    line += civilText(d, false);
    reading = readingOf(d);
    civil = civilText(d, true);
    hebrew = hebText(d);
    return line;
}

std::string LUH::mitzvaLine(std::int32_t years, std::string& reading, std::string& civil,
                            std::string& hebrew) {
    return mitzvaText(lookAheadDay(years), reading, civil, hebrew);
}

std::string LUH::get_בר_מצוה(std::string& reading) {
    // The recompute's own texts are kept; this call rewrites the dates.
    built(kBarTexts);
    return mitzvaLine(13, reading, d_br, h_br);
}

std::string LUH::get_בת_מצוה(std::string& reading) {
    built(kBatTexts);
    return mitzvaLine(12, reading, d_bt, h_bt);
}

} // namespace tovel
