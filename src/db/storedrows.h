// Grids that list rows other stations store: shown again as stored when
// their window is activated.
#pragma once
#include <QSqlDatabase>
#include <functional>

class QWidget;

namespace tovel {

// What reads a watched window's rows again besides its activation.
enum class AlsoReadAgain {
    Never,
    // After a save of this station's (RowsStoredHere), while the window is
    // shown: a list beside the window that saved shows what it stored.
    AfterSavesHere,
};

// Once `window` is activated (the user comes back to it from another window
// or program), `refresh` runs when a row of the data file on `db` may have
// changed since it last ran (on any connection: another station's save too).
// It runs after the activation, never while a box or window of the program
// is shown over `window`, and once at a time. The watch lives as long as
// the window. With AfterSavesHere it runs so as well once this station told
// of a save (RowsStoredHere) while `window` is shown, active or not; a box
// or modal window shown then puts it off until it has closed.
void ShowStoredRowsOnActivation(QWidget* window, QSqlDatabase db,
                                const std::function<void()>& refresh,
                                AlsoReadAgain also = AlsoReadAgain::Never);

// A window of this station stored or deleted rows: the windows watched with
// AfterSavesHere read theirs again once the event loop is back.
void RowsStoredHere();

} // namespace tovel
