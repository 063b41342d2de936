#include "reports/engine/formmail.h"

#include "common/lang.h"
#include "platform/installsettings.h"

#include "platform/mail.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tovel {

namespace {

// Used where the installation's settings file names no recipient.
const FeedbackRecipient kDefaultRecipients[2] = {
    {QStringLiteral("feedback@tovel.example"), QStringLiteral("משוב טובלון")},
    {QStringLiteral("support@tovel.example"), QStringLiteral("תמיכה טובלון")},
};

} // namespace

QString FeedbackSettingsFile() {
    return InstallationSettingsFile();
}

std::array<FeedbackRecipient, 2> FeedbackRecipients() {
    QSettings s(FeedbackSettingsFile(), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("feedback"));
    std::array<FeedbackRecipient, 2> r;
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i + 1);
        r[i].address =
            s.value(QStringLiteral("address") + n, kDefaultRecipients[i].address).toString();
        r[i].displayName =
            s.value(QStringLiteral("name") + n, kDefaultRecipients[i].displayName).toString();
    }
    return r;
}

FormMail::FormMail(QWidget* parent) : QDialog(parent), recipients_(FeedbackRecipients()) {
    setObjectName(QStringLiteral("FormMail"));
    setWindowTitle(QStringLiteral("שלח משוב"));
    setLayoutDirection(Qt::RightToLeft);

    auto* boxes = new QVBoxLayout;
    for (int i = 0; i < 2; ++i) {
        auto* box = new QCheckBox(recipients_[i].address, this);
        box->setObjectName(QStringLiteral("mail"));
        box->setProperty("index", i);
        box->setStyleSheet(QStringLiteral("color: blue;"));
        box->installEventFilter(this);
        connect(box, &QCheckBox::clicked, this, [this] { f_.sends->hide(); });
        mail_[i] = box;
        boxes->addWidget(box);
    }
    f_ = CreateMailFormFields(this);
    f_.נושא->setText(QStringLiteral("תוכנת טובלון"));
    f_.הודעה->setPlainText(QStringLiteral("אחלה של תוכנה!!!"));

    auto* grid = new QGridLayout(this);
    grid->addLayout(boxes, 0, 0, 1, 2);
    LayOutMailFormFields(grid, 1, f_, this);
    resize(420, 300);

    connect(f_.שלח, &QPushButton::clicked, this, &FormMail::שלח_Click);
    connect(f_.סיים, &QPushButton::clicked, this, &FormMail::סיים_Click);
}

void FormMail::שלח_Click() {
    if (!mail_[0]->isChecked() && !mail_[1]->isChecked()) {
        SayMail(QStringLiteral("בחר נמען דאר!!!"), this);
        return;
    }
    if (!CheckSubjectAndMessage(f_, this)) return;
    f_.sends->hide();
    const bool english = GetLang(-1) == 1;
    QStringList failures;
    bool pending = false;
    for (int i = 0; i < 2; ++i) {
        if (!mail_[i]->isChecked()) continue;
        const QString address = recipients_[i].address.trimmed();
        if (!IsMailAddress(address)) {
            failures << (english ? QStringLiteral("%1: the address is not valid")
                                 : QStringLiteral("%1: כתובת הנמען אינה תקינה"))
                            .arg(address);
            continue;
        }
        const MailMessage message{
            address, recipients_[i].displayName, f_.נושא->text(), f_.הודעה->toPlainText(), {}};
        MailFailure failure;
        const MailHandOver result = HandOverMail(message, &failure, f_, this);
        if (result == MailHandOver::Pending) pending = true;
        if (result != MailHandOver::Failed) continue;
        // Without a mail program the next recipient fails alike: one line.
        if (failure.kind == MailFailure::NoMailProgram) {
            SayMail(MailFailureText(failure, english), this);
            return;
        }
        failures << QStringLiteral("%1: %2").arg(address, MailFailureText(failure, english));
    }
    if (pending) failures << MailPendingText(english);
    if (!failures.isEmpty()) {
        SayMail(failures.join(QChar(u'\n')), this);
        return;
    }
    f_.sends->show();
}

void FormMail::סיים_Click() {
    reject();
}

void FormMail::showEvent(QShowEvent* event) {
    f_.sends->hide();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void FormMail::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) f_.sends->hide();
    QDialog::changeEvent(event);
}

void FormMail::focusInEvent(QFocusEvent* event) {
    f_.sends->hide();
    QDialog::focusInEvent(event);
}

bool FormMail::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == mail_[0] || watched == mail_[1]))
        f_.sends->hide();
    return QDialog::eventFilter(watched, event);
}

} // namespace tovel
