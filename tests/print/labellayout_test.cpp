// The label sheet's arithmetic as plain functions.
#include "print/labellayout.h"

#include <gtest/gtest.h>

using namespace tovel::print;

namespace {

// The case lists fill this struct by position, so the field order must match them: page and counts
// first, then the values expected back.
struct AutoCase {
    // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    double pageH, pageW;
    int orientation;
    double down, across;
    // expected
    double height, top, bottom, width, left, right, downOut, acrossOut;
};

class AutoLayoutCases : public ::testing::TestWithParam<AutoCase> {};

TEST_P(AutoLayoutCases, FitsTheLabelsToThePage) {
    const AutoCase& c = GetParam();
    LabelLayout l;
    l.down = c.down;
    l.across = c.across;
    // Both gaps start non-zero so that the zero checks below prove AutoLayout resets them.
    l.gapDown = 4;
    l.gapAcross = 3;
    AutoLayout(l, c.pageH, c.pageW, c.orientation);
    // The values as their boxes show them.
    EXPECT_EQ(boxText(l.height), boxText(c.height));
    EXPECT_EQ(boxText(l.top), boxText(c.top));
    EXPECT_EQ(boxText(l.bottom), boxText(c.bottom));
    EXPECT_EQ(boxText(l.width), boxText(c.width));
    EXPECT_EQ(boxText(l.left), boxText(c.left));
    EXPECT_EQ(boxText(l.right), boxText(c.right));
    EXPECT_EQ(l.gapDown, 0);
    EXPECT_EQ(l.gapAcross, 0);
    // The counts are written back too: 0 and -3 both return as 1, and 250 across a 210 mm page
    // returns as 210.
    EXPECT_EQ(l.down, c.downOut);
    EXPECT_EQ(l.across, c.acrossOut);
}

// In A4_8x3, (297 - 10) / 8 = 35.875 is cut to 35.8. Widths are cut to whole millimetres: 210 / 4
// = 52.5 gives 52, and the 2 mm left over is split into side margins of 1 and 1.
INSTANTIATE_TEST_SUITE_P(
    Pages, AutoLayoutCases,
    ::testing::Values(
        // 297 - 8 * 35.8 is a little above 10.6 in doubles: the top is 0.6.
        AutoCase{"A4_8x3", 297, 210, 1, 8, 3, 35.8, 0.6, 10, 70, 0, 0, 8, 3},
        AutoCase{"A4_10x4", 297, 210, 1, 10, 4, 28.7, 0, 10, 52, 1, 1, 10, 4},
        // The split gives a right margin of 6, raised to the reserve of 10.
        AutoCase{"Landscape_5x2", 210, 297, 2, 5, 2, 42, 0, 0, 143, 1, 10, 5, 2},
        AutoCase{"CountsBelowOne", 297, 210, 1, 0, -3, 287, 0, 10, 210, 0, 0, 1, 1},
        AutoCase{"CountAcrossAboveThePage", 297, 210, 1, 8, 250, 35.8, 0.6, 10, 1, 0, 0, 8, 210}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LabelLayoutArithmetic, FloorsAndClamps) {
    struct Case {
        int box;
        double typed;
        int orientation;
        double expected;
    };
    // The reserve of 10 lies at the bottom in orientation 1 and at the right in orientation 2. It
    // raises small margins on that edge and lowers the limit of the opposite one: top stops at 297
    // - 10 = 287, left at 210 - 10 = 200.
    const Case cases[] = {
        {kTop, 0.5, 1, 0},         {kTop, 300, 1, 287},  {kTop, 287, 1, 287},
        {kTop, 7, 1, 7},           {kTop, 300, 2, 297},  {kBottom, 5, 1, 10},
        {kBottom, 5, 2, 5},        {kBottom, 0.5, 2, 0}, {kBottom, 400, 1, 297},
        {kRight, 3, 2, 10},        {kRight, 3, 1, 3},    {kRight, 0.9, 1, 0},
        {kRight, 999, 1, 210},     {kLeft, 205, 2, 200}, {kLeft, 0.2, 1, 0},
        {kLeft, 210, 1, 210},      {kWidth, 0, 1, 1},    {kHeight, 0.5, 1, 1},
        {kHeight, 36, 1, 36},      {kGapDown, -2, 1, 0}, {kGapAcross, -0.1, 1, 0},
        {kGapAcross, 2.5, 1, 2.5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoxFloorAndClamp(c.box, c.typed, 297, 210, c.orientation), c.expected)
            << "box " << c.box << " typed " << c.typed << " orientation " << c.orientation;
}

TEST(LabelLayoutArithmetic, FitTestsPassAtEqualityAndFailAbove) {
    LabelLayout l; // 8 x 35 + 7 + 10 = 297, 3 x 70 = 210
    EXPECT_TRUE(FitsVertically(l, 297));
    EXPECT_TRUE(FitsHorizontally(l, 210));
    l.height = 36; // 305
    EXPECT_FALSE(FitsVertically(l, 297));
    l.height = 35;
    // Three labels have two gaps between them, so 210 + 2 x 0.1 = 210.2 no longer fits.
    l.gapAcross = 0.1;
    EXPECT_FALSE(FitsHorizontally(l, 210));
    EXPECT_TRUE(BoxIsVertical(kBottom));
    EXPECT_FALSE(BoxIsVertical(kRight));
}

TEST(LabelLayoutArithmetic, BoxNumbersReadTheLeadingDecimal) {
    EXPECT_EQ(boxNumber("35.8"), 35.8);
    EXPECT_EQ(boxNumber("12mm"), 12);
    EXPECT_EQ(boxNumber("1.5.3"), 1.5);
    EXPECT_EQ(boxNumber("abc"), 0);
    EXPECT_EQ(boxNumber("-2"), 0);
    EXPECT_EQ(boxNumber(""), 0);
    EXPECT_EQ(boxNumber(" 7"), 7);
    EXPECT_EQ(boxText(0.6), "0.6");
    EXPECT_EQ(boxText(287), "287");
    // Negative zero equals zero as a number, so only the text can show a stray minus sign.
    EXPECT_EQ(boxText(-0.0), "0");
}

TEST(LabelLayoutArithmetic, LineCapacityAndPageMeasures) {
    // 8 mm is all inner padding: no line; less gives a negative count.
    EXPECT_EQ(LineCapacity(8, 200), 0);
    // Here -56.7 / 200 is about -0.28, which truncation would turn into 0, so the result has to be
    // rounded down.
    EXPECT_LT(LineCapacity(7, 200), 0);
    EXPECT_EQ(LineCapacity(35, 200), int((35 * 56.7 - 453.6) / 200));
    // 16838 / 56.7 is about 296.97, so the measure must be rounded, not truncated.
    EXPECT_EQ(pageMm(16838), 297);
    EXPECT_EQ(pageMm(11906), 210);
    EXPECT_EQ(edgeReserves(1).v, 10);
    EXPECT_EQ(edgeReserves(2).h, 10);
}

TEST(LabelLayoutArithmetic, GridCornersAndWholeCounts) {
    LabelLayout l;
    l.left = 5;
    l.top = 12;
    l.width = 60;
    l.gapAcross = 4;
    l.height = 30;
    l.gapDown = 2;
    EXPECT_DOUBLE_EQ(labelLeftTwips(l, 1), 56.7 * 5);
    // Columns and rows count from 1, so column 3 lies two steps of 60 + 4 mm past the left margin.
    EXPECT_DOUBLE_EQ(labelLeftTwips(l, 3), 56.7 * (5 + 2 * 64));
    // The last argument scales the whole offset, top margin included.
    EXPECT_DOUBLE_EQ(labelTopTwips(l, 4, 2), 2 * 56.7 * (12 + 3 * 32));
    EXPECT_EQ(wholeCount(2.7), 2);
    // The fraction is dropped first, then 1 is the minimum.
    EXPECT_EQ(wholeCount(0.4), 1);
    EXPECT_EQ(wholeCount(-5), 1);
}

} // namespace
