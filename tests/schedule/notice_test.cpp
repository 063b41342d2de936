// The weekly notice on the recording target and on paper.
#include "reportfix.h"

#include "common/dbmain.h"
#include "common/lang.h"
#include "reports/engine/printsettings.h"
#include "schedule/week/weekreports.h"
#include "schedule/week/weektimes.h"
#include "support/hebcal.h"
#include "support/longvalues.h"
#include "support/pagecheck.h"
#include "support/tools.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QToolButton>

using namespace weektest;
using tovel::reports::DrawItem;
using tovel::reports::RecordingTarget;
using tovel::reports::report;

namespace {

// Weekly notice tests that store a week record, run the report for its ID, and compare the outcome
// with what the record should give. Most runs draw on a RecordingTarget, whose items are then
// looked up by text and checked for position, font and page state; the last test prints to a PDF
// and reads it back. Expected positions come from measures, which is called after the run because
// it takes the zoom and print settings from the report that has just been drawn.
class Notice : public WeekReports {
protected:
    // The measures the notice's positions count in: T and the line step L.
    struct Measures {
        // W and H are the page size after zoom. M is a thirtieth of the width and T a seventeenth
        // of the height, so W / 2 is 15 M and the body's first line, at 3 T, starts 3/17 down the
        // page.
        double W, H, M, T, L;
    };
    // Leaves the printer with the report's plain font at the zoomed size, so a call changes the
    // printer's state as well as returning numbers.
    Measures measures(report& rep) {
        const double z = rep.ZoomFactor();
        auto& printer = rep.Printer();
        Measures m;
        m.W = printer.ScaleWidth() * z;
        m.H = printer.ScaleHeight() * z;
        m.M = m.W / 30;
        m.T = m.H / 17;
        printer.setFontName(rep.PrintProps().fontName);
        printer.setFontSize(rep.PrintProps().fontSize * z);
        printer.setFontBold(false);
        // The font must already be set here, since TextHeight measures the printer's current font.
        // A line step is 1.3 times the height of one Hebrew letter.
        m.L = 1.3 * printer.TextHeight("א");
        return m;
    }
};

TEST_F(Notice, TorahReaderOnlyAndTheMevarchimLine) {
    // The Sabbath of Toldot 5785 (30 November 2024) blesses Kislev.
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה, קורא_בתורה) VALUES (4, 'תשפה', 'תולדות', "
         "'כהן')");
    report rep;
    RecordingTarget t;
    run(rep, t, "דוח_אירועי_השבוע", "4");
    EXPECT_EQ(rep.מספר_הדפים->text(), "1");
    const Measures m = measures(rep);
    const DrawItem* caption = find(t, "קריאת התורה");
    const DrawItem* name = find(t, "כהן");
    ASSERT_TRUE(caption && name);
    EXPECT_NEAR(caption->y, 3 * m.T, 0.5);
    EXPECT_NEAR(name->y, 3 * m.T, 0.5);
    EXPECT_TRUE(name->bold);
    EXPECT_FALSE(caption->bold);
    EXPECT_NEAR(caption->x, 1.5 * m.M, 0.5);
    // The name starts 5 M to the left of the page's middle, which is 10 M from the left edge,
    // while its caption starts at 1.5 M.
    EXPECT_NEAR(name->x, m.W / 2 - 5 * m.M, 0.5);
    const DrawItem* mevarchim = nullptr;
    for (const auto& i : t.texts())
        if (i.text.startsWith("שבת מברכים: ")) mevarchim = &i;
    // An assertion rather than an expectation, because the next lines dereference the pointer.
    ASSERT_NE(mevarchim, nullptr);
    EXPECT_NEAR(mevarchim->y, 3 * m.T + 3 * m.L, 0.5);
    EXPECT_TRUE(mevarchim->text.startsWith("שבת מברכים: מולד כסלו"))
        << mevarchim->text.toStdString();
    // Nothing in the weekday column: no caption of it was drawn.
    for (const char* c : {"שחרית מניין ראשון", "ערבית מניין שלישי"})
        EXPECT_EQ(find(t, c), nullptr) << c;
    // The page line and the buttons of a one-page report.
    EXPECT_NE(find(t, "דף 1 מ 1 דפים" + QString(27, ' ')), nullptr);
    EXPECT_FALSE(rep.cmdfirst->isEnabled());
    EXPECT_FALSE(rep.cmdnext->isEnabled());

