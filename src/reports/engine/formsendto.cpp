#include "reports/engine/formsendto.h"

#include "common/dbmain.h"
#include "platform/mail.h"
#include "platform/msgbox.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextEdit>
#include <memory>

namespace tovel {

namespace {

bool appendColumn(const QString& sql, QStringList* out, QString* error) {
    QSqlQuery q(DbMain());
    if (!q.exec(sql)) {
        if (error) *error = q.lastError().text();
        return false;
    }
    while (q.next())
        out->append(q.value(0).toString());
    return true;
}

int say(const QString& text, QWidget* parent) {
    return MsgBox(text, vb::vbOKOnly + kMsgStyleDefault, QString(), parent);
}

} // namespace

QStringList MailAddressList(QString* error) {
    QStringList list;
    // ORDER BY: the grouping alone does not promise an order in SQLite.
    appendColumn(QStringLiteral("SELECT TBmitpall.Email FROM TBmitpall GROUP BY TBmitpall.Email "
                                "HAVING (((TBmitpall.Email)>'')) ORDER BY TBmitpall.Email;"),
                 &list, error);
    appendColumn(QStringLiteral("SELECT TBmail.Email FROM TBmail GROUP BY TBmail.Email "
                                "HAVING (((TBmail.Email)>'')) ORDER BY TBmail.Email;"),
                 &list, error);
    return list;
}

bool RememberMailAddress(const QString& text, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (text.isEmpty()) return true;
    if (text.size() > kMailAddressMaxLength)
        return fail(QStringLiteral("כתובת ארוכה מ-%1 תווים אינה נשמרת ברשימת הכתובות!!!")
                        .arg(kMailAddressMaxLength));
    QSqlDatabase db = DbMain();
    QSqlQuery find(db);
    // Addresses compare without regard to case, as the data file always did.
    find.prepare(QStringLiteral("SELECT count(*) FROM TBmail WHERE Email = ? COLLATE NOCASE;"));
    find.addBindValue(text);
    if (!find.exec() || !find.next()) return fail(find.lastError().text());
    if (find.value(0).toLongLong() > 0) return true;
    QSqlQuery add(db);
    add.prepare(QStringLiteral("INSERT INTO TBmail (Email) VALUES (?);"));
    add.addBindValue(text);
    if (!add.exec()) return fail(add.lastError().text());
    return true;
}

FormSendTo::FormSendTo(const QString& reportKey, int fromPage, int toPage,
                       const QStringList& attachments, QWidget* parent)
    : QDialog(parent), fromPage_(fromPage), toPage_(toPage), attachments_(attachments) {
    setObjectName(QStringLiteral("FormSendTo"));
    setWindowTitle(QStringLiteral("שלח משוב"));
    setLayoutDirection(Qt::RightToLeft);

    כתובת_ = new QComboBox(this);
    כתובת_->setObjectName(QStringLiteral("כתובת"));
    כתובת_->setEditable(true);
    כתובת_->setInsertPolicy(QComboBox::NoInsert);
    כתובת_->installEventFilter(this);
    נושא_ = new QLineEdit(this);
    נושא_->setObjectName(QStringLiteral("נושא"));
    הודעה_ = new QTextEdit(this);
    הודעה_->setObjectName(QStringLiteral("הודעה"));
    הודעה_->setAcceptRichText(false);
    שלח_ = new QPushButton(QStringLiteral("שלח"), this);
    שלח_->setObjectName(QStringLiteral("שלח"));
    סיים_ = new QPushButton(QStringLiteral("סיים"), this);
    סיים_->setObjectName(QStringLiteral("סיים"));
    sends_ = new QLabel(QStringLiteral("ההודעה נשלחה!!!"), this);
    sends_->setObjectName(QStringLiteral("sends"));
    sends_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    sends_->hide();

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("כתובת"), this), 0, 0);
    grid->addWidget(כתובת_, 0, 1);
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
    resize(460, 320);

    connect(שלח_, &QPushButton::clicked, this, &FormSendTo::שלח_Click);
    connect(סיים_, &QPushButton::clicked, this, &FormSendTo::סיים_Click);

    // Form load.
    נושא_->setText(reportKey);
    הודעה_->setPlainText(QStringLiteral("מצורף דוח ") + reportKey);
    setEmail();
}

FormSendTo* FormSendTo::createForMember(const QString& address, QWidget* parent) {
    // No report range: a mail to a member never carries report pages.
    auto* w = new FormSendTo(QString(), 0, 0, {}, parent);
    w->כתובת_->setEditText(address);
    w->נושא_->clear();
    w->הודעה_->clear();
    return w;
}

void FormSendTo::SendToMember(const QString& address, QWidget* parent) {
    if (address.trimmed().isEmpty()) return;
    std::unique_ptr<FormSendTo> w(createForMember(address, parent));
    w->exec();
}

QStringList FormSendTo::attachments() const {
    if (fromPage_ > 0 && toPage_ > 0) return attachments_;
    return {};
}

void FormSendTo::setEmail() {
    כתובת_->clear();
    QString error;
    כתובת_->addItems(MailAddressList(&error));
}

void FormSendTo::כתובת_GotFocus() {
    sends_->hide();
}

void FormSendTo::כתובת_LostFocus() {
    sends_->hide();
    const QString typed = כתובת_->currentText();
    if (typed.isEmpty()) return;
    QString error;
    if (!RememberMailAddress(typed, &error)) say(error, this);
    setEmail();
    כתובת_->setEditText(typed);
}

void FormSendTo::שלח_Click() {
    const QString typed = כתובת_->currentText();
    const QString address = typed.trimmed();
    if (!IsMailAddress(address)) {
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
    const QStringList files = attachments();
    for (const QString& file : files) {
        if (!QFileInfo(file).isFile()) {
            say(QStringLiteral("ההודעה לא נשלחה: הקובץ המצורף %1 לא נמצא!!!").arg(file), this);
            return;
        }
    }
    const MailMessage message{address, typed, נושא_->text(), הודעה_->toPlainText(), files};
    QString error;
    if (!mailSender().send(message, &error)) {
        say(QStringLiteral("ההודעה לא נשלחה!!!\n") + error, this);
        return;
    }
    sends_->show();
}

void FormSendTo::סיים_Click() {
    reject();
}

bool FormSendTo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == כתובת_) {
        if (event->type() == QEvent::FocusIn) {
            כתובת_GotFocus();
        } else if (event->type() == QEvent::FocusOut) {
            // The list's own pop-up takes the focus for a moment; that is not
            // leaving the box.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                כתובת_LostFocus();
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tovel
