// The celebrations and memorial days lists and the greeting cards, drawn on
// a recording target from a scratch table laid out as the occasion builders
// write it, and printed to PDF.
#include "reportfix.h"

#include "reports/engine/reportservices.h"
#include "schedule/diary/diaryreports.h"
#include "schedule/diary/frmyomn.h"
#include "schedule/diary/occasions.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QToolButton>
#include <cmath>

using namespace weektest;
using tovel::reports::DrawItem;
using tovel::reports::RecordingTarget;
using tovel::reports::report;

namespace {

// Fixed answers for the two heading texts, handed in through providers, so that the drawn headings
// can be compared word for word.
const QString kTitle = QStringLiteral("בית כנסת אוהל משה");
const QString kHebToday = QStringLiteral("ד' חשון תשפה");

QImage solid(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Tests fill TBtmp by hand, run a report by its key on a RecordingTarget and compare the recorded
// items, which keep their drawing order, place, size and font. Expected places are worked out from
// the target's own width and height, so they hold for the page in use. Reports, providers and
// pictures are shared by the whole program, and TearDown has to put them back.
class DiaryReports : public WeekReports {
protected:
    void SetUp() override {
        WeekReports::SetUp();
        tovel::diary::RegisterDiaryReports();
        tovel::reports::setSynTitleProvider([] { return kTitle; });
        tovel::reports::setHebDatTodayProvider([] { return kHebToday; });
        // Pictures told apart by their colour: the flower of corner i has
        // red i + 1.
        tovel::diary::setDiaryPicturesProvider([] {
            tovel::diary::DiaryPictures p;
            // The pixel sizes matter to the geometry tests. A flower of 28 by 24 pixels is drawn
            // 420 by 360 twips, 15 a pixel, while the candle is drawn 300 by 800 whatever its
            // pixels would give.
            p.candle = solid(16, 36, QColor(0, 200, 0));
            for (int i = 0; i < 4; ++i)
                p.flowers[i] = solid(28, 24, QColor(i + 1, 0, 0));
            return p;
        });
    }
    void TearDown() override {
        // Empty functions take the test providers away again; otherwise later tests would draw
        // these colours and titles.
        tovel::diary::setDiaryPicturesProvider({});
        tovel::reports::setSynTitleProvider({});
        tovel::reports::setHebDatTodayProvider({});
        for (const char* key : {"דוח_שמחות", "דוח_חיובים", "דוח_כרטיסי_ברכה"})
            tovel::reports::UnregisterReport(QString::fromUtf8(key));
        WeekReports::TearDown();
    }

    // TBtmp as the celebrations builder lays it out, with n rows.
    static void celebrations(int n, const QString& name = QString()) {
        // Dropping first allows repeated calls within a test and also clears the memorials layout,
        // which has other columns. With n = 0 an empty table remains, which the reports treat
        // differently from a missing one.
        exec("DROP TABLE IF EXISTS temp.TBtmp");
        exec("CREATE TEMP TABLE TBtmp (שורה INTEGER, מספר_חבר INTEGER, הודעה1 TEXT, "
             "הודעה2 TEXT, תאריך TEXT, min TEXT)");
        // Added in reverse: the reports order by the row number.
        for (int i = n; i >= 1; --i)
            exec("INSERT INTO TBtmp VALUES (?, ?, ?, ?, ?, '1')",
                 {i, i, name.isEmpty() ? QStringLiteral("לוי משה %1").arg(i) : name,
                  QStringLiteral(" ליום הולדתך"), QStringLiteral("רביעי יב - חשון  ")});
    }
    // Memorial rows carry their message in one column, where celebrations keep name and occasion
    // apart. Each helper replaces the table of the other.
    static void memorials(int n) {
        exec("DROP TABLE IF EXISTS temp.TBtmp");
        exec("CREATE TEMP TABLE TBtmp (שורה INTEGER, מספר_חבר INTEGER, הודעה TEXT, "
             "תאריך TEXT, min TEXT)");
        for (int i = 1; i <= n; ++i)
            exec("INSERT INTO TBtmp VALUES (?, ?, ?, ?, '1')",
                 {i, i, QStringLiteral("לוי משה %1 ליום פטירת אביו").arg(i),
                  QStringLiteral("שני י - חשון  ")});
    }
    // The default subtitle is used for memorial lists too, so heading checks can expect the same
    // text for both lists.
    void run(report& rep, RecordingTarget& t, const char* key, int page = 1,
             const QString& subtitle = QStringLiteral("שמחות לשבוע שאחרי פרשת לך לך")) {
        WeekReports::run(rep, t, QString::fromUtf8(key), subtitle, page);
    }
    // Rows per page as the list's frame must count them: the usable height
    // (the page less a seventeenth top and bottom) over 1.1 times the height
    // of "א" in the report font on the printer, less one.
    static int rowsPerPage(report& rep) {
        // Measured on the printer and not on the recording target, so the result does not change
        // with the zoom. The font has to be set first, because TextHeight measures in the current
        // one.
        auto& p = rep.Printer();
        p.setFontName("David");
        p.setFontSize(10);
        p.setFontBold(false);
        p.setFontItalic(false);
        const double h = 1.1 * p.TextHeight("א");
        // The pen takes half of 5 * 15 twips plus 15, that is 52.5. With H = 17000 and h = 250
        // this is (17000 - 2000 - 52.5) / 250 = 59.79, so 59, less one: 58 rows.
        const double H = p.ScaleHeight();
        // The last row keeps clear of the foot rule's pen (draw width 5).
        return static_cast<int>(std::floor((H - 2 * H / 17 - (5 * 15 / 2.0 + 15)) / h)) - 1;
    }
    static QVector<DrawItem> startingWith(const RecordingTarget& t, const QString& prefix) {
        QVector<DrawItem> out;
        // Matches come back in drawing order, so the first entry belongs to the first row or card
        // drawn.
        for (const DrawItem& i : t.texts())
            if (i.text.startsWith(prefix)) out << i;
        return out;
    }
    static bool has(const RecordingTarget& t, const QString& s) { return find(t, s) != nullptr; }
    // The values stand in the order first, previous, next, last, which is how the expected lists
    // below have to be read.
    struct Buttons {
        bool first, previous, next, last;
        bool operator==(const Buttons&) const = default;
    };
    static Buttons buttons(const report& rep) {
        return {rep.cmdfirst->isEnabled(), rep.cmdPrevious->isEnabled(), rep.cmdnext->isEnabled(),
                rep.cmdlast->isEnabled()};
    }
};

// ---- The lists ----

TEST_F(DiaryReports, EmptyListsDrawTheirWholeFrame) {
    // The two lists share their frame and differ in the size of the subtitle and in the candle,
    // which belongs to the memorial list.
    const struct {
        const char* key;
        double subtitleSize;
        bool candle;
    } cases[] = {{"דוח_שמחות", 14, false}, {"דוח_חיובים", 16, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.candle)
            memorials(0);
        else
            celebrations(0);
        report rep;
        RecordingTarget t;
        run(rep, t, c.key);
        // An empty list counts 0 pages, yet page 1 is drawn and shown as the current one. That is
        // why the foot line below reads page 1 of 0.
        EXPECT_EQ(rep.מספר_הדפים->text(), "0");
        EXPECT_EQ(rep.cmdStatus->text(), "1");
        EXPECT_EQ(buttons(rep), (Buttons{false, false, false, false}));
        const double W = t.ScaleWidth(), H = t.ScaleHeight(), r = W / 30, top = H / 17;
        const QVector<DrawItem> texts = t.texts();
        // Six texts and no more, in this drawing order: the checks below address them by position,
        // so a new heading text would shift them all.
        ASSERT_EQ(texts.size(), 6);
        EXPECT_EQ(texts[0].text, "בס\"ד   ");
        EXPECT_EQ(texts[0].x, 0);
        EXPECT_EQ(texts[0].y, 0);
        EXPECT_EQ(texts[1].text, kHebToday + "  05-11-2024");
        EXPECT_NEAR(texts[1].y, r / 4, 0.01);
        EXPECT_EQ(texts[2].text, kTitle);
        EXPECT_EQ(texts[2].fontSize, 16);
        EXPECT_TRUE(texts[2].bold);
        EXPECT_EQ(texts[3].text, "שמחות לשבוע שאחרי פרשת לך לך");
        EXPECT_EQ(texts[3].fontSize, c.subtitleSize);
        EXPECT_TRUE(texts[3].bold);
        EXPECT_TRUE(texts[3].italic);
        EXPECT_EQ(texts[3].color, tovel::reports::kNavy);
        EXPECT_NEAR(texts[3].y, top / 2, 0.01);
        EXPECT_NEAR(texts[3].x, (W - 2 * r - texts[3].width) / 2, 0.01);
        EXPECT_EQ(texts[4].text, "דף 1 מ 0 דפים" + QString(27, ' '));
        EXPECT_NEAR(texts[4].y, H - top + r / 6, 0.01);
        EXPECT_EQ(texts[5].text, tovel::reports::CreditLine());
        // Only the two navy rules: no column rules, separators or row rules.
        const QVector<DrawItem> lines = t.itemsOf(DrawItem::Line);
        ASSERT_EQ(lines.size(), 2);
        for (const DrawItem& l : lines) {
            EXPECT_EQ(l.color, tovel::reports::kNavy);
            EXPECT_EQ(l.drawWidth, 5);
            EXPECT_EQ(l.x, 0);
            EXPECT_EQ(l.x2, W);
        }
        EXPECT_NEAR(lines[0].y, top, 0.01);
        EXPECT_NEAR(lines[1].y, H - top, 0.01);
        EXPECT_EQ(t.itemsOf(DrawItem::Picture).size(), c.candle ? 1 : 0);
        // The procedure's own answer is the page count.
        RecordingTarget t2;
        // A direct call to a report procedure needs the target set first, which run otherwise
        // takes care of.
        rep.setobjprn(t2, 1);
        const int pages =
            c.candle ? tovel::diary::דוח_חיובים(rep, t2, 1) : tovel::diary::דוח_שמחות(rep, t2, 1);
        EXPECT_EQ(pages, 0);
    }
}

TEST_F(DiaryReports, ListPagingAtRowsPerPageAndOneMore) {
    report rep;
    RecordingTarget probe;
    celebrations(0);
    run(rep, probe, "דוח_שמחות");
    const int R = rowsPerPage(rep);
    // Keeps the cases meaningful: with very few rows the cases of R and R + 1 would say little
    // about paging.
    ASSERT_GT(R, 10);
    const double H = probe.ScaleHeight(), top = H / 17;
    // An upper bound for the row height. R + 1 whole rows fit between the rules, so one row is no
    // taller than that space divided by R + 1.
    const double h = (H - 2 * top) / (R + 1.0); // at most: floor rounds down
    const struct {
        int rows, page;
        const char* pages;
        int drawn;
        bool earlier, later;
    } cases[] = {
        {R, 1, "1", R, false, false},
        {R + 1, 1, "2", R, false, true},
        {R + 1, 2, "2", 1, true, false},
        {R + 1, 3, "2", 0, true, false}, // past the last page: the frame alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 rows, page %2").arg(c.rows).arg(c.page).toStdString());
        celebrations(c.rows);
        RecordingTarget t;
        run(rep, t, "דוח_שמחות", c.page);
        EXPECT_EQ(rep.מספר_הדפים->text(), c.pages);
        // Each row draws one date cell, so counting these counts the rows on the page.
        const QVector<DrawItem> dates = startingWith(t, "שיחול ביום ");
        ASSERT_EQ(dates.size(), c.drawn);
        EXPECT_EQ(has(t, "<<<<<"), c.earlier);
        EXPECT_EQ(has(t, ">>>>>"), c.later);
        // Going back depends on the page number alone, so past the last page the two backward
        // buttons stay enabled while the forward ones are off.
        EXPECT_EQ(buttons(rep), (Buttons{c.page > 1, c.page > 1, c.later, c.later}));
        if (c.drawn == 0) continue;
        // The first row of the page stands one row below the head rule and
        // carries the page's first number.
        const int first = (c.page - 1) * R + 1;
        const DrawItem* number = find(t, QString::number(first));
        ASSERT_NE(number, nullptr);
        EXPECT_GT(number->y, top);
        EXPECT_LE(number->y, top + h + 1);
        EXPECT_NEAR(dates[0].y, number->y, 0.01);
        EXPECT_LT(dates.last().y, H - top);
    }
}

TEST_F(DiaryReports, ListCellsInTheirColumnsCutAndVerbatim) {
    const QString quoted = QStringLiteral("כהן \"הגדול\" ו'שות");
    const QString longName(120, QChar(u'ש'));
    const struct {
        const char* key;
        QString name;
        bool cut; // the name is cut to its column
    } cases[] = {
        {"דוח_שמחות", quoted, false},
        {"דוח_שמחות", longName, true},
    };
    for (const auto& c : cases) {
        celebrations(1, c.name);
        report rep;
        RecordingTarget t;
        // Fixed widths make the cut predictable: 100 twips a character at size 10, and so 70 at
        // the legible size 7. Set before the run, since the report measures while it draws.
        t.setFixedMetrics(100, 200);
        run(rep, t, c.key);
        const double W = t.ScaleWidth(), r = W / 30;
        // The columns of 800, 7000 and 3500 twips reach past the page's
        // text: they keep to it, narrower in proportion.
        const double k = std::min(1.0, (W - 2 * r) / 11300);
        ASSERT_LT(k, 1);
        // The second column, less a word's room, holds at the legible size
        // (70 twips a character) the greeting, the occasion and as much of
        // the name as fits with the cut mark.
        const int letters = int((7000 * k - 100) / 70) - 28;
        const QString cell =
            "מזל טוב ל...  " + (c.cut ? c.name.left(letters) + "…" : c.name) + "  ליום הולדתך";
        const DrawItem* number = find(t, "1");
        ASSERT_NE(number, nullptr);
        EXPECT_NEAR(number->x, r, 0.01);
        const QVector<DrawItem> cells = startingWith(t, "מזל טוב");
        ASSERT_EQ(cells.size(), 1);
        EXPECT_EQ(cells[0].text, cell);
        EXPECT_NEAR(cells[0].x, r + 800 * k, 0.01);
        EXPECT_LE(cells[0].width, 7000 * k);
        const QVector<DrawItem> dates = startingWith(t, "שיחול ביום ");
        ASSERT_EQ(dates.size(), 1);
        EXPECT_EQ(dates[0].text, "שיחול ביום רביעי יב - חשון  ");
        // The date column starts after the first two, 800 + 7000 = 7800 twips in, narrowed by the
        // same factor.
        EXPECT_NEAR(dates[0].x, r + 7800 * k, 0.01);
        EXPECT_LE(dates[0].x + dates[0].width, W - r + 0.01);
    }
}

TEST_F(DiaryReports, NullCellsLeaveTheirFixedWords) {
    celebrations(1);
    exec("UPDATE TBtmp SET הודעה1 = NULL, הודעה2 = NULL, תאריך = NULL");
    report rep;
    RecordingTarget t;
    run(rep, t, "דוח_שמחות");
    // A null prints as empty text. The greeting ends in two spaces and the third is the one
    // between name and occasion, which stays although both are empty.
    EXPECT_TRUE(has(t, "מזל טוב ל...   "));
    EXPECT_TRUE(has(t, "שיחול ביום "));

    memorials(2);
    exec("UPDATE TBtmp SET הודעה = NULL WHERE שורה = 1");
    RecordingTarget m;
    run(rep, m, "דוח_חיובים");
    // Row 1 has no memorial line; row 2 prints its line as stored.
    EXPECT_EQ(startingWith(m, "לוי משה").size(), 1);
    EXPECT_TRUE(has(m, "לוי משה 2 ליום פטירת אביו"));
    // Both dates are still there, so a row without a message keeps its place in the list.
    EXPECT_EQ(startingWith(m, "שיחול ביום שני").size(), 2);
}

TEST_F(DiaryReports, ZoomScalesThePageButNotItsCount) {
    report rep;
    RecordingTarget probe;
    celebrations(0);
    run(rep, probe, "דוח_שמחות");
    const int R = rowsPerPage(rep);
    // One row more than a page holds is the sensitive amount: if rows were counted at the zoomed
    // size, the pages at 50 or 200 would no longer be 2.
    celebrations(R + 1);
    struct Seen {
        QString pages;
        double rowY, rowSize, ruleY;
    };
    // Each zoom gets a report of its own with the zoom set before the run. A value of -1 stands
    // for nothing drawn and avoids reading from an empty list.
    auto at = [&](const char* zoom) {
        report zr;
        zr.zoom->setEditText(zoom);
        RecordingTarget t;
        run(zr, t, "דוח_שמחות");
        const QVector<DrawItem> rows = startingWith(t, "שיחול ביום ");
        const QVector<DrawItem> lines = t.itemsOf(DrawItem::Line);
        return Seen{zr.מספר_הדפים->text(), rows.isEmpty() ? -1 : rows[0].y,
                    rows.isEmpty() ? -1 : rows[0].fontSize, lines.isEmpty() ? -1 : lines[0].y};
    };
    const Seen full = at("100"), half = at("50"), twice = at("200");
    for (const Seen& s : {full, half, twice})
        EXPECT_EQ(s.pages, "2");
    EXPECT_EQ(full.rowSize, 10);
    EXPECT_EQ(half.rowSize, 5);
    EXPECT_EQ(twice.rowSize, 20);
    EXPECT_NEAR(half.rowY * 2, full.rowY, 1);
    EXPECT_NEAR(twice.rowY, full.rowY * 2, 1);
    EXPECT_NEAR(twice.ruleY, full.ruleY * 2, 1);
}

TEST_F(DiaryReports, BothDirectionsAndTheCandle) {
    memorials(1);
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        // Language 0 gives a right-to-left page and 1 a left-to-right one. It is stored before the
        // report is created and run.
        exec("UPDATE TBcontrol SET Language = ?", {language});
        report rep;
        RecordingTarget t;
        run(rep, t, "דוח_חיובים");
        const double W = t.ScaleWidth(), r = W / 30;
        ASSERT_EQ(t.RightToLeft(), language == 0);
        const QVector<DrawItem> texts = t.texts();
        ASSERT_GE(texts.size(), 2);
        const DrawItem& mark = texts[0];
        const DrawItem& date = texts[1];
        if (language == 0) {
            // The mark in the top right corner; the date line ends 2r from
            // the left edge.
            EXPECT_NEAR(mark.left + mark.width, W, 0.5);
            EXPECT_NEAR(date.left, 2 * r, 0.5);
        } else {
            EXPECT_NEAR(mark.left, 0, 0.5);
            EXPECT_NEAR(date.left + date.width, W - 2 * r, 0.5);
        }
        // The candle: the same left-edge place in both directions, before
        // the head rule.
        int candle = -1, firstLine = -1;
        // Items are kept in drawing order, so comparing the two indexes shows that the candle
        // comes before the head rule.
        const auto& items = t.items();
        for (int i = 0; i < items.size(); ++i) {
            if (items[i].kind == DrawItem::Picture && candle < 0) candle = i;
            if (items[i].kind == DrawItem::Line && firstLine < 0) firstLine = i;
        }
        ASSERT_GE(candle, 0);
        EXPECT_LT(candle, firstLine);
        const DrawItem& c = items[candle];
        EXPECT_NEAR(c.x, r, 0.01);
        EXPECT_NEAR(c.y, 50, 0.01);
        EXPECT_NEAR(c.width, 300, 0.01);
        EXPECT_NEAR(c.height, 800, 0.01);
        EXPECT_EQ(c.picture.pixelColor(0, 0), QColor(0, 200, 0));
    }
    // At zoom 50 the candle keeps its place and shrinks with the page.
    exec("UPDATE TBcontrol SET Language = 0");
    report rep;
    rep.zoom->setEditText("50");
    RecordingTarget t;
    run(rep, t, "דוח_חיובים");
    const QVector<DrawItem> pics = t.itemsOf(DrawItem::Picture);
    ASSERT_EQ(pics.size(), 1);
    EXPECT_NEAR(pics[0].x, t.ScaleWidth() / 30, 0.01);
    // The offset of 50 and the size of 300 by 800 are halved, while the left place is still a
    // thirtieth of the width.
    EXPECT_NEAR(pics[0].y, 25, 0.01);
    EXPECT_NEAR(pics[0].width, 150, 0.01);
    EXPECT_NEAR(pics[0].height, 400, 0.01);
}

TEST_F(DiaryReports, LargeFontStillHoldsOneRowAPage) {
    tovel::reports::PrintSettings big;
    // Text this tall leaves room for less than one row by the usual count. The report must still
    // place one on a page, so three rows give three pages and page 2 has neighbours on both sides.
    big.fontSize = 900;
    // Print settings are stored per report, in a TBcontrol column named after the report's key.
    exec("UPDATE TBcontrol SET דוח_שמחות = ?", {tovel::reports::FormatPrintSettings(big)});
    celebrations(3);
    report rep;
    RecordingTarget t;
    run(rep, t, "דוח_שמחות", 2);
    EXPECT_EQ(rep.מספר_הדפים->text(), "3");
    EXPECT_TRUE(has(t, "<<<<<"));
    EXPECT_TRUE(has(t, ">>>>>"));
    EXPECT_TRUE(has(t, "דף 2 מ 3 דפים" + QString(27, ' ')));
}

TEST_F(DiaryReports, BuiltNamesWithQuotesPrintVerbatim) {
    exec("INSERT INTO TBmitpall (ID, family, privt, privt1, min, status, D_leda) "
         "VALUES (1, ?, ?, '', 1, 'חבר', '1999-10-22')",
         {QStringLiteral("בן \"דוד\""), QStringLiteral("יעקב'ל")});
    // This test uses the real builder instead of a table filled by hand, so the quotes have to
    // survive both the building and the drawing. The year is passed as the diary shows it, without
    // thousands.
    ASSERT_EQ(tovel::diary::BuildCelebrations(DbMain(), "תשפה", "לך לך").outcome,
              tovel::diary::OccasionBuild::Ready);
    report rep;
    RecordingTarget t;
    run(rep, t, "דוח_שמחות");
    EXPECT_TRUE(has(t, "מזל טוב ל...  בן \"דוד\" יעקב'ל   ליום הולדתך"))
        << texts(t).join('\n').toStdString();
    EXPECT_TRUE(has(t, "שיחול ביום רביעי יב - חשון  "));
}

// Without a scratch table (no list was built on this connection) each
// report says so in a message and draws nothing.
TEST_F(DiaryReports, MissingTableIsReportedAndNothingDrawn) {
    // A missing table is not the same as an empty one: here there is an error message and no
    // frame, where an empty list still draws its headings and rules.
    exec("DROP TABLE IF EXISTS temp.TBtmp");
    for (const char* key : {"דוח_שמחות", "דוח_חיובים", "דוח_כרטיסי_ברכה"}) {
        SCOPED_TRACE(key);
        boxes.clear();
        report rep;
        RecordingTarget t;
        run(rep, t, key);
        ASSERT_EQ(prompts().size(), 1);
        // Only the start of the message is compared; whatever follows it is left open.
        EXPECT_TRUE(prompts()[0].startsWith("לא ניתן לקרוא את רשימת השבוע (TBtmp)"))
            << prompts()[0].toStdString();
        EXPECT_TRUE(t.texts().isEmpty());
    }
}

// ---- The greeting cards ----

struct Card {
    // The edges are page positions in twips with R the larger x, since the cards are laid out from
    // the right.
    double R, L, T, B; // outer frame
};

// Cards are numbered from 0 at the top right, leftwards and then down. With 2 across and 5 down,
// card 9 has column 9 % 2 = 1 and row 9 / 2 = 4, the bottom left one. Each side is inset by 50 *
// z, so a frame is 100 * z smaller than its cell both ways.
Card cardAt(int k, int across, int down, double W, double H, double z = 1) {
    const double cw = W / across, ch = H / down;
    const double a = 50 * z + (k % across) * cw, top = 50 * z + (k / across) * ch;
    return {W - a, W - a - cw + 100 * z, top, top + ch - 100 * z};
}

TEST_F(DiaryReports, OneCardTopRightWithFramesFlowersAndLines) {
    celebrations(1);
    report rep;
    RecordingTarget t;
    run(rep, t, "דוח_כרטיסי_ברכה");
    EXPECT_EQ(rep.מספר_הדפים->text(), "1");
    EXPECT_EQ(buttons(rep), (Buttons{false, false, false, false}));
    // The grid of cards covers 97 percent of the page height, so each expected place must start
    // from this H and not from the full height.
    const double W = t.ScaleWidth(), H = 0.97 * t.ScaleHeight();
    const Card c = cardAt(0, 2, 5, W, H);
    EXPECT_NEAR(c.R, W - 50, 0.01);
    const QVector<DrawItem> boxes = t.itemsOf(DrawItem::Box);
    ASSERT_EQ(boxes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The three frames are nested, each 45 twips inside the one before, with the outermost
        // drawn first.
        const double inset = 45 * i;
        EXPECT_NEAR(boxes[i].x, c.R - inset, 0.01);
        EXPECT_NEAR(boxes[i].y, c.T + inset, 0.01);
        EXPECT_NEAR(boxes[i].x2, c.L + inset, 0.01);
        EXPECT_NEAR(boxes[i].y2, c.B - inset, 0.01);
        EXPECT_EQ(boxes[i].color, 0);
        EXPECT_FALSE(boxes[i].filled);
    }
    // Flowers by corner, each at its own size of 15 twips a pixel.
    const QVector<DrawItem> pics = t.itemsOf(DrawItem::Picture);
    ASSERT_EQ(pics.size(), 4);
    // Drawing order is top left, top right, bottom right, bottom left. On the right, 520 is the
    // width of 420 plus 100 of clearance. At the bottom, the frame ends at 50 + H / 5 - 100, so a
    // flower starting at 560 less and 360 high ends 100 above it.
    const struct {
        int flower;
        double x, y;
    } corners[] = {{2, c.R - W / 2 + 220, c.T + 110},
                   {3, c.R - 520, c.T + 110},
                   {0, c.R - 520, 50 + H / 5 - 560},
                   {1, c.R - W / 2 + 220, 50 + H / 5 - 560}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pics[i].picture.pixelColor(0, 0).red(), corners[i].flower + 1) << i;
        EXPECT_NEAR(pics[i].x, corners[i].x, 0.01) << i;
        EXPECT_NEAR(pics[i].y, corners[i].y, 0.01) << i;
        EXPECT_NEAR(pics[i].width, 420, 0.01);
        EXPECT_NEAR(pics[i].height, 360, 0.01);
    }
    // Tops are counted from the card's upper edge in steps of 400. Name and occasion are separate
    // lines here, where the list joins them in one cell.
    const struct {
        QString text;
        double size;
        bool bold;
        double top;
    } lines[] = {
        {"בס\"ד   ", 12, false, 200},
        {kTitle, 14, true, 600},
        {"מאחל מזל טוב ל...", 12, true, 1000},
        {"לוי משה 1", 16, true, 1400},
        {" ליום הולדתך", 16, true, 1800},
        {"שיחול ביום רביעי יב - חשון  ", 12, false, 2200},
        {tovel::reports::CreditLine(), 10, false, 2600},
    };
    const QVector<DrawItem> texts = t.texts();
    ASSERT_EQ(texts.size(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i].text, lines[i].text);
        EXPECT_EQ(texts[i].fontName, "David");
        EXPECT_EQ(texts[i].fontSize, lines[i].size);
        EXPECT_EQ(texts[i].bold, lines[i].bold);
        EXPECT_EQ(texts[i].color, 0);
        EXPECT_NEAR(texts[i].y, c.T + lines[i].top, 0.01);
        // Centred on the half page ending at the card's right edge.
        EXPECT_NEAR(texts[i].left + texts[i].width / 2, c.R - W / 4, 0.5);
    }
    RecordingTarget t2;
    rep.setobjprn(t2, 1);
    EXPECT_EQ(tovel::diary::דוח_כרטיסי_ברכה(rep, t2, 1), 1);
}

