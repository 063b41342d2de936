/*
 * Builds the fields of a mail form, places them in a grid, checks that subject and message are
 * filled, and passes a message to the mail sender while the window is held. The struct of widget
 * pointers ties the steps together: creation fills it, and layout, check and hand-over read it.
 * The hand-over undoes its own changes to the window before it returns the sender's result.
 */
#include "reports/engine/mailform.h"

#include "common/lang.h"
#include "platform/msgbox.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace tovel {

// The window is the parent of every widget and so deletes them; the returned struct only points at
// them, and a copy of it refers to the same widgets.
MailFormFields CreateMailFormFields(QWidget* window) {
    MailFormFields f;
    f.נושא = new QLineEdit(window);
    f.נושא->setObjectName(QStringLiteral("נושא"));
    f.הודעה = new QTextEdit(window);
    f.הודעה->setObjectName(QStringLiteral("הודעה"));
    // Pasted text loses its formatting, so the box shows what toPlainText() gives.
    f.הודעה->setAcceptRichText(false);
    f.שלח = new QPushButton(QStringLiteral("שלח"), window);
    f.שלח->setObjectName(QStringLiteral("שלח"));
    f.סיים = new QPushButton(QStringLiteral("סיים"), window);
    f.סיים->setObjectName(QStringLiteral("סיים"));
    f.sends = new QLabel(QStringLiteral("ההודעה נשלחה!!!"), window);
    f.sends->setObjectName(QStringLiteral("sends"));
    f.sends->setStyleSheet(QStringLiteral("color: #CC0000; font-weight: bold;"));
    f.sends->hide();
    f.waiting = new QLabel(window);
    f.waiting->setObjectName(QStringLiteral("waiting"));
    f.waiting->hide();
    return f;
}

// Takes three rows and two columns of the grid: with row 4 it fills rows 4, 5 and 6, and row 7 is
// the next free one.
void LayOutMailFormFields(QGridLayout* grid, int row, const MailFormFields& f, QWidget* window) {
    grid->addWidget(new QLabel(QStringLiteral("נושא"), window), row, 0);
    grid->addWidget(f.נושא, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("הודעה"), window), row + 1, 0, Qt::AlignTop);
    grid->addWidget(f.הודעה, row + 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(f.שלח);
    buttons->addWidget(f.סיים);
    buttons->addStretch();
    buttons->addWidget(f.waiting);
    buttons->addWidget(f.sends);
    grid->addLayout(buttons, row + 2, 0, 1, 2);
}

// Stops at the first empty box, so one call shows one message at most. Nothing is trimmed: blanks
// alone count as filled.
bool CheckSubjectAndMessage(const MailFormFields& f, QWidget* window) {
    if (f.נושא->text().isEmpty()) {
        SayMail(QStringLiteral("בחר נושא!!!"), window);
        return false;
    }
    if (f.הודעה->toPlainText().isEmpty()) {
        SayMail(QStringLiteral("בחר הודעה!!!"), window);
        return false;
    }
    return true;
}

int SayMail(const QString& text, QWidget* window) {
    return MsgBox(text, vb::vbOKOnly + kMsgStyleDefault, QString(), window);
}

namespace {

// Holds a window while its hand-over runs: no close (Escape, the title
// bar's X) goes through; the window's filter drops them.
class HoldWindow : public QObject {
public:
    explicit HoldWindow(QWidget* window) : window_(window) { window->installEventFilter(this); }
    ~HoldWindow() override {
        // The QPointer turns null if the window is destroyed first.
        if (window_) window_->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        if (event->type() == QEvent::Close) {
            // A close event starts out accepted, so swallowing it is not enough: it must be
            // ignored for the close to be refused.
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return false;
    }

private:
    QPointer<QWidget> window_;
};

} // namespace

MailHandOver HandOverMail(const MailMessage& message, MailFailure* failure, const MailFormFields& f,
                          QWidget* window) {
    const bool english = GetLang(-1) == 1;
    HoldWindow hold(window);
    // The focus leaves a button before it is held, for the window itself:
    // held, the button would hand it on to a box, and leaving that box acts.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    if (focused == f.שלח || focused == f.סיים) window->setFocus(Qt::OtherFocusReason);
    f.שלח->setEnabled(false);
    f.סיים->setEnabled(false);
    f.waiting->setText(english ? QStringLiteral("Handing the message to the mail program...")
                               : QStringLiteral("מעביר את ההודעה לתוכנת הדואר..."));
    QTimer showLine;
    // The timer fires only while events are processed during the send; a hand-over done in 300 ms
    // stops it before its 500 ms are up.
    showLine.setSingleShot(true);
    QObject::connect(&showLine, &QTimer::timeout, f.waiting, &QWidget::show);
    showLine.start(kMailWaitLineDelayMs);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const MailHandOver result = mailSender().send(message, failure);
    QApplication::restoreOverrideCursor();
    showLine.stop();
    f.waiting->hide();
    // The buttons are enabled before the focus returns, as a disabled widget cannot take it.
    f.שלח->setEnabled(true);
    f.סיים->setEnabled(true);
    // Back on the button, unless the user has put it elsewhere meanwhile.
    if (focused && QApplication::focusWidget() == window) focused->setFocus(Qt::OtherFocusReason);
    return result;
}

} // namespace tovel
