/*
 * Answers small questions about members, tariffs, balances and receipts, and builds the money mask
 * that the rest of the program reads. The single-row questions go through rowById, which keeps a
 * failed query apart from a row that is not there. The public functions mostly fold both into an
 * empty text, 0 or false, so a caller that must tell them apart looks at *error. The mask is
 * shared by the whole process and changes only when SetMoneyFrmt runs. Two routines write to the
 * tables: SetLastAliya, and FixKabalaReason once the user agrees.
 */
#include "db/lookups.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/value.h"
#include "common/vbvalue.h"
#include "db/transaction.h"
#include "platform/msgbox.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace tovel {

namespace {

// The constant false lets a bool routine report and leave in one statement; routines returning
// text or numbers ignore it.
bool setError(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

// The number of a value, as an ID argument is read: Empty and Null give 0,
// a number itself, a text its leading number.
double numberOf(const QVariant& v) {
    return ValNoNull(v);
}

// The numeric value as it is written back into a caller's variable: a whole
// number as an integer, so it serves as a key.
QVariant numericValue(double d) {
    // Below 9e15 a double holds every whole number exactly, so the cast loses nothing and cannot
    // overflow. 12.0 becomes the integer 12, while 12.5 stays a double.
    if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 9e15)
        return QVariant::fromValue(static_cast<qint64>(d));
    return QVariant(d);
}

QString textOf(const QVariant& v) {
    return VbText(v);
}

// One row of a table by its numeric ID; false with *error on a failed query.
// *found tells whether there was a row.
bool rowById(const QString& sql, double id, QSqlRecord* row, bool* found, QString* error) {
    QSqlQuery q(DbMain());
    q.prepare(sql);
    q.addBindValue(id);
    if (!q.exec()) return setError(error, q.lastError().text());
    *found = q.next();
    // The record is filled only when a row was found, so callers test `found` before reading
    // fields.
    if (*found) *row = q.record();
    return true;
}

bool memberRow(double id, QSqlRecord* row, bool* found, QString* error) {
    return rowById(QStringLiteral("SELECT TBmitpall.* FROM TBmitpall WHERE ID = ?;"), id, row,
                   found, error);
}

// A missing row is no failure: the result is true with *found false.
bool settingsRow(QSqlRecord* row, bool* found, QString* error) {
    QSqlQuery q(DbMain());
    if (!q.exec(QStringLiteral("SELECT TBcontrol.* FROM TBcontrol WHERE record = 1;")))
        return setError(error, q.lastError().text());
    *found = q.next();
    if (*found) *row = q.record();
    return true;
}

// Holds the plain mask without decimals or symbol until SetMoneyFrmt first replaces it.
QString& moneyFrmtRef() {
    static QString f = QStringLiteral("#,##0");
    return f;
}

const QString kNullId = QStringLiteral("מספר החבר ריק (Null)");

} // namespace

// The caller's variable is rewritten before the lookup, so it changes even when no member has that
// number: the text "12" becomes the number 12, and Null becomes 0.
QString ZlMark(QVariant& id, QString* error) {
    id = numericValue(numberOf(id));
    QSqlRecord row;
    bool found = false;
    if (!memberRow(id.toDouble(), &row, &found, error) || !found) return QString();
    return row.value(QStringLiteral("status")).toString() == kDeceasedStatus ? kDeceasedMark
                                                                             : QString();
}

QString ZlMark(const QVariant& id, QString* error) {
    // The non-const copy selects the overload above and takes the rewrite in the caller's place;
    // passing `id` itself would call this function again without end.
    QVariant copy = id;
    return ZlMark(copy, error);
}

