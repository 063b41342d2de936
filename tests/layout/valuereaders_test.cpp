// Every box of every window the program opens reads what is pasted into it
// by the one reader of its kind. Each box one can type into, found by
// walking the window's widgets, is pasted a year as calendars write it, a
// year in ASCII marks, letters, an exponent, a sign, a number with a blank
// and a date the calendar lacks, and must then:
// - a year box (YearBox): hold the year the one reader of Hebrew years
//   (ReadHebrewYear) reads in the text, or refuse it with a word where the
//   reader reads no year of this thousand;
// - a box that refuses letters with a word (a number, date or time box):
//   refuse the exponent and the number with a blank too, as its reader does;
// - any other box: show what was pasted, or refuse it whole with a word;
//   and, left with Tab, never show the letters of another year than the one
//   pasted (a year field reading the letters its own way).
// A box that changes what it was given without a word (its own year
// reading, a validator, a key filter) reads a value its own way. Each page
// of a window's tabs is chosen in turn, so the boxes on every page are
// tried. (An amount box takes any text and reads it when the window stores
// it, by ReadAmount: that reading is tried by the entry boxes' table of the
// storing windows, tests/app/entryboxes_test.cpp.)
#include "common/hebdate.h"
#include "common/yearbox.h"
#include "layout/windowtable.h"
#include "support/press.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace layouttest;
using tovel::YearBox;

namespace {

const QString kLetters = QStringLiteral("אבג");
const QString kExponent = QStringLiteral("1e3");
const QString kBlankInside = QStringLiteral("12 50");
const QStringList kProbes = {QStringLiteral("ה׳תשפ״ז"),
                             QStringLiteral("תשפ\"ה"),
                             kLetters,
                             kExponent,
                             QStringLiteral("-5"),
                             kBlankInside,
                             QStringLiteral("31/02/2024")};

// The name a box goes by: a list's own for its typing box.
QString NameOf(QLineEdit* e) {
    if (auto* c = qobject_cast<QComboBox*>(e->parentWidget()); c && c->lineEdit() == e)
        return c->objectName();
    return e->objectName();
}

class ValueReaders : public ProgramFixture {
protected:
    // What the box did with each probe: the faults found, by the rules above.
    QStringList tryBox(QLineEdit* e) {
        QStringList faults;
        QStringList refused;
        const QString name = NameOf(e);
        for (const QString& probe : kProbes) {
            const QPointer<QLineEdit> box(e);
            const QString before = e->text();
            const qsizetype said = messages.size();
            e->setFocus(Qt::OtherFocusReason);
            e->selectAll();
            QApplication::clipboard()->setText(probe);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
            if (!box) return faults; // the window closed over it
            const bool saidNow = messages.size() > said;
            const bool kept = e->text() == before;
            if (saidNow && kept) refused << probe;
            const QString what = name + QStringLiteral(" pasted \"") + probe +
                                 QStringLiteral("\" shows \"") + e->text() +
                                 (saidNow ? QStringLiteral("\" (said)") : QStringLiteral("\""));
            if (auto* year = qobject_cast<YearBox*>(e)) {
                const std::optional<tovel::HebrewYear> read = tovel::ReadHebrewYear(probe);
                const bool ofThisThousand = read && (read->thousands == 0 || read->thousands == 5);
                if (ofThisThousand && (saidNow || year->fullYear() != 5000 + read->value))
                    faults << what + QStringLiteral(": not the year ") +
                                  QString::number(5000 + read->value);
                if (!ofThisThousand && !(saidNow && kept))
                    faults << what + QStringLiteral(": no year, not refused");
            } else if (!(saidNow && kept) && e->text() != probe) {
                faults << what + QStringLiteral(": changed without a word");
            }
            // Left with Tab, as a user goes on: a box that is no year box and
            // then shows the letters of another year than the one pasted read
            // the year its own way.
            if (const std::optional<tovel::HebrewYear> pastedYear = tovel::ReadHebrewYear(probe);
                pastedYear && !qobject_cast<YearBox*>(e)) {
                if (QWidget* at = QApplication::focusWidget()) QTest::keyClick(at, Qt::Key_Tab);
                if (!box) return faults;
                const QString left = e->text();
                const std::optional<tovel::HebrewYear> shownYear = tovel::ReadHebrewYear(left);
                if (left != probe && left != before && shownYear &&
                    shownYear->value != pastedYear->value)
                    faults << name + QStringLiteral(" pasted \"") + probe +
                                  QStringLiteral("\" and left shows the year \"") + left + u'"';
            }
            if (e->text() != before) e->setText(before);
        }
        // A box that refuses letters reads a number, a date or a time: its
        // reader refuses an exponent and a blank inside a number too.
        if (!qobject_cast<YearBox*>(e) && refused.contains(kLetters))
            for (const QString& probe : {kExponent, kBlankInside})
                if (!refused.contains(probe))
                    faults << name + QStringLiteral(" refuses letters but takes \"") + probe + u'"';
        return faults;
    }
};

TEST_P(ValueReaders, EveryBoxReadsWhatIsPastedByTheOneReaderOfItsKind) {
    const WindowRow& row = WindowRows()[GetParam().row];
    QStringList faults;
    int boxes = 0;
    const bool opened = openAndCheck(row, [&](QWidget* w) {
        QSet<QLineEdit*> tried;
        const auto tryShown = [&] {
            QList<QPointer<QLineEdit>> shown;
            for (QLineEdit* e : w->findChildren<QLineEdit*>())
                if (!tried.contains(e) && e->isVisibleTo(w) && e->isEnabled() && !e->isReadOnly())
                    shown << e;
            for (const QPointer<QLineEdit>& e : shown) {
                if (!e || !e->isVisible()) continue;
                tried.insert(e);
                ++boxes;
                faults << tryBox(e);
            }
        };
        tryShown();
        // Each page of the window's tabs, chosen at its tab, as a user does.
        QList<QPointer<QTabWidget>> tabs;
        for (QTabWidget* t : w->findChildren<QTabWidget*>())
            tabs << t;
        for (const QPointer<QTabWidget>& t : tabs)
            for (int i = 0; t && i < t->count(); ++i) {
                if (!t->isVisible() || !t->isTabEnabled(i)) continue;
                QTabBar* bar = t->tabBar();
                testsupport::Press(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                QApplication::processEvents();
                tryShown();
            }
    });
    ASSERT_TRUE(opened) << row.file;
    EXPECT_TRUE(faults.isEmpty()) << row.file << " (" << boxes << " boxes):\n"
                                  << faults.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, ValueReaders, ::testing::ValuesIn(HebrewCases()), CaseName);

} // namespace
