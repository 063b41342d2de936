/*
 * Turns a portion and a year into seven filled rows by driving one calendar object. The portion's
 * date is looked up first, the calendar is set to it and stepped to Friday, and then each pass
 * reads one day and moves on, so reads must come before the step. Each early return leaves found
 * false.
 */
#include "schedule/week/weektimes.h"

#include "calendar/luh.h"

#include <exception>

namespace tovel::week {
namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

QString WeekTimes::clockWord() const {
    return summer ? QStringLiteral("קיץ") : QStringLiteral("חורף");
}

QString WeekTimes::caption() const {
    return QStringLiteral("שעון ") + clockWord() + QStringLiteral(" ב") + placeName;
}

WeekTimes WeekOfPortion(const QString& yearLetters, const QString& portion, const PlaceClock& at) {
    WeekTimes w;
    try {
        LUH luh;
        SetPlaceClock(luh, at);
        w.summer = luh.Clock() == 1;
        w.placeName = q(luh.City_Name(luh.city()));
        if (portion.isEmpty()) return w;
        // The letters carry no thousands, so letters worth 785 give the year 5785.
        const long long year = LUH::Valst(yearLetters.toStdString()) + 5000;
        const auto date = luh.Date_prsha(portion.toStdString(), static_cast<double>(year));
        if (!date || date->size() < 10) return w;
        const std::string& d = *date;
        luh.setDATdey(d.substr(0, 2));
        luh.setDATmon(d.substr(3, 2));
        luh.setDATyer(d.substr(6));
        luh.setDATswp(false);
        // Read on the portion's own date, before the steps below move the calendar.
        w.mevarchim = q(luh.שבת_מברכים().value_or(std::string()));
        // Forward to the Friday: at most six steps.
        for (int i = 0; i < 6 && luh.DayOfWeek() != 6; ++i)
            luh.PMDey(true);
        if (luh.DayOfWeek() != 6) return w;
        for (int i = 0; i < 7; ++i) {
            DayTimes& r = w.rows[static_cast<std::size_t>(i)];
            // Computed from the row, not the calendar: rows 0, 1 and 2 give weekdays 6, 7 and 1.
            r.weekday = q(LUH::יום_עברי(static_cast<std::int16_t>(((i + 5) % 7) + 1), true));
            r.sunrise = q(luh.Times(2));
            r.sunset = q(luh.Times(9));
            r.minchaG = q(luh.Times(6));
            r.last = q(luh.Times(i == 1 ? 11 : 10));
            r.month = q(luh.StHodsh(luh.DAThodsh()));
            r.day = q(LUH::geTrgom(luh.DATyom()));
            r.civil = q(luh.תאריך_לועזי(true));
            luh.PMDey(true);
        }
        w.found = true;
    } catch (const std::exception&) {
        // A throw can come midway through the rows, so the part already filled is cleared.
        w.found = false;
        w.rows = {};
    }
    return w;
}

} // namespace tovel::week