QVariant HaverName(QVariant& id, const QString& key, QString* error) {
    // Null is refused with an error, while an Empty value goes on as number 0.
    if (IsNullValue(id)) {
        setError(error, kNullId);
        return QString();
    }
    // The four fields a display name needs, read at once: reports ask for a
    // name on every row they print.
    QSqlRecord row;
    bool found = false;
    if (!rowById(
            QStringLiteral("SELECT family, privt, privt1, status FROM TBmitpall WHERE ID = ?;"),
            numberOf(id), &row, &found, error) ||
        !found)
        return QString();
    const QString family = textOf(row.value(QStringLiteral("family")));
    const QString privt = textOf(row.value(QStringLiteral("privt")));
    const QString privt1 = textOf(row.value(QStringLiteral("privt1")));
    // The keys with the mark normalise the caller's number as ZlMark does.
    auto mark = [&] {
        // Runs only for the keys that call it, and only after the member was found; the key for
        // the family name alone leaves the caller's variable as it was.
        id = numericValue(numberOf(id));
        return row.value(QStringLiteral("status")).toString() == kDeceasedStatus ? kDeceasedMark
                                                                                 : QString();
    };
    // The blanks are joined in even around empty parts: a family and first name with no second
    // name and no mark end in two blanks.
    const QChar b = u' ';
    if (key == u"משפחה&פרטי&פרטי1&זל") return family + b + privt + b + privt1 + b + mark();
    if (key == u"פרטי&פרטי1&זל&משפחה") return privt + b + privt1 + b + mark() + b + family;
    if (key == u"פרטי&פרטי1&משפחה&זל") return privt + b + privt1 + b + family + b + mark();
    if (key == u"פרטי&פרטי1&זל") return privt + b + privt1 + b + mark();
    if (key == u"משפחה") {
        // Here alone a Null field comes back as Null; the longer keys turn it into text.
        const QVariant f = row.value(QStringLiteral("family"));
        return f.isNull() ? NullValue() : QVariant(f.toString());
    }
    // An unknown key gives an empty text and sets no error.
    return QString();
}

QVariant HaverName(const QVariant& id, const QString& key, QString* error) {
    QVariant copy = id;
    return HaverName(copy, key, error);
}

bool HasWife(QVariant& id, QString* error) {
    // Null is no error here: the caller's variable becomes Empty and the lookup runs with 0.
    if (IsNullValue(id)) id = EmptyValue();
    QSqlRecord row;
    bool found = false;
    if (!memberRow(numberOf(id), &row, &found, error) || !found) return false;
    // Any one of the three is enough: a valid marriage date or either name field filled.
    return IsDate(row.value(QStringLiteral("dat_married"))) ||
           !textOf(row.value(QStringLiteral("woman1"))).isEmpty() ||
           !textOf(row.value(QStringLiteral("woman"))).isEmpty();
}

bool HasWife(const QVariant& id, QString* error) {
    QVariant copy = id;
    return HasWife(copy, error);
}

QString TarifName(const QVariant& id, QString* error) {
    if (IsNullValue(id)) {
        setError(error, QStringLiteral("מספר התעריף ריק (Null)"));
        return QString();
    }
    QSqlRecord row;
    bool found = false;
    if (!rowById(QStringLiteral("SELECT TBtarifdemihaver.* FROM TBtarifdemihaver WHERE ID = ?;"),
                 numberOf(id), &row, &found, error) ||
        !found)
        return QString();
    return textOf(row.value(QStringLiteral("שם")));
}

QVariant TarifPrice(const QVariant& id, QString* error) {
    if (IsNullValue(id)) {
        setError(error, QStringLiteral("מספר התעריף ריק (Null)"));
        return 0;
    }
    QSqlRecord row;
    bool found = false;
    if (!rowById(QStringLiteral("SELECT TBtarifdemihaver.* FROM TBtarifdemihaver WHERE ID = ?;"),
                 numberOf(id), &row, &found, error) ||
        !found)
        return 0;
    // The stored value is returned untouched, so a Null price stays Null; 0 stands for an unknown
    // tariff or a failed query.
    return row.value(QStringLiteral("מחיר"));
}

