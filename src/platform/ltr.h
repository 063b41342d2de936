// Left-to-right runs inside right-to-left messages.
#pragma once
#include <QString>

namespace tovel {

// A path, number or other left-to-right text put into a right-to-left message
// keeps its own order: it is wrapped in a left-to-right isolate (U+2066 ...
// U+2069), so its slashes, signs and separators stay where they belong.
QString LtrIsolate(const QString& text);

} // namespace tovel
