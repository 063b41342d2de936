#include "reports/engine/reportregistry.h"

#include <gtest/gtest.h>

using namespace tovel::reports;

namespace {

int Blank(report&, DrawTarget&, int) {
    return 0;
}

} // namespace

// A registration function's reports go with the scope; a report that was
// there before, even when the function registers its key again, stays.
TEST(ReportRegistry, ScopedRegistrationsRemoveOnlyWhatTheyAdded) {
    ScopedReport before({"Re_before", 1, {}, &Blank});
    ASSERT_TRUE(before.registered());
    {
        ScopedRegistrations scope([] {
            RegisterReport({"Re_before", 1, {}, &Blank});
            RegisterReport({"Re_one", 1, {}, &Blank});
            RegisterReport({"Re_two", 2, {}, &Blank});
        });
        EXPECT_EQ(scope.added(), (QStringList{"Re_one", "Re_two"}));
        EXPECT_NE(FindReport("Re_one"), nullptr);
        EXPECT_NE(FindReport("Re_two"), nullptr);
    }
    EXPECT_EQ(FindReport("Re_one"), nullptr);
    EXPECT_EQ(FindReport("Re_two"), nullptr);
    EXPECT_NE(FindReport("Re_before"), nullptr);
}
