// The member sheet: one page per marked member with every personal field
// under its label, the member's picture and children, for the member to
// check and complete by hand (report key "דוח_פרטי_חבר").
#pragma once
#include <QSqlRecord>
#include <QString>
#include <QVector>

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::members {

struct SheetLine {
    QString label;
    QString value;
};
// The 45 rows of a member's sheet: labels in their order and the values by
// their rules (dates in the long form, sex, yes-no, the family head, the
// tariff).
QVector<SheetLine> SheetLines(const QSqlRecord& member);

// The children's column holds this many ruled lines; the children stop at
// the last one.
constexpr int kSheetRuledLines = 32;

// The report procedure: draws page `page` and returns the page count (the
// number of marked members). The year comes from תיאור_דוח. The page is
// right to left in both languages, since its captions are Hebrew.
int דוח_פרטי_חבר(reports::report& rep, reports::DrawTarget& target, int page);
// The largest body size the sheet's rows hold in that font: its rows are
// as high as "א" at 14 points and ruled under, so a larger label or value
// would reach the rule.
int MemberSheetLargestSize(const QString& fontName);

} // namespace tovel::members
