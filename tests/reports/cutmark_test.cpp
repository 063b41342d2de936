// A name or free text cut to its room keeps the longest start that fits with
// the cut mark after it: the search for it gives what cutting a letter at a
// time from the end gives, for every room from none to more than the whole.
#include "reports/engine/recordingtarget.h"
#include "reports/engine/wholetext.h"

#include <gtest/gtest.h>

using namespace tovel::reports;

namespace {

// The plain rule, a letter at a time from the end, as the reference.
QString CutLetterByLetter(DrawTarget& t, const QString& text, double width) {
    if (width <= 0) return QString();
    if (t.TextWidth(text) <= width) return text;
    QString kept = text;
    while (!kept.isEmpty() && t.TextWidth(kept + kCutMark) > width)
        kept.chop(1);
    while (kept.endsWith(u' '))
        kept.chop(1);
    if (!kept.isEmpty()) return kept + kCutMark;
    return t.TextWidth(kCutMark) <= width ? kCutMark : QString();
}

TEST(CutToWidth, KeepsTheLongestStartThatFitsForEveryRoom) {
    const QString texts[] = {
        QStringLiteral("ישראלי משה אברהם בן יצחק"),
        QStringLiteral("כהן"),
        QStringLiteral("Abramowitz-Cohen Jonathan"),
        QStringLiteral("נדבה לזכר   אבינו ז\"ל"),
        QString(50, QChar(0x05DE)),
        QStringLiteral("אבג 12 דהו"),
    };
    for (const bool fixed : {false, true}) {
        RecordingTarget t;
        if (fixed) t.setFixedMetrics(100, 240);
        t.setFontName(QStringLiteral("David"));
        for (const double size : {10.0, 7.0}) {
            t.setFontSize(size);
            for (const QString& text : texts) {
                const double whole = t.TextWidth(text);
                for (double w = -10; w <= whole + 60; w += 13) {
                    SCOPED_TRACE(QStringLiteral("%1 at %2 pt, room %3%4")
                                     .arg(text)
                                     .arg(size)
                                     .arg(w)
                                     .arg(fixed ? " (fixed)" : "")
                                     .toStdString());
                    const QString cut = CutToWidth(t, text, w);
                    EXPECT_EQ(cut, CutLetterByLetter(t, text, w));
                    if (!cut.isEmpty()) {
                        EXPECT_LE(t.TextWidth(cut), w);
                    }
                    EXPECT_EQ(t.FontSize(), size);
                }
            }
        }
    }
}

// A caption beside its value gives way to a value read whole, and a text
// value gives way after its caption; each cut ends with the mark, and what
// fits prints whole at the size it fits in, never under the floor.
TEST(CaptionAndValue, AFigureStaysWholeAndTheCaptionGivesWayToIt) {
    RecordingTarget t;
    t.setFixedMetrics(100, 240); // 100 twips a letter at 10 pt
    t.setFontName(QStringLiteral("David"));
    const QString caption = QStringLiteral("מספר עמותה: "); // 12 letters
    struct Case {
        QString value;
        double width;
        QString shown;
        double size;
    } cases[] = {
        // Whole at 10 pt, or smaller down to 7 pt.
        {QStringLiteral("58-0123456"), 2200, caption + QStringLiteral("58-0123456"), 10},
        {QStringLiteral("58-0123456"), 1540, caption + QStringLiteral("58-0123456"), 7},
        // Under 7 pt the caption gives way to the number: the number and
        // its blank, 11 letters of 70 twips, leave 3 for the caption's start
        // and the mark.
        {QStringLiteral("58-0123456"), 980,
         QStringLiteral("מס") + kCutMark + QStringLiteral(" 58-0123456"), 7},
        // A text gives way after the caption: 20 letters, 12 of them the
        // caption's.
        {QStringLiteral("עמותת ידידי בית הכנסת"), 1400,
         caption + QStringLiteral("עמותת י") + kCutMark, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 in %2").arg(c.value).arg(c.width).toStdString());
        t.setFontSize(10);
        const QString shown = CaptionAndValue(t, caption, c.value, c.width, 7);
        EXPECT_EQ(shown, c.shown);
        EXPECT_DOUBLE_EQ(t.FontSize(), c.size);
        EXPECT_LE(t.TextWidth(shown), c.width);
    }
}

} // namespace
