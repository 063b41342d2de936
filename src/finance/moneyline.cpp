/*
 * Builds the list of fields a save of a money line may write, stores the line, and words what the
 * user is told when the outcome differs from what was typed. The receipt decides most of it:
 * MoneyLineValues gives a full or a short list, and StoreMoneyLine starts from what the entry says
 * and moves to the short list when the stored flag says otherwise. Checks against other rows run
 * in a callback after the write, and a false return from it takes the write back. LoadMoneyLine
 * supplies the row an edit is compared with, so its columns must include the ones MoneyLineValues
 * can return.
 */
#include "finance/moneyline.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/showndate.h"
#include "db/keys.h"
#include "db/linkaudit.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "finance/amount.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace tovel::finance {

namespace {

const QString kLines = QStringLiteral("TBteromot");

// -1 on failure, 0 when absent, 1 when present.
int exists(const QString& sql, long long id, QString* error) {
    QSqlQuery q(DbMain());
    q.prepare(sql);
    q.addBindValue(id);
    // The error text is filled in only here, so a caller that refuses on 0 or 1 leaves it
    // untouched and can give its own reason.
    if (!q.exec()) {
        if (error) *error = q.lastError().text();
        return -1;
    }
    return q.next() ? 1 : 0;
}

QStringList ColumnsOf(const FieldValues& values) {
    QStringList out;
    for (const auto& v : values)
        out << v.first;
    return out;
}

} // namespace

namespace {

// The fields of an unreceipted line's save that this user changed (the
// window's value differs from the line as the window showed it) and that a
// receipted line's save leaves out.
QStringList ChangedBeyondReceipt(const MoneyLineEntry& e, const ShownRow& row) {
    // The same entry is asked for both lists, so a field added to MoneyLineValues is sorted here
    // without further change. As it stands ten fields are compared, from the member to the type;
    // the bank flag and a chosen addressee are in both lists and drop out.
    const FieldValues kept = MoneyLineValues(e, true);
    QStringList out;
    for (const auto& [field, value] : MoneyLineValues(e, false)) {
        if (std::any_of(kept.cbegin(), kept.cend(),
                        [&field](const auto& k) { return k.first == field; }))
            continue;
        // The stored value is only the starting point: where the window showed the field in its
        // own form, that form replaces it, or a field the user never touched could count as
        // changed.
        QVariant before = row.value(field);
        for (const auto& s : row.shown)
            if (s.first == field) before = s.second;
        if (!SameStoredValue(before, value)) out << field;
    }
    return out;
}

} // namespace

QString NotStoredForReceiptText(const QStringList& fields, bool english,
                                const QList<FieldCaption>& captions) {
    QStringList names;
    for (const QString& f : fields) {
        // A field without a caption is named by its column, so it still appears in the message. A
        // caption with no English text gives its Hebrew one.
        QString name = f;
        for (const FieldCaption& c : captions)
            if (c.column == f) name = english && !c.english.isEmpty() ? c.english : c.hebrew;
        names << name;
    }
    return english ? QStringLiteral("The receipt of this line was issued at another station "
                                    "meanwhile: a line with a receipt keeps its values, so these "
                                    "changes were not stored: ") +
                         names.join(QStringLiteral(", "))
                   : QStringLiteral("הקבלה של שורה זו הופקה בינתיים בעמדה אחרת: שורה שהופקה לה "
                                    "קבלה שומרת על ערכיה, ולכן השינויים האלה לא נשמרו: ") +
                         names.join(QStringLiteral(", "));
}

QString ReceiptRefusedText(long long line, const ShownRow& loaded, const ShownRow& now,
                           bool english, bool typingKept) {
    const auto flag = [](const ShownRow& r, const char* field) {
        return ValNoNull(r.value(QString::fromUtf8(field))) != 0;
    };
    QString text;
    // The order of the tests matters. A line that is gone has no flags worth reading, and a line
    // with a receipt is reported as such whatever its paid flag says.
    if (now.isNew()) {
        text = DeletedMeanwhileText(line, english);
    } else if (flag(now, "הופק")) {
        // The number comes from the row as stored now, since the loaded row may date from before
        // the receipt.
        const QString receipt = now.value(QStringLiteral("מספר_קבלה")).toString();
        text = english ? QStringLiteral("The receipt of line %1 was issued at another station "
                                        "meanwhile: receipt %2. No second receipt was issued.")
                             .arg(line)
                             .arg(receipt)
                       : QStringLiteral("לשורה %1 הופקה בינתיים בעמדה אחרת קבלה מספר %2; לא "
                                        "הופקה קבלה נוספת.")
                             .arg(line)
                             .arg(receipt);
    } else if (!flag(now, "שולם") && flag(loaded, "שולם")) {
        // Another station is named only when the loaded row was a payment and the present one is
        // not. A line that was a pledge when it was loaded goes to the last branch.
        text = english ? QStringLiteral("Line %1 was changed at another station meanwhile and is a "
                                        "payment no more: no receipt was issued.")
                             .arg(line)
                       : QStringLiteral("שורה %1 שונתה בינתיים בעמדה אחרת ואינה עוד תשלום; לא "
                                        "הופקה לה קבלה.")
                             .arg(line);
    } else {
        // Whatever is left is called a pledge without another look at the flag, so this function
        // must not be asked about a line that is still a payment without a receipt.
        text =
            english
                ? QStringLiteral("Line %1 is stored as a pledge, not as a payment: no "
                                 "receipt was issued.")
                      .arg(line)
                : QStringLiteral("שורה %1 שמורה כהתחייבות ולא כתשלום; לא הופקה לה קבלה.").arg(line);
    }
    if (typingKept)
        text += english ? QStringLiteral(" What was typed stays in the window.")
                        : QStringLiteral(" מה שהוקלד נשאר בחלון.");
    return text;
}

