#include "platform/inputbox.h"

#include "platform/boxhandlers.h"

#include <QInputDialog>
#include <QLineEdit>

namespace tovel {

namespace {
InputBoxHandler& handler() {
    static InputBoxHandler h;
    return h;
}
} // namespace

std::optional<QString> InputBox(const QString& prompt, const QString& title, QWidget* parent,
                                const QString& defaultText) {
    if (handler()) return handler()(InputBoxCall{prompt, title, defaultText});
    QInputDialog box(parent);
    box.setLayoutDirection(Qt::RightToLeft);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextEchoMode(QLineEdit::Normal);
    box.setTextValue(defaultText);
    box.setOkButtonText(QStringLiteral("אישור"));
    box.setCancelButtonText(QStringLiteral("ביטול"));
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue();
}

void setInputBoxHandler(InputBoxHandler h) {
    handler() = std::move(h);
}

InputBoxHandler inputBoxHandler() {
    return handler();
}

} // namespace tovel
