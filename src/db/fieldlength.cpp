/*
 * Ties line edits to the declared sizes of the text fields they feed. FieldLength() is the one
 * source of the limit: KeepFieldLength() enforces it in the box, TellWhenCutFor() only warns, and
 * CutToField() shortens the text itself.
 */
#include "db/fieldlength.h"

#include "db/schema.h"
#include "platform/drawntext.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"

#include <QLineEdit>
#include <QVariant>
#include <memory>

namespace tovel {

namespace {
const char* const kField = "tovelStoresInto";
} // namespace

int FieldLength(const QString& table, const QString& field) {
    const FieldDecl* f = FindField(table, field);
    return f && f->type == dbText ? f->size : 0;
}

void KeepFieldLength(QLineEdit* box, const QString& table, const QString& field,
                     std::function<bool()> english) {
    const int size = FieldLength(table, field);
    Q_ASSERT(size > 0);
    if (size <= 0) return;
    // Qt also truncates a text already in the box that is longer than this.
    box->setMaxLength(size);
    box->setProperty(kField, QString(table + u'.' + field));
    SayWhenFull(box, std::move(english));
}

QString BoxField(const QLineEdit* box) {
    return box->property(kField).toString();
}

void TellWhenCutFor(QLineEdit* box, const QString& table, const QString& field,
                    std::function<QString()> words, std::function<bool()> english) {
    const int size = FieldLength(table, field);
    Q_ASSERT(size > 0);
    if (size <= 0) return;
    // Shared, so that the flag lives on between calls of the handler. With size 20, the 21st
    // letter speaks, the 22nd is silent, and going back to 20 arms it again.
    auto told = std::make_shared<bool>(false);
    QObject::connect(box, &QLineEdit::textEdited, box, [box, size, told, words, english] {
        if (box->text().size() <= size) {
            *told = false;
            return;
        }
        if (*told) return;
        *told = true;
        const bool inEnglish = english ? english() : msgBoxesLeftToRight();
        MsgBox(words(), vb::vbInformation + (inEnglish ? 0 : kMsgStyleDefault), QString(),
               box->window());
    });
}

QString CutToField(const QString& text, const QString& table, const QString& field) {
    const int size = FieldLength(table, field);
    if (size <= 0 || text.size() <= size) return text;
    // The mark counts within the size: with size 10 and a one-letter mark, 15 letters become 9 and
    // the mark.
    return text.left(size - kDrawnCutMark.size()) + kDrawnCutMark;
}

} // namespace tovel
