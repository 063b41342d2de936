#include "platform/typedstate.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tovel {

QStringList TypedState(const QWidget* window, const QStringList& ignore) {
    QStringList out;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (ignore.contains(w->objectName())) continue;
        QString shown;
        if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
            if (e->isReadOnly()) continue;
            shown = e->displayText();
        } else if (const auto* c = qobject_cast<const QComboBox*>(w)) {
            shown = c->currentText();
        } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            if (!b->isCheckable()) continue;
            shown = b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        } else if (const auto* t = qobject_cast<const QTextEdit*>(w)) {
            shown = t->toPlainText();
        } else if (const auto* p = qobject_cast<const QPlainTextEdit*>(w)) {
            shown = p->toPlainText();
        } else {
            continue;
        }
        out << w->objectName() + u'=' + shown;
    }
    return out;
}

QString KeepTypingQuestion(bool english) {
    return english ? QStringLiteral("Confirm saving the changes in this record !!!")
                   : QStringLiteral("אשר אם ברצונך לשמור שינויים ברשומה זו !!!");
}

} // namespace tovel
