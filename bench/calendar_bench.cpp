// Costs of the calendar object: one full recompute of a date (events, times
// of the day and the bar and bat mitzvah dates included), the conversion of
// every day of a century, building an object, the Shabbat Mevarchim walk, a
// printed walk of 1900..2100, and the sun's part of a place's times.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "calendar/luh.h"
#include "calendar/sun.h"
#include "support/measured.h"

using tovel::LUH;

namespace {

void BM_RecomputeCivilDate(benchmark::State& state) {
    LUH l;
    int day = 0;
    for (auto _ : state) {
        l.setDATdey(1 + day % 28);
        l.setDATmon(1 + (day / 28) % 12);
        l.setDATyer(2000 + (day / 336) % 50);
        l.setDATswp(false);
        benchmark::DoNotOptimize(l.Dheb());
        ++day;
    }
    benchsupport::Measured(state, double(l.Dheb().size()), "Hebrew date");
}
BENCHMARK(BM_RecomputeCivilDate);

void BM_RecomputeHebrewDate(benchmark::State& state) {
    LUH l;
    int day = 0;
    for (auto _ : state) {
        l.setDATyom(1 + day % 29);
        l.setDAThodsh(1 + (day / 29) % 12);
        l.setDATshna(5760 + (day / 348) % 50);
        l.setDATswp(true);
        benchmark::DoNotOptimize(l.Dforeign());
        ++day;
    }
    benchsupport::Measured(state, double(l.Dforeign().size()), "civil date");
}
BENCHMARK(BM_RecomputeHebrewDate);

// Every civil day of 1901..2000 to its Hebrew date, without the recompute.
void BM_ConvertCenturyCivilToHebrew(benchmark::State& state) {
    LUH l;
    long days = 0;
    for (auto _ : state) {
        days = 0;
        l.setDATdey(1);
        l.setDATmon(1);
        l.setDATyer(1901);
        while (l.DATyer() <= 2000) {
            benchmark::DoNotOptimize(l.laz_swp_heb());
            l.p_dey();
            ++days;
        }
    }
    benchsupport::Measured(state, double(days), "days");
    state.SetItemsProcessed(state.iterations() * 36524);
}
BENCHMARK(BM_ConvertCenturyCivilToHebrew)->Unit(benchmark::kMillisecond);

// Every Hebrew day of 5701..5800 to its civil date, without the recompute.
void BM_ConvertCenturyHebrewToCivil(benchmark::State& state) {
    LUH l;
    long days = 0;
    for (auto _ : state) {
        days = 0;
        l.setDATyom(1);
        l.setDAThodsh(1);
        l.setDATshna(5701);
        while (l.DATshna() <= 5800) {
            benchmark::DoNotOptimize(l.heb_swp_laz());
            l.P_yom();
            ++days;
        }
    }
    state.SetItemsProcessed(state.iterations() * days);
    benchsupport::Measured(state, double(days), "days");
}
BENCHMARK(BM_ConvertCenturyHebrewToCivil)->Unit(benchmark::kMillisecond);

// A century of days stepped with a full recompute each, as a month grid or a
// report walks them.
void BM_StepCenturyWithRecompute(benchmark::State& state) {
    LUH l;
    for (auto _ : state) {
        l.setDATdey(1);
        l.setDATmon(1);
        l.setDATyer(1901);
        l.setDATswp(false);
        while (l.DATyer() <= 2000)
            l.PMDey(true);
    }
    benchsupport::Measured(state, double(l.Dheb().size()), "Hebrew date");
    state.SetItemsProcessed(state.iterations() * 36524);
}
BENCHMARK(BM_StepCenturyWithRecompute)->Unit(benchmark::kMillisecond);

// A full recompute in a place other than the first, on summer clock, so that
// the times of the day take the longer path.
void BM_RecomputeWithPlaceAndSummerClock(benchmark::State& state) {
    LUH l;
    l.setcity(40);
    l.setClock(1);
    int day = 0;
    for (auto _ : state) {
        l.setDATdey(1 + day % 28);
        l.setDATmon(1 + (day / 28) % 12);
        l.setDATyer(2000 + (day / 336) % 50);
        l.setDATswp(false);
        benchmark::DoNotOptimize(l.Times(10));
        ++day;
    }
    benchsupport::Measured(state, double(l.Times(10).size()), "times of the day");
}
BENCHMARK(BM_RecomputeWithPlaceAndSummerClock);

// What the sun adds to that recompute: the day's sun (one new sample a day,
// as days are walked in order) and sunrise and sunset at the place and at
// Jerusalem, whose difference moves Jerusalem's tables to the place.
void BM_SunShiftOfAPlace(benchmark::State& state) {
    long day = 2451544 - 347996; // 1 January 2000 (Julian day 2451544.5)
    double sum = 0;
    for (auto _ : state) {
        const tovel::SunDay sun = tovel::sunDayOf(day++);
        const tovel::SunEvents here = tovel::sunEventsOf(sun, 51.5, -0.12);
        const tovel::SunEvents there = tovel::sunEventsOf(sun, 31.78, 35.231);
        sum += here.rise - there.rise + here.set - there.set;
        benchmark::DoNotOptimize(sum);
    }
    benchsupport::Measured(state, sum / double(state.iterations()), "mean shift (minutes)");
}
BENCHMARK(BM_SunShiftOfAPlace);

// The molad of the month blessed on the Sabbath of each week of a year, as
// a printout of many weeks asks for it.
void BM_ShabbatMevarchimOfAYear(benchmark::State& state) {
    LUH l;
    int found = 0;
    for (auto _ : state) {
        found = 0;
        l.setDATdey(1);
        l.setDATmon(1);
        l.setDATyer(2024);
        l.laz_swp_heb();
        for (int week = 0; week < 52; ++week) {
            const auto molad = l.ShabatMevarecin();
            benchmark::DoNotOptimize(molad);
            if (molad) ++found;
            for (int k = 0; k < 7; ++k)
                l.p_dey();
            l.laz_swp_heb();
        }
    }
    benchsupport::Measured(state, found, "Sabbath blessing the month");
    state.SetItemsProcessed(state.iterations() * 52);
}
BENCHMARK(BM_ShabbatMevarchimOfAYear)->Unit(benchmark::kMillisecond);

void BM_Construct(benchmark::State& state) {
    for (auto _ : state) {
        LUH l;
        benchmark::DoNotOptimize(l.Days());
    }
    benchsupport::Measured(state, double(LUH().Days()), "day number");
}
BENCHMARK(BM_Construct);

void BM_DateOfAReading(benchmark::State& state) {
    LUH l;
    for (auto _ : state)
        benchmark::DoNotOptimize(l.תאריך_הפרשה_מדוייק("ניצבים", 5785));
    benchsupport::Measured(state, LUH().תאריך_הפרשה_מדוייק("ניצבים", 5785) ? 1 : 0,
                           "date of the reading");
}
BENCHMARK(BM_DateOfAReading)->Unit(benchmark::kMicrosecond);

// Every day of 1900..2100 (73,414 days) stepped with a full recompute and
// printed as a day-by-day calendar of Jerusalem prints it: the civil and the
// Hebrew date, sunrise and sunset, candle lighting or the end of the Sabbath,
// the day's events, the reading on the Sabbath and the daily page. The lines
// go to /dev/null, so a single run (--benchmark_min_time=0) can be timed
// beside another program printing the same span.
void BM_PrintedWalk1900To2100(benchmark::State& state) {
    std::FILE* out = std::fopen("/dev/null", "w");
    if (!out) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    long days = 0;
    long lines = 0;
    for (auto _ : state) {
        days = 0;
        LUH l;
        l.setDATdey(1);
        l.setDATmon(1);
        l.setDATyer(1900);
        l.setDATswp(false);
        while (l.DATyer() <= 2100) {
            const std::string& date = l.Dforeign();
            std::fprintf(out, "%s %s\n", date.c_str(), l.Dheb().c_str());
            std::fprintf(out, "%s %s %s; %s %s\n", date.c_str(), l.TimeTitles(2).c_str(),
                         l.Times(2).c_str(), l.TimeTitles(9).c_str(), l.Times(9).c_str());
            lines += 2;
            if (l.DayOfWeek() >= 6) {
                std::fprintf(out, "%s %s %s\n", date.c_str(), l.TimeTitles(10).c_str(),
                             l.Times(10).c_str());
                ++lines;
            }
            for (int e = 10; e <= l.NEvents(); ++e) {
                std::fprintf(out, "%s %s\n", date.c_str(), l.Events(e).c_str());
                ++lines;
            }
            if (l.DayOfWeek() == 7) {
                std::fprintf(out, "%s %s\n", date.c_str(), l.Affair().c_str());
                ++lines;
            }
            std::fprintf(out, "%s %s\n", date.c_str(), l.DailyPage().c_str());
            ++lines;
            ++days;
            l.PMDey(true);
        }
    }
    std::fclose(out);
    if (days != 73414) {
        state.SkipWithError("the walk did not cover 1900..2100");
        return;
    }
    state.counters["days"] = static_cast<double>(days);
    state.counters["lines"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * days);
}
BENCHMARK(BM_PrintedWalk1900To2100)->Unit(benchmark::kMillisecond);

// Every day of 1900..2100 stepped with a full recompute in one place, reading
// the twelve times of each day: Jerusalem (place 0), whose times are its own
// tables, beside Melbourne (61), whose times are moved there by the sun.
void BM_WalkPlace1900To2100(benchmark::State& state) {
    long days = 0;
    std::size_t chars = 0;
    for (auto _ : state) {
        days = 0;
        LUH l;
        l.setcity(static_cast<double>(state.range(0)));
        l.setDATdey(1);
        l.setDATmon(1);
        l.setDATyer(1900);
        l.setDATswp(false);
        while (l.DATyer() <= 2100) {
            for (int k = 0; k < 12; ++k)
                chars += l.Times(k).size();
            ++days;
            l.PMDey(true);
        }
    }
    benchmark::DoNotOptimize(chars);
    if (days != 73414) {
        state.SkipWithError("the walk did not cover 1900..2100");
        return;
    }
    state.counters["days"] = static_cast<double>(days);
    state.SetItemsProcessed(state.iterations() * days);
}
BENCHMARK(BM_WalkPlace1900To2100)->Arg(0)->Arg(61)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
