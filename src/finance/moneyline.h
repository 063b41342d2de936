// Storing one money line of TBteromot, as the money line window saves it.
#pragma once
#include "db/shownrow.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace tovel::finance {

// What the window shows for one line, read into the values a save writes.
struct MoneyLineEntry {
    long long id = 0;        // the number in the window's ID box
    long long member = 0;    // IDחבר
    double amount = 0;       // סכום
    QVariant reason;         // סיבה, Null when empty
    QVariant pledgeDate;     // תאריך_התחייבות, ISO
    bool paid = false;       // שולם
    QVariant means;          // באמצעות, Null when none
    QVariant reference;      // אסמכתא, Null when empty
    QVariant paymentDate;    // תאריך_תשלום, ISO or Null
    QVariant valueDate;      // תאריך_פרעון, ISO or Null
    int kind = 0;            // type: 1 donation, 2 membership fee, 3 income
    long long addressee = 0; // IDעל_שם; 0 when none is chosen
    bool bank = false;       // בנק
    bool receipted = false;  // the line has its receipt: only addressee and bank change
    bool newLine = false;    // the window shows a new line: it is added, never edits one
};

enum class SaveResult {
    Saved,
    KeptTheirs,    // a field changed at another station too: theirs kept, nothing stored
    Dropped,       // the line was gone and the user dropped the change
    MemberGone,    // the member was deleted since the window listed him
    AddresseeGone, // the same for the addressee
    Failed,        // the data file refused (reason in error); nothing written
};

struct SaveOutcome {
    SaveResult result = SaveResult::Failed;
    long long id = 0;      // the number the line is stored under
    bool inserted = false; // a new line was added
    bool taken = false;    // a new line's shown number was another line's by the save
    bool asNew = false;    // the line was gone and was stored as a new line
    ShownRow row;          // Saved, KeptTheirs: the line as stored, for the window to keep
    QString error;
    // Saved: the fields this user changed that were not stored, because
    // another station issued the line's receipt meanwhile (a receipted line
    // keeps its amount, dates and the rest as its receipt has them).
    QStringList notStored;
};

// The line `id` as a window loads it to show it, with the fields a save
// writes; a new line shown under `id` when there is none.
ShownRow LoadMoneyLine(long long id);
// The payment fields that money lines and expenses share, as the store
// question names them (Hebrew and English).
QList<FieldCaption> PaymentCaptions();
// A stored value of those windows' fields as the store question shows it:
// "(ריק)"/"(empty)" for none, a date as dd/mm/yyyy, the amount in the money
// format, a flag (שולם, בנק) as yes or no, else its text.
QString PaymentValueText(const QString& field, const QVariant& value, bool english);

// What a window says when a save stored only the receipted line's fields:
// the fields not stored, by their captions, and why.
QString NotStoredForReceiptText(const QStringList& fields, bool english,
                                const QList<FieldCaption>& captions);

// What the money line window says when the receipt of line `line` was not
// issued because the line is not, as stored now (`now`, a new row when it
// is gone), a payment without a receipt: what another station did to it
// since the window loaded it (`loaded`), with its receipt's number; or that
// it is stored as a pledge. `typingKept`: the window keeps what was typed.
QString ReceiptRefusedText(long long line, const ShownRow& loaded, const ShownRow& now,
                           bool english, bool typingKept);

// The fields a save of the entry writes: every field while the line has no
// receipt, else only the addressee (when one is chosen) and the bank flag.
FieldValues MoneyLineValues(const MoneyLineEntry& entry, bool receipted);

// Stores the line in one transaction. A new line (entry.newLine), or a
// number that has no line, adds a new line under the largest number plus 1
// (taken inside the transaction, so it may differ from entry.id; `taken`
// tells that another station stored a line under the shown number
// meanwhile); an existing line shown for editing is edited: every field while it
// has no receipt, only the addressee (when one is chosen) and the bank flag
// once it has one, whether the window knew it or another station issued the
// receipt meanwhile. The receipt of the line then carries its addressee. The
// member and a chosen addressee must still exist. Never writes the receipt
// number, the produced flag of a stored line, or the fee year.
//
// An edit goes through the store routine (db/shownrow.h) against `shown`,
// the line as the window loaded it (without it, the line as stored now): a
// field another station changed meanwhile stays unless this user changed it
// too and `ask` says to store his; a line deleted meanwhile (or whose number
// is another line's by now) is stored only as a new line, when `ask` says so.
SaveOutcome StoreMoneyLine(const MoneyLineEntry& entry, const ShownRow* shown = nullptr,
                           const ClashQuestion& ask = {});

} // namespace tovel::finance
