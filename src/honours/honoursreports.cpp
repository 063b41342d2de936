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
    // The personal events window hands the member and the year ("1:תשפד"),
    // the weekly record the year and the portion ("תשפד:בא"): their print
    // properties take the names of the windows that launch them.
    reports::ReportEntry personal{kPersonalEventsKey, kPortrait, {}, &Re_eroeim_eishi};
    personal.caption = QStringLiteral("ארועים אישיים");
    RegisterReport(personal);
    RegisterReport({kOlimKey, kPortrait, kOlimTitle, &Re_olim});
    RegisterReport({kHonoursReportKey, kPortrait, {}, &דוח_עליות});
    reports::ReportEntry sold{kHonoursSoldKey, kPortrait, {}, &דוח_מכירות};
    sold.caption = QStringLiteral("רשימת מכירות");
    RegisterReport(sold);
}

} // namespace tovel::honours
