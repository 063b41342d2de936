// The layout check itself, on small windows made to show each fault it
// names: a text drawn below the legible floor, a text run onto a frame's
// border or the window's edge, a group box title on its border line, and a
// caption its style pushes against a button's border.
#include "support/layoutcheck.h"

#include "platform/drawntext.h"
#include "platform/fittext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

QFont sized(double points) {
    QFont f = QApplication::font();
    f.setPointSizeF(points);
    return f;
}

// A window 300x120 at `windowPoints`, with what `make` puts in it.
struct Made {
    const char* what;
    double windowPoints;
    std::function<void(QWidget& window)> make;
    const char* fault; // "control | kind" the check finds; nullptr: none
};

void checkAll(const std::vector<Made>& cases) {
    for (const Made& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setObjectName(QStringLiteral("made"));
        window.setFont(sized(c.windowPoints));
        window.resize(300, 120);
        c.make(window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QStringList faults = testsupport::LayoutFaults(&window);
        if (!c.fault) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            continue;
        }
        const QString wanted = QStringLiteral("made | ") + QString::fromUtf8(c.fault) + " | ";
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                                [&](const QString& f) { return f.startsWith(wanted); }))
            << "wanted " << wanted.toStdString() << " in:\n"
            << faults.join(u'\n').toStdString();
    }
}

QLabel* label(QWidget* parent, const char* name, const char* text, double points, QRect at,
              Qt::Alignment alignment = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setFont(sized(points));
    l->setAlignment(alignment);
    l->setGeometry(at);
    return l;
}

// The floor is four fifths of the window's own text and never under 8
// pixels: 9.6 pixels (7.2 points) in a 9-point window, 8 pixels (6 points)
// in a 6-point one. Hebrew letters at 7.25 points are drawn a row lower than
// four fifths of those at 9 points (the font's hinting), and fail by what is
// drawn; Latin ones at that size do not.
TEST(LayoutCheck, ATextBelowTheLegibleFloorFails) {
    checkAll({
        {"7 points in a 9-point window", 9,
         [](QWidget& w) {
             label(&w, "heading", "תעריף חבר", 7, {20, 20, 200, 30});
         },
         "heading | small"},
        {"Latin letters at 7.25 points in a 9-point window", 9,
         [](QWidget& w) {
             label(&w, "heading", "Member fee", 7.25, {20, 20, 200, 30});
         },
         nullptr},
        {"Hebrew letters at 7.25 points in a 9-point window", 9,
         [](QWidget& w) {
             label(&w, "heading", "תעריף חבר", 7.25, {20, 20, 200, 30});
         },
         "heading | small"},
        {"Hebrew letters at 8 points in a 9-point window", 9,
         [](QWidget& w) {
             label(&w, "heading", "תעריף חבר", 8, {20, 20, 200, 30});
         },
         nullptr},
        {"the window's own size", 9,
         [](QWidget& w) {
             label(&w, "heading", "תעריף חבר", 9, {20, 20, 200, 30});
         },
         nullptr},
        {"5.5 points in a 6-point window", 6,
         [](QWidget& w) {
             label(&w, "heading", "Member", 5.5, {20, 20, 200, 30});
         },
         "heading | small"},
        {"6 points in a 6-point window", 6,
         [](QWidget& w) {
             label(&w, "heading", "Member", 6, {20, 20, 200, 30});
         },
         nullptr},
        {"a grid's heading at 6 points", 9,
         [](QWidget& w) {
             auto* model = new QStandardItemModel(1, 1, &w);
             model->setHeaderData(0, Qt::Horizontal, QStringLiteral("אסמכתא"));
             model->setHeaderData(0, Qt::Horizontal, sized(6), Qt::FontRole);
             auto* t = new QTableView(&w);
             t->setObjectName(QStringLiteral("grid"));
             t->setModel(model);
             t->setGeometry(10, 10, 280, 100);
             t->setColumnWidth(0, 150);
         },
         "grid[heading 0] | small"},
    });
}

