// Sunrise and sunset of a place by the sun's position, with which the times
// of the day move Jerusalem's tables to other places.
#pragma once

namespace tovel {

// The sun on one civil day: its declination and the equation of time at 0h
// UTC of the day and of the next, between which each place's events are
// found.
struct SunDay {
    double day0 = 0; // days from 1 January 2000 12h UTC to 0h UTC of the day
    double sin_dec[2] = {0, 0};
    double cos_dec[2] = {0, 0};
    double eot[2] = {0, 0}; // minutes: apparent less mean solar time
};

// The sun on the civil day of running day number day_num, by the
// low-precision solar coordinates of the Astronomical Almanac (good to about
// a hundredth of a degree).
SunDay sunDayOf(long day_num);

struct SunEvents {
    double rise = 0; // minutes after 0h UTC of the day; may fall outside 0..1440
    double set = 0;
};

// Sunrise and sunset of the place's own day (upper limb on a sea-level
// horizon with standard refraction: the sun's centre 90 degrees 50 minutes
// from the zenith). Latitude north positive, longitude east positive. Where
// the sun stays up or down all day, the events fall at midnight or noon.
SunEvents sunEventsOf(const SunDay& sun, double lat, double lon_east);

} // namespace tovel
