// Grids that list rows other stations store: shown again as stored when
// their window is activated.
#pragma once
#include <QSqlDatabase>
#include <functional>

class QWidget;

namespace tovel {

// Once `window` is activated (the user comes back to it from another window
// or program), `refresh` runs when a row of the data file on `db` may have
// changed since it last ran (on any connection: another station's save too).
// It runs after the activation, never while a box or window of the program
// is shown over `window`, and once at a time. The watch lives as long as
// the window.
void ShowStoredRowsOnActivation(QWidget* window, QSqlDatabase db,
                                const std::function<void()>& refresh);

} // namespace tovel
