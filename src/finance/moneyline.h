// Storing one money line of TBteromot, as the money line window saves it.
#pragma once
#include <QString>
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
    MemberGone,    // the member was deleted since the window listed him
    AddresseeGone, // the same for the addressee
    Failed,        // the data file refused (reason in error); nothing written
};

struct SaveOutcome {
    SaveResult result = SaveResult::Failed;
    long long id = 0;      // the number the line is stored under
    bool inserted = false; // a new line was added
    bool taken = false;    // a new line's shown number was another line's by the save
    QString error;
};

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
SaveOutcome StoreMoneyLine(const MoneyLineEntry& entry);

} // namespace tovel::finance
