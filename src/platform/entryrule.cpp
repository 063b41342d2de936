/*
 * Guards a line edit with an event filter that sends typed keys, pastes, drops and committed input
 * method text through offer(), which asks the rule's take and shows the refusal. The filter
 * returns true to swallow an event it refused or carried out itself, and false to let the box
 * handle it. Rules are bundles of closures: MaskRule copies what it needs out of the box, while
 * NumberRule keeps the box's pointer and judges the text the box would hold afterwards. The filter
 * is a child of its box and lives as long as it does.
 */
#include "platform/entryrule.h"

#include "platform/msgbox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

namespace tovel {

namespace {

// The filter on one box: every way text comes in asks the rule first.
class EntryRuleFilter : public QObject {
public:
    // The box is the filter's parent and deletes it, so box_ is a plain pointer that owns nothing.
    EntryRuleFilter(QLineEdit* box, EntryRule rule)
        : QObject(box), box_(box), rule_(std::move(rule)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A box being destroyed (its focus going as its QWidget part ends)
        // is no line box any more: nothing to ask.
        if (watched != box_ || !qobject_cast<QLineEdit*>(watched) || box_->isReadOnly())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            // Asked before the key's text is looked at: Ctrl+V carries a control character, which
            // the test below would hand to the box, and the box would paste without the rule.
            if (k->matches(QKeySequence::Paste)) {
                paste(QClipboard::Clipboard);
                return true;
            }
            const QString typed = k->text();
            // Arrows have no text, and Backspace, Enter and Tab carry control characters, so
            // moving and deleting are not put to the rule.
            if (typed.isEmpty() || !typed.at(0).isPrint() || (k->modifiers() & Qt::ControlModifier))
                return false;
            // A key the rule takes goes on to the box's own handling (its
            // mask, its key map).
            return !offer(typed);
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(event);
            if (!d->mimeData() || !d->mimeData()->hasText()) return false;
            const QString dropped = d->mimeData()->text();
            // The caret moves first because a number rule judges the text at the caret: with "12"
            // in the box, "-" dropped at the left end gives "-12", but judged at the right end it
            // would be "12-". Moving it also ends the selection, so the drop replaces nothing.
            box_->setCursorPosition(box_->cursorPositionAt(d->position().toPoint()));
            const std::optional<QString> taken = offer(dropped);
            if (!taken) {
                d->ignore();
                return true;
            }
            // Text the rule left as it was goes to the box's own drop handling; only changed text
            // is inserted here, and then the drop must be accepted here too.
            if (*taken == dropped) return false;
            box_->insert(*taken);
            d->acceptProposedAction();
            return true;
        }
        case QEvent::ContextMenu: {
            // The box's own menu, its paste asking the rule.
            auto* c = static_cast<QContextMenuEvent*>(event);
            QMenu* menu = box_->createStandardContextMenu();
            if (!menu) return false;
            // The paste item, by its name where Qt names it, else by the
            // paste keys its text ends with (its words are translated).
            const QString keys =
                u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
            // Where the system has no paste keys, keys is a lone tab, which trims to nothing, and
            // only the item's name counts.
            for (QAction* a : menu->actions())
                if (a->objectName() == QLatin1String("edit-paste") ||
                    (!keys.trimmed().isEmpty() && a->text().endsWith(keys))) {
                    // Qt's own connection has to go first, or the item would also paste straight
                    // into the box, past the rule.
                    disconnect(a, &QAction::triggered, nullptr, nullptr);
                    connect(a, &QAction::triggered, this, [this] { paste(QClipboard::Clipboard); });
                }
            // The menu belongs to the caller, and popup() returns while it is still open, so it
            // must delete itself on closing.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(c->globalPos());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            // The middle button pastes the selection where the system has one.
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() != Qt::MiddleButton || !QApplication::clipboard()->supportsSelection())
                return false;
            // Without this the pasted text would replace the selected text instead of going in at
            // the caret.
            box_->deselect();
            paste(QClipboard::Selection);
            return true;
        }
        case QEvent::InputMethod: {
            auto* im = static_cast<QInputMethodEvent*>(event);
            const QString committed = im->commitString();
            // Text still being composed has no commit string and passes; the rule is asked once
            // the input method commits.
            if (committed.isEmpty()) return false;
            return !offer(committed);
        }
        default:
            return false;
        }
    }

private:
    // Asked at each refusal and not stored, so a change of language shows in the next message.
    bool english() const { return rule_.english ? rule_.english() : msgBoxesLeftToRight(); }

    // Shows the refusal itself, so callers only have to stop the event. A rule without take
    // accepts the text unchanged.
    std::optional<QString> offer(const QString& text) {
        std::optional<QString> taken = rule_.take ? rule_.take(text) : std::optional(text);
        if (!taken) SayRefused(box_, rule_.words ? rule_.words() : QString(), english());
        return taken;
    }

    void paste(QClipboard::Mode mode) {
        const QString text = QApplication::clipboard()->text(mode);
        // An empty clipboard still goes on when text is selected, since the paste then removes
        // that text.
        if (text.isEmpty() && !box_->hasSelectedText()) return;
        const std::optional<QString> taken = offer(text);
        if (!taken) return;
        // The box's paste() reads the clipboard itself, so it serves only when the rule changed
        // nothing and the text came from there.
        if (*taken == text && mode == QClipboard::Clipboard)
            box_->paste();
        else
            box_->insert(*taken);
    }

    QLineEdit* box_;
    EntryRule rule_;
};

