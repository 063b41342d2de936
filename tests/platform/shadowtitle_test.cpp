// The shadowed window title.
#include "platform/shadowtitle.h"
#include "platform/twips.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

// A title is described in a ShadowTitle, handed to AddShadowTitle with its window, and comes back
// as two labels that differ in name, colour and position. The tests read the labels back to check
// that each field reached them, that positions given in twips became pixels, and that the fields
// left unset have their defaults. Stacking is checked too, both between the copies and against a
// control beneath them.
TEST(ShadowTitle, TwoCopiesTheUpperOneDrawnLast) {
    QWidget window;
    window.resize(800, 600);
    auto* under = new QPushButton(&window); // a control the title lies over
    // In twips the button spans 900 to 3400 across and 90 to 590 down, so the second copy's
    // centre, about (2180, 370), falls on it.
    placeTwips(under, 900, 90, 2500, 500);
    ShadowTitle t;
    t.names[0] = QStringLiteral("Label1(0)");
    t.names[1] = QStringLiteral("Label1(1)");
    t.text = QStringLiteral("דמי חבר");
    t.font = QFont(QStringLiteral("David"), 18, QFont::Bold);
    t.colours[0] = QColor(0xFF, 0xFF, 0xFF);
    t.colours[1] = QColor(0x80, 0x80, 0x80);
    t.left[0] = 900;
    t.left[1] = 930;
    t.top[0] = 90;
    t.top[1] = 120;
    t.width = 2500;
    t.height = 500;
    t.alignment = Qt::AlignRight | Qt::AlignVCenter;
    t.wordWrap = true;
    const auto copies = AddShadowTitle(&window, t);

    for (int i = 0; i < 2; ++i) {
        QLabel* c = copies[i];
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(window.findChild<QLabel*>(t.names[i]), c);
        EXPECT_EQ(c->text(), t.text);
        // QFont gives back the family that was asked for, so the font need not be installed.
        EXPECT_EQ(c->font().family(), "David");
        EXPECT_TRUE(c->font().bold());
        EXPECT_EQ(c->alignment(), t.alignment);
        EXPECT_TRUE(c->wordWrap());
        EXPECT_EQ(c->palette().color(QPalette::WindowText), t.colours[i]) << i;
        EXPECT_EQ(c->geometry(), QRect(twipsToPixels(t.left[i]), twipsToPixels(t.top[i]),
                                       twipsToPixels(2500), twipsToPixels(500)));
    }
    // Later siblings are drawn over earlier ones.
    const QObjectList& kids = window.children();
    EXPECT_LT(kids.indexOf(copies[0]), kids.indexOf(copies[1]));
    // A click on the title reaches the control beneath it.
    EXPECT_EQ(window.childAt(copies[1]->geometry().center()), under);
}

TEST(ShadowTitle, DefaultsCentreWithoutWrapping) {
    QWidget window;
    // Alignment and wordWrap are left untouched, so the checks below read the struct's own
    // defaults.
    ShadowTitle t;
    t.names[0] = QStringLiteral("a");
    t.names[1] = QStringLiteral("b");
    t.text = QStringLiteral("אלפון");
    const auto copies = AddShadowTitle(&window, t);
    for (QLabel* c : copies) {
        EXPECT_EQ(c->alignment(), Qt::AlignCenter);
        EXPECT_FALSE(c->wordWrap());
        EXPECT_EQ(c->parentWidget(), &window);
    }
}

} // namespace