QList<FieldCaption> PaymentCaptions() {
    return {
        {QStringLiteral("סכום"), QStringLiteral("סכום"), QStringLiteral("Sum")},
        {QStringLiteral("באמצעות"), QStringLiteral("אמצעי תשלום"),
         QStringLiteral("Method of payment")},
        {QStringLiteral("אסמכתא"), QStringLiteral("אסמכתא"), QStringLiteral("Reference")},
        {QStringLiteral("תאריך_תשלום"), QStringLiteral("תאריך תשלום"),
         QStringLiteral("Payment Date")},
        {QStringLiteral("תאריך_פרעון"), QStringLiteral("תאריך פרעון"),
         QStringLiteral("Redemption Date")},
    };
}

QString PaymentValueText(const QString& field, const QVariant& v, bool english) {
    // An empty text counts as no value, so it reads the same as Null in the question.
    if (!v.isValid() || v.isNull() || v.toString().isEmpty())
        return english ? QStringLiteral("(empty)") : QStringLiteral("(ריק)");
    // The prefix covers the payment date and the value date alike; a new column whose name starts
    // with this word will be shown as a date too.
    if (field.startsWith(u"תאריך")) return ShownDate(v);
    if (field == u"סכום") return FormatAmount(v.toDouble());
    if (field == u"שולם" || field == u"בנק")
        return ValNoNull(v) != 0 ? (english ? QStringLiteral("Yes") : QStringLiteral("כן"))
                                 : (english ? QStringLiteral("No") : QStringLiteral("לא"));
    return v.toString();
}

ShownRow LoadMoneyLine(long long id) {
    ShownRow row = NewShownRow(kLines, NewKey::LargestPlusOne, id);
    // A number of 0 or less cannot name a stored line, so the row goes back as a new one without a
    // query.
    if (id <= 0) return row;
    // Only the column names are taken from this entry. MoneyLineValues leaves the addressee out
    // when it is 0, so a nonzero number is needed to bring the column in; the 1 itself is not used
    // as a value.
    MoneyLineEntry all;
    all.addressee = 1; // every field a save may write
    // With its year, which a line stored again as new keeps, and its
    // receipt's fields, which the money window shows.
    LoadShownRow(DbMain(), &row, id,
                 ColumnsOf(MoneyLineValues(all, false))
                     << QStringLiteral("shana") << QStringLiteral("הופק")
                     << QStringLiteral("מספר_קבלה"));
    return row;
}

FieldValues MoneyLineValues(const MoneyLineEntry& e, bool receipted) {
    FieldValues values;
    if (!receipted) {
        values = {
            {QStringLiteral("IDחבר"), e.member},
            {QStringLiteral("סכום"), e.amount},
            {QStringLiteral("סיבה"), e.reason},
            {QStringLiteral("תאריך_התחייבות"), e.pledgeDate},
            {QStringLiteral("שולם"), e.paid},
            {QStringLiteral("באמצעות"), e.means},
            {QStringLiteral("אסמכתא"), e.reference},
            {QStringLiteral("תאריך_תשלום"), e.paymentDate},
            {QStringLiteral("תאריך_פרעון"), e.valueDate},
            {QStringLiteral("type"), e.kind},
        };
    }
    // With no addressee the column is left out and not written as 0, so an edit leaves a stored
    // addressee as it is.
    if (e.addressee != 0) values.append({QStringLiteral("IDעל_שם"), e.addressee});
    values.append({QStringLiteral("בנק"), e.bank});
    return values;
}

