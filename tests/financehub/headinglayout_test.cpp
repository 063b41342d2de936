// The hub's headings with their sort mark in the layout check: on each page
// with a grid, every heading pressed in turn holds the mark, and neither the
// mark nor a neighbour's frame lies over a heading's caption, in Hebrew and
// in English, with the grids full of the longest values.
#include "hub.h"
#include "members/listkit.h"
#include "support/layoutcheck.h"
#include "support/longvalues.h"
#include "support/press.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTabBar>

using namespace hubtest;

namespace {

class HubHeadingsLayoutCheck : public Hub, public ::testing::WithParamInterface<bool> {};

TEST_P(HubHeadingsLayoutCheck, EveryHeadingWithItsSortMarkShowsWhole) {
    const bool english = GetParam();
    AddMember(1, testsupport::kLongestFamily, testsupport::kLongestPrivt);
    Line(1, 1, 9876543.21, false, "2024-01-16",
         {{"סיבה", testsupport::kLongestReason}, {"אסמכתא", testsupport::kLongestReference}});
    Line(2, 1, 9876543.21, true, "2024-01-17", {{"מספר_קבלה", 123456}, {"הופק", true}});
    Receipt(123456, {{"סכום", 9876543.21}});
    open();
    if (english) testsupport::Press(Find<QCheckBox>(hub_.get(), "שפה"));
    auto* tabs = Find<QTabBar>(hub_.get(), "Tab1");
    for (int tab : {0, 1, 2}) {
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        const auto rows = hub_->findChildren<tovel::members::SortHeaderRow*>();
        int checked = 0;
        for (tovel::members::SortHeaderRow* head : rows) {
            if (!head->label(0)->isVisible()) continue;
            for (int i = 0; i < head->count(); ++i) {
                QLabel* heading = head->label(i);
                if (!heading->isVisible()) continue;
                SCOPED_TRACE(heading->objectName().toStdString() + " " +
                             heading->text().toStdString());
                testsupport::Press(heading);
                QApplication::processEvents();
                // The mark stands in the heading pressed.
                EXPECT_EQ(head->mark()->parentWidget(), heading);
                EXPECT_TRUE(head->mark()->isVisible());
                QStringList faults;
                for (const QString& f : testsupport::LayoutFaults(hub_.get(), "FrmMany")) {
                    const QString control = f.section(QStringLiteral(" | "), 1, 1);
                    if (control == heading->objectName() || control == head->mark()->objectName())
                        faults << f;
                }
                EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
                ++checked;
            }
        }
        EXPECT_GT(checked, 0) << "no heading on page " << tab;
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, HubHeadingsLayoutCheck, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? std::string("English") : std::string("Hebrew");
                         });

} // namespace
