// The real input box: its Hebrew prompt of several lines stands at the right
// edge and keeps no carriage return of its own; its buttons, and a real
// question box's, show their words in the middle of the button.
#include "platform/captiondirection.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"
#include "support/captionink.h"

#include <QApplication>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The columns of the label that hold ink, as [first, last].
std::pair<int, int> InkColumns(QLabel* label) {
    const QImage image = label->grab().toImage();
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST(InputBox, AHebrewPromptStandsAtTheRightEdge) {
    const QString prompt = QStringLiteral("אזהרה!!!\r\nמסך זה יופיע פעם אחת בלבד,\r\n"
                                          "ונועד לבצע התאמה בין פינקס הקבלות שבידך ל'פנקס' "
                                          "הפנימי של המחשב.");
    QString shown;
    std::pair<int, int> ink{-1, -1};
    int width = 0;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        answer.stop();
        if (auto* label = box->findChild<QLabel*>()) {
            shown = label->text();
            // Only the short first line is measured: it shows where the lines stand.
            label->setText(QStringLiteral("אזהרה!!!"));
            ink = InkColumns(label);
            width = label->width();
        }
        box->reject();
    });
    answer.start();
    EXPECT_EQ(tovel::InputBox(prompt, QStringLiteral("בחר מספר ראשון להפקת קבלות!!!"), nullptr,
                              QStringLiteral("1")),
              std::nullopt);
    EXPECT_FALSE(shown.contains(u'\r'));
    EXPECT_EQ(shown.count(u'\n'), 2);
    ASSERT_GE(ink.second, 0) << "nothing drawn";
    EXPECT_LT(width - 1 - ink.second, ink.first) << "the first line stands at the left";
}

// The room left of and right of each button's ink (inside its frame), as
// "text left|right", for the buttons of the box open now.
QStringList ButtonMargins(QWidget* box) {
    QStringList out;
    for (QPushButton* b : box->findChildren<QPushButton*>()) {
        const QImage image = b->grab().toImage();
        const QRect inside = b->rect().adjusted(3, 3, -3, -3);
        const testsupport::CaptionInk ink = testsupport::InkIn(image, inside);
        if (ink.runs.isEmpty()) {
            out << b->text() + QStringLiteral(" no ink");
            continue;
        }
        out << QStringLiteral("%1 %2|%3")
                   .arg(b->text())
                   .arg(ink.runs.first().left - inside.left())
                   .arg(inside.right() - ink.runs.last().right);
    }
    return out;
}

// Each button's words stand in its middle: as much room on either side, and
// not against the frame. (The offscreen platform gives dialog buttons no
// pictures at all; on a desktop platform, QT_QPA_PLATFORM=xcb under xvfb-run,
// the style's pictures pushed the words to the left edge.)
void ExpectCentred(const QStringList& margins) {
    ASSERT_FALSE(margins.isEmpty()) << "no buttons seen";
    for (const QString& m : margins) {
        const QStringList sides = m.section(u' ', -1).split(u'|');
        ASSERT_EQ(sides.size(), 2) << m.toStdString();
        const int left = sides[0].toInt(), right = sides[1].toInt();
        EXPECT_GE(std::min(left, right), 4) << m.toStdString();
        EXPECT_LE(std::abs(left - right), 3) << m.toStdString();
    }
}

TEST(InputBox, TheButtonsOfTheRealBoxesShowTheirWordsInTheirMiddle) {
    tovel::UseCaptionDirectionStyle();
    QStringList input, question;
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible()) return;
        look.stop();
        if (auto* d = qobject_cast<QInputDialog*>(box)) {
            input = ButtonMargins(d);
            d->reject();
        } else if (auto* m = qobject_cast<QMessageBox*>(box)) {
            question = ButtonMargins(m);
            m->done(0);
        }
    });
    look.start();
    tovel::InputBox(QStringLiteral("להפעלה ראשונית הקלד את שם בית הכנסת"), QString(), nullptr);
    look.start();
    tovel::MsgBox(QStringLiteral("האם למחוק?"), vb::vbYesNo, QStringLiteral("מחיקה"));
    ExpectCentred(input);
    ExpectCentred(question);
}

} // namespace
