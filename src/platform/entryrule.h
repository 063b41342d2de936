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
// Whether `box` keeps a rule (a box of a value: a year, a date, a number).
bool KeepsEntryRule(const QLineEdit* box);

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

// How a number box's number is written: digits, with a minus sign before
// them where the box reads one, and a decimal point where it reads a
// fraction (which the window then rounds).
struct NumberForm {
    bool negative = false;
    bool fraction = false;
};

// A rule for a number box: its text is a number written in `form`, or part
// of one being typed ("-", "12."); anything else (letters, blanks, a second
// point) is refused in the rule's words (NumberWords).
EntryRule NumberRule(const QLineEdit* box, NumberForm form = {},
                     std::function<bool()> english = {});
// Keeps NumberRule on `box` (KeepEntryRule).
void KeepNumberRule(QLineEdit* box, NumberForm form = {}, std::function<bool()> english = {});

// The words of a number box's refusal.
QString NumberWords(NumberForm form, bool english);

} // namespace tovel
