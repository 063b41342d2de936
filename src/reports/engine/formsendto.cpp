#include "reports/engine/formsendto.h"

#include "common/dbmain.h"
#include "common/lang.h"
#include "db/folderaccess.h"
#include "db/stationwait.h"
#include "platform/leavecheck.h"
#include "platform/ltr.h"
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

// The characters the address box is laid out for.
constexpr int kAddressBoxChars = 30;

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
    // Only one plain address is kept, without the blanks around it; any
    // other text is left for the send's own check to refuse.
    const QString address = text.trimmed();
    if (!IsMailAddress(address)) return true;
    if (address.size() > kMailAddressMaxLength)
        return fail(QStringLiteral("כתובת ארוכה מ-%1 תווים אינה נשמרת ברשימת הכתובות!!!")
                        .arg(kMailAddressMaxLength));
    // One statement looks and adds: no read of the lookup is left open
    // while the row is added (an open read keeps the file's shared lock,
    // and a file held by another station is then refused at once instead
    // of waited for), and two stations never add the same address twice.
    // Addresses compare without regard to case, as the data file always did.
    QSqlQuery add(DbMain());
    add.prepare(QStringLiteral("INSERT INTO TBmail (Email) SELECT ? WHERE NOT EXISTS "
                               "(SELECT 1 FROM TBmail WHERE Email = ? COLLATE NOCASE);"));
    add.addBindValue(address);
    add.addBindValue(address);
    if (!add.exec()) return fail(MailAddressNotStoredText(address, add.lastError().text()));
    return true;
}

QString MailAddressNotStoredText(const QString& address, const QString& error) {
    const int language = GetLang(-1) == 1 ? 1 : 0;
    const bool en = language == 1;
    QString why;
    if (IsStationBusy(error))
        why = en ? QStringLiteral("the data file is held by another station and was not free "
                                  "in time")
                 : QStringLiteral("קובץ הנתונים תפוס בתחנה אחרת ולא התפנה בזמן");
    QString text = en ? QStringLiteral("The address %1 was not added to the list of addresses")
                            .arg(PathText(address))
                      : QStringLiteral("הכתובת %1 לא נוספה לרשימת הכתובות").arg(PathText(address));
    if (why.isEmpty()) {
        // A full disk or a file that may not be written, in the program's words.
        const QString file = DataFileWriteText(DbMain().databaseName(), error, language);
        if (!file.isEmpty()) return text + QStringLiteral(".\n") + file;
        return text + QStringLiteral(".");
    }
    return text + QStringLiteral(": ") + why + QStringLiteral(".");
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
    // The box keeps its width whatever the addresses it offers: a long one
    // scrolls inside it and never widens the window past the screen.
    כתובת_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    כתובת_->setMinimumContentsLength(kAddressBoxChars);
    f_ = CreateMailFormFields(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("כתובת"), this), 0, 0);
    grid->addWidget(כתובת_, 0, 1);
    LayOutMailFormFields(grid, 1, f_, this);
    resize(460, 320);

    connect(f_.שלח, &QPushButton::clicked, this, &FormSendTo::שלח_Click);
    connect(f_.סיים, &QPushButton::clicked, this, &FormSendTo::סיים_Click);

    // Form load.
    f_.נושא->setText(reportKey);
    f_.הודעה->setPlainText(QStringLiteral("מצורף דוח ") + reportKey);
    setEmail();
}

FormSendTo* FormSendTo::createForMember(const QString& address, QWidget* parent) {
    // No report range: a mail to a member never carries report pages.
    auto* w = new FormSendTo(QString(), 0, 0, {}, parent);
    w->כתובת_->setEditText(address);
    w->f_.נושא->clear();
    w->f_.הודעה->clear();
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
    // The list offers the addresses; none of them is chosen for the user.
    כתובת_->setCurrentIndex(-1);
    כתובת_->clearEditText();
}

void FormSendTo::כתובת_GotFocus() {
    f_.sends->hide();
}

void FormSendTo::כתובת_LostFocus() {
    f_.sends->hide();
    const QString typed = כתובת_->currentText();
    if (typed.isEmpty()) return;
    QString error;
    if (!RememberMailAddress(typed, &error)) SayMail(error, this);
    setEmail();
    כתובת_->setEditText(typed);
}

void FormSendTo::שלח_Click() {
    const QString typed = כתובת_->currentText();
    const QString address = typed.trimmed();
    if (!IsMailAddress(address)) {
        SayMail(QStringLiteral("בחר נמען דאר!!!"), this);
        return;
    }
    if (!CheckSubjectAndMessage(f_, this)) return;
    f_.sends->hide();
    const QStringList files = attachments();
    for (const QString& file : files) {
        if (!QFileInfo(file).isFile()) {
            SayMail(
                QStringLiteral("ההודעה לא נשלחה: הקובץ המצורף %1 לא נמצא!!!").arg(PathText(file)),
                this);
            return;
        }
    }
    const MailMessage message{address, typed, f_.נושא->text(), f_.הודעה->toPlainText(), files};
    MailFailure failure;
    switch (HandOverMail(message, &failure, f_, this)) {
    case MailHandOver::Done:
        f_.sends->show();
        break;
    case MailHandOver::Pending:
        SayMail(MailPendingText(GetLang(-1) == 1), this);
        break;
    case MailHandOver::Failed:
        SayMail(MailFailureText(failure, GetLang(-1) == 1), this);
        break;
    }
}

void FormSendTo::סיים_Click() {
    reject();
}

bool FormSendTo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == כתובת_) {
        if (event->type() == QEvent::FocusIn) {
            כתובת_GotFocus();
        } else if (event->type() == QEvent::FocusOut) {
            // The list's own pop-up takes the focus for a moment, and a box
            // raised over the window takes it too; neither is leaving the box.
            // Left by a press on Send, the press still acts after a message.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                AskOnLeave(כתובת_, reason, [this] {
                    כתובת_LostFocus();
                    return true;
                });
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tovel
