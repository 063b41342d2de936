// Small helpers of the report engine.
#pragma once
#include <QString>

namespace tovel::reports {

// The leading number of a text: blanks skipped, an optional sign, digits and
// one "." ("12ab" gives 12, "" and "x" give 0).
double leadingNumber(const QString& text);
// The zoom percentage of a zoom text: the number after the first "%", or the
// whole text when it holds no "%" ("% 75" and "75" give 75).
double zoomPercent(const QString& zoomText);
// True when the whole text (blanks trimmed) is a number.
bool isNumberText(const QString& text);

} // namespace tovel::reports
