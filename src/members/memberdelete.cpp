/*
 * Freezes a member as a ShownRow, taken from a list row or read from the store by number, and runs
 * the whole delete dialogue on that snapshot. Both builders fill the same fields, which the delete
 * question and the clash question then put into words. AskAndDeleteMember checks the ledger, asks,
 * and passes the snapshot to DeleteMember together with a callback that can ask again. Its result
 * tells the caller whether to show the rows again, not whether a member was deleted.
 */
#include "members/memberdelete.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/lang.h"
#include "members/memberstore.h"
#include "platform/msgbox.h"

#include <QSqlRecord>

namespace tovel::members {

namespace {

QString textOf(const QVariant& v) {
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

namespace {
// The fields a list holds of the member on each row.
const char* const kListedFields[] = {"family", "privt", "privt1", "min", "tariff"};
} // namespace

ShownRow ListedMember(const QSqlRecord& row, const QString& idField) {
    ShownRow shown = NewShownRow(QStringLiteral("TBmitpall"), NewKey::FirstFreeFrom1,
                                 row.value(idField).toLongLong());
    shown.rowid = row.value(QStringLiteral("rowid")).toLongLong();
    // A field the row lacks is appended as an invalid value without an error, so the list's query
    // has to select these columns, and rowid, under these very names.
    for (const char* f : kListedFields)
        shown.loaded.append({QString::fromUtf8(f), row.value(QString::fromUtf8(f))});
    return shown;
}

ShownRow LoadListedMember(long long id) {
    ShownRow shown = NewShownRow(QStringLiteral("TBmitpall"), NewKey::FirstFreeFrom1, id);
    QStringList columns;
    for (const char* f : kListedFields)
        columns << QString::fromUtf8(f);
    // A number of 0 or less is not looked up; the row then stays as NewShownRow made it.
    if (id > 0) LoadShownRow(DbMain(), &shown, id, columns);
    return shown;
}

QString DeleteMemberQuestion(const ShownRow& shown) {
    const QString question = QStringLiteral("האם למחוק פרטי חבר?");
    if (shown.isNew()) return question;
    QStringList name;
    // Given names come before the family name, and blank parts are skipped so that no double space
    // appears: "Dan", "" and "Levi" with number 12 give "Dan Levi (12)" under the question.
    for (const char* f : {"privt", "privt1", "family"}) {
        const QString part = textOf(shown.value(QString::fromUtf8(f)));
        if (!part.isEmpty()) name << part;
    }
    return question + NewLines(1) + name.join(u' ') + QStringLiteral(" (") +
           QString::number(shown.id) + QLatin1Char(')');
}

QList<FieldCaption> MemberNameCaptions() {
    return {{QStringLiteral("family"), QStringLiteral("משפחה"), QStringLiteral("Last name")},
            {QStringLiteral("privt"), QStringLiteral("פרטי"), QStringLiteral("First name")},
            {QStringLiteral("privt1"), QStringLiteral("שם פרטי נוסף"),
             QStringLiteral("Second first name")},
            {QStringLiteral("min"), QStringLiteral("זכר"), QStringLiteral("Male")},
            {QStringLiteral("tariff"), QStringLiteral("תעריף דמי חבר"), QStringLiteral("Tariff")}};
}

QString ListedMemberValueText(const QString& field, const QVariant& value) {
    const bool english = GetLang(-1) == 1;
    // Comes before the empty test, so a null sex reads as yes or no, not as "(empty)".
    if (field == u"min")
        return ValNoNull(value) != 0 ? (english ? QStringLiteral("Yes") : QStringLiteral("כן"))
                                     : (english ? QStringLiteral("No") : QStringLiteral("לא"));
    if (!value.isValid() || value.isNull() || value.toString().isEmpty())
        return english ? QStringLiteral("(empty)") : QStringLiteral("(ריק)");
    return value.toString();
}

bool AskAndDeleteMember(QWidget* parent, const ShownRow& shown, const QString& questionTitle) {
    auto refuse = [parent] {
        // The answer does not matter: nothing is deleted.
        MsgBox(QStringLiteral("לא ניתן למחוק פרטי חבר!!!") + NewLines(1) +
                   QStringLiteral("קיימים נתונים עליו בהנהלת חשבונות !"),
               vb::vbYesNo + kMsgStyleDefault, QStringLiteral("זהירות !!!"), parent);
        return false;
    };
    if (shown.isNew()) return false;
    // Asked before the question, so nobody confirms a delete that would be refused.
    if (HasLedgerRows(shown.id)) return refuse();
    if (MsgBox(DeleteMemberQuestion(shown),
               vb::vbYesNo + vb::vbDefaultButton2 + kMsgStyleDefault + kMsgButtonsOnly,
               questionTitle, parent) != vb::vbYes)
        return false;
    const bool english = GetLang(-1) == 1;
    // Asked again inside the delete: another station may have saved a line
    // of the member while the question was open.
    const Outcome out = DeleteMember(
        shown, AskDeleteOnBox(parent, english, MemberNameCaptions(), ListedMemberValueText));
    // Tested before ok, so a ledger refusal gets its own message. Unlike the first refusal this
    // returns true, since the ledger changed after the first check.
    if (out.hasLedger) {
        refuse();
        return true;
    }
    if (!out.ok) {
        MsgBox(out.error, vb::vbCritical + kMsgStyleDefault, questionTitle, parent);
        return false;
    }
    if (out.deleted == DeleteResult::Gone)
        MsgBox(DeletedMeanwhileText(shown.id, english), vb::vbExclamation + kMsgStyleDefault,
               questionTitle, parent);
    return true;
}

} // namespace tovel::members
