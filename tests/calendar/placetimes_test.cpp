// The times of the day in every place: Jerusalem's own tables kept to the
// minute, the other places of Israel close to what they were, and every place
// against an independent solar computation at the city's real position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "calendar/luh.h"
#include "calendar/places.h"
#include "calendar/times.h"
#include "solar.h"

namespace tovel {
namespace {

// FNV-1a over the texts, one year at a time.
std::uint64_t fnv(std::uint64_t h, const std::string& s) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    h ^= 0xff; // ends each text, so that moving a letter across changes the sum
    return h * 1099511628211ull;
}
constexpr std::uint64_t kFnvStart = 14695981039346656037ull;

constexpr int kFirstYear = 1990;
constexpr int kLastYear = 2050;

// Sums of the twelve titles and times of every day of each year 1990..2050 in
// Jerusalem, in winter clock and in summer clock (offset 1), as the calendar
// showed them before the places abroad were moved by the sun.
const std::uint64_t kJerusalemSums[2][kLastYear - kFirstYear + 1] = {
    {
        0x5928820d0f5986beull, 0x4812f4ed55e1f1ccull, 0xaf73df66bf7b20e9ull, 0xe967081c07b1b374ull,
        0x24087770c620b5ull,   0xbe9b2408d33f736dull, 0xbc5014cce72cbc59ull, 0x2ae458efc23ffbffull,
        0x91ca0d512142e8a0ull, 0xf4d61800dd28e52full, 0xa422f517b5bf36d3ull, 0x212fe68e994a6a78ull,
        0xb128f145b9734e67ull, 0x9d1e7b12ea06ca88ull, 0x5b93871698712733ull, 0x3e74044f56e730f9ull,
        0xfef2a34a65d55514ull, 0xd5f65fe9e3a8e2ecull, 0x2baa54f3b02256ebull, 0x42aebe63cd0a9c39ull,
        0x43a56808d536cdb7ull, 0xd1bcc19ebf6b5230ull, 0x2873f95d3a2c22a3ull, 0xc7380358486f9484ull,
        0x791652cff06cae30ull, 0x9a518723b2934280ull, 0x174effa0fa5227e9ull, 0x72b1b8aa85c9a127ull,
        0x9a7f1fa06b353928ull, 0x81c41a79906cab57ull, 0x7451c8125394eb16ull, 0x559809a34dfe4e56ull,
        0x8aa9b396754c99bdull, 0xd9ca8dbca53715eeull, 0x8083cddbb807745eull, 0x20850ecb3cae1ae7ull,
        0x550d0c48e43eec16ull, 0xed0bf82fc1e3d312ull, 0x88472259a24dbd6dull, 0x9a7f1fa06b353928ull,
        0xd0ca4d23abb4583full, 0x21abe939b2c040c1ull, 0x42346993292bff61ull, 0x33e992d3dd44020dull,
        0x4fb90ce334399a95ull, 0x6571e90f797387d5ull, 0x2cea38b623f55d76ull, 0x755db233366925dbull,
        0xf5881d7a4254bf05ull, 0x9001a3934e680574ull, 0xad7a35b6b689584dull, 0x86f31a1e0e990e54ull,
        0xf560c4a94317bcdull,  0xcd8ce99336baceabull, 0xc1975ab1a375d143ull, 0x630c43e5c59f39f4ull,
        0x3a8655a8eadc522dull, 0x673221612070717ull,  0x19bf74be0251ea62ull, 0x74dc67269a17883aull,
        0x7761f7d1e0ac5113ull,
    },
    {
        0x2b595361b12bff47ull, 0x3261e33308d2a117ull, 0xdbd888f986ce75b1ull, 0xc4a4bef263bb760ull,
        0x35205fcf870eba4full, 0xc9ad973c1627c0acull, 0xfe21a8b5533113aaull, 0xe0b1f6920b11927bull,
        0xd0504440cac0bb54ull, 0x7f27e5f74e54af5ull,  0x50b5433afcf65620ull, 0x86183288ae694d06ull,
        0xca9a653351e4e77eull, 0x881e509c85971562ull, 0x605759e35907018eull, 0x75a1b86db766ed14ull,
        0x5f1f107847c3c821ull, 0x5f6699192cf8b06bull, 0xfd16584f7a25ff33ull, 0x8915d4e7480f3859ull,
        0x4c981328ed4c9df0ull, 0x6ca9a9822eb7b5d9ull, 0x5977ba868c4a9cacull, 0x25dd270827127ccdull,
        0x95c66b835d73b50cull, 0xb2763a2f705a8f14ull, 0xe9f8150816d3121ull,  0xef0680a93088de55ull,
        0x7440d3f7cb2bb09aull, 0xdc19c5fbcb34471full, 0x69e003f2109974a6ull, 0x161a97f5a2bb5150ull,
        0xa3687e06592f5bdcull, 0x37680a4441a66b73ull, 0x2b8e1c4172225f35ull, 0x9a50741b9332bf7bull,
        0x2e3f8348aabcf2full,  0x19282ec08132986dull, 0xd79e1a03704de00eull, 0x7440d3f7cb2bb09aull,
        0x6fb2d684ee11938ull,  0xb1cf8a18aac12a37ull, 0x5828dbca87494bf1ull, 0x8c3b6bf5f286e02eull,
        0xe2e174175a8e33e8ull, 0x5b6dfb6eaae646fcull, 0xdccae31e6c494b88ull, 0x52614440f40e2a5ull,
        0x4a33a219baa8c1d0ull, 0xa5dbbf0c4572dcdfull, 0xfb8a98fc6edfaff5ull, 0x6f134bb0cc0d0f03ull,
        0xc2e66a260bdaa904ull, 0xe1eabd1b17650ba3ull, 0x25941de4b2e273bbull, 0x20f9d261e8a40aa5ull,
        0x37ec02e1c30f232cull, 0x25212331b2a6755eull, 0x754c4d3373dbc991ull, 0x696ec25e284b1119ull,
        0x14b72a781ffd73c2ull,
    },
};

TEST(PlaceTimesTest, JerusalemKeepsItsTwelveTimesOnEveryDay) {
    for (int clock = 0; clock <= 1; ++clock) {
        LUH l;
        l.setcity(0);
        l.setClock(clock);
        l.setDATdey(1);
        l.setDATmon(1);
        l.setDATyer(kFirstYear);
        l.setDATswp(false);
        for (int year = kFirstYear; year <= kLastYear; ++year) {
            std::uint64_t h = kFnvStart;
            while (l.DATyer() == year) {
                for (int k = 0; k < 12; ++k)
                    h = fnv(fnv(h, l.TimeTitles(k)), l.Times(k));
                l.PMDey(true);
            }
            EXPECT_EQ(h, kJerusalemSums[clock][year - kFirstYear])
                << "clock " << clock << " year " << year << " sum 0x" << std::hex << h;
        }
    }
}

// Sunrise, sunset and dawn of a place by the rule the calendar used before:
// Jerusalem's tables moved 4 minutes a degree of longitude and 3 minutes a
// degree of latitude scaled by Jerusalem's length of day (winter clock).
SunTimes formerRule(long dayNum, const CityRec& ref, const CityRec& p) {
    const SunTimes t = sunTableTimes(sunTableIndex(dayNum));
    const double shift = (p.Zone - ref.Zone) * 60;
    const double lonc = (p.Lon - ref.Lon) * 4;
    const double f = (t.sunset - t.sunrise - 728.55) / 124.75;
    const double latc = f * ((ref.Lat - p.Lat) * 3);
    return {t.sunrise + shift + lonc + latc, t.sunset + shift + lonc - latc,
            t.dawn + shift + lonc + latc};
}

SunTimes programTimes(long dayNum, int city) {
    TimesInput in;
    in.day_num = dayNum;
    in.week_day = static_cast<int>(dayNum % 7) + 1;
    in.city_num = city;
    return placeSunTimes(in, builtInPlaces());
}

// The places of Israel other than Jerusalem, on every day of 1990..2050, stay
// within two minutes of the former rule on their rows, and dawn keeps
// Jerusalem's time before sunrise.
TEST(PlaceTimesTest, PlacesInIsraelMoveByAtMostTwoMinutes) {
    const PlaceRows& rows = builtInPlaces();
    std::printf("place        worst change of sunrise, sunset, dawn (minutes)\n");
    for (int city = 1; city <= 23; ++city) {
        double rise = 0, set = 0, dawn = 0, interval = 0;
        for (long n = dayNumber(kFirstYear, 1, 1); n < dayNumber(kLastYear + 1, 1, 1); ++n) {
            const SunTimes now = programTimes(n, city);
            const SunTimes before = formerRule(n, rows[0], rows[city]);
            const SunTimes jerusalem = programTimes(n, 0);
            rise = std::max(rise, std::abs(now.sunrise - before.sunrise));
            set = std::max(set, std::abs(now.sunset - before.sunset));
            dawn = std::max(dawn, std::abs(now.dawn - before.dawn));
            interval = std::max(interval, std::abs((now.sunrise - now.dawn) -
                                                   (jerusalem.sunrise - jerusalem.dawn)));
        }
        std::printf("%2d %-20s %5.2f %5.2f %5.2f\n", city, rows[city].Name.c_str(), rise, set,
                    dawn);
        EXPECT_LE(rise, 2.0) << rows[city].Name;
        EXPECT_LE(set, 2.0) << rows[city].Name;
        EXPECT_LE(dawn, 2.0) << rows[city].Name;
        EXPECT_LT(interval, 1e-6) << rows[city].Name;
    }
}

// Each place's real position (latitude north, longitude east) and standard
// time, from atlases, independent of the calendar's own table of places.
struct RealPlace {
    const char* name;
    double lat, lon, zone;
};
const RealPlace kRealPlaces[kBuiltInPlaces] = {
    {"ירושלים", 31.78, 35.231, 2},
    {"אילת", 29.56, 34.95, 2},
    {"אשדוד", 31.80, 34.65, 2},
    {"אשקלון", 31.67, 34.57, 2},
    {"באר שבע", 31.25, 34.79, 2},
    {"ביתר", 31.70, 35.12, 2},
    {"בני ברק", 32.08, 34.83, 2},
    {"גבעת יערים", 31.79, 35.12, 2},
    {"גני תקוה", 32.06, 34.87, 2},
    {"חברון", 31.53, 35.10, 2},
    {"חיפה", 32.80, 34.99, 2},
    {"חיפה הכרמל", 32.78, 35.01, 2},
    {"טבריה", 32.79, 35.53, 2},
    {"יריחו", 31.86, 35.46, 2},
    {"מודיעין", 31.90, 35.01, 2},
    {"מירון", 32.98, 35.44, 2},
    {"עפולה", 32.61, 35.29, 2},
    {"פתח תקוה", 32.09, 34.89, 2},
    {"פתח תקוה", 32.09, 34.89, 2},
    {"קדומים", 32.21, 35.16, 2},
    {"ראש העין", 32.10, 34.96, 2},
    {"רחובות", 31.89, 34.81, 2},
    {"רעננה", 32.18, 34.87, 2},
    {"תל אביב", 32.08, 34.78, 2},
    {"אודסה", 46.48, 30.73, 2},
    {"אטלנטה", 33.75, -84.39, -5},
    {"איסטנבול", 41.01, 28.98, 3},
    {"אמסטרדם", 52.37, 4.90, 1},
    {"אתונה", 37.98, 23.73, 2},
    {"בגדד", 33.31, 44.37, 3},
    {"בואינוס איירס", -34.60, -58.38, -3},
    {"בודפשט", 47.50, 19.04, 1},
    {"בולטימור", 39.29, -76.61, -5},
    {"בוסטון", 42.36, -71.06, -5},
    {"בוקרשט", 44.43, 26.10, 2},
    {"בנקוק", 13.75, 100.50, 7},
    {"ברלין", 52.52, 13.40, 1},
    {"דאבלין", 53.35, -6.26, 0},
    {"דאלאס", 32.78, -96.80, -6},
    {"דנוור", 39.74, -104.99, -7},
    {"הוליווד", 26.01, -80.15, -5},
    {"הלסינקי", 60.17, 24.94, 2},
    {"וארשה", 52.23, 21.01, 1},
    {"וינה", 48.21, 16.37, 1},
    {"טאביליסי", 41.72, 44.79, 4},
    {"טאשקאנט", 41.30, 69.24, 5},
    {"טהרן", 35.69, 51.39, 3.5},
    {"טוקיו", 35.68, 139.77, 9},
    {"טורונטו", 43.65, -79.38, -5},
    {"יוהנסבורג", -26.20, 28.05, 2},
    {"לונדון", 51.51, -0.13, 0},
    {"לוס אנגלס", 34.05, -118.24, -8},
    {"ליסבון", 38.72, -9.14, 0},
    {"מדריד", 40.42, -3.70, 1},
    {"מונטוידאו", -34.90, -56.19, -3},
    {"מונטריאול", 45.50, -73.57, -5},
    {"מוסקווה", 55.76, 37.62, 3},
    {"מיאמי", 25.77, -80.19, -5},
    {"מיאמי ביץ", 25.79, -80.13, -5},
    {"מיניאפוליס", 44.98, -93.27, -6},
    {"מינסק", 53.90, 27.56, 3},
    {"מלבורן", -37.81, 144.96, 10},
    {"ניו אורליאנס", 29.95, -90.07, -6},
    {"ניו יורק", 40.71, -74.01, -5},
    {"נירובי", -1.29, 36.82, 3},
    {"סאן פאולו", -23.55, -46.63, -3},
    {"סופיה", 42.70, 23.32, 2},
    {"סידני", -33.87, 151.21, 10},
    {"קנזס  סיטי", 39.10, -94.58, -6},
    {"פריס", 48.86, 2.35, 1},
    {"קאפטאון", -33.92, 18.42, 2},
    {"קהיר", 30.04, 31.24, 2},
    {"קופנהאגן", 55.68, 12.57, 1},
    {"קייב", 50.45, 30.52, 2},
    {"קראקוב", 50.06, 19.94, 1},
    {"רוסטוב", 47.23, 39.72, 3},
    {"שיקאגו", 41.88, -87.63, -6},
};

// Every place's sunrise and sunset on every day of 2026 and 2040 against the
// NOAA formulas at the place's real position and standard time, within two
// minutes (Jerusalem's tables themselves stand up to 1.85 minutes from the
// formulas). The shown sunrise and sunset add the place's RiseFix and SetFix
// to these on both sides alike.
TEST(PlaceTimesTest, EveryPlaceRisesAndSetsWithTheSun) {
    const PlaceRows& rows = builtInPlaces();
    std::printf("place        worst sunrise, sunset against the sun (minutes)\n");
    for (int city = 0; city < kBuiltInPlaces; ++city) {
        const RealPlace& real = kRealPlaces[city];
        ASSERT_EQ(rows[city].Name.rfind(std::string(real.name) + " (", 0), 0u) << city;
        double rise = 0, set = 0;
        for (int year : {2026, 2040}) {
            for (long rd = rataDie(year, 1, 1); rd < rataDie(year + 1, 1, 1); ++rd) {
                const SunTimes t = programTimes(rd + 1373428, city);
                const double r =
                    t.sunrise - noaaEvent(rd, real.lat, real.lon, real.zone, 90.833, true);
                const double s =
                    t.sunset - noaaEvent(rd, real.lat, real.lon, real.zone, 90.833, false);
                if (std::abs(r) > std::abs(rise)) rise = r;
                if (std::abs(s) > std::abs(set)) set = s;
            }
        }
        std::printf("%2d %-22s %7.2f %7.2f\n", city, rows[city].Name.c_str(), rise, set);
        EXPECT_LE(std::abs(rise), 2.0) << rows[city].Name;
        EXPECT_LE(std::abs(set), 2.0) << rows[city].Name;
    }
}

int minutesOf(const std::string& hhmm) {
    return std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(3, 2));
}

