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

// Obliquity of the ecliptic at J2000.0 and its fall per day; the fall is so
// small (a sixteenth of a degree in 150 years) that its first-order term
// gives the sine and cosine exactly enough.
constexpr double kObliquity = 23.439 * kRad;
constexpr double kObliquityFall = 0.0000004 * kRad;
const double kSinObliquity = std::sin(kObliquity);
const double kCosObliquity = std::cos(kObliquity);

// Declination and equation of time (minutes) at n days from J2000.0: the
// sun's mean longitude L and mean anomaly g, its ecliptic longitude lambda,
// and the equation of time by the Almanac's series in g and lambda.
void sunAt(double n, double& sinDec, double& cosDec, double& eot) {
    const double g = (357.528 + 0.9856003 * n) * kRad;
    const double sinG = std::sin(g);
    const double cosG = std::cos(g);
    const double sin2G = 2 * sinG * cosG;
    const double L = 280.460 + 0.9856474 * n;
    const double lambda = (L + 1.915 * sinG + 0.020 * sin2G) * kRad;
    const double sinLambda = std::sin(lambda);
    const double cosLambda = std::cos(lambda);
    const double sin2Lambda = 2 * sinLambda * cosLambda;
    const double cos2Lambda = 1 - 2 * sinLambda * sinLambda;
    const double fall = kObliquityFall * n;
    const double sinEps = kSinObliquity - kCosObliquity * fall;
    sinDec = sinEps * sinLambda;
    cosDec = std::sqrt(1 - sinDec * sinDec);
    eot = 4 * (-1.915 * sinG - 0.020 * sin2G + 2.466 * sin2Lambda -
               0.053 * 2 * sin2Lambda * cos2Lambda);
}

// Where the sun stands on the horizon at moment t (minutes after 0h UTC of
// the day): the cosine of its hour angle then. The sun's values run on
// linearly between the day's two samples (and beyond them for places far
// from Greenwich), which over a day and a half stays within a thousandth of
// a degree.
double cosHourAngleAt(const SunDay& sun, double sinLat, double cosLat, double t) {
    const double f = t / 1440;
    const double sinDec = sun.sin_dec[0] + (sun.sin_dec[1] - sun.sin_dec[0]) * f;
    const double cosDec = sun.cos_dec[0] + (sun.cos_dec[1] - sun.cos_dec[0]) * f;
    return std::clamp((kCosZenith - sinLat * sinDec) / (cosLat * cosDec), -1.0, 1.0);
}

double eotAt(const SunDay& sun, double t) {
    return sun.eot[0] + (sun.eot[1] - sun.eot[0]) * t / 1440;
}

} // namespace

SunDay sunDayOf(long day_num) {
    // Days are mostly asked in runs: the sample that ends one day starts the
    // next, and it is the same number whichever way it is reached.
    thread_local long lastDay = 0;
    thread_local SunDay last;
    if (lastDay != 0 && day_num == lastDay) return last;
    SunDay s;
    s.day0 = static_cast<double>(day_num) + kDayToJ2000;
    if (lastDay != 0 && day_num == lastDay + 1) {
        s.sin_dec[0] = last.sin_dec[1];
        s.cos_dec[0] = last.cos_dec[1];
        s.eot[0] = last.eot[1];
    } else {
        sunAt(s.day0, s.sin_dec[0], s.cos_dec[0], s.eot[0]);
    }
    sunAt(s.day0 + 1, s.sin_dec[1], s.cos_dec[1], s.eot[1]);
    lastDay = day_num;
    last = s;
    return s;
}

SunEvents sunEventsOf(const SunDay& sun, double lat, double lon_east) {
    // A place is mostly asked beside Jerusalem, day after day: the sines of
    // the last two latitudes are kept.
    struct LatTrig {
        double lat = 1000, sinLat = 0, cosLat = 0;
    };
    thread_local LatTrig kept[2];
    thread_local int next = 0;
    LatTrig* hit = kept[0].lat == lat ? &kept[0] : kept[1].lat == lat ? &kept[1] : nullptr;
    if (!hit) {
        hit = &kept[next];
        next = 1 - next;
        *hit = LatTrig{lat, std::sin(lat * kRad), std::cos(lat * kRad)};
    }
    const double sinLat = hit->sinLat;
    const double cosLat = hit->cosLat;
    const double meanNoon = 720 - 4 * lon_east;

    // Both events first with the sun of the place's noon, then each moved to
    // the sun at its own moment by the slope of the hour angle (the sun moves
    // a fraction of a degree in between, so the step is good to well under a
    // second). Where the sun only touches the horizon the slope is unbounded
    // and the hour angle is taken anew.
    const double c0 = cosHourAngleAt(sun, sinLat, cosLat, meanNoon);
    const double h0 = std::acos(c0);
    const double sinH = std::sqrt(1 - c0 * c0);
    const double noon = meanNoon - eotAt(sun, meanNoon);
    double event[2];
    for (int k = 0; k < 2; ++k) {
        const double side = k == 0 ? -1 : 1;
        const double t0 = noon + side * 4 * h0 / kRad;
        const double c1 = cosHourAngleAt(sun, sinLat, cosLat, t0);
        const double h1 = sinH > 1e-3 ? h0 - (c1 - c0) / sinH : std::acos(c1);
        event[k] = meanNoon - eotAt(sun, t0) + side * 4 * h1 / kRad;
    }
    return SunEvents{event[0], event[1]};
}

} // namespace tovel
