// The application title ("טובלון " for the program): the default title of
// message boxes, as the program's own name.
#pragma once
#include <QString>

namespace tovel {

// The program's title: the product name followed by one blank.
inline const QString kApplicationTitle = QStringLiteral("טובלון ");

QString applicationTitle();
void setApplicationTitle(const QString& title);

} // namespace tovel
