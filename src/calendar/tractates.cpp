// The tractates of the daily page, in cycle order, with their last pages, and
// the cycle built from them (tractate * 1000 + page, pages 2..last).
#include "calendar/tables.h"

namespace tovel::calc {

// Entry 0 is a placeholder, so an index equals the tractate's number in the cycle: list[1] is the
// first, with last page 64. Reordering entries or changing a last page changes the codes built by
// dailyPageCycle.
const std::array<Tractate, 41>& tractates() {
    static const std::array<Tractate, 41> list = {{
        {"", 0},
        {"ברכות", 64},      // 1
        {"שבת", 157},       // 2
        {"עירובין", 105},   // 3
        {"פסחים", 121},     // 4
        {"שקלים", 22},      // 5
        {"יומא", 88},       // 6
        {"סוכה", 56},       // 7
        {"ביצה", 40},       // 8
        {"ראש השנה", 35},   // 9
        {"תענית", 31},      // 10
        {"מגילה", 32},      // 11
        {"מועד קטן", 29},   // 12
        {"חגיגה", 27},      // 13
        {"יבמות", 122},     // 14
        {"כתובות", 112},    // 15
        {"נדרים", 91},      // 16
        {"נזיר", 66},       // 17
        {"סוטה", 49},       // 18
        {"גיטין", 90},      // 19
        {"קידושין", 82},    // 20
        {"בבא קמא", 119},   // 21
        {"בבא מציעא", 119}, // 22
        {"בבא בתרא", 176},  // 23
        {"סנהדרין", 113},   // 24
        {"מכות", 24},       // 25
        {"שבועות", 49},     // 26
        {"עבודה זרה", 76},  // 27
        {"הוריות", 14},     // 28
        {"זבחים", 120},     // 29
        {"מנחות", 110},     // 30
        {"חולין", 142},     // 31
        {"בכורות", 61},     // 32
        {"ערכין", 34},      // 33
        {"תמורה", 34},      // 34
        {"כריתות", 28},     // 35
        {"מעילה", 22},      // 36
        {"קינים", 4},       // 37
        {"תמיד", 9},        // 38
        {"מידות", 5},       // 39
        {"נידה", 73},       // 40
    }};
    return list;
}

const std::vector<std::int32_t>& dailyPageCycle() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::int32_t> cycle = [] {
        std::vector<std::int32_t> c;
        // The 40 last pages add up to 2751; less one per tractate, because pages start at 2, that
        // leaves 2711 entries.
        c.reserve(2711);
        const auto& list = tractates();
        // Starts at 1 to skip the placeholder. Tractate 1 gives 1002 to 1064, then tractate 2
        // starts at 2002; the largest last page, 176, is below 1000, so the codes of two tractates
        // don't overlap.
        for (std::int32_t t = 1; t <= 40; ++t)
            for (std::int32_t page = 2; page <= list[t].lastPage; ++page)
                c.push_back(t * 1000 + page);
        return c;
    }();
    return cycle;
}

} // namespace tovel::calc
