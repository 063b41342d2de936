// The Hebrew month and day the rebuild stores for a date, against hebcal's
// Hebrew date of the same day, over a few hundred dates of common and leap
// years. Skipped when hebcal is not installed.
#include "honours/personalevents.h"

#include "honoursfixture.h"
#include "support/hebcal.h"
#include "support/tools.h"

#include <QDate>
#include <QRegularExpression>
#include <map>
#include <sstream>

using namespace tovel;
using namespace tovel::honours;

namespace {

const std::map<QString, QString>& hebrewMonths() {
    static const std::map<QString, QString> m = {
        {"Tishrei", "תשרי"}, {"Cheshvan", "חשון"}, {"Kislev", "כסלו"},  {"Tevet", "טבת"},
        {"Sh'vat", "שבט"},   {"Adar", "אדר"},      {"Adar I", "אדר א"}, {"Adar II", "אדר ב"},
        {"Nisan", "ניסן"},   {"Iyyar", "אייר"},    {"Sivan", "סיון"},   {"Tamuz", "תמוז"},
        {"Av", "אב"},        {"Elul", "אלול"},
    };
    return m;
}

// hebcal's Hebrew month and day of every day of a civil year.
std::map<QDate, std::pair<QString, int>> hebcalYear(int year) {
    std::map<QDate, std::pair<QString, int>> days;
    const QString out = QString::fromStdString(
        hebcaltest::runCommand("hebcal -d " + std::to_string(year) + " 2>/dev/null"));
    static const QRegularExpression line(
        QStringLiteral(R"(^(\d+)/(\d+)/(\d+) (\d+)(?:st|nd|rd|th) of ([A-Za-z' ]+), \d+$)"));
    for (const QString& l : out.split('\n')) {
        const auto m = line.match(l.trimmed());
        if (!m.hasMatch()) continue;
        const QDate d(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
        days[d] = {hebrewMonths().at(m.captured(5)), m.captured(4).toInt()};
    }
    return days;
}

class PersonalEventsHebcal : public HonoursFixture {};

} // namespace

TEST_F(PersonalEventsHebcal, StoredHebrewMonthAndDayMatchHebcal) {
    REQUIRE_TOOL(hebcaltest::haveHebcal(), "hebcal (Debian package hebcal)");
    // Years around common and leap Hebrew years; in each, dates spread over
    // the whole year (every 11th day), as wedding dates of members.
    std::vector<QDate> dates;
    std::map<QDate, std::pair<QString, int>> expected;
    for (int year : {1995, 1997, 2000, 2003, 2005, 2008, 2016, 2024}) {
        const auto days = hebcalYear(year);
        ASSERT_GE(days.size(), 365u) << year;
        for (QDate d(year, 1, 3); d.year() == year; d = d.addDays(11)) {
            dates.push_back(d);
            expected[d] = days.at(d);
        }
    }
    ASSERT_GT(dates.size(), 250u);
    int id = 0;
    for (const QDate& d : dates)
        addMember({{"ID", ++id}, {"dat_married", d.toString(Qt::ISODate)}});
    QString error;
    ASSERT_TRUE(UpDataEvents(DbMain(), 0, &error)) << error.toStdString();

    QSqlQuery q(DbMain());
    ASSERT_TRUE(q.exec("SELECT D_eroa, hodsh, yom FROM TBeroim_eishiim ORDER BY IDhaver"));
    int checked = 0;
    while (q.next()) {
        const QDate d = QDate::fromString(q.value(0).toString(), Qt::ISODate);
        const auto& [month, day] = expected.at(d);
        EXPECT_EQ(q.value(1).toString(), month) << d.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(q.value(2).toInt(), day) << d.toString(Qt::ISODate).toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(dates.size()));
}
