/*
 * Reads numbers out of loosely typed input in two ways. The strict path is number(), which yields
 * the stored double or parses the entire text; the integer conversions pass its result through
 * toWidth, so unreadable text and values outside the width raise different exceptions. The lenient
 * path, leadingNumber, takes what it can from the front of a text.
 */
#include "calendar/calvalue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace tovel {

namespace {

double roundHalfEven(double v) {
    // std::nearbyint follows the current rounding mode, which is to-nearest
    // (halves to even) unless someone changed it; do not depend on that.
    double r = std::round(v);
    // std::round takes halves away from zero, so an odd result on an exact half steps back by one:
    // 2.5 gives 3, then 2; -2.5 gives -3, then -2; 3.5 gives 4 and stays.
    if (std::fabs(v - std::trunc(v)) == 0.5 && std::fmod(r, 2.0) != 0) r -= std::copysign(1.0, v);
    return r;
}

template <class Int> Int toWidth(double v) {
    // A whole number within the width needs no rounding.
    if (v >= static_cast<double>(std::numeric_limits<Int>::min()) &&
        v <= static_cast<double>(std::numeric_limits<Int>::max())) {
        const Int i = static_cast<Int>(v);
        if (static_cast<double>(i) == v) return i;
    }
    // NaN fails both comparisons above and arrives here together with the infinities.
    if (!std::isfinite(v)) throw std::overflow_error("overflow");
    double r = roundHalfEven(v);
    // The range is checked after rounding: for 16 bits 32767.4 becomes 32767 and fits, 32767.5
    // becomes 32768 and throws.
    if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
        r > static_cast<double>(std::numeric_limits<Int>::max()))
        throw std::overflow_error("overflow");
    return static_cast<Int>(r);
}

} // namespace

double CalValue::number() const {
    if (!isText_) return num_;
    std::string_view s = text_;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    // from_chars accepts a leading minus but no plus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        throw std::invalid_argument("type mismatch: not a number");
    return v;
}

std::int16_t CalValue::toInt16() const {
    return toWidth<std::int16_t>(number());
}
std::int32_t CalValue::toInt32() const {
    return toWidth<std::int32_t>(number());
}

double leadingNumber(std::string_view text) {
    std::string digits;
    bool point = false;
    bool any = false;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
    };
    skipBlanks();
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-') digits += '-';
        ++i;
    }
    for (; i < text.size(); ++i) {
        char c = text[i];
        // Blanks between digits are dropped too, so "1 2/3" gives 12.
        if (c == ' ' || c == '\t') continue;
        if (c >= '0' && c <= '9') {
            digits += c;
            any = true;
        } else if (c == '.' && !point) {
            digits += c;
            point = true;
        } else {
            break;
        }
    }
    if (!any) return 0;
    double v = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), v);
    return v;
}

} // namespace tovel
