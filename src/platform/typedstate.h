// What was typed into a window: the text, choice and tick of each of its
// input controls, so that a window can tell, when it closes, whether the
// user typed anything since it showed its record; and the question it then
// asks, the same in every window that keeps records.
#pragma once
#include <QString>
#include <QStringList>

class QWidget;

namespace tovel {

// Each input control of `window` (text boxes that take typing, lists, ticks
// and options) by name with what it shows now. `ignore`: controls that type
// nothing into the record (a language switch).
QStringList TypedState(const QWidget* window, const QStringList& ignore = {});

// The question before a window with unsaved typing closes: Yes saves, No
// drops the typing, Cancel goes back to it.
QString KeepTypingQuestion(bool english);

} // namespace tovel