// Tehran keeps standard time three and a half hours east of Greenwich: the
// calendar object shows its sunrise, sunset and candle lighting on the half
// hour the sun gives, in winter and in summer clock alike.
TEST(PlaceTimesTest, HalfHourZoneKeepsItsHalfHour) {
    const int tehran = 46;
    ASSERT_EQ(builtInPlaces()[tehran].Zone, 3.5);
    const RealPlace& real = kRealPlaces[tehran];
    for (const auto& [m, d] : {std::pair{6, 19}, std::pair{12, 18}}) { // Fridays of 2026
        const long rd = rataDie(2026, m, d);
        for (int clock = 0; clock <= 1; ++clock) {
            SCOPED_TRACE(testing::Message() << d << "/" << m << " clock " << clock);
            LUH l;
            l.setcity(tehran);
            l.setClock(clock);
            l.setDATdey(d);
            l.setDATmon(m);
            l.setDATyer(2026);
            l.setDATswp(false);
            const double rise = noaaEvent(rd, real.lat, real.lon, real.zone + clock, 90.833, true);
            const double set = noaaEvent(rd, real.lat, real.lon, real.zone + clock, 90.833, false);
            // Shown minutes are whole: the true time lies in [m, m + 1).
            EXPECT_NEAR(minutesOf(l.Times(2)) + 0.5, rise, 2.5) << l.Times(2);
            EXPECT_NEAR(minutesOf(l.Times(9)) + 0.5, set, 2.5) << l.Times(9);
            EXPECT_EQ(l.TimeTitles(10), "הדלקת נרות");
            EXPECT_NEAR(minutesOf(l.Times(10)) + 0.5, set - 22, 2.5) << l.Times(10);
        }
    }
    // A whole-hour zone in its place gives every time half an hour later.
    PlaceRows rows = builtInPlaces();
    rows[tehran].Zone = 4;
    TimesInput in;
    in.day_num = dayNumber(2026, 6, 19);
    in.city_num = tehran;
    const SunTimes half = placeSunTimes(in, builtInPlaces());
    const SunTimes whole = placeSunTimes(in, rows);
    EXPECT_NEAR(whole.sunrise - half.sunrise, 30, 1e-9);
    EXPECT_NEAR(whole.sunset - half.sunset, 30, 1e-9);
    EXPECT_NEAR(whole.dawn - half.dawn, 30, 1e-9);
}

} // namespace
} // namespace tovel