SaveOutcome StoreMoneyLine(const MoneyLineEntry& e, const ShownRow* shown,
                           const ClashQuestion& ask) {
    SaveOutcome out;
    // A new line ignores `shown`. Without `shown` the line is read at this moment, so a change
    // another station made before the call is part of the baseline and raises no question.
    const ShownRow row = e.newLine ? NewShownRow(kLines, NewKey::LargestPlusOne, e.id)
                         : shown   ? *shown
                                   : LoadMoneyLine(e.id);
    // Starts as the window's belief and can only turn from false to true, when the callback finds
    // a receipt.
    bool receipted = e.receipted;
    // Twice at most: once more when another station issued the line's
    // receipt between the look and the write.
    for (int round = 0; round < 2; ++round) {
        const FieldValues values = MoneyLineValues(e, receipted);
        // A row refused here ends the save before the store routine is called; the result is still
        // Failed, with the reason in the error.
        if (!CheckRow(kLines, values, &out.error)) return out;
        // The callback can answer only true or false, so the reason for a refusal travels in these
        // two variables. Both start afresh each round, and a plain database error leaves Failed
        // standing.
        SaveResult refused = SaveResult::Failed;
        bool receiptedMeanwhile = false;
        // Read under the write lock, after the line is written: what another
        // station did meanwhile undoes the write.
        const AlsoWrite checks = [&](qint64 id, bool inserted, QString* error) {
            // Needed only when a stored line was edited with the full list. An inserted line has
            // no receipt yet, and the short list is allowed on a line that has one.
            if (!inserted && !receipted) {
                const int r =
                    exists(QStringLiteral(
                               "SELECT 1 FROM TBteromot WHERE ID = ? AND coalesce(הופק, 0) <> 0"),
                           id, error);
                if (r < 0) return false;
                if (r == 1) {
                    receiptedMeanwhile = true;
                    return false;
                }
            }
            // The short list does not write the member, so a receipted line can still be saved
            // after its member was deleted.
            if (!receipted) {
                const int m =
                    exists(QStringLiteral("SELECT 1 FROM TBmitpall WHERE ID = ?"), e.member, error);
                if (m < 0) return false;
                if (m == 0) {
                    refused = SaveResult::MemberGone;
                    return false;
                }
            }
            // Both lists write a chosen addressee, so this check does not depend on the receipt.
            if (e.addressee != 0) {
                const int a = exists(QStringLiteral("SELECT 1 FROM TBmitpall WHERE ID = ?"),
                                     e.addressee, error);
                if (a < 0) return false;
                if (a == 0) {
                    refused = SaveResult::AddresseeGone;
                    return false;
                }
            }
            // The receipt of the line carries the line's addressee; an
            // honour's link to a line that is no pledge any more goes.
            return RunSql(DbMain(),
                          QStringLiteral(
                              "UPDATE TBkabalot SET IDעל_שם = (SELECT t.IDעל_שם FROM TBteromot t "
                              "WHERE t.ID = ?) WHERE ID IN (SELECT t.מספר_קבלה FROM TBteromot t "
                              "WHERE t.ID = ? AND t.מספר_קבלה IS NOT NULL)"),
                          {id, id}, error) &&
                   ClearLinksTo(DbMain(), kLines, {id}, error);
        };
        // A new line has no receipt yet; a line stored again as new (it was
        // deleted meanwhile) keeps its year.
        FieldValues newOnly{{QStringLiteral("הופק"), false}};
        const QVariant year = row.value(QStringLiteral("shana"));
        if (!row.isNew() && year.isValid() && !year.isNull())
            newOnly.append({QStringLiteral("shana"), year});
        const StoredShownRow s = StoreShownRow(DbMain(), row, values, ask, checks, newOnly);
        // Must come before the result is read, because this failure is not final. Example: round 0
        // writes the full list, finds the receipt and is undone; round 1 writes only the bank flag
        // and a chosen addressee. That round skips the receipt check, so it cannot ask for a third
        // and returns below.
        if (receiptedMeanwhile) {
            receipted = true;
            continue;
        }
        TakeStoredRow(&out, s);
        // An entry that already knew of the receipt reports nothing; only a receipt found during
        // this save can have cost the user typed changes.
        if (receipted && !e.receipted && s.result == StoreResult::Saved)
            out.notStored = ChangedBeyondReceipt(e, row);
        out.inserted = s.inserted;
        switch (s.result) {
        case StoreResult::Saved:
            out.result = SaveResult::Saved;
            break;
        case StoreResult::Reload:
            out.result = SaveResult::KeptTheirs;
            break;
        case StoreResult::Dropped:
            out.result = SaveResult::Dropped;
            break;
        case StoreResult::Failed:
            out.result = refused;
            break;
        }
        return out;
    }
    return out;
}

} // namespace tovel::finance
