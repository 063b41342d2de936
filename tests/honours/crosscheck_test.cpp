// The annual events against the `hebcal` program (Israeli schedule): the
// year's reading rows, the reading of each memorial day's Sabbath, and the
// Hebrew day of each bar mitzvah. hebcal applies its own yahrzeit rules in
// Adar and on the 30th of Cheshvan and Kislev, where this program moves the
// Hebrew date by whole years as its calendar does; those days are counted
// apart and printed, not compared.
#include "honoursfixture.h"

#include "calendar/luh.h"
#include "common/hebdate.h"
#include "honours/annualtables.h"
#include "support/hebcal.h"
#include "support/tools.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <iostream>
#include <map>

using namespace tovel::honours;
using hebcaltest::haveHebcal;
using hebcaltest::hebcalName;
using hebcaltest::runCommand;

namespace {

// hebcal's lines "yyyy-mm-dd text" by date.
std::map<QDate, QStringList> hebcalLines(const std::string& options) {
    std::map<QDate, QStringList> byDay;
    const QString out =
        QString::fromStdString(runCommand("hebcal -g -x " + options + " 2>/dev/null"));
    for (const QString& line : out.split('\n')) {
        const QDate d = QDate::fromString(line.left(10), "yyyy-MM-dd");
        if (d.isValid()) byDay[d] << line.mid(11);
    }
    return byDay;
}

QString parashaOf(const QStringList& lines) {
    for (const QString& l : lines)
        if (l.startsWith("Parashat ")) return l.mid(9);
    return {};
}

QString ours(const QString& reading) {
    return QString::fromStdString(hebcalName(reading.toStdString()));
}

// The year's list holds a reading for every week that has days of the year:
// its last week runs into the next year, so the list ends with the reading of
// the next year's first Sabbath, which hebcal counts in the next year.
TEST(AnnualCrossCheck, ReadingRowsOfACommonAndALeapYear) {
    REQUIRE_TOOL(haveHebcal(), "hebcal (Debian package hebcal)");
    for (long long year : {5785LL, 5784LL}) {
        QStringList mine, theirs;
        const YearReadings readings(year);
        for (const QString& entry : readings.entries())
            if (!ours(entry).isEmpty()) mine << ours(entry);
        QString nextYearsFirst;
        const QDate nextYear = QDate::fromString(BoundsOfYear(year + 1).start, "dd/MM/yyyy");
        for (const auto& [day, lines] :
             hebcalLines("-h -s -i --years 2 -H " + std::to_string(year))) {
            const QString p = parashaOf(lines);
            if (p.isEmpty()) continue;
            if (day < nextYear)
                theirs << p;
            else if (nextYearsFirst.isEmpty())
                nextYearsFirst = p;
        }
        EXPECT_GT(theirs.size(), 40) << year;
        EXPECT_EQ(mine.join(", ").toStdString(),
                  (theirs + QStringList{nextYearsFirst}).join(", ").toStdString())
            << year;
    }
}

struct HebcalDay {
    int day = 0;
    QString month;
    int year = 0;
};

// hebcal's Hebrew date of every civil day of the years.
std::map<QDate, HebcalDay> hebcalDates(int fromYear, int years) {
    std::map<QDate, HebcalDay> out;
    static const QRegularExpression re(R"(^(\d+)\w\w of (.+), (\d+)$)");
    for (const auto& [day, lines] :
         hebcalLines("-d -h --years " + std::to_string(years) + " " + std::to_string(fromYear)))
        for (const QString& l : lines)
            if (const auto m = re.match(l); m.hasMatch())
                out[day] = {m.captured(1).toInt(), m.captured(2), m.captured(3).toInt()};
    return out;
}

// Our month names in hebcal's words.
QString monthInHebcal(const QString& ours) {
    static const std::map<QString, QString> names = {
        {"תשרי", "Tishrei"}, {"חשון", "Cheshvan"}, {"כסלו", "Kislev"},  {"טבת", "Tevet"},
        {"שבט", "Sh'vat"},   {"אדר", "Adar"},      {"אדר א", "Adar I"}, {"אדר ב", "Adar II"},
        {"ניסן", "Nisan"},   {"אייר", "Iyyar"},    {"סיון", "Sivan"},   {"תמוז", "Tamuz"},
        {"אב", "Av"},        {"אלול", "Elul"}};
    const auto it = names.find(ours);
    return it == names.end() ? QString() : it->second;
}

// The days whose anniversaries follow different rules here and in hebcal.
bool ruleDiffers(const HebcalDay& d) {
    return d.month.startsWith("Adar") || d.day == 30;
}

TEST(AnnualCrossCheck, MemorialReadingsAreThoseOfTheSabbathOnOrBeforeTheYahrzeit) {
    REQUIRE_TOOL(haveHebcal(), "hebcal (Debian package hebcal)");
    const QString yahrzeits = QDir::temp().filePath("tovel-yahrzeits.txt");
    QFile f(yahrzeits);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVector<QDate> deaths;
    for (QDate d(1988, 1, 1); d < QDate(1992, 1, 1); d = d.addDays(1)) {
        deaths << d;
        f.write(d.toString("MM dd yyyy").toUtf8() + " " + QByteArray::number(deaths.size()) + "\n");
    }
    f.close();
    const auto byName = hebcalLines("-h -Y " + yahrzeits.toStdString() + " -H 5785");
    QFile::remove(yahrzeits);
    std::map<int, QDate> yahrzeit;
    for (const auto& [day, lines] : byName)
        for (const QString& l : lines)
            yahrzeit[l.toInt()] = day;
    ASSERT_EQ(yahrzeit.size(), std::size_t(deaths.size()));
    const auto sabbaths = hebcalLines("-h -s -i --years 3 -H 5784");
    const auto hebrew = hebcalDates(1988, 4);
    int compared = 0, bad = 0, apart = 0, apartDiffering = 0;
    QStringList firstBad, differing;
    for (int i = 0; i < deaths.size(); ++i) {
        const QDate y = yahrzeit[i + 1];
        const QDate sabbath = y.addDays(-((y.dayOfWeek() + 1) % 7)); // Saturday on or before
        const auto s = sabbaths.find(sabbath);
        const QString theirs = s == sabbaths.end() ? QString() : parashaOf(s->second);
        const QString mine = ours(
            tovel::PrshaOfYear(QVariant(deaths[i].toString("dd/MM/yyyy")), QStringLiteral("תשפה")));
        if (theirs.isEmpty() && mine.isEmpty()) continue; // a festival Sabbath
        if (ruleDiffers(hebrew.at(deaths[i]))) {
            ++apart;
            if (mine != theirs)
                differing << deaths[i].toString("dd/MM/yyyy") + ": " + mine + " / " + theirs;
            apartDiffering += mine != theirs;
            continue;
        }
        ++compared;
        if (mine != theirs && bad++ < 5)
            firstBad << deaths[i].toString("dd/MM/yyyy") + ": " + mine + " vs hebcal " + theirs;
    }
    EXPECT_GT(compared, 1100);
    EXPECT_EQ(bad, 0) << firstBad.join("\n").toStdString();
    std::cout << "Memorial readings: " << compared << " agree with hebcal; " << apart
              << " days of Adar or a 30th counted apart, " << apartDiffering << " of them differ"
              << (differing.isEmpty() ? "" : ", e.g. ")
              << differing.mid(0, 3).join("; ").toStdString() << "\n";
}

TEST(AnnualCrossCheck, BarMitzvahDayIsThirteenHebrewYearsOn) {
    REQUIRE_TOOL(haveHebcal(), "hebcal (Debian package hebcal)");
    const auto births = hebcalDates(1995, 2);
    const auto mitzvot = hebcalDates(2007, 4);
    int compared = 0, bad = 0, apart = 0;
    QStringList firstBad;
    for (const auto& [birth, b] : births) {
        const QString civil = tovel::MitzvaDat(QVariant(birth.toString("dd/MM/yyyy")), true);
        const QDate day = QDate::fromString(civil, "dd/MM/yyyy");
        ASSERT_TRUE(day.isValid()) << birth.toString().toStdString();
        const HebcalDay& m = mitzvot.at(day);
        // Our Hebrew day and month of that civil day, as the table holds it.
        const QString text = tovel::HebDayMon(QVariant(civil));
        const QStringList parts = text.trimmed().split(" - ");
        ASSERT_EQ(parts.size(), 2) << text.toStdString();
        const bool sameText = tovel::LUH::Valst(parts[0].toStdString()) == m.day &&
                              monthInHebcal(parts[1]) == m.month;
        const bool thirteenOn = m.year == b.year + 13 && m.day == b.day && m.month == b.month;
        if (!sameText && bad++ < 5)
            firstBad << birth.toString("dd/MM/yyyy") + ": " + text + " vs " +
                            QString::number(m.day) + " " + m.month;
        if (ruleDiffers(b)) {
            ++apart;
            continue;
        }
        ++compared;
        if (!thirteenOn && bad++ < 5)
            firstBad << birth.toString("dd/MM/yyyy") + " -> " + civil + ": not 13 years on";
    }
    EXPECT_GT(compared, 600);
    EXPECT_EQ(bad, 0) << firstBad.join("\n").toStdString();
    std::cout << "Bar mitzvah days: " << compared << " births 13 Hebrew years on by hebcal; "
              << apart << " births in Adar or on a 30th not compared for the year step\n";
}

} // namespace
