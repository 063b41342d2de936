/*
 * Checks mail addresses, hands messages to a mail command and words the outcome. mailSender gives
 * the sender in use, shared until setMailSender replaces it. XdgEmailSender::send starts the
 * command and waits in a local event loop up to a limit; a command that ends in time is judged by
 * Ended, while one that runs on yields Pending and is judged later, for the log alone.
 * RecordingMailSender keeps messages in memory or returns a preset failure instead.
 */
#include "platform/mail.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace tovel {

namespace {

std::shared_ptr<MailSender>& sender_ref() {
    static std::shared_ptr<MailSender> s;
    return s;
}

// Letters and digits of every script pass, Hebrew included, not ASCII alone.
bool isLocalChar(QChar c) {
    if (c.isLetterOrNumber()) return true;
    static const QString special = QStringLiteral("!#$%&'*+/=?^_`{|}~-.");
    return special.contains(c);
}

bool isDomainLabel(const QString& label) {
    if (label.isEmpty() || label.size() > 63) return false;
    if (label.front() == u'-' || label.back() == u'-') return false;
    for (QChar c : label)
        if (!c.isLetterOrNumber() && c != u'-') return false;
    return true;
}

} // namespace

bool IsMailAddress(const QString& text) {
    if (text.isEmpty() || text.size() > 254) return false;
    const qsizetype at = text.indexOf(u'@');
    // No sign gives -1 and a leading one gives 0; a differing last index means there are two or
    // more.
    if (at <= 0 || at != text.lastIndexOf(u'@')) return false;
    const QString local = text.left(at);
    const QString domain = text.mid(at + 1);
    if (local.size() > 64) return false;
    // A leading "-" would read as an option to whatever the address is
    // handed to.
    if (local.front() == u'-' || local.front() == u'.' || local.back() == u'.' ||
        local.contains(QStringLiteral("..")))
        return false;
    for (QChar c : local)
        if (!isLocalChar(c)) return false;
    // The domain needs a dot: "b" is one label and fails, "b.c" passes, and "b..c" fails on its
    // empty middle label.
    const QStringList labels = domain.split(u'.');
    if (labels.size() < 2) return false;
    for (const QString& label : labels)
        if (!isDomainLabel(label)) return false;
    return true;
}

XdgEmailSender::XdgEmailSender(QString program, int waitMs)
    : program_(std::move(program)), waitMs_(waitMs) {}

// Each text is an argument of its own, so blanks and quotes need no escaping. Two files give 11
// arguments: five up to the body, a pair for each file and a pair for the address.
QStringList XdgEmailSender::arguments(const MailMessage& message) {
    // --utf8 first: every argument after it is UTF-8 (the texts are Hebrew).
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), message.subject,
                     QStringLiteral("--body"), message.body};
    for (const QString& file : message.attachments)
        args << QStringLiteral("--attach") << file;
    args << QStringLiteral("--to") << message.address;
    return args;
}

QString MailFailureText(const MailFailure& failure, bool english) {
    switch (failure.kind) {
    case MailFailure::NoMailProgram:
        return english ? QStringLiteral("The message was not sent: no mail program was found.")
                       : QStringLiteral("ההודעה לא נשלחה: לא נמצאה תוכנת דואר.");
    case MailFailure::Stopped:
        return english ? QStringLiteral("The message was not sent: the mail program stopped.")
                       : QStringLiteral("ההודעה לא נשלחה: תוכנת הדואר נעצרה.");
    case MailFailure::Refused:
    // An unknown kind is worded as a refusal. Only this text shows the exit code.
    default:
        return english ? QStringLiteral("The message was not sent: the mail program refused it "
                                        "(code %1).")
                             .arg(failure.exitCode)
                       : QStringLiteral("ההודעה לא נשלחה: תוכנת הדואר דחתה אותה (קוד %1).")
                             .arg(failure.exitCode);
    }
}

