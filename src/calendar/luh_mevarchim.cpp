// Shabbat Mevarchim: whether the Sabbath that closes the object's week
// blesses a coming month, and the molad of that month.
#include "calendar/luh.h"

namespace tovel {

namespace {

// One Hebrew day on; false at the last supported day, which has no next day.
bool stepForward(LUH& l) {
    const std::int32_t before = l.get_ymy_shnim();
    l.P_yom();
    return l.get_ymy_shnim() != before;
}

bool isFirstDayOfRoshChodesh(const LUH& l) {
    for (int slot = 10; slot <= 25; ++slot) {
        const std::string& e = l.Events(slot);
        if (e == "ראש חודש" || e == "א' דראש חודש") return true;
    }
    return false;
}

} // namespace

std::optional<std::string> LUH::שבת_מברכים() {
    LUH& ez = luh_ezer();
    ez.setDATyom(heb_yom);
    ez.setDAThodsh(heb_hodsh);
    ez.setDATshna(heb_shna);
    ez.heb_swp_laz();
    // To the next Sunday and one day back: the Saturday that closes the week
    // (the date itself on a Saturday). Only the weekday matters on the way,
    // so the walk converts without the full recompute.
    do {
        if (!stepForward(ez)) return std::nullopt;
        ez.heb_swp_laz();
    } while (ez.DayOfWeek() != 1);
    ez.m_yom();
    // The seven days after that Saturday.
    for (int i = 0; i < 7; ++i) {
        if (!stepForward(ez)) return std::nullopt;
        ez.setDATswp(true);
        if (isFirstDayOfRoshChodesh(ez)) {
            // Two days on stands inside the new month.
            ez.P_yom();
            ez.P_yom();
            ez.setDATswp(true);
            return ez.מולד_החודש();
        }
    }
    return std::nullopt;
}

} // namespace tovel
