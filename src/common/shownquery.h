// What a grid shows of a value read from a query: a real number (an amount)
// as its text, whole, since the view's own delegate writes a double with
// six significant digits ("12345.7", "9.87654e+06"); the grids' model
// (db/wholemodel.h) shows every value so.
#pragma once
#include <QVariant>

namespace tovel {

// The text a grid shows for a value read from a query: a real number as
// PlainAmount, anything else unchanged.
QVariant ShownValue(const QVariant& value);

} // namespace tovel
