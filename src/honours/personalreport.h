// One member's personal events for a Hebrew year: the values the personal
// events window shows and the report "Re_eroeim_eishi" prints, one page per
// member (page p is the member whose number is p).
#pragma once
#include <QSqlRecord>
#include <QString>
#include <QVector>
#include <array>

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::honours {

inline const QString kPersonalEventsKey = QStringLiteral("Re_eroeim_eishi");

// The eight values of a member for a year (letters, with or without their
// thousands): birthday, bar mitzvah portion, wedding, father, mother and the
// three further obligations. A dated event shows the portion of the week
// before its anniversary that year, two blanks and its Hebrew day and month;
// an empty date or a year before the event's own gives an empty value.
struct PersonalEventValues {
    std::array<QString, 8> values;
    // The member's relation texts of the three further obligations (Null
    // read as empty).
    std::array<QString, 3> relations;
};
PersonalEventValues PersonalEvents(const QSqlRecord& member, const QString& yearLetters);

// The report's lines: label and value, only the lines whose value is not empty.
struct EventLine {
    QString label;
    QString value;
};
QVector<EventLine> PersonalEventLines(const PersonalEventValues& events);

// The year text of the report's title box: what follows its first ":", or
// the whole text without one.
QString PersonalReportYear(const QString& title);

int Re_eroeim_eishi(reports::report& rep, reports::DrawTarget& target, int page);

} // namespace tovel::honours
