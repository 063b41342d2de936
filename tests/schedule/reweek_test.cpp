// The week calendar on the recording target and on paper.
#include "reportfix.h"

#include "calendar/luh.h"
#include "reports/engine/reportservices.h"
#include "support/hebcal.h"
#include "support/tools.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QToolButton>
#include <sstream>

using namespace weektest;
using tovel::LUH;
using tovel::reports::DrawItem;
using tovel::reports::RecordingTarget;
using tovel::reports::report;

namespace {

// Recorded items carry no label saying which part of the page they belong to, so the helpers tell
// them apart by font size and position. A change to the report's sizes or margins must be matched
// here.
class WeekCalendar : public WeekReports {
protected:
    // The texts at the given font size, in drawing order.
    static QStringList sized(const RecordingTarget& t, double size) {
        QStringList out;
        // The comparison is exact, so a text drawn smaller to fit its room is not returned under
        // its nominal size.
        for (const auto& i : t.texts())
            if (i.fontSize == size) out << i.text;
        return out;
    }
    // The civil days of the month in the bands, top to bottom: the 16-point
    // texts that are numbers.
    static QStringList civilDays(const RecordingTarget& t) {
        QStringList out;
        // Day names, Hebrew day letters and the page header are also 16 points; a leading digit
        // sets the civil days apart from them.
        for (const QString& s : sized(t, 16))
            if (!s.isEmpty() && s.at(0).isDigit()) out << s;
        return out;
    }
    // The three event lines of each band (11-point texts right-aligned at
    // the band's text edge), seven groups of up to three.
    static QVector<QStringList> eventLines(report& rep, const RecordingTarget& t) {
        // These figures repeat the report's own layout: M is the margin on each side and G a small
        // gap that grows with the page.
        const double W = t.ScaleWidth(), H = t.ScaleHeight(), M = 850, G = (H + W) / 800;
        RecordingTarget probe;
        Q_UNUSED(rep);
        QVector<QStringList> bands(7);
        double S = 0;
        // Only the first box counts: its height S is the strip above the seven bands, and stays 0
        // when no box was drawn.
        for (const auto& b : t.itemsOf(DrawItem::Box)) {
            S = b.y2 - b.y;
            break;
        }
        // The bands share equally what is left between the margins below that strip. Q is a column
        // 0.6 of a band wide, and the event lines end two gaps short of it.
        const double R = (H - 2 * M - S) / 7, Q = 0.6 * R, end = W - M - Q - 2 * G;
        for (const auto& i : t.texts())
            // 11 points, or smaller for a line printed whole in its room.
            if (i.fontSize <= 11 && std::abs(i.x + i.width - end) < 1) {
                // A text 2.5 band heights below the strip gives 2, the third day. The range check
                // drops texts below the last band that end at the same edge.
                const int band = static_cast<int>((i.y - M - S) / R);
                if (band >= 0 && band < 7) bands[band] << i.text;
            }
        return bands;
    }
};

TEST_F(WeekCalendar, SundayWednesdayAndSaturdayDrawTheSameWeek) {
    const QStringList week = {"3", "4", "5", "6", "7", "8", "9"};
    // A Sunday, a Wednesday and a Saturday: both ends of the week and a day inside it must lead
    // back to Sunday the 3rd.
    for (const char* date : {"03/11/2024", "06/11/2024", "09/11/2024"}) {
        report rep;
        RecordingTarget t;
        run(rep, t, "ReWeek", date);
        EXPECT_EQ(civilDays(t), week) << date;
        const QStringList big = sized(t, 16);
        EXPECT_LT(big.indexOf("Sun"), big.indexOf("Sat")) << date;
        // indexOf gives -1 for a missing text, which would satisfy the order check above, so
        // Sunday's presence is checked as well.
        EXPECT_GE(big.indexOf("Sun"), 0) << date;
        EXPECT_EQ(rep.מספר_הדפים->text(), "1");
        EXPECT_FALSE(rep.cmdfirst->isEnabled());
        EXPECT_FALSE(rep.cmdlast->isEnabled());
    }
    // Any page asked for draws the same week.
    report rep;
    RecordingTarget t;
    // The report has one page, yet the number asked for is kept in the status and enables the way
    // back.
    run(rep, t, "ReWeek", "06/11/2024", 3);
    EXPECT_EQ(civilDays(t), week);
    EXPECT_EQ(rep.cmdStatus->text(), "3");
    EXPECT_TRUE(rep.cmdPrevious->isEnabled());
}

TEST_F(WeekCalendar, MonthCrossingWeekKeepsTheSundaysMonthsInTheHeader) {
    // Sunday 29 December 2024 (28 Kislev 5785) to Saturday 4 January 2025.
    report rep;
    RecordingTarget t;
    run(rep, t, "ReWeek", "01/01/2025");
    EXPECT_EQ(civilDays(t), (QStringList{"29", "30", "31", "1", "2", "3", "4"}));
    const QStringList header = sized(t, 16);
    // The date asked for is in January and Tevet, but the header must name Kislev and December,
    // the months of the week's Sunday.
    EXPECT_TRUE(header.contains("כסלו ה'תשפה חורף ירושלים (40)")) << header.join('|').toStdString();
    EXPECT_TRUE(sized(t, 12).contains("דצמבר 2024"));
    // The bands show each day's own Hebrew day: 28, 29, 30 Kislev, 1 Tevet...
    QStringList hebrewDays;
    for (const QString& s : header)
        if (s.size() <= 2 && !s.at(0).isDigit()) hebrewDays << s;
    EXPECT_EQ(hebrewDays, (QStringList{"כח", "כט", "ל", "א", "ב", "ג", "ד"}));
}

TEST_F(WeekCalendar, TwoEventsADayAndThePortionOnTheSabbath) {
    // Find a weekday with three or more events and a Sabbath with two.
    LUH l;
    l.setDATdey(1);
    l.setDATmon(1);
    l.setDATyer(2025);
    l.setDATswp(false);
    QString weekday, sabbath;
    // The search is bounded at 800 days, so a calendar without such days fails the assertions
    // below instead of looping forever.
    for (int i = 0; i < 800 && (weekday.isEmpty() || sabbath.isEmpty()); ++i) {
        // Slots 9 to 11 fill a weekday's three lines, so a filled slot 12 is one event too many.
        // On a Sabbath the portion takes the third line, so a filled slot 11 is already left over.
        const bool three = !l.Events(12).empty(), two = !l.Events(11).empty();
        const QString d = QString::fromStdString(l.תאריך_לועזי(true));
        if (weekday.isEmpty() && l.DayOfWeek() < 7 && three) weekday = d;
        if (sabbath.isEmpty() && l.DayOfWeek() == 7 && two) sabbath = d;
        l.PMDey(true);
    }
    ASSERT_FALSE(weekday.isEmpty());
    ASSERT_FALSE(sabbath.isEmpty());
    for (const QString& date : {weekday, sabbath}) {
        LUH d;
        // The date text is dd/mm/yyyy: 05/01/2025 splits into 05, 01 and 2025.
        d.setDATdey(date.left(2).toStdString());
        d.setDATmon(date.mid(3, 2).toStdString());
        d.setDATyer(date.mid(6).toStdString());
        d.setDATswp(false);
        // DayOfWeek runs from 1 for Sunday to 7 for the Sabbath, while the bands count from 0.
        const int band = d.DayOfWeek() - 1;
        report rep;
        RecordingTarget t;
        run(rep, t, "ReWeek", date);
        const QStringList lines = eventLines(rep, t)[band];
        const QString third =
            band == 6 ? QString::fromStdString(d.Affair()) : QString::fromStdString(d.Events(11));
        EXPECT_EQ(lines, (QStringList{QString::fromStdString(d.Events(9)),
                                      QString::fromStdString(d.Events(10)), third}))
            << date.toStdString();
        if (band < 6) {
            const QString extra = QString::fromStdString(d.Events(12));
            // The fourth event must be absent from the whole page, not just from its band's
            // aligned lines.
            EXPECT_FALSE(texts(t).contains(extra)) << extra.toStdString();
        }
    }
}

TEST_F(WeekCalendar, DailyPageAgreesWithHebcal) {
    report rep;
    RecordingTarget t;
    run(rep, t, "ReWeek", "06/11/2024");
    const QVector<QStringList> bands = eventLines(rep, t);
    REQUIRE_TOOL(hebcaltest::haveHebcal(), "hebcal (Debian package hebcal)");
    std::istringstream out(
        hebcaltest::runCommand("hebcal -F -h -x -g --lang he 11 2024 2>/dev/null"));
    std::map<int, QString> daf;
    std::string line;
    while (std::getline(out, line)) {
        const QString l = QString::fromStdString(line);
        // With -g a line starts with yyyy-mm-dd, so characters 8 and 9 are the day of the month;
        // the page follows the colon and one space.
        daf[l.mid(8, 2).toInt()] = l.mid(l.indexOf(':') + 2);
    }
    for (int i = 0; i < 7; ++i) {
        // "הדף היומי:  מסכת בבא בתרא דף קלא" against "בבא בתרא 131".
        const QString ours = bands[i].value(0);
        static const QRegularExpression re("^הדף היומי:  מסכת (.+) דף (\\S+)$");
        const auto m = re.match(ours);
        ASSERT_TRUE(m.hasMatch()) << ours.toStdString();
        // Band 0 is Sunday 3 November, hence the offset of 3.
        const QString theirs = daf[3 + i];
        // Valst turns the page letters into a number: קלא is 100 + 30 + 1 = 131.
        EXPECT_EQ(m.captured(1) + " " + QString::number(LUH::Valst(m.captured(2).toStdString())),
                  theirs)
            << i;
    }
}

TEST_F(WeekCalendar, PlaceClockAndSummerOffsetFromTheStoredSettings) {
    exec("UPDATE TBcontrol SET city = 3, clk = 1");
    // The offset row is keyed by the place name, so the name is taken from the calendar itself to
    // be sure the two agree.
    const QString place = QString::fromStdString(LUH().City_Name(3));
    exec("INSERT INTO TBmekomot (ID, קיץ) VALUES (?, 2)", {place});
    report rep;
    RecordingTarget winter, summer;
    exec("UPDATE TBcontrol SET clk = 0");
    run(rep, winter, "ReWeek", "06/11/2024");
    exec("UPDATE TBcontrol SET clk = 1");
    run(rep, summer, "ReWeek", "06/11/2024");
    EXPECT_TRUE(sized(summer, 16).first().contains("קיץ " + place));
    // Sunday's dawn, two hours later.
    const QStringList w = sized(winter, 11), s = sized(summer, 11);
    // The first match is Sunday's, as the bands are drawn from the top, and the time is the text
    // drawn right after its label.
    const int wi = static_cast<int>(w.indexOf("עלות השחר(72)")),
              si = static_cast<int>(s.indexOf("עלות השחר(72)"));
    ASSERT_GE(wi, 0);
    ASSERT_GE(si, 0);
    const auto minutes = [](const QString& hhmm) {
        return hhmm.left(2).toInt() * 60 + hhmm.mid(3).toInt();
    };
    // Comparing the two runs checks the stored offset of 2 hours without relying on a known time
    // of dawn.
    EXPECT_EQ(minutes(s[si + 1]) - minutes(w[wi + 1]), 120);
}

TEST_F(WeekCalendar, RightToLeftAlsoInEnglish) {
    exec("UPDATE TBcontrol SET Language = 1");
    report rep;
    RecordingTarget t;
    run(rep, t, "ReWeek", "06/11/2024");
    ASSERT_FALSE(t.texts().isEmpty());
    for (const auto& i : t.texts())
        EXPECT_TRUE(i.rightToLeft) << i.text.toStdString();
    EXPECT_TRUE(rep.Printer().RightToLeft());
}

TEST_F(WeekCalendar, ZoomScalesTheTitleAndFooterNotTheDayTexts) {
    tovel::reports::setSynTitleProvider([] { return QStringLiteral("בית כנסת אוהל משה"); });
    report rep;
    rep.zoom->setEditText("50");
    RecordingTarget t;
    run(rep, t, "ReWeek", "06/11/2024");
    // The title provider is shared by the whole program, so it is cleared before the first
    // assertion that could leave the test early.
    tovel::reports::setSynTitleProvider({});
    const DrawItem* title = find(t, "בית כנסת אוהל משה");
    ASSERT_NE(title, nullptr);
    EXPECT_DOUBLE_EQ(title->fontSize, 8);
    EXPECT_NEAR(title->y, 255, 0.01);
    // Day names remain at 16 points and the box at the 850 margin although the zoom is 50.
    EXPECT_TRUE(sized(t, 16).contains("Sun"));
    EXPECT_FALSE(sized(t, 11).isEmpty());
    const auto boxesDrawn = t.itemsOf(DrawItem::Box);
    ASSERT_FALSE(boxesDrawn.isEmpty());
    EXPECT_DOUBLE_EQ(boxesDrawn[0].x, 850);
}

TEST_F(WeekCalendar, BadDateTextsStillDrawOneWeek) {
    // Empty, not a date, a month that does not exist, and a year alone. Which week is drawn is
    // left open; it only has to be a single full one.
    for (const char* date : {"", "abc", "15/13", "2024"}) {
        report rep;
        RecordingTarget t;
        run(rep, t, "ReWeek", date);
        EXPECT_EQ(rep.מספר_הדפים->text(), "1") << date;
        EXPECT_EQ(civilDays(t).size(), 7) << date;
    }
}

TEST_F(WeekCalendar, PrintedToPdf) {
    report rep;
    rep.שם_דוח->setText("ReWeek");
    rep.תיאור_דוח->setText("06/11/2024");
    rep.הפעל_דוח(rep.הצג(), 1);
    const QString pdf = folder_.file("week.pdf");
    // The file name must be set before the print click, which sends the pages to the program's
    // shared printer.
    tovel::reports::ProgramPrinter().setOutputFileName(pdf);
    rep.מ_->setText("1");
    rep.עד_->setText("1");
    rep.הדפס_Click();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(PdfInfo(pdf).contains(QRegularExpression("Pages:\\s+1\\n")));
    const QString text = PdfText(pdf);
    for (const char* s : {"נובמבר 2024", "ירושלים", "Sun", "Sat", "שאלות וספקות"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

} // namespace