// A caption is judged by the letters it draws, not by its font's size: a
// face whose letters stand low for their size ("Frank Ruehl CLM", the
// program's stand-in for "MS Serif") fails where its size passes, as the
// filter's caption "הסר סינון" did at the floor's 7.25 points, fitted to its
// room or set there. At 9.5 points its letters stand as tall as the window's
// own.
TEST(LayoutCheck, ACaptionWhoseLettersAreDrawnBelowTheFloorFails) {
    const QString face = QStringLiteral("Frank Ruehl CLM");
    QFont probe(face);
    ASSERT_EQ(QFontInfo(probe).family(), face) << "the Culmus fonts are not installed";
    auto box = [face](double points, int width) {
        return [=](QWidget& w) {
            w.setLayoutDirection(Qt::RightToLeft);
            auto* c = new QCheckBox(QStringLiteral("הסר סינון"), &w);
            c->setObjectName(QStringLiteral("box"));
            QFont f(face);
            f.setPointSizeF(points);
            c->setFont(f);
            c->setGeometry(20, 20, width, 24);
            tovel::FitCaption(c);
        };
    };
    // 7.75 points is above the floor of sizes, yet this face's letters stand
    // a row lower there than at 8.
    checkAll({
        {"set at 7.75 points", 9, box(7.75, 120), "box | small"},
        {"set at the floor of its size", 9, box(7.25, 120), "box | small"},
        {"at 9.5 points, room enough", 9, box(9.5, 120), nullptr},
    });
}

// A frame's title, a caption beside a frame's line or a window's edge, a
// figure beside a button or a box, keeps two blank pixels between its ink
// and the line. A right-to-left text that ends in blanks is drawn with them
// at its left, before its letters.
TEST(LayoutCheck, ATextAgainstAFramesBorderOrTheWindowsEdgeFails) {
    auto framed = [](int titleLeft, const char* title = "תאריך עברי") {
        return [=](QWidget& w) {
            auto* f = new QFrame(&w);
            f->setObjectName(QStringLiteral("frame"));
            f->setFrameShape(QFrame::Box);
            f->setGeometry(20, 20, 200, 60);
            // Right-aligned in a right-to-left frame: it stands at the left.
            auto* l = new QLabel(QString::fromUtf8(title), f);
            l->setObjectName(QStringLiteral("title"));
            l->setLayoutDirection(Qt::RightToLeft);
            l->setAlignment(Qt::AlignRight | Qt::AlignTop);
            l->setGeometry(titleLeft, 4, 190 - titleLeft, 20);
        };
    };
    // A caption of the window `gap` pixels beside the left line of a frame
    // of the window, or over a frame drawn behind it, `gap` pixels inside
    // its left line.
    auto beside = [](int gap, bool over) {
        return [=](QWidget& w) {
            auto* f = new QFrame(&w);
            f->setObjectName(QStringLiteral("frame"));
            f->setFrameShape(QFrame::Box);
            f->setGeometry(150, 20, 140, 60);
            f->lower();
            if (over)
                label(&w, "caption", "תאריך עברי", 9, {150 + gap, 40, 120, 24},
                      Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
            else
                label(&w, "caption", "תאריך עברי", 9, {150 - gap - 120, 40, 120, 24});
        };
    };
    // A date `gap` pixels beside a button (a date box's picker).
    auto besideButton = [](int gap) {
        return [=](QWidget& w) {
            auto* b = new QPushButton(&w);
            b->setObjectName(QStringLiteral("picker"));
            b->setGeometry(150, 40, 24, 24);
            label(&w, "date", "כח - אדר א", 9, {150 - gap - 120, 40, 120, 24});
        };
    };
    checkAll({
        {"a frame's title under its left line", 9, framed(0), "title | edge"},
        {"a frame's title inside its line", 9, framed(6), nullptr},
        {"a frame's title under its left line, its last blanks before its letters", 9,
         framed(0, "כח - אדר א  "), nullptr},
        {"a caption against a frame's line", 9, beside(0, false), "caption | edge"},
        {"a caption four pixels beside a frame's line", 9, beside(4, false), nullptr},
        {"a caption over a frame behind it, on its left line", 9, beside(0, true),
         "caption | edge"},
        {"a caption over a frame behind it, inside its line", 9, beside(5, true), nullptr},
        {"a date against a button", 9, besideButton(0), "date | edge"},
        {"a date four pixels beside a button", 9, besideButton(4), nullptr},
        {"a caption one pixel from the window's right edge", 9,
         [](QWidget& w) {
             label(&w, "caption", "בר מצווה", 9, {200, 40, 99, 24});
         },
         "caption | edge"},
        {"a caption four pixels from the window's right edge", 9,
         [](QWidget& w) {
             label(&w, "caption", "בר מצווה", 9, {200, 40, 96, 24});
         },
         nullptr},
        {"a caption at the window's top", 9,
         [](QWidget& w) {
             label(&w, "caption", "Version 1.0", 9, {20, -1, 200, 20},
                   Qt::AlignHCenter | Qt::AlignTop);
         },
         "caption | edge"},
    });
}

// A style that draws a group box's title eight pixels lower, over the
// border's top line, where the base style draws it above the line.
class TitleOnTheLine : public QProxyStyle {
public:
    TitleOnTheLine() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* option, SubControl sc,
                         const QWidget* widget) const override {
        QRect r = QProxyStyle::subControlRect(cc, option, sc, widget);
        if (cc == CC_GroupBox && sc == SC_GroupBoxLabel) r.translate(0, 8);
        return r;
    }
};

