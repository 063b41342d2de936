// Texts in narrow controls shrink until they fit, never below the floor, and
// grow back to their design size when a shorter text comes.
#include "platform/fittext.h"

#include "support/captionink.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using tovel::FitLabel;

namespace {

double widthAt(const FitLabel& l, double points) {
    QFont f = l.font();
    f.setPointSizeF(points);
    return QFontMetricsF(f).horizontalAdvance(l.text());
}

TEST(FitLabel, ShortTextKeepsItsSize) {
    FitLabel l;
    QFont f = l.font();
    f.setPointSizeF(8);
    l.setFont(f);
    l.setText("א - תשרי");
    l.resize(400, 20);
    EXPECT_DOUBLE_EQ(l.fittedPointSize(), 8.0);
}

TEST(FitLabel, LongTextShrinksToFitItsWidth) {
    FitLabel l;
    QFont f = l.font();
    f.setPointSizeF(10);
    l.setFont(f);
    l.setText(" חמישי  א - תשרי   ה'תשפה   03 אוקטובר 2024");
    const int room = static_cast<int>(widthAt(l, 10) * 0.75);
    l.resize(room, 20);
    const double fitted = l.fittedPointSize();
    EXPECT_LT(fitted, 10.0);
    EXPECT_GE(fitted, tovel::kLegiblePoints);
    // As it is drawn: at that size, condensed where the floor is reached.
    EXPECT_LE(QFontMetricsF(l.fittedFont()).horizontalAdvance(l.text()), l.contentsRect().width());
}

// A text too wide for its room at the floor is condensed, its letters as
// tall as at the floor, until it fits; one that does not fit even at the
// narrowest is drawn at the narrowest and cut.
TEST(FitText, AtTheFloorATextIsCondensedToFit) {
    QFont f;
    f.setPointSizeF(9);
    const QString date = QStringLiteral("01/10/2023");
    QFont floor = f;
    floor.setPointSizeF(tovel::kLegiblePoints);
    const double atFloor = QFontMetricsF(floor).horizontalAdvance(date);
    struct Case {
        const char* what;
        double room; // as a share of the width at the floor
        bool condensed;
        bool fits;
    } cases[] = {
        {"room for it at the floor", 1.01, false, true},
        {"nine tenths of that", 0.9, true, true},
        {"four fifths", 0.8, true, true},
        {"half of it", 0.5, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tovel::TextRoom room{atFloor * c.room};
        const QFont fitted = tovel::FittedFont(f, date, room);
        if (c.condensed) {
            EXPECT_DOUBLE_EQ(fitted.pointSizeF(), tovel::kLegiblePoints);
        } else {
            EXPECT_GE(fitted.pointSizeF(), tovel::kLegiblePoints);
        }
        EXPECT_EQ(fitted.stretch() > 0 && fitted.stretch() < 100, c.condensed) << fitted.stretch();
        EXPECT_GE(fitted.stretch() > 0 ? fitted.stretch() : 100, tovel::kNarrowestStretch);
        EXPECT_EQ(tovel::TextFits(fitted, date, room), c.fits);
    }
}

TEST(FitLabel, NeverBelowTheFloor) {
    FitLabel l;
    l.setText(QString(200, QChar(u'ש')));
    l.resize(10, 20);
    EXPECT_DOUBLE_EQ(l.fittedPointSize(), tovel::LegiblePoints(l.font(), l.text()));
    EXPECT_GE(l.fittedPointSize(), tovel::kLegiblePoints);
}

// A floor asked below the legible one is raised to it, by every fitted
// control: a text that does not fit there is never drawn smaller.
TEST(FitText, AFloorBelowTheLegibleOneIsRaisedToIt) {
    const QString text(200, QChar(u'ש'));
    QFont f;
    f.setPointSizeF(10);
    struct Case {
        const char* what;
        std::function<double(double floor)> fitted;
    } cases[] = {
        {"the shrinking rule",
         [&](double floor) { return tovel::FitPointSize(f, text, tovel::TextRoom{10}, floor); }},
        {"a label",
         [&](double floor) {
             FitLabel l;
             l.setFont(f);
             l.setText(text);
             l.resize(10, 20);
             l.setFloorPoints(floor);
             return l.fittedPointSize();
         }},
        {"a grid's cells",
         [&](double floor) {
             tovel::FitTextDelegate cells(nullptr, floor);
             return cells.cellFont(f, text, 10).pointSizeF();
         }},
        {"a box",
         [&](double floor) {
             QLineEdit box;
             box.setFont(f);
             box.resize(20, 24);
             box.setText(text);
             tovel::FitLineEdit(&box, floor);
             return box.font().pointSizeF();
         }},
    };
    for (const Case& c : cases)
        for (double floor : {5.0, 6.0, 7.0}) {
            SCOPED_TRACE(std::string(c.what) + " asked for " + std::to_string(floor));
            EXPECT_DOUBLE_EQ(c.fitted(floor), tovel::LegiblePoints(f, text));
        }
}

QFont sized(const QFont& f, double points) {
    QFont out = f;
    out.setPointSizeF(points);
    return out;
}

// A check box's caption at each switch of language: the long one shrinks to
// the room beside the box, the short one takes the design size again, and a
// caption that cannot fit stops at the floor.
TEST(FitCaptions, ShrinkToTheRoomAndGrowBack) {
    QWidget window;
    auto* box = new QCheckBox(&window);
    box->setFont(sized(box->font(), 10));
    box->resize(200, 24);
    QStyleOptionButton opt;
    opt.initFrom(box);
    const int room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box).width();

    box->setText(QString::fromUtf8("הדפס את כל הקבלות שלא הודפסו"));
    tovel::FitCaptions(&window);
    EXPECT_LT(box->font().pointSizeF(), 10.0);
    EXPECT_GE(box->font().pointSizeF(), tovel::kLegiblePoints);
    EXPECT_LE(QFontMetricsF(box->font()).horizontalAdvance(box->text()), room);
    // A quarter point larger would not fit.
    EXPECT_GT(QFontMetricsF(sized(box->font(), box->font().pointSizeF() + 0.25))
                  .horizontalAdvance(box->text()),
              room);

    box->setText(QStringLiteral("Paid"));
    tovel::FitCaptions(&window);
    EXPECT_DOUBLE_EQ(box->font().pointSizeF(), 10.0);

    box->setText(QString(80, QChar(u'ש')));
    tovel::FitCaptions(&window);
    EXPECT_DOUBLE_EQ(box->font().pointSizeF(),
                     tovel::LegiblePoints(sized(box->font(), 10), box->text()));
}

// The ink height of the dark text in a control's picture.
// A grid's: in its cell, inside the grid lines.
int inkHeight(QWidget* w) {
    if (auto* grid = qobject_cast<QTableView*>(w)) {
        const QImage image = grid->viewport()->grab().toImage();
        const QRect cell = grid->visualRect(grid->model()->index(0, 0)).adjusted(1, 1, -2, -2);
        return testsupport::InkIn(image, cell, 160).height();
    }
    const QImage image = w->grab().toImage();
    return testsupport::InkIn(image, image.rect(), 160).height();
}

// A text fitted down to its floor is drawn with its letters at least four
// fifths as tall as the program's own text draws them, in every kind of
// fitted control, measured in its picture: at 7.25 points the hinting draws
// these Hebrew letters two rows lower than at 9, below that share.
TEST(FitText, AtTheFloorTheLettersStandFourFifthsAsTallAsTheProgramsText) {
    const QString word = QStringLiteral("שמש");
    const QString text = QStringList(30, word).join(u' ');
    QLabel own(word);
    own.setFont(QApplication::font());
    own.resize(200, 30);
    const int ownRows = inkHeight(&own);
    ASSERT_GT(ownRows, 4);
    const QFont design = sized(QApplication::font(), 10);

    FitLabel label;
    label.setFont(design);
    label.setText(text);
    label.resize(60, 30);

    QLineEdit box;
    box.setFont(design);
    box.resize(60, 30);
    box.setText(text);
    tovel::FitLineEdit(&box);

    QWidget window;
    auto* check = new QCheckBox(text, &window);
    check->setFont(design);
    check->resize(80, 30);
    tovel::FitCaptions(&window);

    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(text));
    QTableView grid;
    grid.setModel(&model);
    grid.setFont(design);
    grid.horizontalHeader()->hide();
    grid.verticalHeader()->hide();
    grid.setWordWrap(false);
    grid.setItemDelegate(new tovel::FitTextDelegate(&grid));
    grid.resize(90, 40);
    grid.setColumnWidth(0, 80);
    grid.setRowHeight(0, 30);

