#include "finance/honourkind.h"

#include "common/dbmain.h"
#include "db/folderaccess.h"
#include "db/keys.h"
#include "db/schema.h"
#include "db/shownrow.h"
#include "db/transaction.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"

#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tovel::finance {

namespace {

// The kind named `name` as stored, or added under the first free number:
// the look and the insert in one write. Its ID, or -1 with *error.
qint64 StoreHonourKind(QSqlDatabase db, const QString& name, QString* error) {
    Transaction t(db);
    if (!t.isActive()) {
        *error = t.error();
        return -1;
    }
    qint64 id = -1;
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT ID FROM TBtypealiot WHERE Ups = ? ORDER BY ID LIMIT 1"));
        q.addBindValue(name);
        if (!q.exec()) {
            *error = q.lastError().text();
            return -1;
        }
        if (q.next()) id = q.value(0).toLongLong();
    }
    if (id < 0)
        id = AddRowWithNewID(db, QStringLiteral("TBtypealiot"), NewKey::FirstFreeFrom0,
                             {{QStringLiteral("Ups"), name}}, error);
    if (id < 0 || !t.commit(error)) return -1;
    return id;
}

} // namespace

bool AddTypedHonourKind(QComboBox* list, QWidget* window, bool english, const QString& text,
                        const std::function<void()>& refill) {
    if (text.isEmpty()) return true;
    const int item = list->findText(text, Qt::MatchExactly);
    const QVariant shown = item >= 0 ? list->itemData(item) : QVariant(-1);
    bool known = false;
    {
        // Read to its end before the question: no read holds the file while
        // the user answers.
        QSqlQuery q(DbMain());
        q.prepare(QStringLiteral("SELECT count(*) FROM TBtypealiot WHERE Ups = ? OR ID = ?"));
        q.addBindValue(text);
        q.addBindValue(shown);
        known = q.exec() && q.next() && q.value(0).toLongLong() > 0;
    }
    if (known) return true;
    if (MsgBox(QStringLiteral("אשר הוספת כיבוד '") + text + QStringLiteral("' לרשימת הכיבודים!!!"),
               vb::vbYesNo + kMsgStyleDefault, QString(), window) != vb::vbYes) {
        list->setEditText(QString());
        return false;
    }
    QString error;
    if (StoreHonourKind(DbMain(), text, &error) < 0) {
        // Not stored: said, and the typing stays for the user to mend.
        MsgBox(NotStoredText(DbMain(), error, english ? 1 : 0),
               vb::vbCritical + (english ? 0 : kMsgStyleDefault), QString(), window);
        list->setEditText(text);
        return false;
    }
    refill();
    list->setCurrentIndex(list->findText(text, Qt::MatchExactly));
    list->setEditText(text);
    return true;
}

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
