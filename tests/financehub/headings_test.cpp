// The headings over a hub grid: their columns take the room the headings
// need at the headings' own size when the grid has it, else at one smaller
// size, never below the legible floor; a row of headings reads at one size.
#include "finance/hubgrid.h"
#include "platform/fittext.h"
#include "platform/twips.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>

using namespace tovel;
using namespace tovel::finance;

namespace {

QFont sized(double points) {
    QFont f;
    f.setPointSizeF(points);
    return f;
}

// What a framed heading label needs for its caption at `font`, as the
// label draws it: the caption, the indent a framed label keeps and its frame.
int needPx(const QString& caption, const QFont& font) {
    const QFontMetrics fm(font);
    return fm.horizontalAdvance(caption) + fm.horizontalAdvance(QLatin1Char('x')) / 2 + 2;
}

// The members grid of the hub: its columns and headings in Hebrew.
const QVector<int> kDesign{550, 950, 1850, 400, 1500, 400};
const QStringList kHeadings{"יתרה", "טלפון", "כתובת", "תעריף חבר", "שם", "חבר"};

TEST(HubHeadings, ColumnsGiveTheHeadingsTheirRoom) {
    const QFont own = sized(9);
    const QVector<int> tight{550, 950, 700, 400, 700, 400};
    auto total = [](const QVector<int>& w) { return std::accumulate(w.begin(), w.end(), 0); };
    struct Case {
        const char* what;
        QVector<int> design;
        int roomTwips;
        double atLeast; // the size every heading fits at
    } cases[] = {
        // The grid's spare room and its widest columns make up what the
        // narrow headings need at their own size.
        {"the hub's grid", kDesign, 5720, 9},
        {"a grid with no room beside its columns", kDesign, total(kDesign), 9},
        // Columns with little to give: a smaller size, still legible.
        {"narrow columns", tight, total(tight), kLegiblePoints},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QVector<int> widths = HeadingWidths(c.design, kHeadings, own, c.roomTwips);
        ASSERT_EQ(widths.size(), c.design.size());
        EXPECT_LE(total(widths), std::max(c.roomTwips, total(c.design)));
        for (int i = 0; i < widths.size(); ++i)
            EXPECT_GE(twipsToPixels(widths[i]), needPx(kHeadings[i], sized(c.atLeast)))
                << kHeadings[i].toStdString();
    }
}

// The headings laid at those widths read at one size, the largest at which
// every one fits, never below the floor.
TEST(HubHeadings, ARowOfHeadingsReadsAtOneSize) {
    struct Case {
        const char* what;
        int roomTwips;
        int scale;       // percent of the widths HeadingWidths gives
        double expected; // 0: the floor at which every heading's letters are legible
    } cases[] = {
        {"room for the headings' own size", 5720, 100, 9},
        {"no room even at the floor", 5720, 40, 0},
    };
    double floor = kLegiblePoints;
    for (const QString& h : kHeadings)
        floor = std::max(floor, LegiblePoints(sized(9), h));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget row;
        QVector<QLabel*> labels;
        const QVector<int> widths = HeadingWidths(kDesign, kHeadings, sized(9), c.roomTwips);
        int x = 0;
        for (int i = 0; i < widths.size(); ++i) {
            auto* l = new QLabel(kHeadings[i], &row);
            l->setFrameShape(QFrame::Box);
            const int w = twipsToPixels(widths[i]) * c.scale / 100;
            l->setGeometry(x, 0, w, 20);
            x += w;
            labels << l;
        }
        FitHeadings(labels, sized(9));
        for (QLabel* l : labels)
            EXPECT_DOUBLE_EQ(l->font().pointSizeF(), c.expected ? c.expected : floor)
                << l->text().toStdString();
    }
}

} // namespace