    // hebcal blesses Kislev on the same Sabbath: the notice's row 1.
    REQUIRE_TOOL(hebcaltest::haveHebcal(), "hebcal (Debian package hebcal)");
    // The switches ask for the molad announcements and leave out holidays and Rosh Chodesh, for
    // November 2024 only. hebcal writes the month first, whereas the notice's own rows write the
    // day first, hence the two spellings of the same date.
    const std::string out = hebcaltest::runCommand("hebcal -M -x -h 11 2024 2>/dev/null");
    EXPECT_NE(out.find("11/30/2024 Molad Kislev"), std::string::npos) << out;
    const auto week = tovel::week::WeekOfPortion("תשפה", "תולדות", {0, 0});
    // Row 0 of the week is the Friday, so the Sabbath is row 1.
    EXPECT_EQ(week.rows[1].civil, "30/11/2024");
}

TEST_F(Notice, WeekWithoutRoshChodeshKeepsAnEmptyMevarchimLine) {
    // One extra event has a time without a text and another a text without a time; either half
    // alone is enough to give the event a line of its own.
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה, קורא_בתורה, זמן_נוסף2, ארוע_נוסף3) "
         "VALUES (1, 'תשפה', 'לך לך', 'כהן', '10:00', 'קידוש')");
    report rep;
    RecordingTarget t;
    run(rep, t, "דוח_אירועי_השבוע", "1");
    const Measures m = measures(rep);
    // Reader, blank, blank, an event with a time only, an event with a text
    // only, then the empty Mevarchim line: it still takes its line, so the
    // last drawn caption item stands on line 6.
    EXPECT_NEAR(find(t, "10:00")->y, 3 * m.T + 3 * m.L, 0.5);
    EXPECT_NEAR(find(t, "קידוש")->y, 3 * m.T + 4 * m.L, 0.5);
    int emptyOnLine6 = 0;
    for (const auto& i : t.itemsOf(DrawItem::Text))
        if (i.text.isEmpty() && std::abs(i.y - (3 * m.T + 5 * m.L)) < 0.5) ++emptyOnLine6;
    // At least one rather than exactly one, because other empty items may be recorded at the same
    // height.
    EXPECT_GE(emptyOnLine6, 1);
    for (const auto& i : t.texts())
        EXPECT_FALSE(i.text.startsWith("שבת מברכים")) << i.text.toStdString();
}

// In a wide font the times table's column heads shrink to end inside the
// table's box; "שעה זמנית", the last of them, is whole and inside it.
TEST_F(Notice, TimesTableHeadsStayInsideTheirBox) {
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה) VALUES (1, 'תשפה', 'לך לך')");
    report rep;
    RecordingTarget t;
    t.setFixedMetrics(100, 200);
    run(rep, t, "דוח_אירועי_השבוע", "1");
    const Measures m = measures(rep);
    const DrawItem* header = nullptr;
    // The column heads are drawn as one text item, so matching its first and last head also proves
    // that the string was not cut at its end.
    for (const DrawItem& it : t.texts())
        if (it.text.startsWith("יום") && it.text.endsWith("שעה זמנית")) header = &it;
    ASSERT_NE(header, nullptr);
    // The lower left box runs from M to 3W/5 on the page.
    EXPECT_GE(header->left, m.M);
    // With W equal to 30 M, the right edge 3 W / 5 is 18 M, which leaves the heads 17 M of room.
    EXPECT_LE(header->left + header->width, 3 * m.W / 5);
    // Shows that the heads really shrank; without it the two box checks could pass in a font that
    // was narrow enough from the start.
    EXPECT_LT(header->fontSize, 12);
}

