#include "platform/enterbuttons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>

namespace tovel {

namespace {

constexpr char kOwnEnter[] = "tovelOwnEnter";

// A button Enter presses: push buttons and tool buttons, not the marks.
QAbstractButton* pressable(QObject* o) {
    auto* b = qobject_cast<QAbstractButton*>(o);
    if (!b || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) return nullptr;
    if (b->property(kOwnEnter).toBool()) return nullptr;
    return b;
}

// Sees a key on its way to the focused widget before the widget and the
// window's own handlers on it do.
class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) ||
            (k->modifiers() & ~Qt::KeypadModifier))
            return false;
        QPointer<QAbstractButton> b = pressable(watched);
        if (!b) return false;
        k->accept();
        // A key held down presses once.
        if (!k->isAutoRepeat() && b->isEnabled() && b->isVisible()) b->click();
        return true;
    }
};

} // namespace

void UseEnterOnButtons() {
    static QPointer<EnterPressesButton> installed;
    if (installed || !qApp) return;
    installed = new EnterPressesButton(qApp);
    qApp->installEventFilter(installed);
}

void LeaveEnterToWindow(QAbstractButton* button) {
    if (button) button->setProperty(kOwnEnter, true);
}

} // namespace tovel
