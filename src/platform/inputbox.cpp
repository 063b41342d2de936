/*
 * Asks for one line of text and tells the user when a text box is full. InputBox builds its dialog
 * afresh on each call, unless an installed handler answers in its place. The full-box notice works
 * on any QLineEdit: two connections share a flag kept as a property on the box itself, set when
 * the notice is shown and cleared once the text is shorter again.
 */
#include "platform/inputbox.h"

#include "platform/boxhandlers.h"
#include "platform/boxwatch.h"
#include "platform/msgbox.h"
#include "platform/windowedge.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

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
    // Zero or less sets no limit. The limit goes on before the default text, which is therefore
    // cut to it as well.
    if (maxLength > 0)
        if (auto* edit = box.findChild<QLineEdit*>()) {
            edit->setMaxLength(maxLength);
            SayWhenFull(edit, msgBoxesLeftToRight());
        }
    box.setTextValue(defaultText);
    box.setOkButtonText(QStringLiteral("אישור"));
    box.setCancelButtonText(QStringLiteral("ביטול"));
    DrawWindowEdge(&box);
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue();
}

QString FullBoxText(int maxLength, bool english) {
    return (english ? QStringLiteral("This box holds up to %1 letters: what was typed beyond "
                                     "them was not taken.")
                    : QStringLiteral("בתיבה זו עד %1 אותיות: מה שהוקלד מעבר להן לא נכנס."))
        .arg(maxLength);
}

void SayBoxFull(QLineEdit* box, bool english) {
    MsgBox(FullBoxText(box->maxLength(), english),
           vb::vbExclamation + (english ? 0 : kMsgStyleDefault), QString(), box->window());
}

void SayWhenFull(QLineEdit* box, bool english) {
    SayWhenFull(box, [english] { return english; });
}

void SayWhenFull(QLineEdit* box, std::function<bool()> english) {
    static const char* const kTold = "tovelToldFull";
    static const char* const kWatched = "tovelSaysWhenFull";
    // A second call on the same box changes nothing: the first call's language stays and the
    // notice is not doubled.
    if (box->property(kWatched).toBool()) return;
    box->setProperty(kWatched, true);
    QObject::connect(box, &QLineEdit::inputRejected, box, [box, english] {
        // With a limit of 5, a sixth letter brings the notice and a seventh is quiet; deleting
        // down to 4 arms it again. A rejection while the text is shorter than the limit is passed
        // over.
        if (box->text().size() < box->maxLength() || box->property(kTold).toBool()) return;
        // Set before the message opens, so a rejection meanwhile does not raise a second one.
        box->setProperty(kTold, true);
        SayBoxFull(box, english ? english() : msgBoxesLeftToRight());
    });
    QObject::connect(box, &QLineEdit::textChanged, box, [box] {
        if (box->text().size() < box->maxLength()) box->setProperty(kTold, false);
    });
}

void SayWhenFullInAll(QWidget* window, std::function<bool()> english) {
    // Boxes created after this call are not covered.
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
        SayWhenFull(box, english);
}

void setInputBoxHandler(InputBoxHandler h) {
    handler() = std::move(h);
}

InputBoxHandler inputBoxHandler() {
    return handler();
}

} // namespace tovel
