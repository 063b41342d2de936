// Bar and bat mitzvah of a person born on the object's date: the anniversary
// 13 or 12 Hebrew years on, worked out on the look-ahead object.
#include "calendar/luh.h"

namespace tovel {

std::string LUH::mitzvaLine(std::int32_t years, std::string& reading, std::string& civil,
                            std::string& hebrew) {
    // Only the conversion runs on the look-ahead object: its own recompute
    // would fill its mitzvah dates on a further object, and so on without end.
    LUH& ez = luh_ezer();
    ez.setDATyom(heb_yom);
    ez.setDAThodsh(heb_hodsh);
    ez.setDATshna(heb_shna);
    ez.pm_shna(years);
    ez.heb_swp_laz();
    std::string line = " ";
    line += יום_עברי(ez.DayOfWeek(), true);
    line += "  ";
    line += ez.תאריך_עברי();
    line += "   ";
    line += ez.תאריך_לועזי(false);
    reading = ez.get_פרשה();
    civil = ez.תאריך_לועזי(true);
    hebrew = ez.תאריך_עברי();
    return line;
}

std::string LUH::get_בר_מצוה(std::string& reading) {
    return mitzvaLine(13, reading, d_br, h_br);
}

std::string LUH::get_בת_מצוה(std::string& reading) {
    return mitzvaLine(12, reading, d_bt, h_bt);
}

} // namespace tovel
