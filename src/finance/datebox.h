// The masked date box of the entry windows: "dd/mm/yyyy" with "_" in every
// empty place, where "__/__/____" is the empty date (no date).
//
// Getting the focus selects the whole text. A box that is left holding
// neither a valid date nor the empty date shows the date message, is set back
// to the empty date and takes the focus again; 31/02/2024 is no date. Dates
// read left to right in both languages. Values go to the data file as ISO
// "yyyy-mm-dd" (or Null for the empty date), which is how stored dates
// compare.
//
// The expense window and the money line window share it.
#pragma once
#include <QDate>
#include <QLineEdit>
#include <QVariant>

namespace tovel::finance {

// The message of a box left with a text that is no date.
inline const QString kDateMessage = QStringLiteral("התאריך חייב להיות במבנה לדוגמא 04/09/1954 !!!");
// The message of a save that finds a refused date box still empty, in
// Hebrew or English.
QString RefusedDateText(bool english);
// The text of the empty date.
inline const QString kNoDate = QStringLiteral("__/__/____");

// Today as the date boxes write it ("dd/mm/yyyy" of the program's today).
QString TodayText();

class DateBox : public QLineEdit {
public:
    explicit DateBox(QWidget* parent = nullptr);

    // What the box shows ("__/__/____" for the empty date).
    QString shown() const { return displayText(); }
    bool isEmptyDate() const;
    // True for a complete, real civil date.
    bool isValidDate() const;
    QDate date() const;

    void setEmpty();
    void setDate(const QDate& date);
    void setToday();
    // Shows a stored value (ISO text or a date); anything else shows the
    // empty date.
    void setStored(const QVariant& stored);
    // The value to store: ISO "yyyy-mm-dd", Null for the empty date, or an
    // invalid QVariant when the box holds no valid date.
    QVariant fieldValue() const;

    // Runs the check of a box being left: true when the text is a date or the
    // empty date; otherwise the message, the empty date and the focus back.
    // A button press that took the focus away is dropped with the refusal
    // (AskOnLeave), so the next press on it acts.
    bool checkOnLeave();
    // True while the box stands empty because its text was refused, until a
    // text is typed or set into it: a save must not take such a box for one
    // left empty (and put today into it) without the user knowing.
    bool wasRefused() const { return refused_; }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool checking_ = false;
    bool refused_ = false;
};

} // namespace tovel::finance
