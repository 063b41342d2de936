// One rule for what a box takes, however it comes in: a key typed, a paste
// (the paste keys, the box's own menu, the middle button's selection), a
// text dropped on it or an input method's text. What the rule refuses is
// not taken, and the box says so in the rule's words, so that nothing typed
// or pasted is changed or dropped unsaid.
//
// The year, date, time and number boxes keep their rules this way; a box
// that holds a limited length says when a text goes past it (SayWhenFull).
#pragma once
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;

namespace tovel {

struct EntryRule {
    // The text the box takes for `inserted` (a typed letter, a pasted or
    // dropped text): the same text, the text a key map makes of it, or
    // nullopt to refuse it. The box's text after the change, should the
    // text go in, is TextAfterInsert(box, what is taken).
    std::function<std::optional<QString>(const QString& inserted)> take;
    // The rule in words, as the box says it when it refuses.
    std::function<QString()> words;
    // Whether the box speaks English now; empty: as the message boxes read
    // (msgBoxesLeftToRight).
    std::function<bool()> english;
};

// Keeps `rule` on `box` from now on (until the box goes).
void KeepEntryRule(QLineEdit* box, EntryRule rule);

// The box's text with `inserted` put in at the caret, over the selected text,
// as typing or a paste puts it (a masked box places it by its mask).
QString TextAfterInsert(const QLineEdit* box, const QString& inserted);

// Says `words` over the box's window, as a refused entry is said.
void SayRefused(QLineEdit* box, const QString& words, bool english);

// A rule for a masked box (a date "99/99/9999", a time "99:99"): each
// character typed, pasted or dropped is a digit or one of the mask's own
// separators; anything else is refused whole, in `words`.
EntryRule MaskRule(const QLineEdit* box, std::function<QString()> words,
                   std::function<bool()> english = {});

// A rule for a box of a whole number: the box holds digits only (and a
// leading minus sign where `negative`); anything else is refused in `words`.
EntryRule WholeNumberRule(const QLineEdit* box, std::function<QString()> words,
                          std::function<bool()> english = {}, bool negative = false);

// The words of a whole-number box's refusal.
QString WholeNumberWords(bool english);

} // namespace tovel
