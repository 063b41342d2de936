// Calendar objects set to a date: a Hebrew day, month (counted from Tishrei)
// and year, or a civil day, month and year.
#pragma once
#include "calendar/luh.h"

namespace luhtest {

inline tovel::LUH fromHeb(int d, int m, int y) {
    tovel::LUH l;
    l.setDATyom(d);
    l.setDAThodsh(m);
    l.setDATshna(y);
    l.setDATswp(true);
    return l;
}

inline tovel::LUH fromCivil(int d, int m, int y) {
    tovel::LUH l;
    l.setDATdey(d);
    l.setDATmon(m);
    l.setDATyer(y);
    l.setDATswp(false);
    return l;
}

} // namespace luhtest
