// Costs of the calendar object: one full recompute of a date (events, times
// of the day and the bar and bat mitzvah dates included), the conversion of
// every day of a century, building an object and the Shabbat Mevarchim walk.
#include <benchmark/benchmark.h>

#include "calendar/luh.h"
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

} // namespace

BENCHMARK_MAIN();