// The title of a group box, as the box draws it, stays off its border.
TEST(LayoutCheck, AGroupBoxTitleOnItsBorderFails) {
    static std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    static std::unique_ptr<QStyle> onTheLine(new TitleOnTheLine);
    auto box = [](QStyle* style) {
        return [style](QWidget& w) {
            auto* g = new QGroupBox(QStringLiteral("סוג כרטיס חבר"), &w);
            g->setObjectName(QStringLiteral("box"));
            g->setStyle(style);
            g->setGeometry(20, 20, 200, 80);
        };
    };
    checkAll({
        {"the style's own box", 9, box(base.get()), nullptr},
        {"a title drawn over the box's top line", 9, box(onTheLine.get()), "box | edge"},
    });
}

// Beside a picture, a caption is found where the button's style draws it: the
// base style's right-to-left button pushes it against the button's border.
TEST(LayoutCheck, AButtonCaptionItsStylePushesAgainstTheBorderFails) {
    static std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    auto button = [](Qt::LayoutDirection direction) {
        return [direction](QWidget& w) {
            QPixmap picture(16, 16);
            picture.fill(Qt::black);
            auto* b = new QPushButton(QIcon(picture), QStringLiteral("חזור"), &w);
            b->setObjectName(QStringLiteral("exit"));
            b->setStyle(base.get());
            b->setLayoutDirection(direction);
            b->setGeometry(20, 20, 67, 58);
        };
    };
    checkAll({
        {"left to right", 9, button(Qt::LeftToRight), nullptr},
        {"right to left", 9, button(Qt::RightToLeft), "exit | edge"},
    });
}

