// The real input box: its Hebrew prompt of several lines stands at the right
// edge and keeps no carriage return of its own.
#include "platform/inputbox.h"

#include <QApplication>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QTimer>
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

} // namespace
