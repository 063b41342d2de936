// The layout of both variants: every control inside the window, the boxes
// of one area apart from each other, and the English switch mirroring them.
#include "boxes.h"
#include "common/lang.h"
#include "fixture.h"
#include "helpers.h"
#include "members/frmfather.h"
#include "platform/twips.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace membertest;
using tovel::members::FrmAlfonD;
using tovel::members::FrmDetails;
using tovel::members::MemberWindow;

namespace {

// Screenshots for a person to look at go to TOVEL_SCREENSHOT_DIR when set.
void grabTo(QWidget* w, const QString& name) {
    // With the variable unset or empty the function returns before grabbing, so an ordinary run
    // writes no pictures. The result of save is ignored, so a directory that does not exist fails
    // no test.
    const QString dir = qEnvironmentVariable("TOVEL_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    w->grab().save(QDir(dir).filePath(name));
}

// Visible data controls (not labels, panels or decorations) of the window.
QVector<QWidget*> dataControls(QWidget* w) {
    QVector<QWidget*> out;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        // Names beginning with "qt_" belong to the helper children Qt makes inside its own
        // widgets.
        if (c->objectName().isEmpty() || c->objectName().startsWith("qt_")) continue;
        // isVisibleTo asks whether the control would show once the window does, so it also works
        // on a window that has not been shown, where isVisible is false.
        if (!c->isVisibleTo(w)) continue;
        // The line edit inside an editable combo box is left out: it lies within its own box and
        // would count as an overlap.
        if (qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) ||
            qobject_cast<QAbstractButton*>(c))
            if (!qobject_cast<QLineEdit*>(c) || !qobject_cast<QComboBox*>(c->parentWidget()))
                out.push_back(c);
    }
    return out;
}

// Geometry is relative to the direct parent. Mapping to the window makes controls from different
// panels comparable.
QRect inWindow(QWidget* c, QWidget* w) {
    return QRect(c->mapTo(w, QPoint(0, 0)), c->size());
}

// Starting k at i + 1 compares each pair once: for three controls 0-1, 0-2 and 1-2. Boxes that
// only touch pass, since a box at x 0 with width 10 covers 0 to 9 and its neighbour may start at
// 10.
void expectTidy(MemberWindow* w) {
    const QRect area = w->rect();
    const auto controls = dataControls(w);
    // Guards against a pass on an empty or nearly empty list. ASSERT leaves only this helper; the
    // calling test goes on.
    ASSERT_GT(controls.size(), 30);
    for (int i = 0; i < controls.size(); ++i) {
        const QRect a = inWindow(controls[i], w);
        EXPECT_TRUE(area.contains(a))
            << controls[i]->objectName().toStdString() << " " << a.x() << "," << a.y() << " "
            << a.width() << "x" << a.height() << " in " << area.width() << "x" << area.height();
        for (int k = i + 1; k < controls.size(); ++k)
            EXPECT_FALSE(a.intersects(inWindow(controls[k], w)))
                << controls[i]->objectName().toStdString() << " / "
                << controls[k]->objectName().toStdString();
    }
}

void showAll(MemberWindow* w) {
    // A married man with obligations: every area shows.
    Check(w, "נשוי")->setChecked(true);
    // setChecked does not emit clicked, so the update is called by hand; the next box uses click()
    // and needs no such call.
    w->עדכן_רעיה();
    Check(w, "חיוב_נוסף")->click();
    Check(w, "חזן")->show();
    Check(w, "דבר_תורה")->show();
    Check(w, "קבוע")->show();
}