double HaverBalance(const QVariant& id, const QVariant& date, QString* error) {
    const std::optional<QDateTime> when = DateOf(date);
    if (!when) {
        setError(error, QStringLiteral("התאריך חייב להיות במבנה לדוגמא 04/09/1954 !!!"));
        return 0;
    }
    const QDate day = when->date();
    // A line's date is its payment date when paid, else its pledge date; the
    // date part is compared, so a line dated on the day itself does not count.
    QSqlQuery q(DbMain());
    // Paid lines add and unpaid ones subtract: a paid line of 100 and an unpaid one of 300 give
    // -200. Dates compare as text, which works because year-month-day text sorts in date order. A
    // line whose chosen date is Null fails the comparison and is left out.
    q.prepare(QStringLiteral(
        "SELECT coalesce(sum(CASE WHEN coalesce(שולם, 0) <> 0 THEN coalesce(סכום, 0) "
        "ELSE -coalesce(סכום, 0) END), 0) FROM TBteromot WHERE IDחבר = ? AND "
        "substr(CASE WHEN coalesce(שולם, 0) <> 0 THEN תאריך_תשלום ELSE תאריך_התחייבות END, 1, 10) "
        "< ?;"));
    q.addBindValue(numberOf(id));
    q.addBindValue(day.toString(Qt::ISODate));
    // A sum without grouping yields one row even when no line matches, and the outer coalesce
    // makes it 0, so a member without lines has balance 0.
    if (!q.exec() || !q.next()) {
        setError(error, q.lastError().text());
        return 0;
    }
    return q.value(0).toDouble();
}

QString SynTitle(QString* error) {
    QSqlRecord row;
    bool found = false;
    // The result is not tested: without a settings row the kind reads as 0 and the name as empty,
    // so the title is the first kind's text and a blank, with *error set if the query failed.
    settingsRow(&row, &found, error);
    const QVariant kindValue = found ? row.value(QStringLiteral("מדרש_כנסת")) : QVariant();
    const long kind = std::lround(numberOf(kindValue));
    QString kindText;
    switch (kind) {
    case 0:
        kindText = QStringLiteral("בית כנסת");
        break;
    case 1:
        kindText = QStringLiteral("בית מדרש");
        break;
    case 2:
        kindText = QStringLiteral("מרכז רוחני");
        break;
    case 3:
        kindText = QStringLiteral("עמותת בית הכנסת");
        break;
    // Any other number leaves the kind empty, and the title then starts with the blank.
    default:
        break;
    }
    const QString name = found ? textOf(row.value(QStringLiteral("שם_בית_כנסת"))) : QString();
    return kindText + u' ' + name;
}

int MoneyDecimals(const QVariant& stored) {
    // An unset or blank setting means two decimals, which differs from a stored 0, meaning none.
    if (!stored.isValid() || stored.isNull() || VbTrim(textOf(stored)).isEmpty()) return 2;
    const double n = numberOf(stored);
    // Fractions round to the nearest whole, halves upward: 2.5 gives 3 and 0.4 gives 0. Negative
    // numbers give 0.
    return n > 0 ? static_cast<int>(std::lround(n)) : 0;
}

void SetMoneyFrmt(QString* error) {
    QSqlRecord row;
    bool found = false;
    settingsRow(&row, &found, error);
    QString mask = QStringLiteral("#,##0");
    const int decimals = MoneyDecimals(found ? row.value(QStringLiteral("עשרוני")) : QVariant());
    // With 2 decimals and the symbol ₪ the mask becomes "#,##0.00 ₪". With 0 decimals the point is
    // left out too.
    if (decimals > 0) mask += u'.' + QString(decimals, u'0');
    const QString symbol = found ? textOf(row.value(QStringLiteral("money_symbol"))) : QString();
    // Only the word ללא drops the symbol part; an empty symbol still adds the blank.
    if (VbTrim(symbol) != u"ללא") mask += u' ' + symbol;
    moneyFrmtRef() = mask;
}

QString MoneyFrmt() {
    return moneyFrmtRef();
}