QString MailPendingText(bool english) {
    return english ? QStringLiteral("The message was handed to the mail program; whether it was "
                                    "sent is not known yet.")
                   : QStringLiteral("ההודעה הועברה לתוכנת הדואר; עדיין לא ידוע אם נשלחה.");
}

namespace {

// How a finished hand-over ended: Done, or Failed with the failure, its
// output logged.
MailHandOver Ended(QProcess* process, const QString& program, MailFailure* failure) {
    auto fail = [failure](MailFailure::Kind kind, int code = 0) {
        if (failure) *failure = MailFailure{kind, code};
        return MailHandOver::Failed;
    };
    // Reading empties the process's buffer, so the output can be had here only once.
    const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
    if (process->exitStatus() != QProcess::NormalExit) {
        qWarning("mail: %s stopped: %s", qPrintable(program), qPrintable(output));
        return fail(MailFailure::Stopped);
    }
    const int code = process->exitCode();
    if (code != 0) {
        qWarning("mail: %s ended with code %d: %s", qPrintable(program), code, qPrintable(output));
        // Codes 3 and 4 count as no mail program; a 1, say, is a refusal that carries its code
        // into the user's text.
        return fail(code == 3 || code == 4 ? MailFailure::NoMailProgram : MailFailure::Refused,
                    code);
    }
    return MailHandOver::Done;
}

} // namespace

// The failure is written only when Failed is returned, and its pointer may be null. The process
// belongs to the application object, whose end also ends a command still running.
MailHandOver XdgEmailSender::send(const MailMessage& message, MailFailure* failure) {
    // The process object outlives this call when the command keeps running.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program_);
    process->setArguments(arguments(message));
    process->setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    // Three things end the wait: the limit, the command's end, and a failed start, after which
    // finished does not come.
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) loop.quit();
    });
    process->start();
    // The windows go on while the command runs, up to the limit.
    if (process->state() != QProcess::NotRunning) {
        limit.start(waitMs_);
        // User events run in here, so the code that called send can be entered again before it
        // returns.
        loop.exec();
    }
    if (process->state() == QProcess::Running) {
        // Still at it: it has the message; how it ends goes to the log.
        const QString program = program_;
        // The caller may be gone by then, so the handler has its own MailFailure and a copy of the
        // program name; on Pending the caller's failure stays as it was.
        QObject::connect(process, &QProcess::finished, process, [process, program] {
            MailFailure late;
            if (Ended(process, program, &late) == MailHandOver::Done)
                qInfo("mail: %s ended after the wait: the message was handed over",
                      qPrintable(program));
            else
                qWarning("mail: %s ended after the wait: %s", qPrintable(program),
                         qPrintable(MailFailureText(late, true)));
            process->deleteLater();
        });
        qInfo("mail: %s still runs after %d ms: its result is not known yet", qPrintable(program_),
              waitMs_);
        return MailHandOver::Pending;
    }
    // Deletion waits for the event loop, so the process can still be read below.
    process->deleteLater();
    // A process still starting when the limit ran out also counts as not started.
    if (process->state() != QProcess::NotRunning || process->error() == QProcess::FailedToStart) {
        qWarning("mail: %s could not be started: %s", qPrintable(program_),
                 qPrintable(process->errorString()));
        if (failure) *failure = MailFailure{MailFailure::NoMailProgram, 0};
        return MailHandOver::Failed;
    }
    return Ended(process, program_, failure);
}

MailHandOver RecordingMailSender::send(const MailMessage& message, MailFailure* failure) {
    if (failure_) {
        if (failure) *failure = *failure_;
        return MailHandOver::Failed;
    }
    messages_.append(message);
    return MailHandOver::Done;
}

// The default is made on first use, and again after setMailSender was given null. Fetch the
// reference anew for each use, as replacing the sender can destroy the old one.
MailSender& mailSender() {
    auto& s = sender_ref();
    if (!s) s = std::make_shared<XdgEmailSender>();
    return *s;
}

void setMailSender(std::shared_ptr<MailSender> sender) {
    sender_ref() = std::move(sender);
}

} // namespace tovel
