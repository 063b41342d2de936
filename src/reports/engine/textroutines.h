// Text wrapping on a drawing target and replacing every occurrence of a text.
#pragma once
#include "reports/engine/drawtarget.h"

#include <QVariant>

namespace tovel::reports {

// Line n (1 to 4) of the text broken between words into at most four lines
// that each fit width on the surface, in its current font. Empty when n is
// above 4 or the text is empty; a null text is replaced by the empty value
// in the caller's variable. What does not fit in four lines is dropped.
QString WrapLine(DrawTarget& surface, QVariant& text, double width, int n);
QString WrapLine(DrawTarget& surface, const QString& text, double width, int n);

// The text with every occurrence of find replaced by replacement (exact
// case); the search goes on after each inserted replacement, so a
// replacement that holds find is safe. The caller's text receives the result.
// An empty find leaves the text unchanged.
QString ReplaceAll(QString& text, const QString& find, const QString& replacement);

} // namespace tovel::reports