    struct Case {
        const char* what;
        QWidget* control;
    } cases[] = {
        {"a label", &label}, {"a box", &box}, {"a check box", check}, {"a grid cell", &grid}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int rows = inkHeight(c.control);
        EXPECT_GE(rows, 0.8 * ownRows) << "own text " << ownRows << " rows";
        // Never taller than at the size it shrank from.
        EXPECT_LT(rows, ownRows * 1.5);
    }
}

// A box that keeps its text whole follows every change of its text.
TEST(KeepTextFitting, FollowsTheText) {
    QLineEdit box;
    box.setFont(sized(box.font(), 10));
    box.resize(90, 24);
    tovel::KeepTextFitting(&box);
    box.setText(QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(box.font().pointSizeF(), 10.0);
    box.setText(QStringLiteral("02-6543210 050-2000000"));
    const double shrunk = box.font().pointSizeF();
    EXPECT_LT(shrunk, 10.0);
    EXPECT_GE(shrunk, tovel::kLegiblePoints);
    box.setText(QStringLiteral("15/03/2024"));
    EXPECT_GT(box.font().pointSizeF(), shrunk);
    box.setText(QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(box.font().pointSizeF(), 10.0);
}

} // namespace

// A text that fits is drawn exactly as a plain label draws it: ordered by its
// own direction (a Hebrew caption's colon on its left, a Hebrew date's parts
// from the right) and placed by the alignment.
TEST(FitLabel, TextThatFitsLooksLikeAPlainLabel) {
    struct Case {
        const char* text;
        Qt::LayoutDirection direction;
        Qt::Alignment alignment;
    } cases[] = {
        {"משפחה:", Qt::RightToLeft, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter},
        {"א - תשרי", Qt::RightToLeft, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter},
        {"שם  פרטי ראשון של אב:", Qt::RightToLeft, Qt::AlignRight | Qt::AlignVCenter},
        {"Last name", Qt::LeftToRight, Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter},
        {"תאריך לידה:", Qt::LeftToRight, Qt::AlignLeft | Qt::AlignVCenter},
    };
    for (const Case& c : cases) {
        QLabel plain(QString::fromUtf8(c.text));
        FitLabel fit;
        fit.setText(QString::fromUtf8(c.text));
        for (QLabel* l : {&plain, static_cast<QLabel*>(&fit)}) {
            l->setLayoutDirection(c.direction);
            l->setAlignment(c.alignment);
            l->resize(300, 30);
        }
        EXPECT_TRUE(fit.grab().toImage() == plain.grab().toImage()) << c.text;
    }
}