// A right-to-left text box of a Hebrew window starts a Hebrew word at the
// right, as its pixels show; a left-to-right box (a date, a number) reads its
// own way, and so does every box of an English window. The box's own text is
// there again after the check.
TEST(LayoutCheck, ATextBoxStartingHebrewAtTheWrongSideFails) {
    auto box = [](Qt::LayoutDirection window, Qt::LayoutDirection own, Qt::Alignment alignment,
                  const char* text = "") {
        return [=](QWidget& w) {
            w.setLayoutDirection(window);
            auto* e = new QLineEdit(QString::fromUtf8(text), &w);
            e->setObjectName(QStringLiteral("box"));
            if (own != window) e->setLayoutDirection(own);
            e->setAlignment(alignment | Qt::AlignVCenter);
            e->setGeometry(20, 20, 200, 26);
        };
    };
    const Qt::LayoutDirection rtl = Qt::RightToLeft, ltr = Qt::LeftToRight;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignAbsolute;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignAbsolute;
    checkAll({
        {"Qt's own alignment, right to left", 9, box(rtl, rtl, Qt::AlignLeft), nullptr},
        {"held at the left in a right-to-left window", 9, box(rtl, rtl, left), "box | start"},
        {"held at the left with a text of its own", 9, box(rtl, rtl, left, "12 רחוב הרצל"),
         "box | start"},
        {"held at the right in a right-to-left window", 9, box(rtl, rtl, right), nullptr},
        {"a left-to-right box in a right-to-left window", 9, box(rtl, ltr, Qt::AlignLeft), nullptr},
        {"Qt's own alignment, left to right", 9, box(ltr, ltr, Qt::AlignLeft), nullptr},
        {"held at the right in a left-to-right window", 9, box(ltr, ltr, right), nullptr},
        {"right to left, held at the left, in a left-to-right window", 9, box(ltr, rtl, left),
         nullptr},
        {"centred", 9, box(rtl, rtl, Qt::AlignHCenter), nullptr},
        {"a list box one types into, held at the left", 9,
         [](QWidget& w) {
             w.setLayoutDirection(Qt::RightToLeft);
             auto* c = new QComboBox(&w);
             c->setObjectName(QStringLiteral("list"));
             c->setEditable(true);
             c->lineEdit()->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
             c->setGeometry(20, 20, 200, 26);
         },
         "list | start"},
        {"a number box that refuses Hebrew", 9,
         [](QWidget& w) {
             w.setLayoutDirection(Qt::RightToLeft);
             auto* e = new QLineEdit(&w);
             e->setObjectName(QStringLiteral("box"));
             e->setValidator(new QIntValidator(e));
             e->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
             e->setGeometry(20, 20, 200, 26);
         },
         nullptr},
    });

    // What the box held, where its cursor stood and whether it was changed
    // come back; no signal of the box reaches the window.
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(300, 120);
    auto* e = new QLineEdit(QStringLiteral("כהן"), &window);
    e->setGeometry(20, 20, 200, 26);
    e->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    e->setCursorPosition(1);
    e->setModified(true);
    int changes = 0;
    QObject::connect(e, &QLineEdit::textChanged, [&] { ++changes; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList faults = testsupport::LayoutFaults(&window, QStringLiteral("made"));
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [](const QString& f) {
        return f.contains(QStringLiteral(" | start | "));
    })) << faults.join(u'\n').toStdString();
    EXPECT_EQ(e->text(), QStringLiteral("כהן"));
    EXPECT_EQ(e->cursorPosition(), 1);
    EXPECT_TRUE(e->isModified());
    EXPECT_FALSE(e->isReadOnly());
    EXPECT_EQ(changes, 0);
}

// What a frame holds keeps off the line the frame draws: a check box on
// the line under the title, or running over the frame's bottom line, fails.
TEST(LayoutCheck, AControlOnAFramesLineFails) {
    static std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    auto framed = [](int top) {
        return [=](QWidget& w) {
            w.setLayoutDirection(Qt::RightToLeft);
            auto* g = new QGroupBox(QStringLiteral("סינון מתפללים"), &w);
            g->setObjectName(QStringLiteral("frame"));
            g->setStyle(base.get());
            g->setGeometry(20, 10, 200, 90);
            auto* c = new QCheckBox(QStringLiteral("חבר"), g);
            c->setObjectName(QStringLiteral("box"));
            c->setStyle(base.get());
            c->setGeometry(10, top, 120, 20);
        };
    };
    checkAll({
        {"a check box well inside its frame", 9, framed(35), nullptr},
        {"a check box on the line under the title", 9, framed(6), "box | edge"},
        {"a check box over the frame's bottom line", 9, framed(75), "box | edge"},
        {"a check box lower than its mark", 9,
         [](QWidget& w) {
             auto* c = new QCheckBox(QStringLiteral("אחר"), &w);
             c->setObjectName(QStringLiteral("box"));
             c->setStyle(base.get());
             c->setGeometry(20, 20, 120, 10);
         },
         "box | cut"},
    });
}

} // namespace

