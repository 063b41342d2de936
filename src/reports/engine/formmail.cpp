/*
 * Shows a dialog that sends one short message separately to each ticked recipient. The recipients
 * are read from the settings once, in the constructor, and the boxes, labels and sending share one
 * index into that copy. Sending checks that recipients exist, that one is ticked and that the
 * fields pass, then hands over one message per ticked box and gathers the problems into a single
 * report. f_.sends appears only when no ticked recipient failed or is pending, and showing,
 * activating or focusing the window or using a recipient box hides it again.
 */
#include "reports/engine/formmail.h"

#include "common/lang.h"
#include "platform/installsettings.h"
#include "platform/ltr.h"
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
#include <QTextEdit>
#include <QVBoxLayout>

namespace tovel {

QString FeedbackSettingsFile() {
    return InstallationSettingsFile();
}

std::array<FeedbackRecipient, 2> FeedbackRecipients() {
    std::array<FeedbackRecipient, 2> r;
    const QString group = QStringLiteral("feedback");
    for (int i = 0; i < 2; ++i) {
        // Setting keys count from 1, the array from 0: index 0 reads address1 and name1, index 1
        // address2 and name2.
        const QString n = QString::number(i + 1);
        r[i].address = InstallationSetting(group, QStringLiteral("address") + n, QString());
        r[i].displayName = InstallationSetting(group, QStringLiteral("name") + n, QString());
    }
    return r;
}

// The group and key names are spelled out in both texts, so they must change together with those
// FeedbackRecipients reads.
QString NoFeedbackRecipientsText(bool english) {
    const QString file = PathText(QDir::toNativeSeparators(FeedbackSettingsFile()));
    return english ? QStringLiteral("No feedback recipients are set. Set them in the file %1, "
                                    "in the group [feedback]: address1 and name1, address2 and "
                                    "name2.")
                         .arg(file)
                   : QStringLiteral("לא נקבעו נמעני משוב. קבע אותם בקובץ %1, בקבוצה "
                                    "[feedback]: address1 ו-name1, address2 ו-name2.")
                         .arg(file);
}

FormMail::FormMail(QWidget* parent) : QDialog(parent), recipients_(FeedbackRecipients()) {
    setObjectName(QStringLiteral("FormMail"));
    setWindowTitle(QStringLiteral("שלח משוב"));
    setLayoutDirection(Qt::RightToLeft);

    // Each recipient's box shows his address, his name beside it; a
    // recipient the settings do not name has no box.
    auto* boxes = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        auto* box = new QCheckBox(recipients_[i].address, this);
        box->setObjectName(QStringLiteral("mail"));
        box->setProperty("index", i);
        box->setStyleSheet(QStringLiteral("color: blue;"));
        box->installEventFilter(this);
        // The lambda reads f_ only when a click arrives, so it can be connected before f_ is
        // filled further down.
        connect(box, &QCheckBox::clicked, this, [this] { f_.sends->hide(); });
        mail_[i] = box;
        auto* name = new QLabel(recipients_[i].displayName, this);
        name->setObjectName(QStringLiteral("name(%1)").arg(i));
        const bool set = !recipients_[i].address.trimmed().isEmpty();
        // A recipient without an address still gets a box, hidden and unchecked, so later code can
        // index mail_ without a null test.
        box->setVisible(set);
        name->setVisible(set);
        boxes->addWidget(box, i, 0);
        boxes->addWidget(name, i, 1);
    }
    boxes->setColumnStretch(1, 1);
    // Without recipients the window says where to set them.
    notSet_ = new QLabel(NoFeedbackRecipientsText(GetLang(-1) == 1), this);
    notSet_->setObjectName(QStringLiteral("notSet"));
    notSet_->setWordWrap(true);
    notSet_->setStyleSheet(QStringLiteral("color: #CC0000;"));
    notSet_->setVisible(!hasRecipients());
    boxes->addWidget(notSet_, 2, 0, 1, 2);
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

// Applies the same trimmed test as the boxes' visibility; if the two differed, the window could
// show neither a box nor notSet_.
bool FormMail::hasRecipients() const {
    return !recipients_[0].address.trimmed().isEmpty() ||
           !recipients_[1].address.trimmed().isEmpty();
}

void FormMail::שלח_Click() {
    if (!hasRecipients()) {
        SayMail(NoFeedbackRecipientsText(GetLang(-1) == 1), this);
        return;
    }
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
        // A bad address is noted and skipped, so the other ticked recipient still gets the
        // message.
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
        // Done and Pending both go on to the next recipient; only Failed leaves a reason in
        // failure.
        if (result != MailHandOver::Failed) continue;
        // Without a mail program the next recipient fails alike: one line.
        if (failure.kind == MailFailure::NoMailProgram) {
            SayMail(MailFailureText(failure, english), this);
            return;
        }
        // Both values go into one arg call, so a "%2" inside the address is not taken for a
        // placeholder.
        failures << QStringLiteral("%1: %2").arg(address, MailFailureText(failure, english));
    }
    // Pending is told once, however many recipients it concerns. With the first address invalid
    // and the second pending, the box shows two lines and f_.sends stays hidden.
    if (pending) failures << MailPendingText(english);
    if (!failures.isEmpty()) {
        SayMail(failures.join(QChar(u'\n')), this);
        return;
    }
    f_.sends->show();
}

// Sending leaves the window open even on success; this button closes it, with the Rejected result.
void FormMail::סיים_Click() {
    reject();
}

void FormMail::showEvent(QShowEvent* event) {
    f_.sends->hide();
    // Without a screen the position is left alone. Otherwise half the window's size is taken off
    // the screen's centre: 420 by 300 around (959, 519) puts the corner at (750, 370).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void FormMail::changeEvent(QEvent* event) {
    // ActivationChange comes on losing activation as well as on gaining it; isActiveWindow keeps
    // only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) f_.sends->hide();
    QDialog::changeEvent(event);
}

void FormMail::focusInEvent(QFocusEvent* event) {
    f_.sends->hide();
    QDialog::focusInEvent(event);
}

bool FormMail::eventFilter(QObject* watched, QEvent* event) {
    // Focus going to a check box does not reach the dialog's own focusInEvent, hence the filter.
    // The event is passed on, so the box still takes the focus.
    if (event->type() == QEvent::FocusIn && (watched == mail_[0] || watched == mail_[1]))
        f_.sends->hide();
    return QDialog::eventFilter(watched, event);
}

} // namespace tovel
