// A question or message raised as a field loses the focus, without losing the
// press that took the focus away.
//
// When a mouse press on a button takes the focus from a field, the field's
// focus-out handling runs inside that press, before the button sees it. A
// box shown there takes the pointer's release for itself, so the button is
// left pressed down without a click: the press is lost, and the next click
// only finishes it. AskOnLeave wraps such a question: when the box lets the
// field go, the pressed button is clicked once the box is answered; when it
// keeps the field, the press is dropped and the focus goes back to the field,
// so the next press on the button acts as any other.
#pragma once
#include <Qt>
#include <functional>

class QWidget;

namespace tovel {

// Runs `ask` for `field`, which is losing the focus for `reason`; `ask`
// returns true when the field may be left and false when the focus belongs
// back in the field. Call it from the field's focus-out handling (the widget
// taking the focus is then the application's focus widget). Returns what
// `ask` returned.
bool AskOnLeave(QWidget* field, Qt::FocusReason reason, const std::function<bool()>& ask);

} // namespace tovel
