// Captions whose first letter is Hebrew read from the right, in an English
// run (the program laid out left to right) as in a Hebrew one: the closing
// mark of "ומשפ'" and the dots of "בנו של....." are drawn at the caption's
// left end, seen in the control's own pixels, while the control, its box and
// where its caption starts stay as they were. English captions keep their
// mark on the right.
#include "platform/captiondirection.h"
#include "platform/picturebutton.h"
#include "platform/wrapbutton.h"
#include "support/captionink.h"
#include "support/programstyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <functional>
#include <gtest/gtest.h>

using testsupport::CaptionInk;
using testsupport::InkIn;

namespace {

// Where each kind of control draws its caption.
QRect captionArea(QWidget* w) {
    if (auto* c = qobject_cast<QCheckBox*>(w)) {
        QStyleOptionButton o;
        o.initFrom(c);
        return c->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, c);
    }
    if (auto* r = qobject_cast<QRadioButton*>(w)) {
        QStyleOptionButton o;
        o.initFrom(r);
        return r->style()->subElementRect(QStyle::SE_RadioButtonContents, &o, r);
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        QStyleOptionGroupBox o;
        o.initFrom(g);
        o.text = g->title();
        o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        o.textAlignment = g->alignment();
        return g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
    }
    if (qobject_cast<QLabel*>(w)) return w->rect();
    return w->rect().adjusted(3, 3, -3, -3); // inside a button's or box's frame
}

struct Kind {
    const char* name;
    std::function<QWidget*(QWidget* parent, const QString& caption)> make;
};

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> k = {
        {"check box", [](QWidget* p, const QString& t) { return new QCheckBox(t, p); }},
        {"option button", [](QWidget* p, const QString& t) { return new QRadioButton(t, p); }},
        {"button", [](QWidget* p, const QString& t) { return new QPushButton(t, p); }},
        {"wrapping button",
         [](QWidget* p, const QString& t) { return new tovel::WrapButton(t, p); }},
        {"picture button",
         [](QWidget* p, const QString& t) { return new tovel::PictureButton(QIcon(), t, p); }},
        {"frame",
         [](QWidget* p, const QString& t) {
             auto* g = new QGroupBox(t, p);
             g->setAlignment(Qt::AlignLeft);
             return g;
         }},
        {"label", [](QWidget* p, const QString& t) { return new QLabel(t, p); }},
        {"box", [](QWidget* p, const QString& t) { return new QLineEdit(t, p); }},
    };
    return k;
}

class CaptionDirection : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::ProgramStyle::Use(); }
    static void TearDownTestSuite() { testsupport::ProgramStyle::Restore(); }
    void TearDown() override { QApplication::setLayoutDirection(Qt::LeftToRight); }

    // A window of one control in the run's direction: left to right in
    // English, right to left in Hebrew (as the Qt texts of each language
    // set it).
    struct OneControlWindow {
        QWidget window;
        QWidget* control = nullptr;
        OneControlWindow(const Kind& k, const QString& caption, bool english) {
            const Qt::LayoutDirection d = english ? Qt::LeftToRight : Qt::RightToLeft;
            QApplication::setLayoutDirection(d);
            window.setLayoutDirection(d);
            window.resize(300, 60);
            control = k.make(&window, caption);
            control->setGeometry(20, 10, 200, 40);
            window.show();
        }
        CaptionInk ink() const { return InkIn(control->grab().toImage(), captionArea(control)); }
    };
};

TEST_F(CaptionDirection, AHebrewCaptionReadsFromTheRightInEitherLanguage) {
    struct Caption {
        const char* text;
        bool hebrew;
    };
    const Caption captions[] = {{"ומשפ'", true}, {"בנו של.....", true}, {"Family'", false}};
    for (const Kind& k : kinds())
        for (const Caption& cap : captions)
            for (bool english : {true, false}) {
                if (!cap.hebrew && !english) continue; // English captions stay as they are
                SCOPED_TRACE(std::string(k.name) + " \"" + cap.text + "\" in " +
                             (english ? "English" : "Hebrew"));
                OneControlWindow w(k, QString::fromUtf8(cap.text), english);
                const CaptionInk ink = w.ink();
                ASSERT_GE(ink.runs.size(), 2) << ink.describe();
                EXPECT_EQ(ink.markAtLeft(), cap.hebrew) << ink.describe();
                EXPECT_EQ(ink.markAtRight(), !cap.hebrew) << ink.describe();
            }
}

// The caption reads from the right, but the control stays laid out left to
// right in English: a check box or option button keeps its box on the left,
// and its caption starts beside it where an English caption starts.
TEST_F(CaptionDirection, TheControlAndItsCaptionsPlaceStay) {
    for (const Kind& k : kinds()) {
        if (std::string(k.name) != "check box" && std::string(k.name) != "option button") continue;
        SCOPED_TRACE(k.name);
        OneControlWindow hebrew(k, QStringLiteral("ומשפ'"), true);
        OneControlWindow english(k, QStringLiteral("Family'"), true);
        EXPECT_EQ(hebrew.control->layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(captionArea(hebrew.control), captionArea(english.control));
        const CaptionInk he = hebrew.ink();
        const CaptionInk en = english.ink();
        ASSERT_FALSE(he.runs.isEmpty());
        ASSERT_FALSE(en.runs.isEmpty());
        EXPECT_LE(std::abs(he.runs.first().left - en.runs.first().left), 2)
            << he.describe() << " / " << en.describe();
    }
}

} // namespace

// A button with a picture and a caption, right to left as in Hebrew: the
// picture stands at the right of its caption, the pair in the button's
// middle, clear of its edges. Measured in the button's pixels: the caption
// is what changes when its colour does, the picture the black square.
TEST_F(CaptionDirection, APictureAndItsCaptionStandTogetherInTheButtonsMiddle) {
    QPixmap square(16, 16);
    square.fill(Qt::black);
    struct Case {
        const char* caption;
        int width;
    } cases[] = {{"חזור", 67}, {"הצג", 57}, {"חזור", 110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " in " + std::to_string(c.width));
        QApplication::setLayoutDirection(Qt::RightToLeft);
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(200, 80);
        auto* b = new QPushButton(QIcon(square), QString::fromUtf8(c.caption), &window);
        b->setGeometry(10, 10, c.width, 58);
        window.show();
        auto columns = [&](QColor colour) {
            QPalette p = b->palette();
            p.setColor(QPalette::ButtonText, colour);
            b->setPalette(p);
            return b->grab().toImage();
        };
        const QImage red = columns(Qt::red), blue = columns(Qt::blue);
        int captionLeft = c.width, captionRight = -1, pictureLeft = c.width, pictureRight = -1;
        for (int x = 0; x < red.width(); ++x)
            for (int y = 0; y < red.height(); ++y) {
                if (red.pixel(x, y) != blue.pixel(x, y)) {
                    captionLeft = std::min(captionLeft, x);
                    captionRight = std::max(captionRight, x);
                }
                if (qGray(red.pixel(x, y)) < 16) {
                    pictureLeft = std::min(pictureLeft, x);
                    pictureRight = std::max(pictureRight, x);
                }
            }
        ASSERT_GE(captionRight, 0);
        ASSERT_GE(pictureRight, 0);
        EXPECT_GT(pictureLeft, captionRight);
        EXPECT_LE(pictureLeft - captionRight, 8);
        EXPECT_GE(captionLeft, 4);
        EXPECT_LE(std::abs((captionLeft + pictureRight) - (c.width - 1)), 4)
            << "ink " << captionLeft << ".." << pictureRight << " in " << c.width;
    }
}