// With clk set to 1 the table's title must name summer time. The rest fixes the table's layout,
// with positions counted from X0 and Y1.
TEST_F(Notice, TimesTableRowsAndMarks) {
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה) VALUES (1, 'תשפה', 'לך לך')");
    exec("UPDATE TBcontrol SET clk = 1");
    report rep;
    RecordingTarget t;
    run(rep, t, "דוח_אירועי_השבוע", "1");
    const Measures m = measures(rep);
    // X0 is 15.5 M, half a margin right of the page's middle; Y1 is two line steps below the top
    // of the page's lower part, at 3/5 of its height.
    const double X0 = m.W / 2 + m.M / 2, Y1 = 3 * m.H / 5 + 2 * m.L;
    EXPECT_NE(find(t, "זמני היום בשעון קיץ בירושלים (40)"), nullptr);
    const DrawItem* header =
        find(t, "יום" + QString(24, ' ') + "זריחה" + QString(6, ' ') + "שקיעה" + QString(6, ' ') +
                    "מנחה ג'" + QString(6, ' ') + "שעה זמנית");
    ASSERT_NE(header, nullptr);
    EXPECT_NEAR(header->y, Y1 + 2 * m.L, 0.5);
    EXPECT_NEAR(header->x, X0 - m.T, 0.5);
    const char* days[] = {"שישי", "שבת", "ראשון", "שני", "שלישי", "רביעי", "חמישי"};
    double y = Y1 + 4 * m.L;
    for (int i = 0; i < 7; ++i) {
        const DrawItem* d = find(t, days[i]);
        ASSERT_NE(d, nullptr) << days[i];
        EXPECT_NEAR(d->y, y, 0.5) << days[i];
        // The Sabbath is followed by a double step, which sets the weekdays apart. Counted from
        // Y1, Friday stands at 4 L, the Sabbath at 5 L, Sunday at 7 L and Thursday at 11 L.
        y += i == 1 ? 2 * m.L : m.L;
    }
    const DrawItem* candles = find(t, "ה\"נ");
    const DrawItem* motzash = find(t, "מוצ\"ש");
    ASSERT_TRUE(candles && motzash);
    EXPECT_NEAR(candles->x, X0 + 3.8 * m.T, 0.5);
    // The marks are items of their own, so they are tied to their days by height: the first to
    // Friday's line, the second to the Sabbath's.
    EXPECT_NEAR(candles->y, find(t, "שישי")->y, 0.5);
    EXPECT_NEAR(motzash->y, find(t, "שבת")->y, 0.5);
}

// No week is inserted, so an empty ID, one that is not a number and a number without a record must
// end alike: nothing drawn, while the status still shows the page asked for.
TEST_F(Notice, NoRecordDrawsNothingAndKeepsThePageState) {
    report rep;
    // Values that a successful run would replace: a one-page notice sets the count to 1 and
    // disables the next button, so finding them unchanged shows that the run left them alone.
    rep.מספר_הדפים->setText("5");
    rep.cmdnext->setEnabled(true);
    RecordingTarget t;
    for (const char* id : {"", "abc", "3"}) {
        // Cleared before each run, so that the check for no texts concerns this ID alone.
        t.clearItems();
        run(rep, t, "דוח_אירועי_השבוע", id, 2);
        EXPECT_EQ(rep.מספר_הדפים->text(), "5");
        EXPECT_EQ(rep.cmdStatus->text(), "2");
        EXPECT_TRUE(rep.cmdnext->isEnabled());
        EXPECT_TRUE(t.texts().isEmpty()) << id;
    }
}