TEST_F(DiaryReports, CardPagesByRowsAndPageNumber) {
    // Ten cards fill a page. Page 3 of 2 draws none but keeps the backward buttons, and page 0
    // draws the first ten while the status still shows 0.
    const struct {
        int rows, page;
        int cards;
        const char* pages;
        Buttons state;
        const char* firstName; // on the top right card
    } cases[] = {
        {10, 1, 10, "1", {false, false, false, false}, "לוי משה 1"},
        {11, 1, 10, "2", {false, false, true, true}, "לוי משה 1"},
        {11, 2, 1, "2", {true, true, false, false}, "לוי משה 11"},
        {20, 3, 0, "2", {true, true, false, false}, nullptr},
        {20, 0, 10, "2", {false, false, true, true}, "לוי משה 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 rows, page %2").arg(c.rows).arg(c.page).toStdString());
        celebrations(c.rows);
        report rep;
        RecordingTarget t;
        run(rep, t, "דוח_כרטיסי_ברכה", c.page);
        EXPECT_EQ(rep.מספר_הדפים->text(), c.pages);
        EXPECT_EQ(rep.cmdStatus->text(), QString::number(c.page));
        EXPECT_EQ(buttons(rep), c.state);
        EXPECT_EQ(t.itemsOf(DrawItem::Box).size(), 3 * c.cards);
        EXPECT_EQ(t.itemsOf(DrawItem::Picture).size(), 4 * c.cards);
        EXPECT_EQ(startingWith(t, "מאחל").size(), c.cards);
        // The case without cards has no first name and nothing further to measure.
        if (!c.firstName) continue;
        const QVector<DrawItem> names = startingWith(t, "לוי משה");
        ASSERT_EQ(names.size(), c.cards);
        EXPECT_EQ(names[0].text, c.firstName);
        const Card top = cardAt(0, 2, 5, t.ScaleWidth(), 0.97 * t.ScaleHeight());
        EXPECT_NEAR(t.itemsOf(DrawItem::Box)[0].x, top.R, 0.01);
        EXPECT_NEAR(names[0].y, top.T + 1400, 0.01);
        // The last card of a full page is the bottom left one.
        if (c.cards == 10) {
            const Card last = cardAt(9, 2, 5, t.ScaleWidth(), 0.97 * t.ScaleHeight());
            // There are three boxes to a card, so index 27 is the outer frame of the tenth.
            EXPECT_NEAR(t.itemsOf(DrawItem::Box)[27].x, last.R, 0.01);
            EXPECT_NEAR(names[9].y, last.T + 1400, 0.01);
        }
    }
}

