// Captions that stay Hebrew in a window switched to English read from the
// right: the closing mark of "ומשפ'" and the dots of "בנו של....." are drawn
// at the caption's left end, seen in the control's own pixels, while the
// control, its box and where its caption starts stay as they were.
#include "common/lang.h"
#include "platform/picturebutton.h"
#include "platform/twips.h"
#include "platform/wrapbutton.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <functional>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

// The columns of a caption's ink, grouped into the glyph runs a blank
// column separates.
struct Ink {
    struct Run {
        int left = 0, right = 0, top = 0, bottom = 0;
    };
    QVector<Run> runs;
    int top = 0, bottom = -1;
    int height() const { return bottom - top + 1; }
    // A run no taller than a third of the caption's ink: a mark or dots.
    bool isMark(const Run& r) const { return (r.bottom - r.top + 1) * 3 <= height(); }
    // The runs as "left-right:top-bottom", for a failure's message.
    std::string describe() const {
        QStringList out;
        for (const Run& r : runs)
            out << QStringLiteral("%1-%2:%3-%4").arg(r.left).arg(r.right).arg(r.top).arg(r.bottom);
        return out.join(u' ').toStdString();
    }
};

Ink inkIn(const QImage& image, const QRect& area) {
    Ink ink;
    ink.top = area.bottom() + 1;
    bool inRun = false;
    for (int x = area.left(); x <= area.right(); ++x) {
        int top = -1, bottom = -1;
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 110) {
                if (top < 0) top = y;
                bottom = y;
            }
        if (top < 0) {
            inRun = false;
            continue;
        }
        if (!inRun) ink.runs.push_back({x, x, top, bottom});
        inRun = true;
        Ink::Run& r = ink.runs.back();
        r.right = x;
        r.top = std::min(r.top, top);
        r.bottom = std::max(r.bottom, bottom);
        ink.top = std::min(ink.top, top);
        ink.bottom = std::max(ink.bottom, bottom);
    }
    return ink;
}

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

struct Case {
    const char* kind;
    std::function<QWidget*(QWidget* parent, const QString& caption)> make;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> c = {
        {"check box", [](QWidget* p, const QString& t) { return new QCheckBox(t, p); }},
        {"option button", [](QWidget* p, const QString& t) { return new QRadioButton(t, p); }},
        {"button", [](QWidget* p, const QString& t) { return new QPushButton(t, p); }},
        {"wrapping button", [](QWidget* p, const QString& t) { return new WrapButton(t, p); }},
        {"picture button",
         [](QWidget* p, const QString& t) { return new PictureButton(QIcon(), t, p); }},
        {"frame",
         [](QWidget* p, const QString& t) {
             auto* g = new QGroupBox(t, p);
             return g;
         }},
        {"label", [](QWidget* p, const QString& t) { return new QLabel(t, p); }},
        {"box", [](QWidget* p, const QString& t) { return new QLineEdit(t, p); }},
    };
    return c;
}

// A Hebrew window of one control whose caption the language table leaves
// as it is (it only moves and turns), switched to `language`.
struct OneControlWindow {
    QWidget window;
    QWidget* control = nullptr;
    OneControlWindow(const Case& c, const QString& caption, int language) {
        window.setObjectName(QStringLiteral("FrmCaptionTest"));
        window.setLayoutDirection(Qt::RightToLeft);
        setTag(&window, QStringLiteral("-*0*0*1"));
        placeTwips(&window, 0, 0, 6000, 1500);
        control = c.make(&window, caption);
        control->setObjectName(QStringLiteral("c"));
        setTag(control, QStringLiteral("-*0*1*1*1"));
        placeTwips(control, 600, 300, 3000, 600);
        if (auto* g = qobject_cast<QGroupBox*>(control)) g->setAlignment(Qt::AlignLeft);
        MakeLangTbl(&window);
        EXPECT_TRUE(ApplyLang(&window, nullptr, language));
        window.show();
    }
    ~OneControlWindow() { ClearLangTables(); }
};

struct Caption {
    const char* text;
    bool hebrew;
};

TEST(CaptionDirection, AHebrewCaptionReadsFromTheRightInEitherLanguage) {
    const Caption captions[] = {{"ומשפ'", true}, {"בנו של.....", true}, {"Family'", false}};
    for (const Case& c : cases())
        for (const Caption& cap : captions)
            for (int language : {1, 0}) {
                if (!cap.hebrew && language == 0) continue; // English captions stay as they are
                SCOPED_TRACE(std::string(c.kind) + " \"" + cap.text + "\" in " +
                             (language ? "English" : "Hebrew"));
                OneControlWindow w(c, QString::fromUtf8(cap.text), language);
                ASSERT_EQ(w.window.layoutDirection(), language ? Qt::LeftToRight : Qt::RightToLeft);
                const QImage image = w.control->grab().toImage();
                const Ink ink = inkIn(image, captionArea(w.control));
                ASSERT_GE(ink.runs.size(), 2);
                EXPECT_EQ(ink.isMark(ink.runs.first()), cap.hebrew)
                    << "mark at the left end; " << ink.describe();
                EXPECT_EQ(ink.isMark(ink.runs.last()), !cap.hebrew)
                    << "mark at the right end; " << ink.describe();
            }
}

// The caption reads from the right, but the control stays laid out left to
// right in English: a check box keeps its box on the left, and its caption
// starts beside it where an English caption starts.
TEST(CaptionDirection, TheControlAndItsCaptionsPlaceStay) {
    for (const Case& c : cases()) {
        if (std::string(c.kind) != "check box" && std::string(c.kind) != "option button") continue;
        SCOPED_TRACE(c.kind);
        OneControlWindow hebrew(c, QStringLiteral("ומשפ'"), 1);
        OneControlWindow english(c, QStringLiteral("Family'"), 1);
        EXPECT_EQ(hebrew.control->layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(hebrew.control->geometry(), english.control->geometry());
        const QRect area = captionArea(hebrew.control);
        EXPECT_EQ(area, captionArea(english.control));
        const Ink he = inkIn(hebrew.control->grab().toImage(), area);
        const Ink en = inkIn(english.control->grab().toImage(), area);
        ASSERT_FALSE(he.runs.isEmpty());
        ASSERT_FALSE(en.runs.isEmpty());
        EXPECT_LE(std::abs(he.runs.first().left - en.runs.first().left), 2);
    }
}

} // namespace
