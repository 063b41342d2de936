/*
 * Tells whether a window's controls differ from what it last showed as stored, and asks before
 * such typing is lost. KeepLeaveCheck hangs one LeaveFilter on the window, as its child and event
 * filter; the other window functions find it there by name. The filter compares a fresh reading
 * with the snapshot taken by mark(), so MarkShown must follow each load and save, or the loaded
 * values count as typing.
 */
#include "platform/typedstate.h"

#include "platform/msgbox.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tovel {

QStringList TypedState(const QWidget* window, const QStringList& ignore) {
    QStringList out;
    // The search goes through all levels, so the edit box inside a spin box is read too, as a line
    // edit.
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (ignore.contains(w->objectName())) continue;
        QString shown;
        if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
            if (e->isReadOnly()) continue;
            shown = e->displayText();
        } else if (const auto* c = qobject_cast<const QComboBox*>(w)) {
            shown = c->currentText();
        } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            // A plain push button holds no state to compare.
            if (!b->isCheckable()) continue;
            shown = b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        } else if (const auto* t = qobject_cast<const QTextEdit*>(w)) {
            shown = t->toPlainText();
        } else if (const auto* p = qobject_cast<const QPlainTextEdit*>(w)) {
            shown = p->toPlainText();
        } else {
            continue;
        }
        // Gives entries such as "paid=1". The lists are compared whole, so an input control added
        // after the snapshot also counts as a change.
        out << w->objectName() + u'=' + shown;
    }
    return out;
}

QString KeepTypingQuestion(bool english) {
    return english ? QStringLiteral("Confirm saving the changes in this record !!!")
                   : QStringLiteral("אשר אם ברצונך לשמור שינויים ברשומה זו !!!");
}

namespace {

const char* const kCheckName = "tovelLeaveCheck";

// The check on one window: its close box's close request (the window
// system's, never the window's own close()) and Escape on its way up to it.
class LeaveFilter : public QObject {
public:
    LeaveFilter(QWidget* window, LeaveCheck check)
        : QObject(window), window_(window), check_(std::move(check)) {
        setObjectName(QString::fromLatin1(kCheckName));
        mark();
    }

    void mark() { shown_ = now(); }
    // Compares values, not keystrokes: text typed and then put back is no typing.
    bool typing() const { return now() != shown_; }
    bool ignores(const QString& name) const {
        return !name.isEmpty() && check_.ignore.contains(name);
    }

    bool typingLeft() {
        if (asking_ || now() == shown_) return true;
        const bool english = check_.english && check_.english();
        // Keeps a second question from opening while this one is up.
        asking_ = true;
        const int answer = MsgBox(KeepTypingQuestion(english),
                                  vb::vbYesNoCancel + vb::vbDefaultButton2 + kMsgButtonsOnly +
                                      (english ? 0 : kMsgStyleDefault),
                                  QString(), window_);
        asking_ = false;
        if (answer == vb::vbCancel) return false;
        // Success is read from the snapshot, not from save() itself: the save has to reach
        // MarkShown. Without a save function, Yes leaves the window open.
        if (answer == vb::vbYes) {
            if (check_.save) check_.save();
            // Not stored (refused, or the data file failed): the typing
            // stays, and so does the window.
            return now() == shown_;
        }
        // No leaves controls and snapshot as they are, so typing() stays true until the next
        // mark().
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        if (event->type() == QEvent::Close && event->spontaneous()) {
            if (typingLeft()) return false;
            // Returning true only keeps the event from the window; ignoring it is what refuses the
            // close.
            event->ignore();
            return true;
        }
        // True swallows the key, so the window never sees the Escape; false passes it on, and the
        // window closes itself.
        if (event->type() == QEvent::KeyPress && check_.escapeCloses &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier)
            return !typingLeft();
        return false;
    }

private:
    QStringList now() const {
        // With a state function of its own, the check's ignore list plays no part in the
        // comparison.
        return check_.state ? check_.state() : TypedState(window_, check_.ignore);
    }

    QWidget* window_;
    LeaveCheck check_;
    QStringList shown_;
    bool asking_ = false;
};

LeaveFilter* filterOf(const QWidget* window) {
    // Direct children only, so that the check of a dialog below this window is not taken for the
    // window's own.
    return window ? window->findChild<LeaveFilter*>(QString::fromLatin1(kCheckName),
                                                    Qt::FindDirectChildrenOnly)
                  : nullptr;
}

} // namespace

void KeepLeaveCheck(QWidget* window, LeaveCheck check) {
    // The first check stays; a second call changes nothing and takes no new snapshot.
    if (filterOf(window)) return;
    window->installEventFilter(new LeaveFilter(window, std::move(check)));
}

void MarkShown(QWidget* window) {
    if (LeaveFilter* f = filterOf(window)) f->mark();
}

bool KeepsLeaveCheck(const QWidget* window) {
    return filterOf(window) != nullptr;
}

bool HasUnsavedTyping(const QWidget* window) {
    const LeaveFilter* f = filterOf(window);
    return f && f->typing();
}

bool TypingLeft(QWidget* window) {
    LeaveFilter* f = filterOf(window);
    return !f || f->typingLeft();
}

bool TypesIntoRecord(const QWidget* window, const QWidget* control) {
    const LeaveFilter* f = filterOf(window);
    if (!f) return false;
    // Walks up from the control, because the box inside an ignored list has a name of its own and
    // is recognised only by its parent.
    for (const QWidget* w = control; w && w != window; w = w->parentWidget())
        if (f->ignores(w->objectName())) return false;
    return true;
}

} // namespace tovel
