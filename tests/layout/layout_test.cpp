// The layout check of every window of the program, in Hebrew and in English,
// at the program's own fonts: each window is opened as the program opens it,
// on a fresh program folder with a few members, and checked with
// testsupport::LayoutFaults (tests/support/layoutcheck.h): texts that do not
// fit their controls, sibling controls over each other, enabled controls a
// press at their centre does not reach.
//
// KNOWN FAULTS. Each window has a file tests/layout/known_faults/<file>.txt
// listing the faults it still has, one line each, exactly as the check prints
// it:
//   window/lang | control | kind | subject | numbers
// for example
//   Frmalfon/he | רשת | cut | column תאריך לידה | 3 of the cells in sight; ...
// "lang" is "he" or "en". Lines starting with "#" and blank lines are
// skipped. A line is matched by its first four fields; the numbers are
// there for the reader and may differ. The test fails on a fault that is not
// listed and on a listed fault that no longer occurs: when a window is
// mended, delete its lines (never add lines to hide a new fault).
// With TOVEL_LAYOUT_FAULTS_OUT set to a folder, each test also writes the
// faults it found to <folder>/<file>_<lang>.txt; with TOVEL_SCREENSHOT_DIR
// set, a picture of the window checked goes to <folder>/<file>_<lang>.png.
// A window with sort headers is checked again after each header is pressed,
// with the sort mark in that header.
#include "common/lang.h"
#include "layout/windowtable.h"
#include "members/listkit.h"
#include "platform/fonts.h"
#include "print/frmtyptags.h"
#include "print/print.h"
#include "support/captionink.h"
#include "support/englishbuttons.h"
#include "support/layoutcheck.h"
#include "support/press.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QStyleOption>
#include <QTest>
#include <QTextStream>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace tovel;
using namespace layouttest;

namespace {

QString knownFaultsFile(const char* file) {
    return QDir(qEnvironmentVariable("TOVEL_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/layout/known_faults/%1.txt").arg(QString::fromUtf8(file)));
}

// The listed faults of one language.
QStringList knownFaults(const char* file, const QString& lang) {
    QStringList out;
    QFile f(knownFaultsFile(file));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QString window = line.section(QStringLiteral(" | "), 0, 0);
        if (window.endsWith(u'/' + lang)) out << line;
    }
    return out;
}

using Windows = ProgramFixture;

TEST_P(Windows, HaveOnlyTheirKnownLayoutFaults) {
    const WindowRow& row = WindowRows()[GetParam().row];
    const QString lang = LangName(GetParam());
    const QString label = QString::fromUtf8(row.name) + u'/' + lang;

    QStringList found;
    const bool opened = openAndCheck(row, [&](QWidget* w) {
        found = testsupport::LayoutFaults(w, label);
        // Each sort header pressed in turn: the sort mark moves into it, and
        // the window keeps its layout in every sort.
        for (members::SortHeaderRow* head : w->findChildren<members::SortHeaderRow*>())
            for (int i = 0; i < head->count(); ++i) {
                if (!head->label(i)->isVisible()) continue;
                testsupport::Press(head->label(i));
                QApplication::processEvents();
                for (const QString& f : testsupport::LayoutFaults(w, label))
                    if (!found.contains(f)) found << f;
            }
        if (const QString shots = qEnvironmentVariable("TOVEL_SCREENSHOT_DIR"); !shots.isEmpty())
            w->grab().save(
                QDir(shots).filePath(QString::fromUtf8(row.file) + u'_' + lang + ".png"));
    });
    ASSERT_TRUE(opened) << row.name << " did not open; messages: "
                        << messages.join(QStringLiteral(" / ")).toStdString();

    if (const QString out = qEnvironmentVariable("TOVEL_LAYOUT_FAULTS_OUT"); !out.isEmpty()) {
        QFile f(QDir(out).filePath(QString::fromUtf8(row.file) + u'_' + lang + ".txt"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Text))
            f.write((found.join(u'\n') + (found.isEmpty() ? "" : "\n")).toUtf8());
    }

    // Compared by key, as multisets: each found fault takes one listed line.
    const auto [unlisted, listed] =
        testsupport::MatchKnownFaults(found, knownFaults(row.file, lang));
    EXPECT_TRUE(unlisted.isEmpty())
        << "layout faults not in " << knownFaultsFile(row.file).toStdString() << ":\n"
        << unlisted.join(u'\n').toStdString();
    EXPECT_TRUE(listed.isEmpty()) << "listed in " << knownFaultsFile(row.file).toStdString()
                                  << " but no longer found (delete these lines):\n"
                                  << listed.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, Windows, ::testing::ValuesIn(AllCases()), CaseName);

