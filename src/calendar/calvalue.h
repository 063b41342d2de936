// The untyped argument of the calendar object's properties: a number or a
// text that reads as a number. Conversions to the 16- and 32-bit widths round
// half to even and raise an overflow outside the width, as the object's
// callers have always relied on.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace tovel {

class CalValue {
public:
    template <class T>
    requires std::is_arithmetic_v<T> CalValue(T v) : num_(static_cast<double>(v)) {}
    CalValue(const char* text) : text_(text ? text : ""), isText_(true) {}
    CalValue(std::string text) : text_(std::move(text)), isText_(true) {}
    CalValue(std::string_view text) : text_(text), isText_(true) {}

    // The number; a text that is no number throws std::invalid_argument.
    double number() const;
    // Rounded to the nearest whole number (halves to even); outside the width
    // throws std::overflow_error.
    std::int16_t toInt16() const;
    std::int32_t toInt32() const;

private:
    double num_ = 0;
    std::string text_;
    bool isText_ = false;
};

// Reads the leading number of a text the way the date routines read the
// parts of "dd/mm/yyyy": blanks are skipped, reading stops at the first
// character that cannot continue the number, and no number gives 0.
double leadingNumber(std::string_view text);

} // namespace tovel
