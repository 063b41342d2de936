// What the two mail windows share: the subject and message boxes, the send
// and finish buttons, the red sent notice, the wait line, their layout, the
// checks of subject and message, and the hand-over of a message.
#pragma once
#include "platform/mail.h"

#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QWidget;

namespace tovel {

struct MailFormFields {
    QLineEdit* נושא = nullptr;
    QTextEdit* הודעה = nullptr;
    QPushButton* שלח = nullptr;
    QPushButton* סיים = nullptr;
    QLabel* sends = nullptr;   // "ההודעה נשלחה!!!", hidden at first
    QLabel* waiting = nullptr; // the wait line of a hand-over, hidden at first
};

// Creates the fields as children of the window, named as the window names them.
MailFormFields CreateMailFormFields(QWidget* window);
// Lays them out in the grid from the row on: subject, message, then the
// buttons with the notice.
void LayOutMailFormFields(QGridLayout* grid, int row, const MailFormFields& f, QWidget* window);
// The subject and the message must not be empty; says which is missing.
bool CheckSubjectAndMessage(const MailFormFields& f, QWidget* window);
// A message box of the mail windows (right to left, OK button).
int SayMail(const QString& text, QWidget* window);

// The wait before the wait line shows: a quick hand-over shows none.
constexpr int kMailWaitLineDelayMs = 500;

// Hands the message to the mail program of the run. The window stays
// responsive meanwhile; its buttons are held and it does not close, and a
// hand-over that takes longer than a moment shows the wait line.
MailHandOver HandOverMail(const MailMessage& message, MailFailure* failure, const MailFormFields& f,
                          QWidget* window);

} // namespace tovel
