// The honours windows as a user reads them at the program's fonts: the
// shadowed titles read dark on the window and show whole, the captions and
// the year show whole, clear of the up-down over the year box, in Hebrew and
// in English.
#include "entrydriver.h"
#include "listdriver.h"

#include "common/lang.h"
#include "common/yearbox.h"
#include "honours/frmevents.h"
#include "honours/frmselectofweek.h"
#include "support/textfit.h"

#include <QLabel>
#include <QPalette>

using namespace tovel;
using namespace tovel::honours;
using namespace honourstest;

namespace {

class HonoursFit : public AnsweringFixture {
protected:
    testsupport::ProgramFonts fonts_;
};

// The copy of a shadowed title that lies on top: the later of the two among
// their parent's children.
QLabel* upperCopy(QWidget* w) {
    auto* a = w->findChild<QLabel*>(QStringLiteral("Label1(0)"));
    auto* b = w->findChild<QLabel*>(QStringLiteral("Label1(1)"));
    if (!a || !b) return nullptr;
    const QObjectList& kids = w->children();
    return kids.indexOf(a) > kids.indexOf(b) ? a : b;
}

TEST_F(HonoursFit, TheTitlesReadDarkOnTheWindowAndShowWhole) {
    EntryWindows e(0);
    for (QWidget* w : {static_cast<QWidget*>(e.list.get()), e.w()}) {
        SCOPED_TRACE(w->objectName().toStdString());
        for (const char* name : {"Label1(0)", "Label1(1)"}) {
            auto* copy = w->findChild<QLabel*>(QString::fromLatin1(name));
            ASSERT_NE(copy, nullptr) << name;
            EXPECT_EQ(copy->text(), "עליות לתורה קליטה ועריכה");
            EXPECT_EQ(testsupport::WrappedLabelFault(copy).toStdString(), "") << name;
        }
        QLabel* top = upperCopy(w);
        ASSERT_NE(top, nullptr);
        const QColor ink = top->palette().color(QPalette::WindowText);
        const QColor face = w->palette().color(QPalette::Window);
        EXPECT_GE(testsupport::Contrast(ink, face), 4.5)
            << ink.name().toStdString() << " on " << face.name().toStdString();
    }
}

// The year with the most letters, in each window with a year box, and the
// personal events window's captions, in both languages.
TEST_F(HonoursFit, YearsAndCaptionsShowWholeInBothLanguages) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language ? "English" : "Hebrew");
        ASSERT_EQ(GetLang(language), language);
        FrmEvents events;
        events.show();
        FrmSelectOfWeek candidates;
        candidates.show();
        EntryWindows e(0);
        for (QWidget* w :
             {static_cast<QWidget*>(&events), static_cast<QWidget*>(&candidates), e.w()}) {
            auto* year = w->findChild<YearBox*>(QStringLiteral("שנה"));
            ASSERT_NE(year, nullptr) << w->objectName().toStdString();
            year->setText(QStringLiteral("תתקצט"));
            EXPECT_EQ(year->text(), "תתקצט");
            EXPECT_EQ(
                testsupport::LineEditFault(year, w->findChild<QWidget*>("mp_shna")).toStdString(),
                "")
                << w->objectName().toStdString();
        }
        for (QLabel* l : events.findChildren<QLabel*>()) {
            if (!l->isVisible() || l->text().isEmpty() || l->objectName().startsWith("Label1("))
                continue;
            EXPECT_EQ(
                (l->wordWrap() ? testsupport::WrappedLabelFault(l) : testsupport::LabelFault(l))
                    .toStdString(),
                "");
        }
        for (QLabel* l : candidates.findChildren<QLabel*>()) {
            if (l->isVisible() && l->text() == "שנה עברית:") {
                EXPECT_EQ(testsupport::LabelFault(l).toStdString(), "");
            }
        }
    }
    GetLang(0);
}

} // namespace
