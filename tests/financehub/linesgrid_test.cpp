// The lines grid of the donors page shows every receipt number whole: a
// member's lines receipted with numbers of six and seven digits, beside the
// longest reason, reference and sums a line holds, in Hebrew and in English.
// Each cell's text fits the room its cell leaves it at the font it is drawn
// in, and what the grid paints in sight holds to the layout check, which
// reads the painting itself (a cell that elides a figure fails). Run also
// with the Noto fonts hidden, as on a desktop without them.
#include "hub.h"

#include "finance/hubgrid.h"
#include "support/layoutcheck.h"
#include "support/longvalues.h"
#include "support/press.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTableView>

using namespace hubtest;

namespace {

class LinesGrid : public Hub, public ::testing::WithParamInterface<bool> {};

TEST_P(LinesGrid, ShowsEveryReceiptNumberWhole) {
    const bool english = GetParam();
    AddMember(1, testsupport::kLongestFamily, testsupport::kLongestPrivt);
    // Receipt numbers as wide as six and seven digits draw: the widest
    // digits of the program's faces and the narrowest, and a count past a
    // million.
    const long long numbers[] = {100000, 111111,  123456,  444444, 888888,
                                 999999, 1000000, 8888888, 9999999};
    Exec("BEGIN");
    long long id = 1;
    for (long long n : numbers) {
        Line(id, 1, 9876543.21, true, QStringLiteral("2024-01-%1").arg(10 + id % 10),
             {{"מספר_קבלה", n},
              {"הופק", true},
              {"תאריך_פרעון", "2024-02-29"},
              {"סיבה", testsupport::kLongestReason},
              {"אסמכתא", testsupport::kLongestReference}});
        Receipt(n, {{"שורה", id}, {"סכום", 9876543.21}});
        ++id;
    }
    // Unpaid lines (no receipt) of the longest sums, so that the debt
    // column is full as well.
    for (int i = 0; i < 3; ++i, ++id)
        Line(id, 1, 9876543.21, false, "2024-01-20", {{"סיבה", testsupport::kLongestReason}});
    Exec("COMMIT");
    open();
    if (english) testsupport::Press(Find<QCheckBox>(hub_.get(), "שפה"));
    QApplication::processEvents();
    QTableView* g = grid("ReshetTrumot");
    ASSERT_NE(g, nullptr);
    QStringList receipts = column("ReshetTrumot", "Receipt");
    receipts.removeAll(QString());
    receipts.sort();
    QStringList stored;
    for (long long n : numbers)
        stored << QString::number(n);
    stored.sort();
    EXPECT_EQ(receipts, stored);
    // Every column stands in the grid's width: none is out of sight.
    EXPECT_FALSE(g->horizontalScrollBar()->isVisible());

    // Every cell of every row: its text fits the room its cell leaves it,
    // at the font it is drawn in, and is not elided.
    for (int r = 0; r < g->model()->rowCount(); ++r)
        for (int c = 0; c < 8; ++c) {
            const QModelIndex i = g->model()->index(r, c);
            const QString text = i.data().toString();
            if (text.isEmpty()) continue;
            SCOPED_TRACE(
                QStringLiteral("row %1 column %2 \"%3\"").arg(r).arg(c).arg(text).toStdString());
            const QFont f = tovel::finance::CellFont(g, i);
            const int room = tovel::finance::CellTextRoom(g, i);
            const QFontMetrics fm(f);
            // Receipt numbers, dates, sums and line numbers are figures:
            // never cut.
            if (c != 2 && c != 5) {
                EXPECT_LE(fm.horizontalAdvance(text), room) << f.toString().toStdString();
                EXPECT_EQ(fm.elidedText(text, Qt::ElideRight, room), text);
            }
        }

    // What the grid paints, at its top and scrolled to its end.
    for (bool end : {false, true}) {
        SCOPED_TRACE(end ? "scrolled to the end" : "at the top");
        if (end) {
            g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
            QApplication::processEvents();
        }
        QStringList faults;
        for (const QString& f : testsupport::LayoutFaults(hub_.get(), "FrmMany"))
            if (f.section(QStringLiteral(" | "), 1, 1) == QStringLiteral("ReshetTrumot"))
                faults << f;
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LinesGrid, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? std::string("English") : std::string("Hebrew");
                         });

} // namespace