namespace {

// A framed heading with a sort mark inside it, as the list windows' headings
// hold one: the mark at `markX` (pixels in the heading).
std::function<void(QWidget&)> headingWithMark(const char* caption, int markX,
                                              Qt::Alignment alignment) {
    return [=](QWidget& w) {
        QLabel* l = label(&w, "heading", caption, 9, {40, 40, 80, 24}, alignment);
        l->setFrameShape(QFrame::Box);
        auto* mark = new QLabel(l);
        mark->setObjectName(QStringLiteral("srtUpDn"));
        QPixmap arrow(5, 9);
        arrow.fill(Qt::black);
        mark->setPixmap(arrow);
        mark->setGeometry(markX, 7, 5, 9);
    };
}

// A control that draws a text of its own (tovel::DrawnTexts) in a room of
// 120 pixels at its left, with a box of its own at `boxX`.
std::function<void(QWidget&)> drawnText(const QString& whole, const QString& shown, int boxX) {
    return [=](QWidget& w) {
        auto* bar = new QWidget(&w);
        bar->setObjectName(QStringLiteral("bar"));
        bar->setGeometry(10, 40, 280, 30);
        auto* box = new QWidget(bar);
        box->setObjectName(QStringLiteral("box"));
        box->setGeometry(boxX, 2, 60, 26);
        tovel::SetDrawnTexts(bar, {{whole, shown, sized(9), QRect(4, 0, 120, 30)}});
    };
}

} // namespace

// A sort mark drawn over a heading's caption cuts it ("Memb▲" with the mark
// on the "b"); beside it, in the room the caption leaves, it does not.
TEST(LayoutCheck, ASortMarkOverAHeadingsCaptionFails) {
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;
    checkAll({
        {"the mark on an English caption's last letter", 9, headingWithMark("Memb", 30, left),
         "heading | cut"},
        {"the mark beside an English caption", 9, headingWithMark("Memb", 70, left), nullptr},
        {"the mark between two Hebrew words", 9, headingWithMark("שם חבר", 60, right),
         "heading | cut"},
        {"the mark beside a Hebrew caption", 9, headingWithMark("שם חבר", 4, right), nullptr},
    });
}

// A text a control draws itself fits the room it was given, clear of the
// controls it holds, or is cut with the mark after a start of the whole.
TEST(LayoutCheck, ADrawnTextCutOrCoveredFails) {
    const QString date = QStringLiteral("27 September 2028");
    checkAll({
        {"a date that fits its room", 9, drawnText(date, date, 200), nullptr},
        {"a date under a box of the control", 9, drawnText(date, date, 100), "bar | cut"},
        {"a date cut without the mark", 9, drawnText(date, date.left(11), 200), "bar | cut"},
        {"a date cut with the mark", 9, drawnText(date, date.left(11) + QStringLiteral("…"), 200),
         nullptr},
        {"a text wider than its room", 9, drawnText(date + date + date, date + date + date, 200),
         "bar | cut"},
    });
}

namespace {

// A grid of one row in the window, its one column `width` wide, showing
// `text` as its delegate paints it.
QTableView* grid(QWidget& w, const QString& text, int width,
                 Qt::LayoutDirection direction = Qt::LeftToRight) {
    auto* t = new QTableView(&w);
    t->setObjectName(QStringLiteral("grid"));
    t->setLayoutDirection(direction);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setWordWrap(false);
    auto* model = new QStandardItemModel(1, 1, t);
    auto* item = new QStandardItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    model->setItem(0, 0, item);
    t->setModel(model);
    t->setColumnWidth(0, width);
    t->setGeometry(10, 10, 280, 60);
    return t;
}

// Paints the start of its text, without the mark, in a cell wide enough for
// the whole text: what the grid gives to show is whole, what it paints is
// not.
class FirstLettersDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = option->text.mid(1);
    }
};

std::function<void(QWidget&)> cell(const QString& text, int width,
                                   Qt::LayoutDirection direction = Qt::LeftToRight,
                                   Qt::TextElideMode elide = Qt::ElideRight) {
    return [=](QWidget& w) { grid(w, text, width, direction)->setTextElideMode(elide); };
}

std::function<void(QWidget&)> box(const QString& text, int width, bool selected = false) {
    return [=](QWidget& w) {
        auto* e = new QLineEdit(text, &w);
        e->setObjectName(QStringLiteral("box"));
        e->setGeometry(10, 10, width, 24);
        if (selected) {
            e->setFocus();
            e->selectAll();
        }
    };
}

} // namespace

