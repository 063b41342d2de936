// The table of places for which the calendar gives the times of the day.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace tovel {

// One place. Lon is east-negative, west-positive; Zone is the place's standard
// time in hours east of Greenwich (a half hour where the place keeps one);
// Name is the display name "place (candle minutes)".
struct CityRec {
    std::string Name;
    double Zone = 0;
    double Lon = 0;
    double Lat = 0;
    double Height = 0;
    double RiseFix = 0;
    double SetFix = 0;
    double Candle = 0;
};

inline constexpr int kPlaceSlots = 121;    // slots 0..120
inline constexpr int kBuiltInPlaces = 77;  // rows 0..76
inline constexpr int kLastPlaceSlot = 120; // its Lon holds the last index

using PlaceRows = std::array<CityRec, kPlaceSlots>;

// A built-in place as stored, before the candle minutes join its name.
struct PlaceData {
    const char* name;
    double zone;
    double lon;
    double lat;
    double height;
    double riseFix;
    double setFix;
    double candle;
};
extern const PlaceData kPlaceData[kBuiltInPlaces];

// Fills all 121 slots: rows 0..76 the built-in places, the rest empty, and the
// index of the last place (76) in the Lon field of slot 120.
void אתחל_מקומות(PlaceRows& place_rows);

// One table built on first use and shared read-only, for callers that need
// not keep a copy of their own.
const PlaceRows& builtInPlaces();

// A slot index given as any number: the nearest whole number, halves to even.
// Throws std::out_of_range outside 0..120.
int placeSlot(double num);

// Display name of a slot: the name for 0..76, empty for 77..120.
// Throws std::out_of_range outside 0..120.
std::string City_Name(const PlaceRows& place_rows, double num);

// Index of the last place, as kept in slot 120 (76 with the built-in table).
double NCitys(const PlaceRows& place_rows);

} // namespace tovel
