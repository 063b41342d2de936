// Outgoing mail. A message (one recipient, subject, body, attached files) is
// handed to a MailSender; the program installs one sender for the run. The
// default hands the message to the desktop's mail program through xdg-email;
// tests install a RecordingMailSender and look at what would have been sent.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tovel {

struct MailMessage {
    QString address;     // the recipient's address, blanks trimmed
    QString displayName; // the recipient's name as shown
    QString subject;
    QString body;
    QStringList attachments; // file paths, in the order they are attached
};

// Why a message was not handed over.
struct MailFailure {
    enum Kind {
        NoMailProgram, // no hand-over tool, or no mail program behind it
        Refused,       // the mail program ended with another error code
        Stopped,       // the mail program crashed or was stopped
    };
    Kind kind = Refused;
    int exitCode = 0;
};

// One line for the user, in English or Hebrew. The tool's own output is
// never part of it: it goes to the log.
QString MailFailureText(const MailFailure& failure, bool english);

// How a hand-over went.
enum class MailHandOver {
    Done,    // the mail program took the message
    Failed,  // it was not handed over; the failure says why
    Pending, // the mail program was still at it when the wait ended: handed
             // to it, its result not known yet (how it ends goes to the log)
};

// The line for a pending hand-over, in English or Hebrew.
QString MailPendingText(bool english);

class MailSender {
public:
    virtual ~MailSender() = default;
    // Hands the message over. On Failed, *failure says what failed. While
    // it waits for the mail program the windows go on running (they repaint
    // and take input): the caller holds what must not run meanwhile.
    virtual MailHandOver send(const MailMessage& message, MailFailure* failure) = 0;
};

// Opens the desktop's mail program with the message filled in:
//   xdg-email --utf8 --subject S --body B --attach F1 ... --to address
// The arguments go to the program as a list, never through a shell. The
// address is the value of --to, so that no address is ever read as an
// option (xdg-email itself refuses a "--" that would end its options). A
// program that cannot be started, or ends with exit code 3 (no method to
// open a mail address) or 4 (the desktop's opener found no mail program),
// is "no mail program"; another non-zero exit code is a refusal. What the
// program wrote goes to the log. xdg-email takes an address only, so the
// display name is not passed on. While the program runs, the windows go on
// running; a program still running after the wait is a pending hand-over,
// and how it ends later is logged.
class XdgEmailSender : public MailSender {
public:
    // program: the command to run (found on PATH when it has no folder).
    // waitMs: how long to wait for it to end. Some mail programs keep the
    // command running while their compose window is open; a command still
    // running after waitMs has the message (Pending) and is left to end on
    // its own.
    explicit XdgEmailSender(QString program = QStringLiteral("xdg-email"), int waitMs = 20000);
    MailHandOver send(const MailMessage& message, MailFailure* failure) override;

    // The argument list given to the program for a message.
    static QStringList arguments(const MailMessage& message);

private:
    QString program_;
    int waitMs_;
};

// Keeps every message instead of sending it. With a failure set, send
// records nothing and fails with it.
class RecordingMailSender : public MailSender {
public:
    MailHandOver send(const MailMessage& message, MailFailure* failure) override;

    const QList<MailMessage>& messages() const { return messages_; }
    void clear() { messages_.clear(); }
    // A failure makes every send fail with it; none sends again.
    void setFailure(std::optional<MailFailure> failure) { failure_ = failure; }

private:
    QList<MailMessage> messages_;
    std::optional<MailFailure> failure_;
};

// The sender of the run (an XdgEmailSender until another is installed).
MailSender& mailSender();
// Installs a sender for the run; nullptr goes back to the default.
void setMailSender(std::shared_ptr<MailSender> sender);

// True when text is one plain mail address: a local part and a domain joined
// by a single "@", no blanks or control characters, the local part not
// beginning with "-" or ".", the domain made of at least two dot-separated
// labels of letters, digits and inner hyphens.
// Leading and trailing blanks are not part of the address: trim first.
bool IsMailAddress(const QString& text);

} // namespace tovel
