// What was typed into a window: the text, choice and tick of each of its
// input controls, so that a window can tell, when it closes, whether the
// user typed anything since it showed its record; and the question it then
// asks, the same in every window that keeps records.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tovel {

// Each input control of `window` (text boxes that take typing, lists, ticks
// and options) by name with what it shows now. `ignore`: controls that type
// nothing into the record (a language switch).
QStringList TypedState(const QWidget* window, const QStringList& ignore = {});

// The question before a window with unsaved typing closes: Yes saves, No
// drops the typing, Cancel goes back to it.
QString KeepTypingQuestion(bool english);

// The leave check of a window that stores what is typed into it: at the
// window's close box, and at Escape where Escape closes the window, typing
// not yet saved (its controls differ from what the window showed last,
// MarkShown) is asked about with KeepTypingQuestion. Cancel keeps the
// window and the typing; No closes it; Yes saves and closes once the save
// stored what is shown (the window marks it shown again), else the window
// stays. A close from the window's own code (its close button) is not asked.
struct LeaveCheck {
    // Controls that type nothing into the record (TypedState's `ignore`; a
    // box that chooses the record shown).
    QStringList ignore;
    // The window's save, as its save button runs it.
    std::function<void()> save;
    // The question's language; empty: Hebrew.
    std::function<bool()> english;
    // Whether Escape closes the window (a dialog's Escape).
    bool escapeCloses = true;
    // What the window's record shows, where not every input control types
    // into it (some store themselves as typed); empty: TypedState.
    std::function<QStringList()> state;
};

// Keeps `check` on `window` from now on; what it shows now counts as shown.
void KeepLeaveCheck(QWidget* window, LeaveCheck check);
// What `window` shows now is the record as stored (after a load, a new
// record or a save). Nothing for a window without a leave check.
void MarkShown(QWidget* window);
// Whether `window` keeps a leave check.
bool KeepsLeaveCheck(const QWidget* window);
// Whether the window's controls differ from what it last showed as stored.
bool HasUnsavedTyping(const QWidget* window);
// Asks about unsaved typing as the close box does, for a close of the
// window's own that asks; true when the window may close (at once without
// typing, or without a leave check).
bool TypingLeft(QWidget* window);
// Whether what is typed into `control` (a box, or a list's box) is typing
// into the record of `window`'s leave check: not a control it ignores.
bool TypesIntoRecord(const QWidget* window, const QWidget* control);

} // namespace tovel
