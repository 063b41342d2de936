// Left-to-right runs inside right-to-left messages.
#pragma once
#include <QString>

namespace tovel {

// A path, number or other left-to-right text put into a right-to-left message
// keeps its own order: it is wrapped in a left-to-right isolate (U+2066 ...
// U+2069), so its slashes, signs and separators stay where they belong.
// Wrap a bracketed detail whole, brackets included ("(3 of 5 rows)"): left
// out, the brackets and a leading number take the sentence's direction.
QString LtrIsolate(const QString& text);

// A file or folder named in a message: the path in the system's own
// separators, as one left-to-right run. Every message that names a file or
// folder puts its path in through this.
QString PathText(const QString& path);

} // namespace tovel