TEST_F(DiaryReports, NoCardsWhenTheTableIsEmpty) {
    celebrations(0);
    report rep;
    // A value put in beforehand shows that the cards leave the page count field alone when there
    // is nothing to draw, unlike the lists, which write 0.
    rep.מספר_הדפים->setText("7");
    RecordingTarget t;
    run(rep, t, "דוח_כרטיסי_ברכה");
    EXPECT_TRUE(t.texts().isEmpty());
    EXPECT_TRUE(t.itemsOf(DrawItem::Box).isEmpty());
    EXPECT_EQ(rep.cmdStatus->text(), "1");
    EXPECT_EQ(rep.מספר_הדפים->text(), "7");
    RecordingTarget t2;
    rep.setobjprn(t2, 1);
    EXPECT_EQ(tovel::diary::דוח_כרטיסי_ברכה(rep, t2, 1), 0);
}

TEST_F(DiaryReports, LongNamesAreCutToTheCard) {
    celebrations(1, QString(200, QChar(u'ש')));
    report rep;
    RecordingTarget t;
    t.setFixedMetrics(100, 200);
    run(rep, t, "דוח_כרטיסי_ברכה");
    const double W = t.ScaleWidth();
    const QVector<DrawItem> names = startingWith(t, "ששש");
    ASSERT_EQ(names.size(), 1);
    // Inside the inner frame (90 twips in from the card's 100 twips inset
    // and its edge) and 60 twips clear of it: smaller down to the legible
    // size, 70 twips a character, then cut with the mark.
    const double room = W / 2 - 100 - 2 * 90 - 2 * 60;
    EXPECT_NEAR(names[0].fontSize, 7, 1e-6);
    EXPECT_TRUE(names[0].text.endsWith(QStringLiteral("…"))) << names[0].text.toStdString();
    // The cut mark is part of the count, so one letter fewer than this remains of the name.
    EXPECT_EQ(names[0].text.size(), int(room / 70));
    EXPECT_LE(names[0].width, room);
    const Card c = cardAt(0, 2, 5, W, 0.97 * t.ScaleHeight());
    EXPECT_NEAR(names[0].left + names[0].width / 2, c.R - W / 4, 0.5);
}