// The label layout window stays in Hebrew in both languages. In English,
// where the program is laid out left to right, its line switches "ומשפ'" and
// "בנו של....." still read from the right: the mark and the dots stand at
// the caption's left end, as in Hebrew.
using LabelLayoutWindow = Windows;

TEST_F(LabelLayoutWindow, HebrewLineSwitchesReadFromTheRightInEitherLanguage) {
    for (int lang : {1, 0}) {
        SCOPED_TRACE(lang ? "English" : "Hebrew");
        GetLang(lang);
        ASSERT_EQ(QApplication::layoutDirection(), lang ? Qt::LeftToRight : Qt::RightToLeft);
        print::FrmTypTags& w = print::CurrentFrmTypTags();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        for (QCheckBox* box : {w.ומשפ, w.בניהם}) {
            ASSERT_NE(box, nullptr);
            SCOPED_TRACE(box->text().toStdString());
            QStyleOptionButton o;
            o.initFrom(box);
            const QRect area = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, box);
            const testsupport::CaptionInk ink = testsupport::InkIn(box->grab().toImage(), area);
            ASSERT_GE(ink.runs.size(), 2) << ink.describe();
            EXPECT_TRUE(ink.markAtLeft()) << ink.describe();
            EXPECT_FALSE(ink.markAtRight()) << ink.describe();
        }
        w.close();
        print::UnloadFrmTypTags();
    }
}

} // namespace

namespace {

// ---- Windows as they read in a Hebrew run ----

// WCAG's relative luminance of a colour, and the contrast of two colours.
double Luminance(QColor c) {
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
double Contrast(QColor a, QColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of the area have, leaving out the caption's own
// ink: the background painted there (a flat colour, while the strokes'
// edges blend into many shades of their own).
QColor BackgroundIn(const QImage& image, const QRect& area, QColor ink) {
    QHash<QRgb, int> counts;
    const QRect a = area & image.rect();
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x) {
            const QColor c = QColor::fromRgb(image.pixel(x, y));
            if (std::abs(c.red() - ink.red()) <= 8 && std::abs(c.green() - ink.green()) <= 8 &&
                std::abs(c.blue() - ink.blue()) <= 8)
                continue;
            ++counts[c.rgb() | 0xFF000000u];
        }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}

// True when the label is the lower copy of a shadowed caption: a sibling
// above it shows the same text over it.
bool IsShadowCopy(const QLabel* l) {
    const QWidget* parent = l->parentWidget();
    if (!parent) return false;
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<QLabel*>(l)) + 1; i < siblings.size(); ++i) {
        const auto* other = qobject_cast<const QLabel*>(siblings[i]);
        if (other && other->isVisible() && other->text() == l->text() &&
            other->geometry().intersects(l->geometry()))
            return true;
    }
    return false;
}

