// Reading and writing member rows for the member windows: the member row of
// Tovel.dat, his picture row of Tovel.pic, the lists the windows show, and
// the save and delete, each one transaction over both files.
#pragma once
#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <QVector>
#include <optional>

namespace tovel::members {

struct ListEntry {
    QString text;
    long long id = 0;
};

struct Outcome {
    bool ok = false;
    long long id = 0;       // the member number written (save)
    QString error;          // what failed, for the message
    bool hasLedger = false; // delete: refused, the ledger holds a row of the member
};

// The member row of the number, field name to value (Null as a null
// QVariant). False when there is no such row.
bool ReadMember(long long id, QVariantMap* row, QString* error = nullptr);
// The stored picture of the member (empty when none or no row).
QByteArray ReadPicture(long long id);
// The highest member number, 0 for an empty table.
long long LastMemberId();

// Member combo entries: "family privt (ID)", ordered by family and first name.
QVector<ListEntry> MemberEntries();
// Tariff entries "(n)  name  price", ordered by number.
QVector<ListEntry> TariffEntries();
// Adds tariff 1 "רגיל" at 100 when no tariff has number 1.
void EnsureTariffOne();

bool HasLedgerRows(long long id);
// Number of members whose family head is the given member.
int ChildrenCount(long long id);
bool NameExists(const QString& family, const QString& privt);

// The dates from which the values stored beside them were set, in stored
// form as in the values: the birth date the portion belongs to and the
// wedding date the married mark was last set from.
struct DateBasis {
    QVariant birth;
    QVariant wedding;
};

// Brings what is stored beside the member's dates up to those dates: a birth
// date other than its basis gets its own bar mitzvah portion (none without a
// birth date); a wedding date sets the married mark, and a wedding date
// erased since its basis clears it. A portion or mark set for the dates the
// values hold stays. Values without the date field leave what goes beside it
// alone. False, with the message, for a birth date without a portion.
bool DeriveDateValues(QVariantMap* values, const DateBasis& basis, QString* error = nullptr);

// Writes the member: values (field -> value) over the row `id`, or a new row
// under the first free number when id is 0 or has no row; the picture row
// is replaced by one under the final number. All or nothing. What goes
// beside the dates is derived from them first (DeriveDateValues), from the
// basis given, else from the dates the row holds.
Outcome SaveMember(long long id, const QVariantMap& values, const QByteArray& picture,
                   const std::optional<DateBasis>& basis = std::nullopt);
// Removes the member row, his honours and picture row, and unlinks the
// members he headed. All or nothing. Refused (hasLedger) while the money
// ledger holds a row of the member, as read inside the delete's own
// transaction.
Outcome DeleteMember(long long id);

// The family head candidates: every member but `exclude` whose status is
// set and not "בן-חבר", ordered by family, first and second first name.
struct Candidate {
    long long id = 0;
    QString family, privt, privt1;
};
QVector<Candidate> FatherCandidates(long long exclude);

// Quick new member: one row under the first free number.
Outcome AddQuickMember(const QString& family, const QString& privt, const QString& address,
                       const QString& city);

// Longest text the field holds (0 when not a text field of TBmitpall).
int FieldSize(const QString& field);

} // namespace tovel::members