TEST_F(DiaryReports, CardsAtHalfZoomKeepInsetsAndPictureOffsets) {
    celebrations(1);
    report rep;
    rep.zoom->setEditText("50");
    RecordingTarget t;
    run(rep, t, "דוח_כרטיסי_ברכה");
    const double W = t.ScaleWidth(), H = 0.97 * t.ScaleHeight();
    // With z = 0.5 the card's inset is 25. The checks below show what follows the zoom and what
    // does not: text sizes and line tops are halved, while the steps between frames, the flowers
    // and their offsets stay at full size.
    const Card c = cardAt(0, 2, 5, W, H, 0.5);
    const QVector<DrawItem> boxes = t.itemsOf(DrawItem::Box);
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_NEAR(boxes[0].x, W - 25, 0.01);
    EXPECT_NEAR(boxes[0].y2, c.B, 0.01);
    EXPECT_NEAR(boxes[2].x, c.R - 90, 0.01);
    EXPECT_NEAR(boxes[2].y, c.T + 90, 0.01);
    const QVector<DrawItem> pics = t.itemsOf(DrawItem::Picture);
    ASSERT_EQ(pics.size(), 4);
    EXPECT_NEAR(pics[1].x, c.R - 520, 0.01);
    EXPECT_NEAR(pics[1].y, c.T + 110, 0.01);
    EXPECT_NEAR(pics[1].width, 420, 0.01);
    const QVector<DrawItem> texts = t.texts();
    ASSERT_EQ(texts.size(), 7);
    EXPECT_EQ(texts[3].fontSize, 8);
    EXPECT_NEAR(texts[3].y, c.T + 700, 0.01);
}

