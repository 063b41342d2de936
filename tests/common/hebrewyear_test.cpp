// The one reader of Hebrew years, against every year from 5600 to 6200 as
// hebcal writes it (tests/data/hebcal_years.txt, made with hebcal: the
// gershayim before the last letter, a single letter with its geresh), each
// also with the thousands letter and its geresh before it, in the marks of
// every keyboard; and the year box, which takes each pasted year of this
// thousand as that year.
#include "common/hebdate.h"
#include "common/yearbox.h"
#include "support/boxes.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace tovel;

namespace {

struct Written {
    int year;     // the full year
    QString text; // as hebcal writes it, without the thousands
};

std::vector<Written> HebcalYears() {
    QFile f(QStringLiteral(TOVEL_TEST_DATA "/hebcal_years.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<Written> out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList parts = line.split(u'\t');
        EXPECT_EQ(parts.size(), 2) << line.toStdString();
        out.push_back({parts.value(0).toInt(), parts.value(1)});
    }
    return out;
}

// The same text in the marks of another keyboard: ASCII, or none at all.
QString Ascii(QString s) {
    return s.replace(QChar(0x05F3), u'\'').replace(QChar(0x05F4), u'"');
}
QString Typographic(QString s) {
    return s.replace(QChar(0x05F3), QChar(0x2019)).replace(QChar(0x05F4), QChar(0x201D));
}
QString Unmarked(QString s) {
    return s.remove(QChar(0x05F3)).remove(QChar(0x05F4));
}
// The thousands letter of a full year of the table (5 or 6 thousands).
QString ThousandsOf(int year) {
    return year / 1000 == 5 ? QStringLiteral("ה") : QStringLiteral("ו");
}

TEST(HebrewYears, EveryYearAsHebcalWritesItWithOrWithoutItsThousandsAndMarks) {
    const std::vector<Written> years = HebcalYears();
    ASSERT_EQ(years.size(), 601u);
    for (const Written& w : years) {
        if (w.text.isEmpty()) continue; // 6000: hebcal writes no letters
        const long long value = w.year % 1000;
        // A single letter ("א׳") reads as that letter; without its geresh too.
        QStringList bare = {w.text, Ascii(w.text), Typographic(w.text)};
        if (!w.text.contains(QChar(0x05F3))) bare << Unmarked(w.text);
        for (const QString& text : bare) {
            SCOPED_TRACE(w.year);
            SCOPED_TRACE(text.toStdString());
            const std::optional<HebrewYear> read = ReadHebrewYear(text);
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(read->value, value);
            EXPECT_EQ(read->thousands, 0);
            EXPECT_EQ(FullShna(text), 5000 + value);
        }
        const QString t = ThousandsOf(w.year);
        for (const QString& text :
             {t + QChar(0x05F3) + w.text, Ascii(t + QChar(0x05F3) + w.text),
              t + QChar(0x05F3) + u' ' + w.text, Typographic(t + QChar(0x05F3) + w.text),
              t + u'\'' + Unmarked(w.text)}) {
            SCOPED_TRACE(w.year);
            SCOPED_TRACE(text.toStdString());
            const std::optional<HebrewYear> read = ReadHebrewYear(text);
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(read->value, value);
            EXPECT_EQ(read->thousands, w.year / 1000);
        }
    }
}

// The forms a user types, and what is no year.
TEST(HebrewYears, TheFormsAUserTypesAndWhatIsNoYear) {
    const struct {
        const char* text;
        int thousands;
        long long value;
    } years[] = {
        {"תשפז", 0, 787},     {"תשפ\"ז", 0, 787},  {"  תשפ״ז ", 0, 787}, {"ה'תשפז", 5, 787},
        {"ה׳ תשפ״ז", 5, 787}, {"ה’תשפ”ז", 5, 787}, {"תשף", 0, 780},      {"תש\"ף", 0, 780},
        {"תשפ", 0, 780},      {"טו", 0, 15},       {"ק'", 0, 100},       {"ת\"ת", 0, 800},
        {"תתקצט", 0, 999},    {"ו'תשפה", 6, 785},
    };
    for (const auto& y : years) {
        SCOPED_TRACE(y.text);
        const std::optional<HebrewYear> read = ReadHebrewYear(QString::fromUtf8(y.text));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->thousands, y.thousands);
        EXPECT_EQ(read->value, y.value);
    }
    // Letters out of order would add up to a year nobody wrote; a mark
    // inside the letters, digits, a second thousands and more than 999 are
    // no year either.
    for (const char* text : {"", " ", "'", "אבגד", "התשפ", "תשפ'ז", "תש\"פז", "\"תשפז", "5787",
                             "תשפז1", "תש פז", "תתתת", "י'תשפז", "ה'ה'תשפז", "ה'", "abc"}) {
        SCOPED_TRACE(text);
        if (std::string(text) == "ה'") {
            // A letter and its geresh is that letter's number.
            EXPECT_EQ(ReadHebrewYear(QString::fromUtf8(text))->value, 5);
            continue;
        }
        EXPECT_FALSE(ReadHebrewYear(QString::fromUtf8(text)).has_value());
    }
}

// Each year of this thousand hebcal writes, pasted into a year box in the
// forms above, is the year the box holds; the box says nothing.
TEST(HebrewYears, AYearBoxTakesEveryPastedYearOfThisThousandAsThatYear) {
    auto window = std::make_unique<QWidget>();
    auto* box = new YearBox(window.get());
    box->setGeometry(10, 10, 200, 30);
    window->show();
    QApplication::setActiveWindow(window.get());
    box->setFocus();
    testsupport::Boxes boxes(vb::vbOK);
    for (const Written& w : HebcalYears()) {
        if (w.year >= 6000) continue;
        for (const QString& text : {w.text, QStringLiteral("ה׳") + w.text,
                                    Ascii(QStringLiteral("ה׳") + w.text), Unmarked(w.text)}) {
            SCOPED_TRACE(text.toStdString());
            box->selectAll();
            QApplication::clipboard()->setText(text);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(box->fullYear(), w.year);
        }
    }
    EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(u'|').toStdString();
    // A year of another thousand is not this one: refused, and said.
    box->setText(QStringLiteral("תשפד"));
    box->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("ו׳א׳"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("תשפד"));
    EXPECT_EQ(boxes.prompts(), QStringList{YearBox::refusedYearText(false)});
}

} // namespace
