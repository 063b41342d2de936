// Twips and pixels.
#include "platform/twips.h"

#include <gtest/gtest.h>

using namespace tovel;

namespace {

TEST(Twips, ConvertBothWaysAtTheScreenDpi) {
    const double tpp = twipsPerPixel();
    ASSERT_GT(tpp, 0);
    EXPECT_EQ(twipsToPixels(0), 0);
    if (tpp == 15.0) { // 96 dpi, as the offscreen screen has
        EXPECT_EQ(twipsToPixels(1440), 96);
        EXPECT_EQ(twipsToPixels(12000), 800);
        EXPECT_EQ(twipsToPixels(9000), 600);
        EXPECT_EQ(twipsToPixels(7), 0);
        EXPECT_EQ(twipsToPixels(8), 1); // rounds to the nearest pixel
    }
    EXPECT_EQ(twipsToPixels(-1440), -twipsToPixels(1440));
    for (int px : {0, 1, 37, 800})
        EXPECT_EQ(twipsToPixels(pixelsToTwips(px)), px) << px;
}

} // namespace
