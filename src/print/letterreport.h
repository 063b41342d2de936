// The letters report "דוח_מכתבים": the letter of the title in תיאור_דוח,
// once for every marked member, one member a page.
#pragma once
#include <QString>
#include <QStringList>

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::print {

// The size of the main menu's logo, in which letters print it (twips).
constexpr double kLogoTwips = 855;

// The body's lines: the text split at every line break (an empty line
// after a final break included), each broken at blanks into lines that
// fit width in the target's current font; a word wider than the width is cut.
QStringList BodyLines(reports::DrawTarget& target, const QString& text, double width);

// The report procedure.
int דוח_מכתבים(reports::report& rep, reports::DrawTarget& target, int page);

} // namespace tovel::print
