// One day's times and one day's events, as every recompute of a date runs
// them, and the building of the table of places that every calendar object
// does once.
#include <benchmark/benchmark.h>

#include "calendar/events.h"
#include "calendar/places.h"
#include "calendar/times.h"
#include "support/measured.h"

namespace {

void BM_TimesOfOneDay(benchmark::State& state) {
    const tovel::PlaceRows& places = tovel::builtInPlaces();
    tovel::TimesInput in;
    in.day_num = 2112486; // 21 June 2024
    in.week_day = 6;
    in.city_num = static_cast<double>(state.range(0));
    in.clock_num = 1;
    tovel::TimeRows rows;
    for (auto _ : state) {
        tovel::מחזיר_מערך_זמנים(in, places, rows);
        benchmark::DoNotOptimize(rows);
    }
    int times = 0;
    for (const tovel::TimeRow& r : rows)
        if (!r.time.empty()) ++times;
    benchsupport::Measured(state, times, "times");
}
BENCHMARK(BM_TimesOfOneDay)->Arg(0)->Arg(63);

void BM_EventsOfOneDay(benchmark::State& state) {
    // 16 Nisan 5784 (three events) or 12 Cheshvan 5785 (none).
    tovel::EventDay day;
    if (state.range(0) == 0) {
        day = {16, 8, 5784, true, 4, 7, 1, 24, 4, 2024};
    } else {
        day = {12, 2, 5785, false, 4, 5, 3, 13, 11, 2024};
    }
    tovel::EventLines lines;
    int events = -1;
    for (auto _ : state) {
        const tovel::EventsUpdate u = tovel::עדכן_ארועים(day, lines, 9);
        const bool flag = tovel::ימים_טובים(day);
        benchmark::DoNotOptimize(u);
        benchmark::DoNotOptimize(flag);
        benchmark::DoNotOptimize(lines);
        events = u.n_events;
    }

    // Both days fill the day's lines (the day of no events its fixed lines).
    benchsupport::Measured(state, events, "event lines");
}
BENCHMARK(BM_EventsOfOneDay)->Arg(0)->Arg(1);

void BM_BuildPlaces(benchmark::State& state) {
    tovel::PlaceRows rows;
    for (auto _ : state) {
        tovel::אתחל_מקומות(rows);
        benchmark::DoNotOptimize(rows);
    }
    benchsupport::Measured(state, rows[0].Name.empty() ? 0 : 1, "places");
}
BENCHMARK(BM_BuildPlaces);

} // namespace

BENCHMARK_MAIN();