// Without a known portion the week has no dates, so what depends on them is missing: the Mevarchim
// line, the times table's title and its days. What is stored as text, the week's own fields and
// the fixed events, still prints.
TEST_F(Notice, UnknownPortionPrintsTheRecordWithoutDates) {
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה, חזן_מוסף, זמן_שחרית_חול1) "
         "VALUES (1, 'תשפה', 'פרשה שאינה', 'לוי', '06:30')");
    exec("INSERT INTO TBeroeimkvoeim (ID, אירוע, זמן) VALUES (1, 'דף יומי', '20:00')");
    report rep;
    RecordingTarget t;
    run(rep, t, "דוח_אירועי_השבוע", "1");
    const QStringList all = texts(t);
    for (const char* s : {"לוי", "06:30", "דף יומי", "20:00", "אירועים קבועים"})
        EXPECT_TRUE(all.contains(s)) << s;
    for (const QString& s : all) {
        EXPECT_FALSE(s.startsWith("שבת מברכים")) << s.toStdString();
        EXPECT_FALSE(s.startsWith("זמני היום")) << s.toStdString();
        EXPECT_NE(s, "שישי");
    }
    EXPECT_EQ(rep.מספר_הדפים->text(), "1");
}

TEST_F(Notice, ZoomScalesAllButTheFixedOffsetsAndTheLogo) {
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה) VALUES (1, 'תשפה', 'לך לך')");
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    tovel::week::setNoticeLogoProvider([logo] { return logo; });
    report rep;
    rep.zoom->setEditText("50");
    RecordingTarget t;
    run(rep, t, "דוח_אירועי_השבוע", "1");
    // The provider is shared by the whole program, so it is removed right after the run, before an
    // assertion can leave the test early and pass the logo on to later tests.
    tovel::week::setNoticeLogoProvider({});
    ASSERT_DOUBLE_EQ(rep.ZoomFactor(), 0.5);
    const Measures m = measures(rep);
    const auto boxesDrawn = t.itemsOf(DrawItem::Box);
    ASSERT_EQ(boxesDrawn.size(), 6);
    // M is already halved by the zoom, but the 40 is subtracted in full; the offsets 30 and 150
    // below are likewise not halved.
    EXPECT_NEAR(boxesDrawn[0].x, m.M - 40, 0.01);
    EXPECT_NEAR(boxesDrawn[0].y2, 3 * m.H / 5 + 30, 0.01);
    EXPECT_NEAR(find(t, "זמני תפילות וארועים לשבת")->x, 2 * m.M - 150, 0.01);
    // Font sizes do follow the zoom: 8 at half zoom stands for 16 at full size, and the 6 below
    // for 12.
    EXPECT_DOUBLE_EQ(find(t, "זמני תפילות וארועים לשבת")->fontSize, 8);
    EXPECT_DOUBLE_EQ(find(t, "בס\"ד   ")->fontSize, 6);
    EXPECT_NEAR(find(t, "       שנת  תשפה         פרשת  לך לך")->y, m.T + 150, 0.01);
    const auto pictures = t.itemsOf(DrawItem::Picture);
    ASSERT_EQ(pictures.size(), 1);
    // The logo keeps kLogoTwips at half zoom too, whatever the 40 pixels of the image.
    EXPECT_DOUBLE_EQ(pictures[0].width, tovel::week::kLogoTwips);
    EXPECT_DOUBLE_EQ(pictures[0].height, tovel::week::kLogoTwips);
}

