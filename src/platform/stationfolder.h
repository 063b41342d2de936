// The station's own temporary folder. Work files that only this run needs,
// and that another station on the same data folder must never see or
// overwrite (the pages of an export on their way into a mail), go here,
// never into the shared program folder.
#pragma once
#include <QString>

namespace tovel {

// The folder: made at its first use in the system's temporary folder, with
// a name of its own and open to this user alone, and removed with all it
// holds when the program ends. "" when it cannot be made (tried again at the
// next call).
QString StationTempFolder();

// A new, empty folder inside it for one piece of work, named `prefix` and a
// number. "" when it cannot be made.
QString NewStationWorkFolder(const QString& prefix);

} // namespace tovel
