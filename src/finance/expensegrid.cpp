/*
 * Turns a choice of period, kinds and sort into one SELECT on TBhothahot, runs it in a grid model
 * and deletes a single row after asking. The choice can also travel as text and be read back, so
 * another user of it can rebuild the same statement. Column positions tie the parts together: the
 * column list, the sort keys, the date formatting and shownRow all rely on the same order, with
 * the rowid after the shown columns. DeleteExpense works on a ShownRow, which shownRow fills from
 * the values the model holds.
 */
#include "finance/expensegrid.h"

#include "common/dbmain.h"
#include "common/lang.h"
#include "common/vbvalue.h"
#include "db/wholemodel.h"
#include "members/listkit.h"
#include "platform/msgbox.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tovel::finance {
namespace {

const members::SortFields kSort{QStringLiteral("שדה_מיון_הוצאות"),
                                QStringLiteral("עולה_יורד_הוצאות"), kExpenseIdColumn,
                                kExpenseIdColumn};

// The sort key of each column: the selected expression without its name;
// texts sort in Hebrew order.
const QStringList& SortKeys() {
    // Entry i has to match entry i of ExpenseColumns, since a sort column indexes both. The bank
    // key sorts the shown words, so in ascending order the yes rows come before the no rows.
    static const QStringList k = {
        QStringLiteral("iif(coalesce(בנק, 0) <> 0, 'כן', 'לא')"),
        QStringLiteral("תאריך_פרעון"),
        QStringLiteral("תאריך_תשלום"),
        QStringLiteral("אסמכתא COLLATE HEBREW"),
        QStringLiteral("באמצעות COLLATE HEBREW"),
        QStringLiteral("סכום"),
        QStringLiteral("תיאור COLLATE HEBREW"),
        QStringLiteral("typ COLLATE HEBREW"),
        QStringLiteral("ID"),
    };
    return k;
}

} // namespace

const QVector<ExpenseColumn>& ExpenseColumns() {
    // Entries 1 to 7 must stay plain field names: besides going into the SELECT, they serve as
    // field names when a row outside the grid is loaded for deletion.
    static const QVector<ExpenseColumn> c = {
        {QStringLiteral("iif(coalesce(בנק, 0) <> 0, 'כן', 'לא') AS בנק1"), QStringLiteral("Bank"),
         QStringLiteral("בנק"), 550},
        {QStringLiteral("תאריך_פרעון"), QStringLiteral("check Date"), QStringLiteral("תאריך פרעון"),
         1100},
        {QStringLiteral("תאריך_תשלום"), QStringLiteral("payment Date"),
         QStringLiteral("תאריך תשלום"), 1100},
        {QStringLiteral("אסמכתא"), QStringLiteral("Reference"), QStringLiteral("אסמכתא"), 900},
        {QStringLiteral("באמצעות"), QStringLiteral("Using"), QStringLiteral("באמצעות"), 950},
        {QStringLiteral("סכום"), QStringLiteral("Sum"), QStringLiteral("סכום"), 1100},
        {QStringLiteral("תיאור"), QStringLiteral("Item"), QStringLiteral("תיאור"), 1500},
        {QStringLiteral("typ"), QStringLiteral("Typ"), QStringLiteral("סוג"), 1500},
        {QStringLiteral("ID"), QStringLiteral("ID"), QStringLiteral("מס"), 550},
    };
    return c;
}

ExpenseQuery ExpenseGridQuery(const ExpenseGridChoice& choice) {
    QStringList select;
    for (const ExpenseColumn& c : ExpenseColumns())
        select << c.expression;
    ExpenseQuery q;
    QString where = QStringLiteral("date(תאריך_תשלום) BETWEEN ? AND ?");
    // Values are appended in the order their "?" places are added: from, to, then the excluded
    // kinds. ISO texts compare correctly with what date() returns.
    q.binds << choice.period.from.toString(Qt::ISODate) << choice.period.to.toString(Qt::ISODate);
    // A kind is left out by inequality, so a row with a NULL typ also disappears once either box
    // is cleared, though it is listed while both are set.
    if (!choice.expenses) {
        where += QStringLiteral(" AND typ <> ?");
        q.binds << QStringLiteral("הוצאה");
    }
    if (!choice.investments) {
        where += QStringLiteral(" AND typ <> ?");
        q.binds << QStringLiteral("השקעה");
    }
    const int s = (choice.sortColumn < 0 || choice.sortColumn > kExpenseIdColumn)
                      ? kExpenseIdColumn
                      : choice.sortColumn;
    // Must come straight after the shown columns, because kExpenseRowidColumn is the fixed index
    // 9.
    select << QStringLiteral("rowid");
    // The closing ID settles ties in ascending order, so rows with equal keys keep a steady order
    // between runs.
    q.sql = QStringLiteral("SELECT ") + select.join(u',') +
            QStringLiteral(" FROM TBhothahot WHERE ") + where + QStringLiteral(" ORDER BY ") +
            SortKeys().at(s) + (choice.descending ? QStringLiteral(" DESC") : QString()) +
            QStringLiteral(", ID");
    return q;
}

