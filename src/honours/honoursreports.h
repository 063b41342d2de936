// The report keys of the honours folder (Torah honours, personal events,
// candidates and the annual events reports). Start-up calls
// RegisterHonoursReports() once; every report of this folder is added to the
// report window's dispatch table there, with its orientation.
#pragma once

namespace tovel::honours {

// Adds the reports of this folder; calling it again does nothing.
void RegisterHonoursReports();

} // namespace tovel::honours
