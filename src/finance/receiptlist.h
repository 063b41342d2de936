// The receipts list of the finance hub: its columns, the condition built
// from the page's filters, and the cancelling of a receipt.
#pragma once
#include "finance/donorquery.h"

#include <QString>

namespace tovel::finance {

// 0 From, 1 Original, 2 Cancel, 3 Sum, 4 Member, 5 Mo, 6 Date, 7 ID.
const QVector<GridColumn>& ReceiptColumns();

struct ReceiptChoices {
    bool valid = true, cancelled = true; // מבוטלים(0), מבוטלים(1)
    bool original = true, copy = true;   // מקור(0) not yet printed, מקור(1) printed
    bool fees = true, donations = true, income = true; // סוג(0), סוג(1), סוג(2)
    QString fromNumber, toNumber;                      // the number boxes (leading number, else 0)
    int sortColumn = 7;                                // outside 0..7 sorts by number
    bool descending = false;
};
// The WHERE text of the list (and of its reprint) with its bound values.
BoundQuery ReceiptCondition(const ReceiptChoices& choices);
BoundQuery ReceiptListQuery(const ReceiptChoices& choices);

enum class CancelResult {
    Cancelled,
    NothingToCancel, // no valid receipt has that number
    Failed,          // the data file refused; nothing changed
};
// Cancels every row of receipt `number` and frees the first ledger line that
// carries the number, in TBteromot, in TBdemihaver (when the file has it) and
// in TBhacnasot, all in one transaction.
CancelResult CancelReceipt(long long number, QString* error = nullptr);

// "אשר ביטול קבלה מספר  " + number + "  !!!!!".
QString CancelQuestion(long long number);
// The row counter: "שורה מס' " + row + " מ- " + rows + " שורות".
QString ReceiptCounterText(long long row, long long rows);

} // namespace tovel::finance
