// The feedback window: a short message, without attachments, to one or both
// of the installation's two feedback recipients.
#pragma once
#include "reports/engine/mailform.h"
#include <QDialog>
#include <QString>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace tovel {

struct FeedbackRecipient {
    QString address;
    QString displayName;
};

// The two feedback recipients, settings of the installation: the file
// tovel.ini in the program folder, group [feedback], keys address1, name1,
// address2, name2, read as every installation setting is. A recipient the
// file does not set has an empty address: there is no built-in one.
std::array<FeedbackRecipient, 2> FeedbackRecipients();
// The settings file that holds them.
QString FeedbackSettingsFile();
// What the window says when no recipient is set: where to set them.
QString NoFeedbackRecipientsText(bool english);

class FormMail : public QDialog {
    Q_OBJECT
public:
    explicit FormMail(QWidget* parent = nullptr);

    // The recipient check box `mail` (index 0 or 1).
    QCheckBox* mail(int index) const { return mail_[index]; }

    void שלח_Click();
    void סיים_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the settings name at least one recipient.
    bool hasRecipients() const;

    std::array<FeedbackRecipient, 2> recipients_;
    QLabel* notSet_ = nullptr;
    std::array<QCheckBox*, 2> mail_{};
    MailFormFields f_;
};

} // namespace tovel
