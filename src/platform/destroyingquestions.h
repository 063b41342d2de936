// The questions whose Yes deletes, clears, replaces or overwrites stored data
// or a file: one list for the whole program. A question is known by its text
// (in each language it is asked in), "%1" and the like standing for what the
// asking window puts there (a name, a number, a path).
//
// MsgBox gives every box whose text holds a listed question No as its default
// and lets only its buttons answer it, whatever style its caller passed, so
// that a reflex Enter (or a letter typed as the box comes up) never destroys.
// A new question of that kind is added here; the tests answer each one with
// Enter on the real box, in the windows that ask it.
#pragma once
#include <QString>
#include <vector>

namespace tovel {

struct DestroyingQuestion {
    const char* area; // the part of the program that asks it: "members", "seating", ...
    const char* text;
};

const std::vector<DestroyingQuestion>& DestroyingQuestions();

// The listed question that `prompt` asks; nullptr when it asks none of them.
const DestroyingQuestion* DestroyingQuestionIn(const QString& prompt);

// The style a box is shown with: a Yes/No question of the list gets No as
// its default and is answered only by its buttons (kMsgButtonsOnly).
int MsgBoxStyle(const QString& prompt, int style);

// The question's text with its blanks ("%1") filled by `fill`.
QString DestroyingQuestionText(const DestroyingQuestion& q, const QString& fill);

} // namespace tovel
