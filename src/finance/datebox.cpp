/*
 * A masked line edit that checks its text when the focus leaves it. A text that is no date is
 * reported and cleared, and refused_ then marks the empty box until its text changes or a setter
 * runs. checking_ is set while the message is open, because the message box itself moves the focus
 * and would start the check again.
 */
#include "finance/datebox.h"

#include "calendar/today.h"
#include "common/datecheck.h"
#include "common/lang.h"
#include "members/memberfields.h"
#include "platform/apptitle.h"
#include "platform/leavecheck.h"
#include "platform/msgbox.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace tovel::finance {

QString TodayText() {
    const CivilDate t = Today();
    return QDate(t.year, t.month, t.day).toString(QStringLiteral("dd/MM/yyyy"));
}

DateBox::DateBox(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
    setLayoutDirection(Qt::LeftToRight);
    KeepDateRule(this);
    // Whatever is typed or set afterwards ends a refusal.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!checking_) refused_ = false;
    });
}

bool DateBox::isEmptyDate() const {
    // displayText keeps the mask's blanks; text() would give "//" for an empty box.
    return displayText() == kNoDate;
}

bool DateBox::isValidDate() const {
    return members::IsDateText(displayText());
}

QDate DateBox::date() const {
    if (!isValidDate()) return {};
    return QDate::fromString(displayText(), QStringLiteral("dd/MM/yyyy"));
}

void DateBox::setEmpty() {
    clear();
    // Reset by hand, since clearing a box that is already empty emits no textChanged.
    refused_ = false;
}

void DateBox::setDate(const QDate& date) {
    refused_ = false;
    if (!date.isValid()) {
        clear();
        return;
    }
    setText(date.toString(QStringLiteral("dd/MM/yyyy")));
}

void DateBox::setToday() {
    refused_ = false;
    setText(TodayText());
}

void DateBox::setStored(const QVariant& stored) {
    refused_ = false;
    const QString t = members::DateBoxText(stored);
    if (t == kNoDate)
        clear();
    else
        setText(t);
}

QVariant DateBox::fieldValue() const {
    return members::DateFieldValue(displayText());
}

QString RefusedDateText(bool english) {
    return english ? QStringLiteral("The date typed in this box was refused: type the date "
                                    "before saving !!!")
                   : QStringLiteral("התאריך שהוקלד בתיבה זו נדחה: הקלד את התאריך לפני השמירה !!!");
}

bool DateBox::checkOnLeave() {
    if (isEmptyDate() || isValidDate()) return true;
    // A second call while the message is open fails quietly instead of opening another one.
    if (checking_) return false;
    checking_ = true;
    // A date of the right form that the calendar does not have is told so.
    MsgBox(DateCheckMessage(displayText(), GetLang(-1) == 1), kMsgStyleDefault, applicationTitle(),
           this);
    clear();
    // Set after clear(), so the box is already empty when it is marked, and setFocus brings the
    // user back to it.
    refused_ = true;
    setFocus();
    checking_ = false;
    return false;
}

void DateBox::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Waits for the event loop, because the mouse press that gave the focus would otherwise drop
    // the selection; by then the focus may have moved on.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) selectAll();
    });
}

// Switching to another window or opening a popup menu does not count as leaving, so a half-typed
// date survives it.
void DateBox::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // A box loses the focus to the message box of its own check too.
    if (!checking_ && e->reason() != Qt::ActiveWindowFocusReason &&
        e->reason() != Qt::PopupFocusReason)
        AskOnLeave(this, e->reason(), [this] { return checkOnLeave(); });
}

void DateBox::changeEvent(QEvent* e) {
    // Turning the direction back raises this event once more, and that nested call stops at the
    // direction test.
    QLineEdit::changeEvent(e);
    // The window's language layout may turn the reading order; a date keeps
    // reading left to right.
    if (e->type() == QEvent::LayoutDirectionChange && layoutDirection() != Qt::LeftToRight)
        setLayoutDirection(Qt::LeftToRight);
}

} // namespace tovel::finance