// The year 2024, expenses without investments, sorted by sum descending, gives
// "01/01/2024;31/12/2024;1;0;5;1".
QString ExpenseChoiceText(const ExpenseGridChoice& c) {
    const QString pattern = QStringLiteral("dd/MM/yyyy");
    return QStringList{c.period.from.toString(pattern),     c.period.to.toString(pattern),
                       QString::number(c.expenses ? 1 : 0), QString::number(c.investments ? 1 : 0),
                       QString::number(c.sortColumn),       QString::number(c.descending ? 1 : 0)}
        .join(u';');
}

// The text is accepted whole or not at all: exactly six items, a readable period and four numbers.
// The sort column's range is not tested here, as ExpenseGridQuery replaces one outside 0 to 8.
std::optional<ExpenseGridChoice> ReadExpenseChoiceText(const QString& text) {
    const QStringList items = text.trimmed().split(u';');
    if (items.size() != 6) return std::nullopt;
    const auto period = ReadPeriod(items[0], items[1]);
    if (!period) return std::nullopt;
    bool ok[4];
    ExpenseGridChoice c;
    c.period = *period;
    c.expenses = items[2].toInt(&ok[0]) != 0;
    c.investments = items[3].toInt(&ok[1]) != 0;
    c.sortColumn = items[4].toInt(&ok[2]);
    c.descending = items[5].toInt(&ok[3]) != 0;
    // toInt gives 0 for text that is no number, which would pass for a cleared flag or column 0;
    // these results tell the two apart.
    for (bool b : ok)
        if (!b) return std::nullopt;
    return c;
}

// Works on its own copy and replaces just the sort, so the period and kinds pass through
// unchanged.
ExpenseGridChoice StoredExpenseSort(ExpenseGridChoice choice) {
    const members::SortChoice s = members::ReadSortChoice(kSort);
    choice.sortColumn = s.column;
    choice.descending = s.descending;
    return choice;
}

QVariant ExpenseGridModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (alignRight ? Qt::AlignRight : Qt::AlignLeft));
    QVariant v = ShownQueryModel::data(index, role);
    // Columns 1 and 2 are the two dates. A value that DateOf does not read as a date, such as an
    // empty one, is shown as the base model gives it, and other roles are left alone.
    if (role == Qt::DisplayRole && (index.column() == 1 || index.column() == 2)) {
        if (const auto d = DateOf(v)) return d->date().toString(QStringLiteral("dd/MM/yyyy"));
    }
    return v;
}

bool ExpenseGridModel::run(const ExpenseQuery& query, QString* error) {
    return WholeQueryModel::run(DbMain(), query.sql, query.binds, error);
}

// Collects columns 1 to 7 under their field names, with the number from column 8 and the rowid
// from column 9. These are the values read when the grid was filled, so a deletion can be checked
// against what the user saw.
ShownRow ExpenseGridModel::shownRow(int row) const {
    const QSqlRecord r = record(row);
    ShownRow shown = NewShownRow(QStringLiteral("TBhothahot"), NewKey::FirstFreeFrom1,
                                 r.value(kExpenseIdColumn).toLongLong());
    shown.rowid = r.value(kExpenseRowidColumn).toLongLong();
    // The stored fields the grid shows (the bank column shows a text made
    // from its field, so the field itself is read with the identity).
    for (int i = 1; i < kExpenseIdColumn; ++i)
        shown.loaded.append({r.fieldName(i), r.value(i)});
    return shown;
}

bool DeleteExpense(const ShownRow& row, QWidget* parent) {
    if (row.isNew()) return false;
    const QString prompt = QStringLiteral("אשר מחיקת רשומה מס' ") + QString::number(row.id);
    // Anything but Yes, including closing the box, leaves the row in place and reports no change.
    if (MsgBox(prompt, kMsgStyleDefault + vb::vbYesNo + vb::vbDefaultButton2 + kMsgButtonsOnly,
               QString(), parent) != vb::vbYes)
        return false;
    const bool english = GetLang(-1) == 1;
    QList<FieldCaption> captions;
    for (const ExpenseColumn& c : ExpenseColumns())
        captions.append({c.expression, c.hebrew, c.caption});
    const DeletedShownRow d =
        DeleteShownRow(DbMain(), row, AskDeleteOnBox(parent, english, captions));
    // Only a failure returns false here. A row that is already gone, or was kept after a second
    // question, returns true as well, because the grid may then be showing outdated rows.
    switch (d.result) {
    case DeleteResult::Failed:
        MsgBox(d.error, kMsgStyleDefault + vb::vbCritical, QString(), parent);
        return false;
    case DeleteResult::Gone:
        MsgBox(DeletedMeanwhileText(row.id, english), kMsgStyleDefault + vb::vbExclamation,
               QString(), parent);
        return true;
    case DeleteResult::Deleted:
    case DeleteResult::Kept:
        return true;
    }
    return true;
}

} // namespace tovel::finance
