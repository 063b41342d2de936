// The program's name and version.
#pragma once
#include "platform/apptitle.h"

#include <QString>

namespace tovel {

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 121;
constexpr int kVersionRevision = 171;

// The application title: the product name followed by one blank.
inline QString AppTitle() {
    return kApplicationTitle;
}
// "major.minor.revision".
inline QString VersionText() {
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

} // namespace tovel