TEST_F(DiaryReports, SmallCardsTwentyOneToAPage) {
    celebrations(22);
    report rep;
    // The small cards are called directly and not through run, so the report's name is set by
    // hand, to the key of the large cards.
    rep.שם_דוח->setText("דוח_כרטיסי_ברכה");
    RecordingTarget t1, t2;
    rep.setobjprn(t1, 1);
    EXPECT_EQ(tovel::diary::דוח_כרטיסי_ברכה_קטן(rep, t1, 1), 2);
    // Three across and seven down make 21 cards, with three frames each: 63. The 22nd row is what
    // calls for a second page.
    EXPECT_EQ(t1.itemsOf(DrawItem::Box).size(), 63);
    EXPECT_EQ(buttons(rep), (Buttons{false, false, true, true}));
    rep.setobjprn(t2, 1);
    EXPECT_EQ(tovel::diary::דוח_כרטיסי_ברכה_קטן(rep, t2, 2), 2);
    EXPECT_EQ(rep.מספר_הדפים->text(), "2");
    EXPECT_EQ(buttons(rep), (Buttons{true, true, false, false}));
    const double W = t2.ScaleWidth(), H = 0.97 * t2.ScaleHeight();
    const Card c = cardAt(0, 3, 7, W, H);
    const QVector<DrawItem> boxes = t2.itemsOf(DrawItem::Box);
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_NEAR(boxes[0].x, c.R, 0.01);
    EXPECT_NEAR(boxes[0].x2, c.L, 0.01);
    EXPECT_NEAR(boxes[0].y2, c.B, 0.01);
    const QVector<DrawItem> pics = t2.itemsOf(DrawItem::Picture);
    ASSERT_EQ(pics.size(), 4);
    // The flower offsets are those of the large card, with the cell width W / 3 in place of W / 2.
    EXPECT_NEAR(pics[0].x, c.R - W / 3 + 220, 0.01);
    EXPECT_NEAR(pics[2].y, 50 + H / 7 - 560, 0.01);
    // Six lines, no credit line, smaller and higher; centred in a third.
    const QVector<DrawItem> texts = t2.texts();
    ASSERT_EQ(texts.size(), 6);
    // Read together with the tops below, line by line. The lines stand 300 twips apart instead of
    // 400.
    const double sizes[] = {10, 11, 10, 12, 12, 10};
    const double tops[] = {200, 500, 800, 1100, 1400, 1700};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(texts[i].fontSize, sizes[i]) << i;
        EXPECT_NEAR(texts[i].y, c.T + tops[i], 0.01) << i;
        EXPECT_NEAR(texts[i].left + texts[i].width / 2, c.R - W / 6, 0.5) << i;
    }
    EXPECT_EQ(texts[3].text, "לוי משה 22");
    // A long name is cut to the inside of a card's frame, a third of the
    // page less the frames and their room, at the legible size (70 twips a
    // character), with the mark.
    celebrations(1, QString(200, QChar(u'ש')));
    RecordingTarget t3;
    rep.setobjprn(t3, 1);
    t3.setFixedMetrics(100, 200);
    tovel::diary::דוח_כרטיסי_ברכה_קטן(rep, t3, 1);
    const QVector<DrawItem> names = startingWith(t3, "ששש");
    ASSERT_EQ(names.size(), 1);
    // W was taken from the earlier target, which the same report drew on. At 11906 wide, W / 3
    // less 400 is about 3569 twips and holds 50 characters with the mark.
    EXPECT_EQ(names[0].text.size(), int((W / 3 - 100 - 2 * 90 - 2 * 60) / 70));
    EXPECT_TRUE(names[0].text.endsWith(QStringLiteral("…")));
}

