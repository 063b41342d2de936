// Independent solar computations for the tests of the times of the day: the
// civil date to day number helpers and the NOAA sunrise and sunset formulas.
#pragma once
#include <cmath>

namespace tovel {

// Rata Die (day 1 = 1 January of year 1, proleptic Gregorian) of a civil date.
inline long rataDie(long y, int m, int d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 719163;
}

// The calendar's running day number (1 Tishrei of year 1 is day 1) of a
// Gregorian date.
inline long dayNumber(long y, int m, int d) {
    return rataDie(y, m, d) + 1373428;
}

// Sunrise or sunset (minutes after midnight, zone hours east) by the NOAA
// solar position formulas, iterated on the time of the event. zenith 90.833
// is the upper limb with standard refraction; 106 is the sun 16 degrees
// below the horizon.
inline double noaaEvent(long rd, double lat, double lonEast, double zone, double zenith,
                        bool rising) {
    const double pi = std::acos(-1.0);
    auto rad = [pi](double d) { return d * pi / 180; };
    auto deg = [pi](double r) { return r * 180 / pi; };
    double t = rising ? 360 : 1080;
    for (int it = 0; it < 4; ++it) {
        const double jd = rd + 1721424.5 + (t / 60 - zone) / 24;
        const double T = (jd - 2451545) / 36525;
        const double L0 = std::fmod(280.46646 + T * (36000.76983 + T * 0.0003032), 360);
        const double M = 357.52911 + T * (35999.05029 - 0.0001537 * T);
        const double e = 0.016708634 - T * (0.000042037 + 0.0000001267 * T);
        const double C = std::sin(rad(M)) * (1.914602 - T * (0.004817 + 0.000014 * T)) +
                         std::sin(rad(2 * M)) * (0.019993 - 0.000101 * T) +
                         std::sin(rad(3 * M)) * 0.000289;
        const double omega = 125.04 - 1934.136 * T;
        const double app = L0 + C - 0.00569 - 0.00478 * std::sin(rad(omega));
        const double eps0 =
            23 + (26 + (21.448 - T * (46.815 + T * (0.00059 - T * 0.001813))) / 60) / 60;
        const double eps = eps0 + 0.00256 * std::cos(rad(omega));
        const double dec = deg(std::asin(std::sin(rad(eps)) * std::sin(rad(app))));
        const double y = std::pow(std::tan(rad(eps / 2)), 2);
        const double eot =
            4 * deg(y * std::sin(2 * rad(L0)) - 2 * e * std::sin(rad(M)) +
                    4 * e * y * std::sin(rad(M)) * std::cos(2 * rad(L0)) -
                    0.5 * y * y * std::sin(4 * rad(L0)) - 1.25 * e * e * std::sin(2 * rad(M)));
        const double ha =
            deg(std::acos(std::cos(rad(zenith)) / (std::cos(rad(lat)) * std::cos(rad(dec))) -
                          std::tan(rad(lat)) * std::tan(rad(dec))));
        const double noon = 720 - 4 * lonEast - eot + zone * 60;
        t = rising ? noon - 4 * ha : noon + 4 * ha;
    }
    return t;
}

} // namespace tovel
