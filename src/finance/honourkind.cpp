#include "finance/honourkind.h"

#include "common/dbmain.h"
#include "db/folderaccess.h"
#include "db/schema.h"
#include "db/shownrow.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"

#include <QComboBox>
#include <QVariant>

namespace tovel::finance {

void RenameShownHonourKind(QComboBox* list, QWidget* window, bool english,
                           const std::function<void()>& refill) {
    const QString text = list->currentText();
    if (text.isEmpty()) return;
    auto say = [&](const QString& what) { MsgBox(what, kMsgStyleDefault, QString(), window); };
    const QString deleted = english ? QStringLiteral("This honour was deleted at another station.")
                                    : QStringLiteral("הכיבוד נמחק בעמדה אחרת.");
    // The kind the list shows under this name, as the list was read.
    const int item = list->findText(text, Qt::MatchExactly);
    if (item < 0) return;
    const long long id = list->itemData(item).toLongLong();
    if (id < 10) return;
    ShownRow kind = NewShownRow(QStringLiteral("TBtypealiot"), NewKey::FirstFreeFrom0);
    QString error;
    if (!LoadShownRow(DbMain(), &kind, id, {QStringLiteral("Ups")}, &error)) {
        if (!error.isEmpty()) {
            say(NotStoredText(DbMain(), error, english ? 1 : 0));
            return;
        }
        // Deleted at another station meanwhile: the list shows what is stored.
        say(deleted);
        refill();
        return;
    }
    kind.loaded = {{QStringLiteral("Ups"), text}};
    const std::optional<QString> answer =
        InputBox(QStringLiteral("בחר שם חדש לכיבוד/עליה !!"), QStringLiteral("עריכת שם כיבוד/עליה"),
                 window, text);
    if (!answer || answer->isEmpty()) return;
    if (!CheckRow(QStringLiteral("TBtypealiot"), {{QStringLiteral("Ups"), *answer}}, &error)) {
        say(NotStoredText(DbMain(), error, english ? 1 : 0));
        return;
    }
    // Stored against the name the list showed: a rename at another station
    // meanwhile is asked about (No keeps theirs).
    const ClashQuestion box = AskOnBox(
        window, english,
        {{QStringLiteral("Ups"), QStringLiteral("שם כיבוד/עליה"), QStringLiteral("Honour")}});
    bool gone = false;
    const StoredShownRow stored = StoreShownRow(DbMain(), kind, {{QStringLiteral("Ups"), *answer}},
                                                [&](const StoreClash& clash) {
                                                    if (clash.kind == StoreClash::BothChanged)
                                                        return box(clash);
                                                    gone = true;
                                                    return ClashAnswer::Drop;
                                                });
    if (stored.result == StoreResult::Failed) {
        say(NotStoredText(DbMain(), stored.error, english ? 1 : 0));
        return;
    }
    if (gone) say(deleted);
    refill();
    if (!gone) list->setCurrentIndex(list->findData(id));
    list->setFocus(Qt::OtherFocusReason);
}

} // namespace tovel::finance
