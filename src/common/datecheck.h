// The check of a masked date box's text ("dd/mm/yyyy", "_" in every empty
// place, "__/__/____" for no date), shared by every window with such boxes:
// whether the text is a date, and the message for one that is not. A text of
// the right form whose day the calendar does not have (31/02/1990) is told so,
// not told that its form is wrong.
#pragma once
#include <QString>

class QLineEdit;

namespace tovel {

enum class DateTextCheck {
    Empty,      // "__/__/____" (or nothing): no date
    Valid,      // a real civil date of year 100 or later
    WrongForm,  // not two digits, "/", two digits, "/", four digits
    NoSuchDate, // the right form, but no such day ("31/02/1990", "00/05/2000")
};

DateTextCheck CheckDateText(const QString& shown);

// The form message, "התאריך חייב להיות במבנה לדוגמא 04/09/1954 !!!" (the
// same text in both languages), and the message for a date that does not
// exist, naming it, in Hebrew or English.
QString DateFormMessage();
QString NoSuchDateMessage(const QString& shown, bool english = false);
// The message for a text that failed the check (WrongForm or NoSuchDate).
QString DateCheckMessage(const QString& shown, bool english = false);
// The message for a key, a paste or a drop that is no part of a date (a
// letter), in Hebrew or English.
QString DateDigitsMessage(bool english);
// Keeps a masked date box to digits and its "/" however text comes in
// (KeepEntryRule): what else is typed, pasted or dropped is refused whole
// and said, in the program's language; a mask alone would drop it unsaid,
// or keep the digits of a pasted text and drop the rest.
void KeepDateRule(QLineEdit* box);

} // namespace tovel
