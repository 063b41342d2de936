// The mail window: sends exported report pages (or, from a member record, a
// plain message to one member) to an address chosen from the members'
// addresses and the addresses typed before, which TBmail remembers.
#pragma once
#include "reports/engine/mailform.h"
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace tovel {

// The addresses the window offers: each distinct non-empty member address,
// then each distinct non-empty address of TBmail (an address held in both is
// listed twice). A failed query leaves its part out and sets *error.
QStringList MailAddressList(QString* error = nullptr);

// Remembers a typed address in TBmail, blanks around it trimmed, unless it
// is already held. A text that is not one plain address (IsMailAddress) is
// not stored, and that is no failure: the send refuses it. TBmail.Email
// holds at most kMailAddressMaxLength characters: a longer address is not
// stored and the call fails with a message. Returns false with *error on a
// failure.
constexpr int kMailAddressMaxLength = 50;
bool RememberMailAddress(const QString& text, QString* error = nullptr);
// Why an address could not be remembered, in the windows' language and the
// program's words, from the failed statement's error: the data file held by
// another station past the wait, full or not to be written.
QString MailAddressNotStoredText(const QString& address, const QString& error);

class FormSendTo : public QDialog {
    Q_OBJECT
public:
    // Opened by the page export. attachments: exactly the files this export
    // wrote, in page order; they are attached when both page numbers are
    // greater than 0.
    FormSendTo(const QString& reportKey, int fromPage, int toPage, const QStringList& attachments,
               QWidget* parent = nullptr);

    // The window for one member's address, with an empty subject and message
    // and nothing attached.
    static FormSendTo* createForMember(const QString& address, QWidget* parent = nullptr);
    // The member record's mail command: nothing when the address is blank,
    // else the window for that address, shown modally.
    static void SendToMember(const QString& address, QWidget* parent = nullptr);

    // Fills the address list.
    void setEmail();
    void כתובת_GotFocus();
    void כתובת_LostFocus();
    void שלח_Click();
    void סיים_Click();

    // What the send attaches.
    QStringList attachments() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int fromPage_;
    int toPage_;
    QStringList attachments_;

    QComboBox* כתובת_ = nullptr;
    MailFormFields f_;
};

} // namespace tovel
