// Receipt numbering and the receipt of one money line: plain routines on
// DbMain() that the money line window and the finance hub both use.
//
// Receipts (TBkabalot) are numbered in one running sequence: the next number
// is the highest stored number above 0 plus 1. Before the very first receipt
// of a data file the user chooses the first number, so that the program's
// numbers continue the paper receipt book.
//
// A receipt is a numbered document: ReceiptMoneyLine takes the number, adds
// the receipt row and marks the line inside one BEGIN IMMEDIATE transaction.
// Two stations issuing at once therefore never share a number, a line is
// never receipted twice, and a failure leaves neither the receipt nor the
// mark. The first-number question is asked before that transaction, so that
// no station holds the data file locked while a user reads a question.
#pragma once
#include <QString>
#include <QVariant>
#include <optional>

class QWidget;

namespace tovel::finance {

// The highest receipt number above 0 plus 1, or 1 when there is none; -1
// with *error when the query fails. Asks nothing.
long long NextReceiptNumber(QString* error = nullptr);

// Reads the user's answer to the first-number question: a whole number above
// 0 that the answer begins with ("12א" gives 12); an empty answer, a
// cancelled question (std::nullopt), 0, a negative number or a text without
// leading digits give 1; a number that is not whole ("1.5") gives
// std::nullopt: the question is asked again.
std::optional<long long> FirstReceiptAnswer(const std::optional<QString>& answer);

// The next receipt number. When it is 1 (no receipt yet) and ask is set, the
// user chooses the first number through the input box (asked again until the
// answer is usable). -1 with *error when the data file cannot be read.
long long NxtIdKabala(bool ask, QWidget* parent = nullptr, QString* error = nullptr);

// The texts of the first-number question.
QString FirstReceiptPrompt();
QString FirstReceiptTitle();

// The source table written into a receipt of a money line of kind 1
// (donations); kind 2 (membership fees) writes "TBdemihaver", any other kind
// "TBhacnasot".
inline const QString kReceiptSource = QStringLiteral("TBteromot");
QString ReceiptSourceOf(const QVariant& kind);
// The longest addressee a receipt holds (the field לכבוד).
constexpr int kAddresseeLength = 50;
// The addressee a receipt stores for a payer's display name: the name as it
// is when it fits the field; a longer one keeps its words from the start
// (the family name first, then the first names) as far as they fit with the
// mourning mark that ends it; a first word longer than the field is cut to
// it.
QString ReceiptAddressee(const QString& name);
// The means of payment that never gets a receipt.
inline const QString kDiscountMeans = QStringLiteral("הנחה");
// The order of the payer's name on a receipt.
inline const QString kReceiptNameKey = QStringLiteral("משפחה&פרטי&פרטי1&זל");

enum class ReceiptResult {
    Issued,
    NotReceiptable, // no stored, paid line without a receipt has that number
    Discount,       // the line is paid by the means "הנחה"
    Failed,         // the data file refused; nothing was written
    Gone,           // the line given by its identity is stored no more: deleted,
                    // its number perhaps another line's by now
};

struct ReceiptOutcome {
    ReceiptResult result = ReceiptResult::Failed;
    long long receipt = 0;  // the receipt's number when issued
    QString addressee;      // the payer's name as the receipt stores it
    bool shortened = false; // the name was longer than the field
    QString error;
};

// Issues the receipt of one money line of TBteromot, in one transaction:
// re-reads the line (it must be paid and not yet receipted; "הנחה" is
// refused), takes the next number (the highest plus 1, or firstNumber when
// the table holds none yet), adds the receipt row (today's date, source
// "TBteromot", the line's kind, member, addressee, reason and amount, the
// payer's display name with the mourning mark in לכבוד, not cancelled, not
// printed, line 0, queued for print), and marks the line with the number and
// as produced. With queueAlone the print queue is cleared first, so that the
// new receipt is the only one queued. Nothing is asked; nothing is shown.
// lineRowid, when given, is the identity of the line as the caller read it
// (its SQLite rowid): a line no longer stored under that number and
// identity, such as one deleted whose number another station gave to a new
// line, is Gone, and nothing is written. Only the row read is marked.
ReceiptOutcome ReceiptMoneyLine(long long lineId, long long firstNumber = 1, bool queueAlone = true,
                                qint64 lineRowid = 0);

// The eligibility check of ReceiptMoneyLine, read without a transaction: what
// the window tells the user before it asks to confirm.
ReceiptResult ReceiptCheck(long long lineId, QString* error = nullptr, qint64 lineRowid = 0);

// The print queue. The receipts to print next are this station's own: a
// list kept on this connection only (a TEMP table), so that two stations
// printing at once never print, or mark as printed, each other's receipts.
// The file's flag הדפס is set alongside for older readers. QueueReceipts is
// the one routine that fills the queue: it adds the receipts that match
// `condition` (a WHERE text over TBkabalot with "?" places for `binds`),
// after emptying the queue when `replace` is set. Runs inside the caller's
// transaction when there is one.
bool QueueReceipts(const QString& condition, const QVariantList& binds, bool replace,
                   QString* error = nullptr);
// Empties the queue (and clears הדפס everywhere).
bool ClearReceiptQueue(QString* error = nullptr);
// The condition that selects the queued receipts in a query over TBkabalot,
// for the receipt report: "ID IN (SELECT ID FROM temp.ReceiptQueue)".
QString QueuedReceiptsCondition();
// The receipts page's one-shot request to print the queued receipts as first
// issues (its box "הדפס מקור"), read by the bilingual receipt design.
void SetOriginalRequest(bool on);
bool OriginalRequest();
// The queued receipt numbers, ascending.
QList<long long> StationQueue(QString* error = nullptr);

// The receipts a print was asked for that were never printed: flagged for
// print in the file (הדפס), not printed (מקור) and not cancelled. They are
// what a run killed before its print, or a print that failed or was not
// made, left behind; ascending.
QList<long long> UnprintedReceipts(QString* error = nullptr);
// Adds those receipts to this station's queue, the queue kept as it is.
bool QueueReceiptNumbers(const QList<long long>& receipts, QString* error = nullptr);
// Receipt numbers as their runs, "1-3, 7".
QString ReceiptRanges(const QList<long long>& receipts);
// The question that offers them for print at the next run, in Hebrew or
// English; withNew: the run issues new receipts too.
QString UnprintedReceiptsQuestion(const QList<long long>& receipts, bool withNew, bool english);

} // namespace tovel::finance
