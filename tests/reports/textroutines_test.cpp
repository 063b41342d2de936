#include "reports/engine/recordingtarget.h"
#include "reports/engine/textroutines.h"

#include <gtest/gtest.h>

using namespace tovel::reports;

namespace {

// Every character is 100 twips wide at 10 points.
TEST(WrapLine, BreaksBetweenWordsIntoAtMostFourLines) {
    RecordingTarget t;
    t.setFixedMetrics(100, 200);
    struct Case {
        QString text;
        double width;
        int n;
        QString expected;
    } cases[] = {
        {"any text", 1000, 5, ""},
        {"  fits  ", 800, 1, "fits"}, // the untrimmed text fits: the trimmed text is line 1
        {"  fits  ", 800, 2, ""},
        {"aaa bbb ccc", 700, 1, "aaa bbb"},
        {"aaa bbb ccc", 700, 2, "ccc"},
        {"aaa bbb ccc", 700, 3, ""},
        {"aaaaa bb cc", 500, 2, "bb cc"}, // a last line that fits exactly stays whole
        {"aaaa bbbb", 700, 2, "bbbb"},
        {"abcdefghij", 400, 1, "abcd"}, // one long word is cut inside the word
        {"abcdefghij", 400, 2, "efgh"},
        {"aa bb cc dd ee ff", 200, 4, "dd"}, // more than four lines: the rest is dropped
        {"aa bb cc dd ee ff", 200, 5, ""},
        {"", 500, 1, ""},
        {"aa  bb", 300, 1, "aa "}, // a cut followed by a blank keeps its blanks
        {"aa  bb", 300, 2, "bb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapLine(t, c.text, c.width, c.n), c.expected)
            << c.text.toStdString() << " n=" << c.n;
}

TEST(WrapLine, NullTextIsWrittenBackAsEmpty) {
    RecordingTarget t;
    t.setFixedMetrics(100, 200);
    QVariant v = QVariant::fromValue(nullptr);
    EXPECT_EQ(WrapLine(t, v, 500, 1), "");
    EXPECT_FALSE(v.isValid());
    QVariant s = QString("  keep  ");
    EXPECT_EQ(WrapLine(t, s, 5000, 1), "keep");
    EXPECT_EQ(s.toString(), "  keep  "); // an ordinary text is not changed
}

TEST(WrapLine, MeasuresInTheTargetsCurrentFont) {
    RecordingTarget t;
    t.setFixedMetrics(100, 200);
    t.setFontSize(20); // 200 twips a character
    EXPECT_EQ(WrapLine(t, "aaa bbb", 700, 1), "aaa");
}

TEST(ReplaceAll, ReplacesEveryOccurrenceOnce) {
    struct Case {
        QString text, find, repl, expected;
    } cases[] = {
        {"it's Moshe's", "'", "''", "it''s Moshe''s"},
        {"abc", "x", "y", "abc"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"abcabc", "abc", "", ""},
        {"Aa", "a", "b", "Ab"},     // exact case
        {"text", "", "zz", "text"}, // an empty search text changes nothing
    };
    for (const Case& c : cases) {
        QString text = c.text;
        EXPECT_EQ(ReplaceAll(text, c.find, c.repl), c.expected) << c.text.toStdString();
        EXPECT_EQ(text, c.expected);
    }
}

} // namespace
