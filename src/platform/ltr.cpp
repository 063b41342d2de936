#include "platform/ltr.h"

namespace tovel {

QString LtrIsolate(const QString& text) {
    return QChar(0x2066) + text + QChar(0x2069);
}

} // namespace tovel