// The check reads what a cell and a box paint: an amount or a date shows
// whole or fails, even cut with the mark; a text of words may be cut with
// the mark, never without it (a label's caption too); a cell whose delegate paints less than the
// text it gives fails though that text would fit; a box that scrolled its amount fails, a selected
// one (painted twice at one place) does not.
TEST(LayoutCheck, WhatACellOrABoxPaintsIsWhatIsChecked) {
    const QString amount = QStringLiteral("9876543.21");
    const QString name = QStringLiteral("רוזנצווייג-פרידלנדר שטיינברג בן אבו הלוי");
    checkAll({
        {"an amount its cell holds", 9, cell(amount, 200), nullptr},
        {"an amount its cell elides", 9, cell(amount, 40), "grid | cut"},
        {"an amount its cell cuts", 9, cell(amount, 40, Qt::LeftToRight, Qt::ElideNone),
         "grid | cut"},
        {"a date its cell elides", 9, cell(QStringLiteral("19/12/2026"), 40), "grid | cut"},
        {"a name its cell cuts with the mark", 9, cell(name, 100), nullptr},
        {"a name its cell cuts without the mark", 9,
         cell(name, 100, Qt::LeftToRight, Qt::ElideNone), "grid | cut"},
        {"a name in a right-to-left cell cut with the mark", 9, cell(name, 100, Qt::RightToLeft),
         nullptr},
        {"a delegate that paints less than its text", 9,
         [&](QWidget& w) {
             QTableView* t = grid(w, amount, 200);
             t->setItemDelegate(new FirstLettersDelegate(t));
         },
         "grid | cut"},
        {"a cent below zero laid out left to right", 9, cell(QStringLiteral("-0.01 ₪"), 200),
         nullptr},
        {"a cent below zero in a right-to-left cell", 9,
         cell(QStringLiteral("-0.01 ₪"), 200, Qt::RightToLeft), "grid | order"},
        {"a caption a fitted label cuts with the mark", 9,
         [&](QWidget& w) {
             auto* l = new tovel::FitLabel(&w);
             l->setObjectName(QStringLiteral("caption"));
             l->setText(name);
             l->setGeometry(10, 10, 100, 24);
         },
         nullptr},
        {"a caption a label cuts without the mark", 9,
         [&](QWidget& w) {
             label(&w, "caption", name.toUtf8().constData(), 9, {10, 10, 100, 24});
         },
         "caption | cut"},
        {"an amount its box holds", 9, box(amount, 120), nullptr},
        {"an amount its box scrolls", 9, box(amount, 50), "box | cut"},
        {"a selected date its box holds", 9, box(QStringLiteral("19/12/2026"), 120, true), nullptr},
    });
}

// A figure is read whole: a number, an amount with its sign, below zero or
// in parentheses, a date (a Hebrew one too, its month and day in letters), a
// time. A phone field and words are not figures: a cell may cut them with
// the mark. A feast's name of a day and a month, and words of two letters
// before a month's name, are words.
TEST(LayoutCheck, FiguresAreToldFromWords) {
    const std::pair<const char*, bool> texts[] = {
        {"9,876,543.21 ₪", true},
        {"9876543.21", true},
        {"(9,876,543.21)", true},
        {"-0.01", true},
        {"0.01-", true},
        {"19/12/2026", true},
        {"2026-12-19", true},
        {"23:59", true},
        {"000123", true},
        {"כא - אדר א", true},
        {"כא - אדר א   ה'תשמא", true},
        {"ט\"ו בשבט", false},
        {"כ\"ט חשון תשפ\"ה", true},
        {"י' - טבת", true},
        {"בן - אב", false},
        {"02-6543210", false},
        {"050-1234567 / 052-7654321", false},
        {"(7) תרומה", false},
        {"רוזנצווייג", false},
    };
    for (const auto& [text, figure] : texts)
        EXPECT_EQ(testsupport::IsFigure(QString::fromUtf8(text)), figure) << text;
}