TEST(MemberLayout, BothVariantsFitAndKeepTheirControlsApart) {
    DataFiles files;
    ASSERT_TRUE(files.ok());
    Boxes boxes;
    QVariantMap man = MarriedMan("2035-06-01");
    man["typ"] = "כהן";
    AddMember(man);
    {
        FrmAlfonD w;
        w.UpDaterecord(1);
        grabTo(&w, "FrmAlfonD-loaded.png");
        // The picture above shows the window as loaded; from here on the added areas take part in
        // the overlap check too.
        showAll(&w);
        expectTidy(&w);
        grabTo(&w, "FrmAlfonD.png");
    }
    {
        FrmDetails w;
        w.UpDaterecord(1);
        showAll(&w);
        expectTidy(&w);
        grabTo(&w, "FrmDetails-he.png");
        // English mirrors every data control inside the window.
        const QRect hebrewId = Edit(&w, "ID")->geometry();
        ASSERT_TRUE(Activate(&w));
        testsupport::Press(Check(&w, "שפה"));
        // -1 is used to read the language, while 1 and 0 further down set it.
        EXPECT_EQ(tovel::GetLang(-1), 1);
        // Only a change of x is asked for, not the exact mirrored place; expectTidy below checks
        // that the new places still fit.
        EXPECT_NE(Edit(&w, "ID")->geometry().x(), hebrewId.x());
        EXPECT_EQ(Label(&w, "תווית_משפחה")->text(), QStringLiteral("Last name"));
        EXPECT_EQ(Label(&w, "תווית_בר_בת")->text(), QStringLiteral("Bar-Mitzvah's Date"));
        expectTidy(&w);
        grabTo(&w, "FrmDetails-en.png");
        // The second press has to restore the whole rectangle, not just x. It also leaves the
        // program in Hebrew for the windows opened below.
        testsupport::Press(Check(&w, "שפה"));
        EXPECT_EQ(tovel::GetLang(-1), 0);
        EXPECT_EQ(Edit(&w, "ID")->geometry(), hebrewId);
    }
    {
        FrmAlfonD w;
        w.UpDaterecord(1);
        tovel::members::Frmfather picker(&w);
        // A twip is 1/1440 inch, so at 96 dots per inch 15 twips make a pixel and the picker would
        // measure 367 by 265.
        EXPECT_EQ(picker.size(), QSize(tovel::twipsToPixels(5505), tovel::twipsToPixels(3975)));
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("אבא"));
        grabTo(&picker, "Frmfather.png");
    }
    {
        // The modal variant is always laid out in Hebrew, also when the
        // program's language is English.
        tovel::GetLang(1);
        FrmAlfonD w;
        w.UpDaterecord(1);
        EXPECT_EQ(Label(&w, "תווית_משפחה")->text(), QStringLiteral("משפחה:"));
        grabTo(&w, "FrmAlfonD-en-setting.png");
        // The detailed variant, in contrast, takes up the English setting as it opens, with its
        // switch already pressed.
        FrmDetails d;
        d.UpDaterecord(1);
        EXPECT_TRUE(Check(&d, "שפה")->isChecked());
        EXPECT_EQ(Label(&d, "תווית_משפחה")->text(), QStringLiteral("Last name"));
        // The language is not tied to a window, so it is set back before the test ends.
        tovel::GetLang(0);
    }
}

} // namespace
namespace {
TEST(MemberLayout, DateBoxesReadLeftToRight) {
    DataFiles files;
    ASSERT_TRUE(files.ok());
    for (bool alfon : {true, false}) {
        // One branch needs the cast because pointers to the two classes have no common type of
        // their own for the conditional operator.
        std::unique_ptr<MemberWindow> w(alfon ? static_cast<MemberWindow*>(new FrmAlfonD)
                                              : new FrmDetails);
        // No member is loaded, so the boxes are empty. displayText keeps the blanks of the input
        // mask, which text() would drop, and the left to right direction keeps the parts of a date
        // in order inside a Hebrew window.
        for (const char* n : {"תאריך_לידה", "תאריך_חיוב_לועזי(2)"}) {
            EXPECT_EQ(Edit(w.get(), n)->layoutDirection(), Qt::LeftToRight) << n;
            EXPECT_EQ(Edit(w.get(), n)->displayText(), QStringLiteral("__/__/____")) << n;
        }
    }
}
} // namespace