// On a left-to-right page each card's lines stand over its own frame, as
// they do right to left, also for a lone card on the last page.
TEST_F(DiaryReports, EnglishCardsKeepTheirLinesInTheirFrames) {
    // Three rows leave a lone card in the second line of the grid, and ten fill the page.
    for (int rows : {3, 10}) {
        celebrations(rows);
        for (int language : {0, 1}) {
            SCOPED_TRACE(
                QStringLiteral("%1 rows, language %2").arg(rows).arg(language).toStdString());
            exec("UPDATE TBcontrol SET Language = ?", {language});
            report rep;
            RecordingTarget t;
            run(rep, t, "דוח_כרטיסי_ברכה");
            ASSERT_EQ(t.RightToLeft(), language == 0);
            const QVector<DrawItem> boxes = t.itemsOf(DrawItem::Box);
            const QVector<DrawItem> names = startingWith(t, "לוי משה");
            ASSERT_EQ(names.size(), rows);
            for (int k = 0; k < rows; ++k) {
                const DrawItem& frame = boxes[3 * k];
                // A box is recorded from its right edge to its left, so x is the right side and x2
                // the left, in both languages.
                const double left = frame.x2, right = frame.x;
                EXPECT_GE(names[k].left, left) << k;
                EXPECT_LE(names[k].left + names[k].width, right) << k;
                EXPECT_GE(names[k].y, frame.y) << k;
                EXPECT_LE(names[k].y, frame.y2) << k;
            }
        }
    }
}

