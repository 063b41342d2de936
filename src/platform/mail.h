// Outgoing mail. A message (one recipient, subject, body, attached files) is
// handed to a MailSender; the program installs one sender for the run. The
// default hands the message to the desktop's mail program through xdg-email;
// tests install a RecordingMailSender and look at what would have been sent.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace tovel {

struct MailMessage {
    QString address;     // the recipient's address, blanks trimmed
    QString displayName; // the recipient's name as shown
    QString subject;
    QString body;
    QStringList attachments; // file paths, in the order they are attached
};

class MailSender {
public:
    virtual ~MailSender() = default;
    // Hands the message over. Returns false, with a Hebrew description of what
    // failed in *error, when it could not be handed over.
    virtual bool send(const MailMessage& message, QString* error) = 0;
};

// Opens the desktop's mail program with the message filled in:
//   xdg-email --utf8 --subject S --body B --attach F1 --attach F2 ... address
// The arguments go to the program as a list, never through a shell. A program
// that cannot be started or ends with a non-zero exit code is a failure.
// xdg-email takes an address only, so the display name is not passed on.
class XdgEmailSender : public MailSender {
public:
    // program: the command to run (found on PATH when it has no folder).
    // waitMs: how long to wait for it to end. Some mail programs keep the
    // command running while their compose window is open; a command still
    // running after waitMs has handed the message over and is left to end on
    // its own.
    explicit XdgEmailSender(QString program = QStringLiteral("xdg-email"), int waitMs = 20000);
    bool send(const MailMessage& message, QString* error) override;

    // The argument list given to the program for a message.
    static QStringList arguments(const MailMessage& message);

private:
    QString program_;
    int waitMs_;
};

// Keeps every message instead of sending it. With a failure set, send
// records nothing and fails with that text.
class RecordingMailSender : public MailSender {
public:
    bool send(const MailMessage& message, QString* error) override;

    const QList<MailMessage>& messages() const { return messages_; }
    void clear() { messages_.clear(); }
    // A non-empty text makes every send fail with it; empty sends again.
    void setFailure(const QString& failure) { failure_ = failure; }

private:
    QList<MailMessage> messages_;
    QString failure_;
};

// The sender of the run (an XdgEmailSender until another is installed).
MailSender& mailSender();
// Installs a sender for the run; nullptr goes back to the default.
void setMailSender(std::shared_ptr<MailSender> sender);

// True when text is one plain mail address: a local part and a domain joined
// by a single "@", no blanks or control characters, the domain made of at
// least two dot-separated labels of letters, digits and inner hyphens.
// Leading and trailing blanks are not part of the address: trim first.
bool IsMailAddress(const QString& text);

} // namespace tovel
