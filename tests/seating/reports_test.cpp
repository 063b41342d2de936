// The seat lists and the seating map on the recording target, and printed
// to PDF.
#include "common/lang.h"
#include "fixture.h"
#include "reports/engine/paintertarget.h"
#include "reports/engine/printers.h"
#include "reports/engine/printsettings.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"
#include "seating/seating.h"
#include "support/longvalues.h"
#include "support/pagecheck.h"
#include "support/pdftext.h"
#include "support/press.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

using namespace tovel::reports;
using namespace tovel::seating;

namespace {

QStringList textsOf(const RecordingTarget& t) {
    QStringList s;
    for (const DrawItem& i : t.texts())
        s << i.text;
    return s;
}

const DrawItem* findText(const RecordingTarget& t, const QString& text) {
    for (const DrawItem& i : t.items())
        if (i.kind == DrawItem::Text && i.text == text) return &i;
    return nullptr;
}

void setPage(double widthTwips, double heightTwips) {
    ProgramPrinter().setPageLayout(
        QPageLayout(QPageSize(QSizeF(widthTwips / 1440 * 25.4, heightTwips / 1440 * 25.4),
                              QPageSize::Millimeter),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

// The text of a PDF without blanks (pdftotext breaks some Hebrew words
// apart).
QString pdfWords(const QString& pdf) {
    return testsupport::Bare(testsupport::PdfText(pdf, testsupport::PdfLayout::Columns));
}

} // namespace

class SeatingReports : public SeatingTest {
protected:
    void SetUp() override {
        SeatingTest::SetUp();
        RegisterSeatingReports();
        setPage(11906, 16838);
    }
    void TearDown() override {
        setPage(11906, 16838);
        ProgramPrinter().setOutputFileName(QString());
        SeatingTest::TearDown();
    }
    // Runs a report for one page on a recording target.
    int draw(RecordingTarget& t, const QString& key, const QString& title, int page = 1) {
        rep = std::make_unique<report>();
        rep->שם_דוח->setText(key);
        rep->תיאור_דוח->setText(title);
        rep->הפעל_דוח(t, page);
        return rep->מספר_הדפים->text().toInt();
    }
    std::unique_ptr<report> rep;
};

TEST_F(SeatingReports, SeatListPagesAtRowsAndRowsPlusOne) {
    addHall(1, "א", 40, 40); // 80 x 80 tiles
    addPlace("א", 80, 0, 0, "משפחה0", "פרטי");
    RecordingTarget probe;
    ASSERT_EQ(draw(probe, "דוח_מיפוי_כללי", "א0"), 1);
    const int rows = ListPage(*rep, 1, SeatListPage("x")).rowsPerPage();
    ASSERT_GT(rows, 5);
    exec("BEGIN");
    for (int i = 1; i < rows; ++i)
        addPlace("א", 80, i % 80, i / 80, QString("משפחה%1").arg(i), "פרטי");
    exec("COMMIT");
    RecordingTarget one;
    EXPECT_EQ(draw(one, "דוח_מיפוי_כללי", "א0"), 1);
    EXPECT_EQ(findText(one, "<<<<<"), nullptr);
    EXPECT_EQ(findText(one, ">>>>>"), nullptr);
    EXPECT_NE(findText(one, "רשימת מקומות לא"), nullptr);
    EXPECT_NE(findText(one, "דף 1 מ 1 דפים" + QString(27, ' ')), nullptr);

    addPlace("א", 80, 0, 79, "אחרון", "פרטי");
    RecordingTarget first, second;
    EXPECT_EQ(draw(first, "דוח_מיפוי_כללי", "א0", 1), 2);
    EXPECT_NE(findText(first, ">>>>>"), nullptr);
    EXPECT_EQ(findText(first, "<<<<<"), nullptr);
    EXPECT_EQ(draw(second, "דוח_מיפוי_כללי", "א0", 2), 2);
    EXPECT_NE(findText(second, "<<<<<"), nullptr);
    EXPECT_EQ(findText(second, ">>>>>"), nullptr);
    const DrawItem* number = findText(second, QString::number(rows + 1));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->fontSize, 7);
    EXPECT_EQ(number->x, 0);
    EXPECT_NE(findText(second, "אחרון"), nullptr);
    EXPECT_EQ(rep->cmdStatus->text(), "2");
    EXPECT_FALSE(rep->cmdnext->isEnabled());
    EXPECT_TRUE(rep->cmdPrevious->isEnabled());
}

TEST_F(SeatingReports, SeatListColumnsKindsAndOrder) {
    addHall(1, "א");
    addPlace("א", 20, 5, 0, "כהן", "דוד");
    addPlace("א", 20, 2, 0, "אבן", "משה");
    addPlace("א", 20, 1, 0);
    addPlace("א", 20, 3, 0, "לוי", "רון", true); // a pillar: in no list
    exec("UPDATE TBmap SET כיסאY = 15, כיסאX = 7, קבוצה = 44 WHERE ID = 5");
    exec("UPDATE TBmap SET כיסאY = 16, כיסאX = 1 WHERE ID = 2");
    RecordingTarget t;
    ASSERT_EQ(draw(t, "דוח_מיפוי_שמורים", "א0"), 1);
    const QStringList s = textsOf(t);
    EXPECT_TRUE(s.contains("רשימת מקומות  שמורים לא"));
    // By position: the tile column decides, not the seat numbers.
    EXPECT_LT(s.indexOf("אבן"), s.indexOf("כהן"));
    EXPECT_TRUE(s.contains("טו"));
    EXPECT_TRUE(s.contains("טז"));
    EXPECT_FALSE(s.contains("לוי"));
    const DrawItem* dash = findText(t, " - ");
    const DrawItem* letters = findText(t, "טו");
    ASSERT_TRUE(dash && letters);
    const double z = 1, W = t.ScaleWidth(), mx = W / 30;
    EXPECT_NEAR(letters->x, mx + 4000 * z, 0.01);
    EXPECT_NEAR(dash->x, mx + 4000 * z + mx / 2, 0.01);
    EXPECT_NEAR(findText(t, "7")->x, mx + 4000 * z + mx, 0.01);
    EXPECT_NEAR(findText(t, "44")->x, mx + 6000 * z, 0.01);
    // By name, and the empty-seat list.
    RecordingTarget byName, empty;
    draw(byName, "דוח_מיפוי_שמורים", "א1");
    EXPECT_LT(textsOf(byName).indexOf("אבן"), textsOf(byName).indexOf("כהן"));
    ASSERT_EQ(draw(empty, "דוח_מיפוי_ריקים", "א0"), 1);
    EXPECT_TRUE(textsOf(empty).contains("רשימת מקומות  ריקים לא"));
    EXPECT_FALSE(textsOf(empty).contains("כהן"));
}

// A hall of more than 40 numbered rows: the rows of two letters ("מא",
// "סה") print whole in the place column of every seat list, in Hebrew and
// in English, before the dash and the seat, none of the three over another.
TEST_F(SeatingReports, RowsOfTwoLettersPrintWholeBeforeTheDashAndTheSeat) {
    addHall(1, "א");
    const int rows[] = {41, 44, 45, 48, 49, 61, 64, 65, 68, 71};
    for (int i = 0; i < 10; ++i) {
        addPlace("א", 20, i, 0, "כהן", "דוד");
        exec("UPDATE TBmap SET כיסאY = ?, כיסאX = 79 WHERE ID = ?", {rows[i], double(i)});
    }
    for (int lang : {0, 1}) {
        tovel::GetLang(lang);
        for (const char* key : {"דוח_מיפוי_כללי", "דוח_מיפוי_שמורים"}) {
            SCOPED_TRACE(std::string(key) + (lang ? " en" : " he"));
            RecordingTarget t;
            ASSERT_EQ(draw(t, QString::fromUtf8(key), "א0"), 1);
            for (int row : rows) {
                const DrawItem* letters = findText(t, Letters(row));
                ASSERT_NE(letters, nullptr) << row << " prints no letters";
                const DrawItem* dash = nullptr;
                for (const DrawItem& i : t.texts())
                    if (i.text == " - " && std::abs(i.y - letters->y) < 0.5) dash = &i;
                ASSERT_NE(dash, nullptr);
                // The letters end before the dash starts, in either direction.
                const bool apart = lang == 0 ? letters->left >= dash->left + dash->width
                                             : letters->left + letters->width <= dash->left;
                EXPECT_TRUE(apart) << Letters(row).toStdString();
            }
        }
    }
    tovel::GetLang(0);
}

namespace {
// A preview page as the report window makes it, keeping the texts it paints.
class PaintedPreview : public ImageTarget {
public:
    QStringList painted;

protected:
    void emitItem(const DrawItem& item) override {
        if (item.kind == DrawItem::Text) painted << item.text;
        ImageTarget::emitItem(item);
    }
};
} // namespace

// The same rows of two letters on the preview as the user sees it, at the
// zooms the window offers around the page's own size: each row's letters
// are painted whole, and the dash after them.
TEST_F(SeatingReports, RowsOfTwoLettersShowWholeOnThePreviewAtEveryZoom) {
    addHall(1, "א");
    const int rows[] = {41, 44, 45, 48, 49, 61, 64, 65, 68, 69, 71};
    for (int i = 0; i < 11; ++i) {
        addPlace("א", 20, i, 0, "כהן", "דוד");
        exec("UPDATE TBmap SET כיסאY = ?, כיסאX = 79 WHERE ID = ?", {rows[i], double(i)});
    }
    for (int lang : {0, 1}) {
        tovel::GetLang(lang);
        for (const char* zoom : {"100", "110", "90", "75", "150"}) {
            SCOPED_TRACE(std::string(zoom) + (lang ? " en" : " he"));
            rep = std::make_unique<report>();
            rep->שם_דוח->setText(QStringLiteral("דוח_מיפוי_כללי"));
            rep->תיאור_דוח->setText(QStringLiteral("א0"));
            rep->zoom->setEditText(QString::fromUtf8(zoom));
            PaintedPreview preview;
            rep->הפעל_דוח(preview, 1);
            ASSERT_EQ(rep->מספר_הדפים->text(), "1");
            for (int row : rows)
                EXPECT_TRUE(preview.painted.contains(Letters(row)))
                    << Letters(row).toStdString() << " is not painted whole";
            EXPECT_EQ(preview.painted.count(QStringLiteral(" - ")), 11)
                << preview.painted.join(u'|').toStdString();
        }
    }
    tovel::GetLang(0);
}

TEST_F(SeatingReports, SeparatorsStayFiftyTwipsBeforeTheColumnAtAnyZoom) {
    addHall(1, "א");
    addPlace("א", 20, 0, 0, "כהן", "דוד");
    report r;
    r.zoom->setEditText("200");
    r.שם_דוח->setText("דוח_מיפוי_כללי");
    r.תיאור_דוח->setText("א0");
    RecordingTarget t;
    r.הפעל_דוח(t, 1);
    const double W = t.ScaleWidth(), mx = W / 30;
    QVector<double> xs;
    for (const DrawItem& i : t.itemsOf(DrawItem::Line))
        if (i.x == i.x2 && i.y2 > i.y) xs << i.x;
    ASSERT_EQ(xs.size(), 4);
    EXPECT_NEAR(xs[2], W - mx - 4000 * 2 + 50, 0.01);
    EXPECT_NEAR(findText(t, "רשימת מקומות לא")->fontSize, 24, 0.01);
}

TEST_F(SeatingReports, AnEmptyListOrMapHasNoPages) {
    addHall(1, "א");
    addPlace("א", 20, 0, 0, QVariant(), QVariant(), true);
    RecordingTarget t;
    EXPECT_EQ(draw(t, "דוח_מיפוי_כללי", "א0"), 0);
    EXPECT_EQ(rep->מספר_הדפים->text(), "0");
    EXPECT_TRUE(t.texts().isEmpty());
    exec("UPDATE TBmap SET בחירה = 0");
    RecordingTarget m;
    EXPECT_EQ(draw(m, "דוח_מפה", MapTitleText("א", "")), 0);
    EXPECT_FALSE(rep->cmdnext->isEnabled());
    EXPECT_FALSE(rep->הדפס->isEnabled());
}

class SeatingMap : public SeatingReports {
protected:
    void SetUp() override {
        SeatingReports::SetUp();
        setPage(12000, 17000);
        addHall(1, "א", 13, 14);
        exec("UPDATE TBezormap SET x1 = 1, y1 = 1, x2 = 26, y2 = 28, ארוןX = 5, ארוןY = 1, "
             "ארוןW = 3, ארוןH = 1.5");
        addPlace("א", 26, 4, 2, "כהן", "דוד");
        exec("UPDATE TBmap SET בחירה = 1, כיסאY = 3, כיסאX = 7, קבוצה = 2, צבע_גוש = 255, "
             "Zorn = 'שני'");
    }
    QVector<DrawItem> boxesOf(const RecordingTarget& t, int drawWidth) {
        QVector<DrawItem> out;
        for (const DrawItem& i : t.itemsOf(DrawItem::Box))
            if (i.drawWidth == drawWidth) out << i;
        return out;
    }
};

// A hall of 80 x 80 tiles, every tile a place and 64 of them held by
// members of the longest names: the boxes are too small for a letter of a
// name, so each held box is crossed and the page says how many holders it
// could not name and where they are named; the empty boxes are not crossed,
// and no text lies over another or across a rule. On the fixture's hall a
// holder's short name says nothing of the kind, and a name cut in its box
// is told as shortened.
TEST_F(SeatingMap, AHallTooLargeToNameItsHoldersCrossesTheirBoxesAndSaysSo) {
    const QString note = QStringLiteral("מקומות תפוסים מסומנים ב-X");
    const QString shortened = QStringLiteral("מחזיקים מקוצרים במפה");
    {
        RecordingTarget t;
        ASSERT_EQ(draw(t, "דוח_מפה", MapTitleText("א", "")), 1);
        for (const DrawItem& i : t.texts())
            EXPECT_FALSE(i.text.contains(note) || i.text.contains(shortened))
                << i.text.toStdString();
        // A holder of the longest name in the same hall: his name is cut in
        // its box, and the page says so.
        exec("UPDATE TBmap SET family = ? WHERE אזור = 'א'", {testsupport::kLongestFamily});
        RecordingTarget cut;
        ASSERT_EQ(draw(cut, "דוח_מפה", MapTitleText("א", "")), 1);
        int said = 0;
        for (const DrawItem& i : cut.texts())
            said += i.text.startsWith(QStringLiteral("שמות 1 ") + shortened);
        EXPECT_EQ(said, 1) << textsOf(cut).join(u'|').toStdString();
    }
    addHall(2, "ב", 40, 40);
    exec("UPDATE TBezormap SET x1 = 1, y1 = 1, x2 = 80, y2 = 80 WHERE ID = 2");
    exec("BEGIN");
    for (int y = 1; y <= 80; ++y)
        for (int x = 1; x <= 80; ++x) {
            const bool held = x % 10 == 0 && y % 10 == 0;
            addPlace(
                "ב", 80, x, y,
                held ? QVariant(testsupport::kLongestFamily.left(48) + QString::number(x + y / 10))
                     : QVariant(),
                held ? QVariant(testsupport::kLongestPrivt) : QVariant());
        }
    exec("UPDATE TBmap SET בחירה = 1 WHERE אזור = 'ב'");
    exec("COMMIT");
    for (int lang : {0, 1}) {
        SCOPED_TRACE(lang ? "en" : "he");
        tovel::GetLang(lang);
        RecordingTarget t;
        t.setPrinter(true);
        ASSERT_EQ(draw(t, "דוח_מפה", MapTitleText("ב", "")), 1);
        ASSERT_EQ(boxesOf(t, 3).size(), 6400);
        int said = 0;
        for (const DrawItem& i : t.texts())
            if (i.text.contains(lang ? QStringLiteral("64 taken places are crossed")
                                     : QStringLiteral("64 ") + note))
                ++said;
        EXPECT_EQ(said, 1);
        // Two lines across each held box, none across an empty one.
        int crossing = 0;
        for (const DrawItem& l : t.itemsOf(DrawItem::Line))
            if (std::abs(l.x - l.x2) > 1 && std::abs(l.y - l.y2) > 1) ++crossing;
        EXPECT_EQ(crossing, 2 * 64);
        // No text over another or across a rule (the fixture's page has no
        // margins: its edges are not checked).
        for (const QString& fault : testsupport::PageFaults(t, testsupport::ProgramPaper()))
            if (!fault.contains(QStringLiteral("of the paper's edge")))
                ADD_FAILURE() << fault.toStdString();
    }
    tovel::GetLang(0);
}

TEST_F(SeatingMap, WorkedExampleOfThePage) {
    RecordingTarget t;
    ASSERT_EQ(draw(t, "דוח_מפה", MapTitleText("א", "")), 1);
    EXPECT_NEAR(t.ScaleWidth(), 12000, 0.5);
    const QVector<DrawItem> seats = boxesOf(t, 3);
    ASSERT_EQ(seats.size(), 1);
    EXPECT_NEAR(seats[0].x, 2400, 0.5);
    EXPECT_NEAR(seats[0].y, 2000, 0.5);
    EXPECT_NEAR(seats[0].x2, 2800, 0.5);
    EXPECT_NEAR(seats[0].y2, 2400, 0.5);
    EXPECT_EQ(seats[0].color, 255);
    const QVector<DrawItem> furniture = boxesOf(t, 1);
    ASSERT_EQ(furniture.size(), 2);
    EXPECT_NEAR(furniture[0].x, 4800, 0.5);
    EXPECT_NEAR(furniture[0].y, 2000, 0.5);
    EXPECT_NEAR(furniture[0].x2, 7200, 0.5);
    EXPECT_NEAR(furniture[0].y2, 3200, 0.5);
    EXPECT_EQ(furniture[0].color, kNavy);
    bool rule = false;
    for (const DrawItem& i : t.itemsOf(DrawItem::Line))
        rule = rule || (std::abs(i.y - 16000) < 0.5 && i.drawWidth == 5);
    EXPECT_TRUE(rule);
    const DrawItem* credit = findText(t, CreditLine());
    ASSERT_NE(credit, nullptr);
    EXPECT_NEAR(credit->y, 16000 + 400 / 1.4, 0.5);
    const DrawItem* family = findText(t, "כהן");
    ASSERT_NE(family, nullptr);
    // 8 points at a metre of 1350 twips, never under the legible size.
    EXPECT_NEAR(family->fontSize, std::max(8 * 800.0 / 1350, kLegibleSize), 0.01);
    EXPECT_NE(findText(t, "מפת מקומות לא"), nullptr);
    EXPECT_EQ(findText(t, "ג,7:"), nullptr); // the plain map has no numbers
}

TEST_F(SeatingMap, AHallWiderThanItsWholeTilesHasNoArkBox) {
    exec("UPDATE TBezormap SET רוחב = 10.3, x2 = 20");
    RecordingTarget t;
    ASSERT_EQ(draw(t, "דוח_מפה", MapTitleText("א", "")), 1);
    EXPECT_TRUE(boxesOf(t, 1).isEmpty());
    EXPECT_NE(findText(t, "ארון קודש"), nullptr);
    EXPECT_NE(findText(t, "בימה"), nullptr);
}

TEST_F(SeatingMap, MarkedRowsMoveTheMapUp) {
    // Rows 5 to 28 across the whole width: wider than high, so the page
    // turns sideways; the map's top and scale follow that page.
    exec("UPDATE TBezormap SET y1 = 5");
    RecordingTarget t;
    ASSERT_EQ(draw(t, "דוח_מפה", MapTitleText("א", "")), 1);
    const double W = t.ScaleWidth(), H = t.ScaleHeight();
    ASSERT_GT(W, H);
    const double mx = W / 30, my = H / 17;
    const double s = std::min((W - 2 * mx) / 14, (H - 2 * my) / 13);
    const QVector<DrawItem> furniture = boxesOf(t, 1);
    ASSERT_EQ(furniture.size(), 2);
    EXPECT_NEAR(furniture[0].y, 1.2 * my + s * (1 - 2), 0.5);
    const QVector<DrawItem> seats = boxesOf(t, 3);
    ASSERT_EQ(seats.size(), 1);
    EXPECT_NEAR(seats[0].y, 1.2 * my + s * (2 - 4) / 2, 0.5);
}

TEST_F(SeatingMap, FourVariants) {
    // A hall of 5 by 6 metres: a box holds every line of its place.
    exec("UPDATE TBezormap SET x2 = 10, y2 = 12");
    struct Case {
        const char* marker;
        bool numbers, names, second;
        const char* suffix;
    };
    const Case cases[] = {{"", false, true, false, ""},
                          {"סימון", true, true, false, ""},
                          {"1", true, false, true, " - [מצב משני]"},
                          {"2", true, true, true, " - [מצב כללי]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        RecordingTarget t;
        ASSERT_EQ(draw(t, "דוח_מפה", MapTitleText("א", c.marker)), 1);
        EXPECT_NE(findText(t, QString("מפת מקומות לא") + c.suffix), nullptr);
        EXPECT_EQ(findText(t, "ג,7:") != nullptr, c.numbers);
        EXPECT_EQ(findText(t, "ב") != nullptr, c.numbers);
        EXPECT_EQ(findText(t, "כהן") != nullptr, c.names);
        EXPECT_EQ(findText(t, "שני") != nullptr, c.second);
        EXPECT_NE(findText(t, "   תחום כיסאות: ג,7 גוש: ב   ג,7 גוש: ב"), nullptr);
    }
}

// On the 13 by 14 metre hall a box is 400 twips: at the legible size it
// holds two lines. Every text stays inside its box's borders at 7 points or
// more; the seat's mark keeps the foot, and the lines that find no room of
// their own join the last one that does, cut with the mark.
TEST_F(SeatingMap, ABoxTooLowForEveryLineJoinsTheRestToTheLastLineThatFits) {
    struct Case {
        const char* marker;
        bool seat;
        QStringList lines; // from the top; a line ending with the mark is cut
    };
    const QString mark = kCutMark;
    const Case cases[] = {{"", false, {"כהן", "דוד"}},
                          {"סימון", true, {"כהן דוד"}},
                          {"1", true, {"שני"}},
                          {"2", true, {"כהן דוד שני"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        RecordingTarget t;
        ASSERT_EQ(draw(t, "דוח_מפה", MapTitleText("א", c.marker)), 1);
        const QVector<DrawItem> seats = boxesOf(t, 3);
        ASSERT_EQ(seats.size(), 1);
        const DrawItem& box = seats[0];
        const double border = 3 * 15 / 2.0;
        QVector<DrawItem> inside;
        for (const DrawItem& i : t.texts()) {
            const double mid = i.left + i.width / 2;
            if (mid < box.x || mid > box.x2 || i.y < box.y - 0.5 || i.y > box.y2) continue;
            inside << i;
            EXPECT_GE(i.fontSize, kLegibleSize - 0.01) << i.text.toStdString();
            EXPECT_GE(i.left, box.x + border - 0.5) << i.text.toStdString();
            EXPECT_LE(i.left + i.width, box.x2 - border + 0.5) << i.text.toStdString();
            EXPECT_GE(i.y, box.y + border - 0.5) << i.text.toStdString();
            EXPECT_LE(i.y + i.height, box.y2 - border + 0.5) << i.text.toStdString();
        }
        // The seat's mark and its group at the foot, whole, under the lines.
        QVector<DrawItem> foot;
        for (qsizetype k = inside.size() - 1; k >= 0; --k)
            if (inside[k].text == "ג,7:" || inside[k].text == "ב") foot << inside.takeAt(k);
        EXPECT_EQ(foot.size(), c.seat ? 2 : 0);
        std::sort(inside.begin(), inside.end(),
                  [](const DrawItem& a, const DrawItem& b) { return a.y < b.y; });
        const int lines = int(inside.size());
        ASSERT_EQ(lines, c.lines.size()) << textsOf(t).join('|').toStdString();
        for (const DrawItem& f : foot)
            EXPECT_LE(inside.last().y + inside.last().height, f.y + 0.5) << f.text.toStdString();
        for (int l = 0; l < lines; ++l) {
            const QString& shown = inside[l].text;
            const bool cut = shown.endsWith(mark);
            const QString kept = cut ? shown.chopped(mark.size()) : shown;
            if (cut) {
                EXPECT_TRUE(c.lines[l].startsWith(kept) && !kept.isEmpty()) << shown.toStdString();
            } else {
                EXPECT_EQ(shown, c.lines[l]);
            }
            if (l > 0) {
                EXPECT_LE(inside[l - 1].y + inside[l - 1].height, inside[l].y + 0.5);
            }
        }
    }
}

TEST_F(SeatingMap, AHallNamedWithADigitPrintsAsItself) {
    addHall(2, "אולם 1", 13, 14);
    exec("UPDATE TBmap SET אזור = 'אולם 1'");
    RecordingTarget t;
    ASSERT_EQ(draw(t, "דוח_מפה", MapTitleText("אולם 1", "")), 1);
    EXPECT_NE(findText(t, "מפת מקומות לאולם 1"), nullptr);
    const MapTitle m = ParseMapTitle(MapTitleText("אולם 2 סימון", "2"));
    EXPECT_EQ(m.hall, "אולם 2 סימון");
    EXPECT_EQ(m.mode, 2);
    EXPECT_FALSE(m.marking);
}

TEST_F(SeatingMap, OrientationFollowsTheStoredArea) {
    struct Case {
        int x2, y2, orientation;
    };
    for (const Case c : {Case{10, 4, 2}, Case{4, 10, 1}, Case{6, 6, 1}}) {
        exec("UPDATE TBezormap SET x1 = 1, y1 = 1, x2 = ?, y2 = ?", {c.x2, c.y2});
        RecordingTarget t;
        draw(t, "דוח_מפה", MapTitleText("א", ""));
        EXPECT_EQ(orientationCode(ProgramPrinter()), c.orientation) << c.x2 << "x" << c.y2;
    }
}

// The map's report window opened and its properties confirmed before the
// window drew a page: the map is drawn then, at the size confirmed.
TEST_F(SeatingMap, PropertiesConfirmedBeforeTheWindowDrewDrawTheMap) {
    for (const char* marker : {"", "סימון", "1", "2"}) {
        SCOPED_TRACE(marker);
        report r;
        r.שם_דוח->setText("דוח_מפה");
        r.תיאור_דוח->setText(MapTitleText("א", QString::fromUtf8(marker)));
        r.show();
        bool pressed = false;
        QTimer::singleShot(0, [&] {
            Proprtis& p = CurrentProprtis();
            p.גודל_גופן->setText("12");
            testsupport::Press(p.אישור[0]);
            pressed = true;
        });
        testsupport::Press(r.מאפיינים);
        ASSERT_TRUE(pressed);
        EXPECT_FALSE(CurrentProprtis().isVisible());
        EXPECT_EQ(ParsePrintSettings(ReadSettingsField("דוח_מפה").toString()).fontSize, 12);
        EXPECT_EQ(r.מספר_הדפים->text(), "1");
        EXPECT_EQ(r.cmdStatus->text(), "1");
        setFrmRprt(nullptr);
    }
}

TEST_F(SeatingMap, PrintedToPdfLandscapeForAWideAreaPortraitForATallOne) {
    setPage(11906, 16838);
    addPlace("א", 26, 10, 2, "לוי", "משה");
    exec("UPDATE TBmap SET בחירה = 1");
    for (const auto& [x2, y2, wide] : {std::tuple(26, 8, true), std::tuple(12, 28, false)}) {
        exec("UPDATE TBezormap SET x2 = ?, y2 = ?", {x2, y2});
        const QString pdf = folder_.file(QString("map%1.pdf").arg(x2));
        ProgramPrinter().setOutputFileName(pdf);
        report r;
        r.שם_דוח->setText("דוח_מפה");
        r.תיאור_דוח->setText(MapTitleText("א", "סימון"));
        r.הפעל_דוח(r.הצג(), 1);
        r.הדפס_דף_Click();
        const QString info = testsupport::PdfInfo(pdf);
        const QRegularExpressionMatch m =
            QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(info);
        ASSERT_TRUE(m.hasMatch()) << info.toStdString();
        EXPECT_EQ(m.captured(1).toDouble() > m.captured(2).toDouble(), wide) << info.toStdString();
        const QString text = pdfWords(pdf);
        for (const char* word : {"לוי", "משה", "כהן", "מפתמקומותלא"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << text.toStdString();
    }
}

TEST_F(SeatingReports, SeatListPrintedToPdf) {
    addHall(1, "אולם ראשי");
    addPlace("אולם ראשי", 20, 0, 0, "כהן", "דוד");
    addPlace("אולם ראשי", 20, 1, 0, "לוי", "משה");
    const QString pdf = folder_.file("list.pdf");
    ProgramPrinter().setOutputFileName(pdf);
    report r;
    r.שם_דוח->setText("דוח_מיפוי_כללי");
    r.תיאור_דוח->setText("אולם ראשי0");
    r.הפעל_דוח(r.הצג(), 1);
    r.הדפס_דף_Click();
    const QString info = testsupport::PdfInfo(pdf);
    EXPECT_TRUE(info.contains("(A4)")) << info.toStdString();
    const QString text = pdfWords(pdf);
    for (const char* word : {"כהן", "לוי", "משה", "רשימתמקומותלאולםראשי"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << "\n" << text.toStdString();
}