// A week whose every name holds 50 letters and whose events hold 50 letters
// with their times: on the printed page no name runs over the middle rule or
// into the weekdays' column, no event over its time; each time prints whole,
// a name or event too long for its room cut with the mark.
TEST_F(Notice, LongNamesAndEventsGiveWayToTheirTimes) {
    const QString name = testsupport::kLongestPrivt;
    const QString event = testsupport::kLongestReason;
    QStringList sets;
    QVariantList values;
    // The columns are read from the database, so one added to the table later is filled by this
    // test as well.
    const QSqlRecord week = DbMain().record(QStringLiteral("TBeroeihashboa"));
    for (int i = 0; i < week.count(); ++i) {
        const QString f = week.fieldName(i);
        if (f == "ID" || f == "שנה" || f == "פרשה") continue;
        // Each placeholder and its value are appended together, which keeps the values in the
        // order of the question marks. A column's kind is told from its prefix: a time, an event,
        // and otherwise a name.
        sets << '"' + f + "\" = ?";
        values << (f.startsWith("זמן")    ? QStringLiteral("23:59")
                   : f.startsWith("ארוע") ? event
                                          : name);
    }
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה) VALUES (1, 'תשפה', 'לך לך')");
    exec("UPDATE TBeroeihashboa SET " + sets.join(',') + " WHERE ID = 1", values);
    for (int lang : {0, 1}) {
        SCOPED_TRACE(lang ? "en" : "he");
        tovel::GetLang(lang);
        report rep;
        RecordingTarget t;
        t.setPrinter(true);
        run(rep, t, "דוח_אירועי_השבוע", "1");
        testsupport::PageCheckOptions o;
        o.textMarginMm = 5;
        QStringList faults = testsupport::PageFaults(t, testsupport::ProgramPaper(), o);
        faults << testsupport::TextFaults(t, {name, event}, {"23:59"});
        for (const QString& fault : faults)
            ADD_FAILURE() << fault.toStdString();
        int times = 0;
        for (const QString& s : texts(t))
            times += s == "23:59";
        // Counts items that equal the time exactly, 26 in all; a time that was cut or left out
        // would lower the count.
        EXPECT_EQ(times, 8 + 4 + 9 + 5);
    }
    // The language is global, so Hebrew is put back for the tests that follow.
    tovel::GetLang(0);
}

// Every name of the week at the longest its field holds, in Hebrew and in
// English: a name is cut only where its line is full, so that a cut name
// reaches its caption, a blank or two from it, and the page still passes
// the page check.
TEST_F(Notice, ALongNameIsCutOnlyWhereItsLineIsFull) {
    const QString name =
        QStringLiteral("שלמה זלמן יהושע העשל מאיר שמחה בונם אלימלך צבי הירש").left(50);
    ASSERT_EQ(name.size(), 50);
    QStringList sets;
    QVariantList values;
    const QSqlRecord week = DbMain().record(QStringLiteral("TBeroeihashboa"));
    for (int i = 0; i < week.count(); ++i) {
        const QString f = week.fieldName(i);
        // Only names are filled here; times and events stay empty, so a name has nothing but its
        // caption to give way to.
        if (f == "ID" || f == "שנה" || f == "פרשה" || f.startsWith("זמן") || f.startsWith("ארוע"))
            continue;
        sets << '"' + f + "\" = ?";
        values << name;
    }
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה) VALUES (1, 'תשפה', 'לך לך')");
    exec("UPDATE TBeroeihashboa SET " + sets.join(',') + " WHERE ID = 1", values);
    // The first size is an ordinary one, the second the largest the notice allows for that font,
    // where the room for a name is tightest.
    for (int size : {10, tovel::week::NoticeLargestSize(QStringLiteral("David"))})
        for (int lang : {0, 1}) {
            SCOPED_TRACE((lang ? "en at " : "he at ") + std::to_string(size));
            tovel::reports::PrintSettings settings;
            settings.fontSize = size;
            // The settings are stored as one string, in the column that bears the report's name,
            // and must be there before the report runs.
            exec("UPDATE TBcontrol SET דוח_אירועי_השבוע = ?",
                 {tovel::reports::FormatPrintSettings(settings)});
            tovel::GetLang(lang);
            report rep;
            RecordingTarget t;
            t.setPrinter(true);
            run(rep, t, "דוח_אירועי_השבוע", "1");
            const Measures m = measures(rep);
            int names = 0;
            for (const DrawItem& n : t.texts()) {
                // Six characters are enough to know the name and survive its cutting, so whole and
                // cut names are both counted.
                if (!n.text.startsWith(name.left(6))) continue;
                ++names;
                if (n.text == name) continue;
                ASSERT_TRUE(n.text.endsWith(QStringLiteral("…"))) << n.text.toStdString();
                // The caption on its line, in its half of the page.
                const DrawItem* caption = nullptr;
                // A caption is a text at the same height that is neither blank nor a name and
                // whose centre lies in the same half of the page; the half matters because both
                // columns can have lines at one height.
                for (const DrawItem& c : t.texts())
                    if (std::abs(c.y - n.y) < 0.5 && !c.text.trimmed().isEmpty() &&
                        !c.text.startsWith(name.left(6)) &&
                        (c.left + c.width / 2 < m.W / 2) == (n.left + n.width / 2 < m.W / 2))
                        caption = &c;
                ASSERT_NE(caption, nullptr) << n.text.toStdString();
                // The gap is the larger of the two differences, whichever side the caption is on.
                // A name from 3000 to 4800 and a caption starting at 5000 give 200, the other
                // difference being negative; an overlap makes both negative.
                const double apart = std::max(caption->left - (n.left + n.width),
                                              n.left - (caption->left + caption->width));
                EXPECT_LT(apart, 3 * m.M) << n.text.toStdString() << " stands " << apart
                                          << " twips from " << caption->text.toStdString();
            }
            // Guards the loop above, which would pass without checking anything if no name were
            // found.
            EXPECT_GE(names, 6);
            QStringList faults = testsupport::PageFaults(t, testsupport::ProgramPaper());
            faults << testsupport::TextFaults(t, {name});
            for (const QString& fault : faults)
                ADD_FAILURE() << fault.toStdString();
        }
    tovel::GetLang(0);
}

