#include "reports/engine/formmail.h"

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

int say(const QString& text, QWidget* parent) {
    return MsgBox(text, vb::vbOKOnly + kMsgStyleDefault, QString(), parent);
}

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
        connect(box, &QCheckBox::clicked, this, [this] { sends_->hide(); });
        mail_[i] = box;
        boxes->addWidget(box);
    }
    נושא_ = new QLineEdit(QStringLiteral("תוכנת טובלון"), this);
    נושא_->setObjectName(QStringLiteral("נושא"));
    הודעה_ = new QTextEdit(this);
    הודעה_->setObjectName(QStringLiteral("הודעה"));
    הודעה_->setAcceptRichText(false);
    הודעה_->setPlainText(QStringLiteral("אחלה של תוכנה!!!"));
    שלח_ = new QPushButton(QStringLiteral("שלח"), this);
    שלח_->setObjectName(QStringLiteral("שלח"));
    סיים_ = new QPushButton(QStringLiteral("סיים"), this);
    סיים_->setObjectName(QStringLiteral("סיים"));
    sends_ = new QLabel(QStringLiteral("ההודעה נשלחה!!!"), this);
    sends_->setObjectName(QStringLiteral("sends"));
    sends_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    sends_->hide();

    auto* grid = new QGridLayout(this);
    grid->addLayout(boxes, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("נושא"), this), 1, 0);
    grid->addWidget(נושא_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("הודעה"), this), 2, 0, Qt::AlignTop);
    grid->addWidget(הודעה_, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(שלח_);
    buttons->addWidget(סיים_);
    buttons->addStretch();
    buttons->addWidget(sends_);
    grid->addLayout(buttons, 3, 0, 1, 2);
    resize(420, 300);

    connect(שלח_, &QPushButton::clicked, this, &FormMail::שלח_Click);
    connect(סיים_, &QPushButton::clicked, this, &FormMail::סיים_Click);
}

void FormMail::שלח_Click() {
    if (!mail_[0]->isChecked() && !mail_[1]->isChecked()) {
        say(QStringLiteral("בחר נמען דאר!!!"), this);
        return;
    }
    if (נושא_->text().isEmpty()) {
        say(QStringLiteral("בחר נושא!!!"), this);
        return;
    }
    if (הודעה_->toPlainText().isEmpty()) {
        say(QStringLiteral("בחר הודעה!!!"), this);
        return;
    }
    sends_->hide();
    QStringList failures;
    for (int i = 0; i < 2; ++i) {
        if (!mail_[i]->isChecked()) continue;
        const QString address = recipients_[i].address.trimmed();
        if (!IsMailAddress(address)) {
            failures << QStringLiteral("%1: כתובת הנמען אינה תקינה").arg(address);
            continue;
        }
        const MailMessage message{
            address, recipients_[i].displayName, נושא_->text(), הודעה_->toPlainText(), {}};
        QString error;
        if (!mailSender().send(message, &error))
            failures << QStringLiteral("%1: %2").arg(address, error);
    }
    if (!failures.isEmpty()) {
        say(QStringLiteral("ההודעה לא נשלחה!!!\n") + failures.join(QChar(u'\n')), this);
        return;
    }
    sends_->show();
}

void FormMail::סיים_Click() {
    reject();
}

void FormMail::showEvent(QShowEvent* event) {
    sends_->hide();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void FormMail::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) sends_->hide();
    QDialog::changeEvent(event);
}

void FormMail::focusInEvent(QFocusEvent* event) {
    sends_->hide();
    QDialog::focusInEvent(event);
}

bool FormMail::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == mail_[0] || watched == mail_[1]))
        sends_->hide();
    return QDialog::eventFilter(watched, event);
}

} // namespace tovel
