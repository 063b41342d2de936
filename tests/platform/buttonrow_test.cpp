// The row of buttons.
#include "platform/buttonrow.h"
#include "platform/twips.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

// Builds a row through AddButtonRow and compares each returned button with a table of expected
// values, then checks that an empty list yields no buttons. The returned list and the window's own
// children are both examined, so a button must be parented and named as well as returned.
TEST(ButtonRow, EachButtonNamedCaptionedAndPlacedInOrder) {
    QWidget window;
    const QFont font(QStringLiteral("MS Serif"), 8);
    const QList<QPushButton*> row =
        AddButtonRow(&window,
                     {{QStringLiteral("סיים"), "סיים", 15, "סיים עבודה בחלון זה"},
                      {QStringLiteral("NewRec(0)"), "חדש", 675, "עליה חדשה"},
                      {QStringLiteral("hlp"), "עזרה", 1335, ""}},
                     90, 660, 666, font);
    // Stops the test here on a wrong count, since row[i] below must not index past the end.
    ASSERT_EQ(row.size(), 3);
    const struct {
        const char* name;
        const char* text;
        int left;
        const char* tip;
    } expected[] = {{"סיים", "סיים", 15, "סיים עבודה בחלון זה"},
                    {"NewRec(0)", "חדש", 675, "עליה חדשה"},
                    {"hlp", "עזרה", 1335, ""}};
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = row[i];
        EXPECT_EQ(window.findChild<QPushButton*>(QString::fromUtf8(expected[i].name)), b) << i;
        EXPECT_EQ(b->text(), QString::fromUtf8(expected[i].text)) << i;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(expected[i].tip)) << i;
        // Each left is the previous one plus the width, 15 + 660 = 675 and 675 + 660 = 1335, so
        // the buttons adjoin.
        EXPECT_EQ(b->geometry(), QRect(twipsToPixels(expected[i].left), twipsToPixels(90),
                                       twipsToPixels(660), twipsToPixels(666)))
            << i;
        EXPECT_EQ(b->font().family(), "MS Serif");
        EXPECT_FALSE(b->autoDefault()) << i;
    }
}

TEST(ButtonRow, NoEntriesNoButtons) {
    QWidget window;
    EXPECT_TRUE(AddButtonRow(&window, {}, 0, 100, 100, QFont()).isEmpty());
    EXPECT_TRUE(window.findChildren<QPushButton*>().isEmpty());
}

} // namespace
