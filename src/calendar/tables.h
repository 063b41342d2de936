// The constant tables of the calendar: tractates and the daily-page cycle, the
// reading names, the festival reading dates and the reading sequences. One copy
// serves every calendar object. Lists are 1-based (index 0 is unused).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tovel::calc {

struct Tractate {
    std::string name;
    std::int32_t lastPage;
};

const std::array<Tractate, 41>& tractates();
// 2711 entries, tractate * 1000 + page; the vector is 0-based (position p is
// element p - 1).
const std::vector<std::int32_t>& dailyPageCycle();
const std::array<std::string, 121>& readingNames();
const std::array<std::string, 9>& festivalKeys();
const std::array<std::string, 15>& readingSequences();

// Code k (1..64) of a sequence text; 0 for "000".
int sequenceCode(const std::string& seq, int k);

} // namespace tovel::calc
