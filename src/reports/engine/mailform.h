// What the two mail windows share: the subject and message boxes, the send
// and finish buttons, the red sent notice, their layout and the checks of
// subject and message.
#pragma once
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
    QLabel* sends = nullptr; // "ההודעה נשלחה!!!", hidden at first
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

} // namespace tovel