// The characters of an input mask that stand for a typed character; the
// others are the mask's own separators.
const QString kMaskCodes = QStringLiteral("AaNnXx90Dd#HhBb><!\\");

} // namespace

// Each call adds a filter and removes none; Qt asks the one installed last first.
void KeepEntryRule(QLineEdit* box, EntryRule rule) {
    auto* filter = new EntryRuleFilter(box, std::move(rule));
    // This name is the mark KeepsEntryRule looks for, so the two must stay the same.
    filter->setObjectName(QStringLiteral("tovelEntryRule"));
    box->installEventFilter(filter);
}

bool KeepsEntryRule(const QLineEdit* box) {
    return box->findChild<QObject*>(QStringLiteral("tovelEntryRule"), Qt::FindDirectChildrenOnly);
}

QString TextAfterInsert(const QLineEdit* box, const QString& inserted) {
    QString text = box->text();
    qsizetype at = box->cursorPosition();
    if (box->hasSelectedText()) {
        // The caret may stand at either end of the selection, so its start is used: "123" with "2"
        // selected and "4" inserted becomes "13", then "143".
        at = box->selectionStart();
        text.remove(at, box->selectedText().size());
    }
    text.insert(at, inserted);
    return text;
}

void SayRefused(QLineEdit* box, const QString& words, bool english) {
    // The box may be destroyed while the message is up, so it is reached through a guarded pointer
    // afterwards.
    const QPointer<QLineEdit> guard(box);
    MsgBox(words, vb::vbExclamation + (english ? 0 : kMsgStyleDefault), QString(), box->window());
    // Back to the box, to type on.
    if (guard && guard->isVisible()) guard->setFocus(Qt::OtherFocusReason);
}

EntryRule MaskRule(const QLineEdit* box, std::function<QString()> words,
                   std::function<bool()> english) {
    // The mask is read once, here; a mask set on the box later does not change the rule. For
    // "99/99/9999;_" the layout is "99/99/9999" and the separators become "//_".
    const QString mask = box->inputMask();
    const qsizetype blankAt = mask.lastIndexOf(u';');
    const QString layout = blankAt < 0 ? mask : mask.left(blankAt);
    QString separators;
    for (qsizetype i = 0; i < layout.size(); ++i) {
        // A backslash makes the next character literal, so that one counts as a separator even if
        // it is a mask code.
        if (layout.at(i) == u'\\' && i + 1 < layout.size())
            separators += layout.at(++i);
        else if (!kMaskCodes.contains(layout.at(i)))
            separators += layout.at(i);
    }
    // The mask's blank stands for an empty place, as the box shows it.
    if (blankAt >= 0 && blankAt + 1 < mask.size()) separators += mask.at(blankAt + 1);
    return {[separators](const QString& inserted) -> std::optional<QString> {
                // isDigit() also accepts digits of other scripts, hence the limit to below 128.
                // "12/05" passes a date mask, "12a" is refused whole, and empty text passes.
                for (const QChar c : inserted)
                    if (!(c.isDigit() && c.unicode() < 128) && !separators.contains(c))
                        return std::nullopt;
                return inserted;
            },
            std::move(words), std::move(english)};
}

EntryRule NumberRule(const QLineEdit* box, NumberForm form, std::function<bool()> english) {
    return {
        [box, form](const QString& inserted) -> std::optional<QString> {
            // The whole resulting text is checked, not just the new part: "." typed after "1.5" is
            // refused, but typed over its selected ".5" it gives "1." and is taken. The box must
            // outlive the rule.
            const QString after = TextAfterInsert(box, inserted);
            bool point = false;
            for (qsizetype i = 0; i < after.size(); ++i) {
                const QChar c = after.at(i);
                if (c.isDigit() && c.unicode() < 128) continue;
                // Only the first place may hold the minus, so "5" typed before "-3" is refused as
                // well.
                if (form.negative && c == u'-' && i == 0) continue;
                if (form.fraction && c == u'.' && !point) {
                    point = true;
                    continue;
                }
                return std::nullopt;
            }
            return inserted;
        },
        [form, english] { return NumberWords(form, english ? english() : msgBoxesLeftToRight()); },
        english};
}

void KeepNumberRule(QLineEdit* box, NumberForm form, std::function<bool()> english) {
    KeepEntryRule(box, NumberRule(box, form, std::move(english)));
}

QString NumberWords(NumberForm form, bool english) {
    if (english)
        return QStringLiteral("This box takes a number in digits only") +
               (form.negative ? QStringLiteral(", a minus sign before them if need be")
                              : QString()) +
               (form.fraction ? QStringLiteral(", one decimal point at most") : QString()) +
               QStringLiteral(" !!!");
    // With neither sign nor point the Hebrew has a sentence of its own, which says "whole number";
    // the other forms are built from parts.
    if (!form.negative && !form.fraction)
        return QStringLiteral("בתיבה זו מספר שלם, בספרות בלבד !!!");
    return QStringLiteral("בתיבה זו מספר בספרות בלבד") +
           (form.negative ? QStringLiteral(", וסימן מינוס לפניהן אם צריך") : QString()) +
           (form.fraction ? QStringLiteral(", ונקודה עשרונית אחת לכל היותר") : QString()) +
           QStringLiteral(" !!!");
}

} // namespace tovel
