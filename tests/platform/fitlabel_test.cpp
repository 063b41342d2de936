// A derived text in a narrow label shrinks until it fits, never below the floor.
#include "platform/fitlabel.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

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
    EXPECT_LE(widthAt(l, fitted), l.contentsRect().width());
}

TEST(FitLabel, NeverBelowTheFloor) {
    FitLabel l;
    l.setText(QString(200, QChar(u'ש')));
    l.resize(10, 20);
    EXPECT_DOUBLE_EQ(l.fittedPointSize(), 6.0);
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
