#include "platform/mail.h"

#include <QCoreApplication>
#include <QProcess>

namespace tovel {

namespace {

std::shared_ptr<MailSender>& sender_ref() {
    static std::shared_ptr<MailSender> s;
    return s;
}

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
    const QStringList labels = domain.split(u'.');
    if (labels.size() < 2) return false;
    for (const QString& label : labels)
        if (!isDomainLabel(label)) return false;
    return true;
}

XdgEmailSender::XdgEmailSender(QString program, int waitMs)
    : program_(std::move(program)), waitMs_(waitMs) {}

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
    default:
        return english ? QStringLiteral("The message was not sent: the mail program refused it "
                                        "(code %1).")
                             .arg(failure.exitCode)
                       : QStringLiteral("ההודעה לא נשלחה: תוכנת הדואר דחתה אותה (קוד %1).")
                             .arg(failure.exitCode);
    }
}

bool XdgEmailSender::send(const MailMessage& message, MailFailure* failure) {
    auto fail = [failure](MailFailure::Kind kind, int code = 0) {
        if (failure) *failure = MailFailure{kind, code};
        return false;
    };
    // The process object outlives this call when the command keeps running.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program_);
    process->setArguments(arguments(message));
    process->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted(waitMs_)) {
        qWarning("mail: %s could not be started: %s", qPrintable(program_),
                 qPrintable(process->errorString()));
        delete process;
        return fail(MailFailure::NoMailProgram);
    }
    if (!process->waitForFinished(waitMs_)) {
        if (process->state() == QProcess::Running) return true; // compose window still open
        qWarning("mail: %s failed: %s", qPrintable(program_), qPrintable(process->errorString()));
        process->deleteLater();
        return fail(MailFailure::Stopped);
    }
    // finished() has queued deleteLater; the object is still valid here.
    const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
    if (process->exitStatus() != QProcess::NormalExit) {
        qWarning("mail: %s stopped: %s", qPrintable(program_), qPrintable(output));
        return fail(MailFailure::Stopped);
    }
    const int code = process->exitCode();
    if (code != 0) {
        qWarning("mail: %s ended with code %d: %s", qPrintable(program_), code, qPrintable(output));
        return fail(code == 3 || code == 4 ? MailFailure::NoMailProgram : MailFailure::Refused,
                    code);
    }
    return true;
}

bool RecordingMailSender::send(const MailMessage& message, MailFailure* failure) {
    if (failure_) {
        if (failure) *failure = *failure_;
        return false;
    }
    messages_.append(message);
    return true;
}

MailSender& mailSender() {
    auto& s = sender_ref();
    if (!s) s = std::make_shared<XdgEmailSender>();
    return *s;
}

void setMailSender(std::shared_ptr<MailSender> sender) {
    sender_ref() = std::move(sender);
}

} // namespace tovel
