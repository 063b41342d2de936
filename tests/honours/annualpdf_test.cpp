// Both annual reports of a congregation for the year תשפה printed to PDF and
// read back: titles, readings and names in the text, the page count of the
// report window, and the same printed page whatever the preview's zoom.
#include "honoursfixture.h"

#include "honours/annualtables.h"
#include "reports/engine/printers.h"
#include "reports/engine/report.h"
#include "support/pdftext.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>

using namespace tovel::honours;
using namespace tovel::reports;
using testsupport::Bare;
using testsupport::PdfInfo;
using testsupport::PdfLayout;
using testsupport::PdfPages;
using testsupport::PdfText;

namespace {

class AnnualPdf : public HonoursFixture {
protected:
    // Eighty men with a father's memorial day spread over the year, and one
    // with every date.
    void addCongregation() {
        exec("BEGIN");
        for (int i = 1; i <= 80; ++i)
            addMember({{"ID", i},
                       {"family", QString("משפחה%1").arg(i, 2, 10, QChar('0'))},
                       {"privt", "יוסף"},
                       {"det_P_av", QDate(1999, 10, 1).addDays(i * 4).toString("yyyy-MM-dd")}});
        addMember({{"ID", 81},
                   {"family", "אברהמי"},
                   {"privt", "דוד"},
                   {"parashat_br_mitzva", "בראשית"},
                   {"dat_married", "1990-05-20"},
                   {"det_P_em", "1999-12-27"},
                   {"תאריך_חיוב_לועזי0", "1999-12-26"},
                   {"תיאור_חיוב0", "סבא"}});
        exec("COMMIT");
    }

    // Prints the whole report of the key to the file at the zoom; the page
    // count of the report window.
    int print(const QString& key, const QString& title, const QString& pdf,
              const QString& zoom = "100") {
        report rep;
        rep.שם_דוח->setText(key);
        rep.תיאור_דוח->setText(title);
        rep.zoom->setEditText(zoom);
        rep.הפעל_דוח(rep.הצג(), 1);
        rep.מ_->setText("1");
        rep.עד_->setText(rep.מספר_הדפים->text());
        ProgramPrinter().setOutputFileName(pdf);
        rep.zoom->setEditText(zoom);
        rep.הדפס_Click();
        return rep.מספר_הדפים->text().toInt();
    }
};

TEST_F(AnnualPdf, BothReportsPrintTheirTitlesReadingsAndNames) {
    addCongregation();
    ASSERT_EQ(BuildEventsYear(DbMain(), "תשפה").outcome, AnnualBuild::Ready);
    const QString year = folder_.file("year.pdf");
    const int yearPages = print(kEventsYearKey, kEventsYearTitle + "תשפה", year);
    EXPECT_EQ(yearPages, 2); // 81 lines on landscape pages
    EXPECT_EQ(PdfPages(year), yearPages);
    const QString yearText = PdfText(year);
    for (const QString& s :
         {QString("דוח ארועים לשנת תשפה"), QString("בית הכנסת אוהל משה"), QString("אברהמי דוד"),
          QString("משפחה01 יוסף"), QString("ויחי"), QString("(סבא) ויחי"), QString("חיוב נוסף1"),
          QString("דף 1 מ 2 דפים")})
        EXPECT_TRUE(Bare(yearText).contains(Bare(s))) << s.toStdString();
    EXPECT_TRUE(PdfInfo(year).contains("842 x 595")); // landscape A4

    ASSERT_EQ(BuildEventsPrsha(DbMain(), "תשפה").outcome, AnnualBuild::Ready);
    const QString byReading = folder_.file("reading.pdf");
    const int readingPages = print(kEventsPrshaKey, kEventsPrshaTitle + "תשפה", byReading);
    EXPECT_EQ(PdfPages(byReading), readingPages);
    EXPECT_GE(readingPages, 1);
    const QString readingText = PdfText(byReading);
    for (const QString& s :
         {QString("דוח ארועים לפי פרשה לשנת תשפה"), QString("בראשית"), QString("שמות"),
          QString("אברהמי דוד *"), QString("משפחה01 יוסף *"), QString("חיוב *")})
        EXPECT_TRUE(Bare(readingText).contains(Bare(s))) << s.toStdString();
    EXPECT_TRUE(PdfInfo(byReading).contains("595 x 842")); // portrait A4
}

TEST_F(AnnualPdf, PrintingDrawsAtZoomOneWhateverThePreviewShows) {
    addCongregation();
    ASSERT_EQ(BuildEventsYear(DbMain(), "תשפה").outcome, AnnualBuild::Ready);
    const QString at100 = folder_.file("100.pdf"), at200 = folder_.file("200.pdf");
    print(kEventsYearKey, kEventsYearTitle + "תשפה", at100, "100");
    print(kEventsYearKey, kEventsYearTitle + "תשפה", at200, "200");
    const QString a = PdfText(at100, PdfLayout::Boxes);
    const QString b = PdfText(at200, PdfLayout::Boxes);
    EXPECT_GT(a.count("<word"), 500);
    // The words and their boxes; the file's header differs by its time.
    auto body = [](const QString& s) { return s.mid(s.indexOf("<doc>")); };
    EXPECT_EQ(body(a), body(b));
}

} // namespace
