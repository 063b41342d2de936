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
    if (local.front() == u'.' || local.back() == u'.' || local.contains(QStringLiteral("..")))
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
    args << message.address;
    return args;
}

bool XdgEmailSender::send(const MailMessage& message, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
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
        const QString why = process->errorString();
        delete process;
        return fail(QStringLiteral("לא ניתן להפעיל את תוכנת הדואר (%1): %2").arg(program_, why));
    }
    if (!process->waitForFinished(waitMs_)) {
        if (process->state() == QProcess::Running) return true; // compose window still open
        const QString why = process->errorString();
        process->deleteLater();
        return fail(QStringLiteral("תוכנת הדואר (%1) נכשלה: %2").arg(program_, why));
    }
    // finished() has queued deleteLater; the object is still valid here.
    if (process->exitStatus() != QProcess::NormalExit)
        return fail(QStringLiteral("תוכנת הדואר (%1) נעצרה באמצע").arg(program_));
    if (process->exitCode() != 0) {
        const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
        QString why = QStringLiteral("תוכנת הדואר (%1) החזירה קוד שגיאה %2")
                          .arg(program_)
                          .arg(process->exitCode());
        if (!output.isEmpty()) why += QStringLiteral(": ") + output;
        return fail(why);
    }
    return true;
}

bool RecordingMailSender::send(const MailMessage& message, QString* error) {
    if (!failure_.isEmpty()) {
        if (error) *error = failure_;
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
