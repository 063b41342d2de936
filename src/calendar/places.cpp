/*
 * Builds the table of places from stored constants and answers lookups in it by slot number. A
 * caller either has its own table filled or shares the one that is built once by the same fill.
 * Lookups by number pass through placeSlot, so they round and reject alike.
 */
#include "calendar/places.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace tovel {

namespace {

// A number as the display name shows it: whole numbers without decimals.
std::string numberText(double v) {
    char buf[32];
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace

void אתחל_מקומות(PlaceRows& place_rows) {
    place_rows.fill(CityRec{});
    int counter = 0;
    for (const PlaceData& p : kPlaceData) {
        CityRec& r = place_rows[counter];
        r.Name = p.name;
        r.Lat = p.lat;
        r.Lon = p.lon;
        r.Zone = p.zone;
        r.Height = p.height;
        r.RiseFix = p.riseFix;
        r.SetFix = p.setFix;
        r.Candle = p.candle;
        // Candle minutes of 22 end the name in "(22)". The times code compares a finished name
        // with kModiin, so a change of format must be made there too.
        r.Name = std::string(p.name) + " (" + numberText(p.candle) + ")";
        ++counter;
    }
    place_rows[kLastPlaceSlot].Lon = counter - 1;
}

const PlaceRows& builtInPlaces() {
    static const PlaceRows rows = [] {
        PlaceRows r;
        אתחל_מקומות(r);
        return r;
    }();
    return rows;
}

int placeSlot(double num) {
    const double n = std::nearbyint(num); // default rounding: halves to even
    // The negated range test rejects NaN as well.
    if (!(n >= 0 && n <= kLastPlaceSlot)) throw std::out_of_range("subscript out of range");
    return static_cast<int>(n);
}

std::string City_Name(const PlaceRows& place_rows, double num) {
    return place_rows[placeSlot(num)].Name;
}

double NCitys(const PlaceRows& place_rows) {
    return place_rows[kLastPlaceSlot].Lon;
}

} // namespace tovel
