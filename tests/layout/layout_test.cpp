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
#include "print/frmtyptags.h"
#include "print/print.h"
#include "support/captionink.h"
#include "support/layoutcheck.h"
#include "support/press.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QStyleOption>
#include <QTest>
#include <QTextStream>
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
    QStringList listed = knownFaults(row.file, lang);
    QStringList unlisted;
    for (const QString& fault : found) {
        const QString key = testsupport::LayoutFaultKey(fault);
        auto it = std::find_if(listed.begin(), listed.end(), [&](const QString& l) {
            return testsupport::LayoutFaultKey(l) == key;
        });
        if (it == listed.end())
            unlisted << fault;
        else
            listed.erase(it);
    }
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