// ---- Printed ----

TEST_F(DiaryReports, EachReportPrintsItsPagesToPdf) {
    report probe;
    RecordingTarget pt;
    celebrations(0);
    run(probe, pt, "דוח_שמחות");
    // Taken from a trial run on an empty list, so the two-page case follows the real row height
    // instead of a fixed number.
    const int R = rowsPerPage(probe);
    const struct {
        const char* key;
        int rows;
        bool memorial;
        const char* pages;
        QStringList words;
    } cases[] = {
        // pdftotext may set the dots of a list row apart from their letter.
        {"דוח_שמחות", R + 1, false, "2", {"מזל טוב ל", "ליום הולדתך", "שיחול ביום", "לוי משה"}},
        {"דוח_חיובים", 3, true, "1", {"ליום פטירת", "שיחול ביום", "אזכרות לשבוע"}},
        {"דוח_כרטיסי_ברכה", 11, false, "2", {"מאחל מזל טוב ל...", "שיחול ביום", kTitle}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.memorial)
            memorials(c.rows);
        else
            celebrations(c.rows);
        report rep;
        rep.שם_דוח->setText(QString::fromUtf8(c.key));
        rep.תיאור_דוח->setText(c.memorial ? "אזכרות לשבוע שאחרי פרשת לך לך"
                                          : "שמחות לשבוע שאחרי פרשת לך לך");
        // Draws page 1 into the viewer's own display, which also fills in the page count that the
        // print range below is copied from.
        rep.הפעל_דוח(rep.הצג(), 1);
        ASSERT_EQ(rep.מספר_הדפים->text(), c.pages);
        const QString pdf = folder_.file(QString::fromUtf8(c.key) + ".pdf");
        // The printer is shared by the program, so the file name has to be set before each print
        // or the output would go to the file of the case before.
        tovel::reports::ProgramPrinter().setOutputFileName(pdf);
        rep.מ_->setText("1");
        rep.עד_->setText(rep.מספר_הדפים->text());
        rep.הדפס_Click();
        ASSERT_TRUE(QFile::exists(pdf));
        // The line end in the pattern keeps a count of 2 from also matching 20.
        EXPECT_TRUE(PdfInfo(pdf).contains(
            QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(c.pages))))
            << PdfInfo(pdf).toStdString();
        const QString text = PdfText(pdf);
        for (const QString& w : c.words)
            EXPECT_TRUE(text.contains(w)) << w.toStdString() << "\n" << text.toStdString();
        if (!c.memorial) {
            // Text taken from a PDF may put space between the letter and its dots, which the
            // pattern allows. Memorial lists have no greeting and are left out.
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("מזל טוב ל\\s*\\.\\.\\."))))
                << text.toStdString();
        }
        // TOVEL_SHOT_DIR keeps the files for a look at them.
        const QString keep = qEnvironmentVariable("TOVEL_SHOT_DIR");
        if (!keep.isEmpty()) {
            // QFile::copy does not overwrite, so the file of an earlier run has to go first.
            QFile::remove(keep + '/' + QString::fromUtf8(c.key) + ".pdf");
            QFile::copy(pdf, keep + '/' + QString::fromUtf8(c.key) + ".pdf");
        }
    }
}

// A picture of the diary window for a person to look at: written only when
// TOVEL_SHOT_DIR names a folder.
TEST_F(DiaryReports, DiaryWindowPicture) {
    const QString dir = qEnvironmentVariable("TOVEL_SHOT_DIR");
    // Skipping ends the test at this point and reports it as skipped, so an ordinary run neither
    // opens the window nor writes a file.
    if (dir.isEmpty()) GTEST_SKIP() << "pictures only when TOVEL_SHOT_DIR is set";
    tovel::diary::FrmYomn w;
    w.show();
    QApplication::processEvents();
    // Creates the folder with its parents, because saving the picture would fail without it.
    QDir().mkpath(dir);
    ASSERT_TRUE(w.grab().save(dir + "/FrmYomn.png"));
}

} // namespace
