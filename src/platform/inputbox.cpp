#include "platform/inputbox.h"

#include "platform/boxhandlers.h"
#include "platform/boxwatch.h"
#include "platform/windowedge.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

namespace tovel {

namespace {
InputBoxHandler& handler() {
    static InputBoxHandler h;
    return h;
}
} // namespace

std::optional<QString> InputBox(const QString& prompt, const QString& title, QWidget* parent,
                                const QString& defaultText, int maxLength) {
    BoxOpening();
    if (handler()) return handler()(InputBoxCall{prompt, title, defaultText, maxLength});
    QInputDialog box(parent);
    box.setLayoutDirection(Qt::RightToLeft);
    box.setWindowTitle(title);
    // Lines end in "\n" alone: a carriage return left in the text takes a
    // place of its own at the start of the next line.
    box.setLabelText(QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setInputMode(QInputDialog::TextInput);
    // The prompt stands at the right edge, whatever the box's own layout.
    if (auto* label = box.findChild<QLabel*>())
        label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    box.setTextEchoMode(QLineEdit::Normal);
    if (maxLength > 0)
        if (auto* edit = box.findChild<QLineEdit*>()) edit->setMaxLength(maxLength);
    box.setTextValue(defaultText);
    box.setOkButtonText(QStringLiteral("אישור"));
    box.setCancelButtonText(QStringLiteral("ביטול"));
    DrawWindowEdge(&box);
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
