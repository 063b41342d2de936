// The tabular message box: layout and a real modal run.
#include "common/frmmsgbx.h"
#include "platform/twips.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

TEST(LayoutMsgBx, TwoRowsOfTwoCells) {
    const MsgBxLayout l = LayoutMsgBx({0, 1000, 2000}, "א~ב*ג~ד", 200, 1200, 400);
    EXPECT_EQ(l.width, 3000);
    EXPECT_EQ(l.height, 2 * (200 * 2 + 400));
    ASSERT_EQ(l.cells.size(), 4);
    const int xs[] = {1000, 3000, 1000, 3000};
    const int ys[] = {300, 300, 600, 600};
    const char* texts[] = {"א", "ב", "ג", "ד"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(l.cells[i].x, xs[i]) << i;
        EXPECT_EQ(l.cells[i].y, ys[i]) << i;
        EXPECT_EQ(l.cells[i].text, QString::fromUtf8(texts[i])) << i;
    }
    EXPECT_EQ(l.buttonLeft, (3000 - 1200) / 2);
    EXPECT_EQ(l.buttonTop, 1600 - 1000);
}

TEST(LayoutMsgBx, BlankRowsAndCellsAreSkippedAndTextsTrimmed) {
    const MsgBxLayout l = LayoutMsgBx({0, 1000, 2000}, "a~b** *c~ ~ d ", 200, 1200, 400);
    ASSERT_EQ(l.cells.size(), 4);
    EXPECT_EQ(l.height, 2 * (200 * 2 + 400)); // two rows
    EXPECT_EQ(l.cells[2].text, "c");
    EXPECT_EQ(l.cells[2].y, 600); // the row after the empty ones moved up
    EXPECT_EQ(l.cells[3].text, "d");
    EXPECT_EQ(l.cells[3].x, 3000); // the blank cell took no column
}

TEST(LayoutMsgBx, OneCellAndExtraCells) {
    const MsgBxLayout one = LayoutMsgBx({0, 1500}, "שלום", 200, 1200, 400);
    ASSERT_EQ(one.cells.size(), 1);
    EXPECT_EQ(one.cells[0].x, 1500);
    EXPECT_EQ(one.width, 1500);
    // More cells than widths: further columns as wide as the last one.
    const MsgBxLayout extra = LayoutMsgBx({0, 1000, 500}, "a~b~c~d", 200, 1200, 400);
    ASSERT_EQ(extra.cells.size(), 4);
    EXPECT_EQ(extra.cells[2].x, 2000);
    EXPECT_EQ(extra.cells[3].x, 2500);
    EXPECT_EQ(extra.width, 2500);
    // No widths at all: nothing to place, nothing fails.
    const MsgBxLayout none = LayoutMsgBx({}, "a~b", 200, 1200, 400);
    EXPECT_EQ(none.width, 0);
    // Empty text: no rows, only the button.
    EXPECT_EQ(LayoutMsgBx({0, 1000}, "", 200, 1200, 400).cells.size(), 0);
}

TEST(FrmMsgBx, SizesItselfDrawsRightToLeftAndClosesOnOk) {
    FrmMsgBx box;
    box.prepare({0, 1000, 2000}, "אאאא~בבבב*גגגג~דדדד", "טבלה");
    EXPECT_EQ(box.width(), twipsToPixels(3000));
    EXPECT_EQ(box.windowTitle(), "טבלה");
    EXPECT_EQ(box.layoutDirection(), Qt::RightToLeft);
    ASSERT_NE(box.ok(), nullptr);
    EXPECT_EQ(box.ok()->text(), "אישור");
    EXPECT_EQ(box.ok()->objectName(), "ok");
    EXPECT_EQ(box.findChild<QPushButton*>("ok"), box.ok());

    // The first column is the rightmost: ink in the right third, and in the
    // left two thirds for the second column.
    const QImage img = box.grab().toImage();
    auto inkIn = [&](int x0, int x1) {
        const QRgb bg = img.pixel(1, 1);
        for (int y = 0; y < img.height() / 2; ++y)
            for (int x = x0; x < x1; ++x)
                if (img.pixel(x, y) != bg) return true;
        return false;
    };
    const int w = img.width();
    const int col1 = twipsToPixels(1000);
    EXPECT_TRUE(inkIn(w - col1, w));
    EXPECT_TRUE(inkIn(0, w - col1));

    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = box.isVisible();
        box.ok()->click();
    });
    box.MsgBx(QVector<int>{0, 800}, "x", QVariant(), "t");
    EXPECT_TRUE(shown);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.width(), twipsToPixels(800));
}

} // namespace
