/*
 * Wraps text in invisible direction marks; paths first get the system's separators.
 */
#include "platform/ltr.h"

#include <QDir>

namespace tovel {

QString LtrIsolate(const QString& text) {
    return QChar(0x2066) + text + QChar(0x2069);
}

QString PathText(const QString& path) {
    return LtrIsolate(QDir::toNativeSeparators(path));
}

} // namespace tovel