bool SetLastAliya(QString* error) {
    // One statement: no scratch table shared with other stations, and either
    // every member gets his date or nothing changes.
    QSqlQuery q(DbMain());
    // Only honours numbered below 9 count, and a member with none gets 1900-01-01. IS NOT also
    // treats a Null date as different, so such a member is written; with <> he would be passed
    // over.
    if (!q.exec(QStringLiteral(
            "UPDATE TBmitpall SET תאריך_עליה = coalesce((SELECT max(TBaliot.תאריך) FROM TBaliot "
            "WHERE TBaliot.IDחבר = TBmitpall.ID AND TBaliot.עליהID < 9), '1900-01-01') "
            // A member whose date is already right is not written again.
            "WHERE תאריך_עליה IS NOT coalesce((SELECT max(TBaliot.תאריך) FROM TBaliot "
            "WHERE TBaliot.IDחבר = TBmitpall.ID AND TBaliot.עליהID < 9), '1900-01-01');")))
        return setError(error, q.lastError().text());
    return true;
}

// True means that lines and receipts still disagree, whether or not the update ran. False covers
// both full agreement and a failure, so *error must be read as well.
bool FixKabalaReason(int ask, QString* error) {
    // The order matters in the update: where a receipt has issued lines in both tables, the reason
    // from the second one is written last and stays.
    static const char* const tables[] = {"TBhacnasot", "TBteromot"};
    QSqlDatabase db = DbMain();
    // The second button, No, is the default, so a bare Enter changes no receipt.
    if (ask != 0 && MsgBox(QStringLiteral("אשר אם ברצונך לעדכן סיבת קבלות לפי הסיבה הרשומת בחשבון"),
                           vb::vbYesNo + vb::vbDefaultButton2 + kMsgStyleDefault +
                               kMsgButtonsOnly) == vb::vbYes) {
        // Both tables are updated in one transaction, so a failure at the second also undoes the
        // first.
        Transaction tx(db);
        if (!tx.isActive()) return setError(error, tx.error());
        for (const char* t : tables) {
            const QString table = QString::fromLatin1(t);
            QSqlQuery q(db);
            const QString match = QStringLiteral("FROM %1 m WHERE m.מספר_קבלה = TBkabalot.ID AND "
                                                 "coalesce(m.הופק, 0) <> 0")
                                      .arg(table);
            // The newest line wins: of rows 4 and 9 for one receipt, the reason of row 9 is taken.
            // EXISTS keeps receipts without an issued line from having their reason set to Null.
            if (!q.exec(QStringLiteral("UPDATE TBkabalot SET עבור = (SELECT m.סיבה %1 ORDER BY "
                                       "m.rowid DESC LIMIT 1) WHERE EXISTS (SELECT 1 %1);")
                            .arg(match)))
                return setError(error, q.lastError().text()); // the guard rolls back
        }
        if (!tx.commit(error)) return false;
    }
    qint64 count = 0;
    for (const char* t : tables) {
        QSqlQuery q(db);
        // Counts pairs of line and receipt, not receipts. A receipt whose two lines carry
        // different reasons still counts once after the update. A Null reason on either side makes
        // <> yield Null, so that pair is not counted.
        if (!q.exec(
                QStringLiteral("SELECT count(*) FROM TBkabalot k JOIN %1 m ON k.ID = "
                               "m.מספר_קבלה WHERE coalesce(m.הופק, 0) <> 0 AND k.עבור <> m.סיבה;")
                    .arg(QString::fromLatin1(t))) ||
            !q.next())
            return setError(error, q.lastError().text());
        count += q.value(0).toLongLong();
    }
    return count > 0;
}

QString DelDouble(const QString& text, QChar separator) {
    const QString twice(2, separator);
    QString out = text;
    qsizetype at;
    // Each pass removes one character and searches again, so longer runs shrink to one: with a
    // dash, "a---b" becomes "a--b" and then "a-b". Single separators, also at the ends, stay.
    while ((at = out.indexOf(twice)) >= 0)
        out.remove(at, 1);
    return out;
}

} // namespace tovel
