#include "calendar/numerals.h"

#include <array>
#include <cstdint>

namespace tovel::calc {

namespace {

// Letter rows by position 1..9 (index 0 unused).
constexpr std::array<const char*, 10> kUnits = {"", "א", "ב", "ג", "ד", "ה", "ו", "ז", "ח", "ט"};
constexpr std::array<const char*, 10> kTens = {"", "י", "כ", "ל", "מ", "נ", "ס", "ע", "פ", "צ"};
constexpr std::array<const char*, 10> kTensFinal = {"",  "י", "ך", "ל", "ם",
                                                    "ן", "ס", "ע", "ף", "ץ"};
constexpr std::array<const char*, 5> kHundreds = {"", "ק", "ר", "ש", "ת"};

// Letter values for reading, final forms counting as their plain letters.
struct LetterValue {
    char32_t letter;
    int value;
};
constexpr LetterValue kValues[] = {
    {U'ת', 400}, {U'ש', 300}, {U'ר', 200}, {U'ק', 100}, {U'צ', 90}, {U'ץ', 90}, {U'פ', 80},
    {U'ף', 80},  {U'ע', 70},  {U'ס', 60},  {U'נ', 50},  {U'ן', 50}, {U'מ', 40}, {U'ם', 40},
    {U'ל', 30},  {U'כ', 20},  {U'ך', 20},  {U'י', 10},  {U'ט', 9},  {U'ח', 8},  {U'ז', 7},
    {U'ו', 6},   {U'ה', 5},   {U'ד', 4},   {U'ג', 3},   {U'ב', 2},  {U'א', 1},
};

// One group of up to three digits; `finalAllowed` is the lower group's extra
// condition (the whole number is above 1000).
std::string group(long long b, long long u, long long h, bool finalAllowed) {
    std::string s;
    for (long long i = 0; i < h / 4; ++i)
        s += "ת";
    s += kHundreds[h % 4];
    if (b == 15) return s + "טו";
    if (b == 16) return s + "טז";
    const bool final = u == 0 && (h > 0 || finalAllowed);
    s += (final ? kTensFinal : kTens)[b / 10];
    s += kUnits[u];
    return s;
}

// Decodes one UTF-8 code point at s[i], advancing i; a broken byte reads as
// itself so that it is simply skipped.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    auto c = static_cast<unsigned char>(s[i++]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 0; k < extra && i < s.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

} // namespace

std::string hebNumeral(long long n) {
    if (n <= 0 || n >= 111000) return {};
    std::string lower = group(n % 100, n % 10, (n % 1000) / 100, n > 1000);
    long long t = n / 1000;
    if (t == 0) return lower;
    return group(t % 100, t % 10, t / 100, false) + "'" + lower;
}

long long hebNumeralValue(std::string_view text) {
    long long sum = 0;
    bool apostrophe = false;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = nextCodePoint(text, i);
        if (c == U'\'' && !apostrophe) {
            sum *= 1000;
            apostrophe = true;
            continue;
        }
        for (const auto& lv : kValues)
            if (lv.letter == c) {
                sum += lv.value;
                break;
            }
    }
    return sum;
}

} // namespace tovel::calc
