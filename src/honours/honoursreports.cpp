#include "honours/honoursreports.h"

#include "honours/annualreports.h"
#include "honours/annualtables.h"
#include "honours/honourslist.h"
#include "honours/olim.h"
#include "honours/personalreport.h"
#include "honours/reolim.h"
#include "reports/engine/reportregistry.h"

namespace tovel::honours {

namespace {
constexpr int kPortrait = 1;
constexpr int kLandscape = 2;
} // namespace

void RegisterHonoursReports() {
    using reports::RegisterReport;
    RegisterReport({kEventsYearKey, kLandscape, {}, &דוח_ארועים_שנתי});
    RegisterReport({kEventsPrshaKey, kPortrait, {}, &דוח_שנתי_לפי_פרשה});
    RegisterReport({kPersonalEventsKey, kPortrait, {}, &Re_eroeim_eishi});
    RegisterReport({kOlimKey, kPortrait, kOlimTitle, &Re_olim});
    RegisterReport({kHonoursReportKey, kPortrait, {}, &דוח_עליות});
    RegisterReport({kHonoursSoldKey, kPortrait, {}, &דוח_מכירות});
}

} // namespace tovel::honours