// The stored size of 400 must reach the report unreduced, and the notice must still count as a
// single page.
TEST_F(Notice, OnePageAtAnyFontSize) {
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה) VALUES (1, 'תשפה', 'לך לך')");
    tovel::reports::PrintSettings big;
    big.fontSize = 400;
    exec("UPDATE TBcontrol SET דוח_אירועי_השבוע = ?", {tovel::reports::FormatPrintSettings(big)});
    report rep;
    RecordingTarget t;
    run(rep, t, "דוח_אירועי_השבוע", "1");
    ASSERT_DOUBLE_EQ(rep.PrintProps().fontSize, 400);
    EXPECT_EQ(rep.מספר_הדפים->text(), "1");
}

TEST_F(Notice, PrintedToPdf) {
    exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה, קורא_בתורה, זמן_מנחה_וקבלת_שבת) "
         "VALUES (1, 'תשפה', 'לך לך', 'כהן משה', '16:15')");
    exec("UPDATE TBcontrol SET city = 5");
    report rep;
    rep.שם_דוח->setText("דוח_אירועי_השבוע");
    rep.תיאור_דוח->setText("1");
    // The report is first run on the view, because this sets the page count that the print range
    // below is filled from.
    rep.הפעל_דוח(rep.הצג(), 1);
    const QString pdf = folder_.file("notice.pdf");
    // The output file has to be set before the print click, which then writes the PDF there.
    tovel::reports::ProgramPrinter().setOutputFileName(pdf);
    rep.מ_->setText("1");
    rep.עד_->setText(rep.מספר_הדפים->text());
    rep.הדפס_Click();
    ASSERT_TRUE(QFile::exists(pdf));
    // The line break after the 1 keeps a count such as 10 or 12 from matching.
    EXPECT_TRUE(PdfInfo(pdf).contains(QRegularExpression("Pages:\\s+1\\n")));
    const QString text = PdfText(pdf);
    // Uses the city stored above, 5, and looks only for the first word of its name. For a name of
    // one word indexOf gives -1, and left then returns the whole name.
    const QString place = tovel::week::WeekOfPortion("תשפה", "לך לך", {5, 0}).placeName;
    for (const QString& s : {QString("זמני תפילות וארועים לשבת"), QString("לך לך"),
                             QString("כהן משה"), place.left(place.indexOf(' '))})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}

} // namespace
