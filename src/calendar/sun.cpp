#include "calendar/sun.h"

#include <algorithm>
#include <cmath>

namespace tovel {

namespace {

constexpr double kRad = 3.14159265358979323846 / 180;

// The Julian day at 0h UTC of the civil day of running day number n is
// n + 347996.5; J2000.0 is Julian day 2451545.
constexpr double kDayToJ2000 = 347996.5 - 2451545.0;

// cos(90 degrees 50 minutes).
const double kCosZenith = std::cos((90 + 50.0 / 60) * kRad);

// Declination and equation of time (minutes) at n days from J2000.0.
void sunAt(double n, double& sinDec, double& cosDec, double& eot) {
    const double L = std::remainder(280.460 + 0.9856474 * n, 360.0);
    const double g = (357.528 + 0.9856003 * n) * kRad;
    const double lambda = (L + 1.915 * std::sin(g) + 0.020 * std::sin(2 * g)) * kRad;
    const double eps = (23.439 - 0.0000004 * n) * kRad;
    const double sinLambda = std::sin(lambda);
    const double ra = std::atan2(std::cos(eps) * sinLambda, std::cos(lambda)) / kRad;
    sinDec = std::sin(eps) * sinLambda;
    cosDec = std::sqrt(1 - sinDec * sinDec);
    eot = 4 * std::remainder(L - ra, 360.0);
}

// The event on side -1 (rising) or +1 (setting) of the place's noon, found
// twice: first with the sun of the place's noon, then with the sun at that
// first moment. The sun's values run on linearly between the day's two
// samples (and beyond them for places far from Greenwich), which over a day
// and a half stays within a thousandth of a degree.
double eventOf(const SunDay& sun, double sinLat, double cosLat, double meanNoon, double side) {
    double t = meanNoon;
    for (int pass = 0; pass < 2; ++pass) {
        const double f = t / 1440;
        const double sinDec = sun.sin_dec[0] + (sun.sin_dec[1] - sun.sin_dec[0]) * f;
        const double cosDec = sun.cos_dec[0] + (sun.cos_dec[1] - sun.cos_dec[0]) * f;
        const double eot = sun.eot[0] + (sun.eot[1] - sun.eot[0]) * f;
        const double c = (kCosZenith - sinLat * sinDec) / (cosLat * cosDec);
        const double hourAngle = std::acos(std::clamp(c, -1.0, 1.0)) / kRad;
        t = meanNoon - eot + side * 4 * hourAngle;
    }
    return t;
}

} // namespace

SunDay sunDayOf(long day_num) {
    SunDay s;
    s.day0 = static_cast<double>(day_num) + kDayToJ2000;
    for (int k = 0; k < 2; ++k)
        sunAt(s.day0 + k, s.sin_dec[k], s.cos_dec[k], s.eot[k]);
    return s;
}

SunEvents sunEventsOf(const SunDay& sun, double lat, double lon_east) {
    const double sinLat = std::sin(lat * kRad);
    const double cosLat = std::cos(lat * kRad);
    const double meanNoon = 720 - 4 * lon_east;
    return SunEvents{eventOf(sun, sinLat, cosLat, meanNoon, -1),
                     eventOf(sun, sinLat, cosLat, meanNoon, 1)};
}

} // namespace tovel
