// The launch of a finance report from the finance hub's pages: key and
// title into the report window, page 1 on its preview, the page range 1 to
// the page count, then the modal window (or printing at once).
#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace tovel::finance {

// True when the report key is registered (a launcher for a key that is not
// is disabled).
bool HasReport(const QString& key);

// Runs the report under its key and title; `print` prints every page at
// once instead of showing the window.
// A print returns whether every page went out (false: cancelled or failed,
// as the report window said); a report shown returns true.
bool LaunchReport(const QString& key, const QString& title, QWidget* parent, bool print = false);

// A print run: the report of each part printed at once, all in one print
// job (printed to a file, one file, asked for once). For each part from 0 to
// parts - 1, `prepare` builds the part's data and gives its title, or
// returns false to pass the part over. A progress window with `what` counts
// the parts; when its user stops the run there, `stopped` (its %1 the count
// printed, "312 of 5,008") says what went out. Returns the number of parts
// printed, or -1 when the run was stopped, cancelled or failed (as it was
// said).
int PrintReportRun(const QString& key, int parts,
                   const std::function<bool(int part, QString* title)>& prepare, QWidget* parent,
                   const QString& what, const QString& stopped);

// "אין רשומות!!!" under the product name.
void SayNoRows(QWidget* parent);
// The date message of the hub's date boxes.
void SayBadDate(QWidget* parent);
// A statement the database refused.
void SayError(const QString& error, QWidget* parent);

} // namespace tovel::finance