// A caption drawn in a colour of its own (not the window's text colour):
// a label's text, a frame's title, a button's or a check box's caption,
// with the box it stands in (window coordinates) and its colour.
struct Caption {
    QWidget* control;
    QString text;
    QRect box;
    QColor ink;
};
QVector<Caption> ColouredCaptions(QWidget* window) {
    QVector<Caption> out;
    auto at = [window](QWidget* w, const QRect& r) {
        return QRect(w->mapTo(window, r.topLeft()), r.size());
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled()) continue;
        w->ensurePolished();
        const QColor standard = QApplication::palette(w).color(w->foregroundRole());
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().trimmed().isEmpty() || l->textFormat() == Qt::RichText ||
                (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())) ||
                IsShadowCopy(l))
                continue;
            const QColor ink = l->palette().color(l->foregroundRole());
            if (ink != standard) out.push_back({l, l->text(), at(l, l->contentsRect()), ink});
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().trimmed().isEmpty()) continue;
            QStyleOptionGroupBox o;
            o.initFrom(g);
            o.text = g->title();
            o.subControls = QStyle::SC_GroupBoxLabel;
            o.textColor =
                QColor(QRgb(g->style()->styleHint(QStyle::SH_GroupBox_TextLabelColor, &o, g)));
            QStyleOptionGroupBox standardOption = o;
            standardOption.palette = QApplication::palette(g);
            const QColor plain = QColor(QRgb(QApplication::style()->styleHint(
                QStyle::SH_GroupBox_TextLabelColor, &standardOption, nullptr)));
            if (o.textColor == plain) continue;
            const QRect r =
                g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
            out.push_back({g, g->title(), at(g, r), o.textColor});
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().trimmed().isEmpty()) continue;
            const QColor ink = b->palette().color(b->foregroundRole());
            if (ink != standard)
                out.push_back({b, b->text(), at(b, b->rect().adjusted(3, 3, -3, -3)), ink});
        }
    }
    return out;
}

// The coloured captions that stand out from the background under them by
// less than 4.5 : 1.
QStringList FaintCaptions(QWidget* window) {
    QStringList out;
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const Caption& c : ColouredCaptions(window)) {
        const QColor ground = BackgroundIn(shot, c.box, c.ink);
        const double ratio = Contrast(c.ink, ground);
        if (ratio < 4.5)
            out << QStringLiteral("%1 \"%2\": %3 on %4 is %5 : 1")
                       .arg(testsupport::WidgetName(c.control), c.text, c.ink.name(), ground.name())
                       .arg(ratio, 0, 'f', 2);
    }
    return out;
}

// The windows opened in Hebrew, each checked as it opens.
class HebrewRun : public Windows {
protected:
    // Opens the row's window as the layout check does and runs `check` on it.
    void inWindow(const WindowRow& row, const std::function<void(QWidget*)>& check) {
        ASSERT_TRUE(openAndCheck(row, check)) << row.name << " did not open";
    }
};

} // namespace

// A caption given a colour of its own reads against what is painted under
// it: at least 4.5 : 1, as for text on a screen.
TEST_P(HebrewRun, ColouredCaptionsStandOutFromTheirBackground) {
    const WindowRow& row = WindowRows()[GetParam().row];
    inWindow(row, [&](QWidget* w) {
        const QStringList faint = FaintCaptions(w);
        EXPECT_TRUE(faint.isEmpty()) << row.name << ":\n" << faint.join(u'\n').toStdString();
    });
}

// In a Hebrew run no button of a window carries Qt's English words.
TEST_P(HebrewRun, ButtonsCarryNoEnglishStandardWords) {
    const WindowRow& row = WindowRows()[GetParam().row];
    inWindow(row, [&](QWidget* w) {
        const QStringList english = testsupport::EnglishStandardButtons(w);
        EXPECT_TRUE(english.isEmpty()) << row.name << ": " << english.join(", ").toStdString();
    });
}

// Every control of a window, the window itself included, draws with one of
// the program's own faces (the face its design names, through its stand-in,
// or the program's window face), never with the desktop's default face,
// whatever other fonts the machine has.
TEST_P(HebrewRun, ControlsDrawWithTheProgramsFacesOnly) {
    const WindowRow& row = WindowRows()[GetParam().row];
    const QStringList faces = programFaces();
    inWindow(row, [&](QWidget* w) {
        QWidget* window = w->window();
        QList<QWidget*> controls = window->findChildren<QWidget*>();
        controls.prepend(window);
        QStringList strays;
        for (const QWidget* c : controls) {
            const QString family = QFontInfo(c->font()).family();
            if (!faces.contains(family))
                strays << testsupport::WidgetName(c) + QStringLiteral(": ") + family;
        }
        EXPECT_TRUE(strays.isEmpty())
            << row.name << " (the program's faces are " << faces.join(", ").toStdString() << "):\n"
            << strays.join(u'\n').toStdString();
    });
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, HebrewRun, ::testing::ValuesIn(HebrewCases()), CaseName);
