// Reading and writing member rows for the member windows: the member row of
// Tovel.dat, his picture row of Tovel.pic, the lists the windows show, and
// the save and delete, each one transaction over both files.
#pragma once
#include "db/membermarks.h"
#include "db/shownrow.h"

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
    // A save: what the store routine did (db/shownrow.h), the row as now
    // stored (Saved, Reload), whether a gone member was stored as a new one,
    // and whether a new member's shown number was another's by then.
    StoreResult result = StoreResult::Failed;
    ShownRow row;
    bool asNew = false;
    bool taken = false;
    // A save: the member's fields were stored, his picture was not (the
    // pictures file is damaged or cannot be read).
    bool pictureNotStored = false;
    // A delete: what the delete routine did.
    DeleteResult deleted = DeleteResult::Failed;
    // A save that stored nothing for the family head: the head chosen is
    // gone (deleted, or his number now `headNow`'s, "family privt"), or the
    // member would be his own head.
    bool headGone = false;
    QString headNow;
    bool ownHead = false;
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

// True when the accounts name the member: a money line of his, or one
// whose receipt is made out to him, or a receipt of his. Such a member is
// never deleted (his number would reach the next new member through them).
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

// The member row `id` as a window loads it to show it, for its save and its
// delete to compare with: the fields the member record shows (without those
// only the modal form shows, unless `alfonFields`); a new row when there is
// none.
ShownRow LoadMemberRow(long long id, bool alfonFields = true);

// Writes the member shown (as the window loaded him, or a new member)
// through the store routine (db/shownrow.h): a field changed at another
// station meanwhile stays unless this user changed it too and, asked by
// `ask`, stores his; a member deleted meanwhile is stored again only as a
// new member, when `ask` says so. The picture row is replaced by one under
// the final number, unless the window's picture is the one it loaded
// (`loadedPicture`, when given) and another station stored another one
// since. All or nothing, but for a pictures file that is damaged or cannot
// be read: the fields are then stored without the picture
// (pictureNotStored). What goes beside the dates is derived from
// them first (DeriveDateValues), from the basis given, else from the dates
// the row holds.
//
// `head`, when given, is the family head as the picker showed him: while
// the values name his number, he is checked inside the write, and one
// deleted or replaced meanwhile stores nothing (headGone). A member is never
// stored as his own head (ownHead).
Outcome SaveShownMember(const ShownRow& shown, const QVariantMap& values, const QByteArray& picture,
                        const std::optional<DateBasis>& basis, const ClashQuestion& ask,
                        const QByteArray* loadedPicture = nullptr,
                        const ChosenMember* head = nullptr);
// True when a save of `values` would store a change of this user's over the
// member as the window loaded him (`shown`): what goes beside the dates is
// derived as the save derives it. A picture is not looked at.
bool ShownMemberChanged(const ShownRow& shown, const QVariantMap& values,
                        const std::optional<DateBasis>& basis);
// The same for the row `id` as stored now, or a new row under the first free
// number when id is 0 or has no row.
Outcome SaveMember(long long id, const QVariantMap& values, const QByteArray& picture,
                   const std::optional<DateBasis>& basis = std::nullopt);
// Removes the member a window shows (`shown`: his identity and the values
// it shows of him) through the delete routine (db/shownrow.h): with his row
// go his honours and picture row, and the members he headed are unlinked,
// all or nothing. A member changed at another station since he was shown,
// or whose number now belongs to another member, is asked about (`ask`;
// none keeps him); `deleted` tells what was done (ok unless the data file
// refused). Refused (hasLedger) while the money ledger holds a row of the
// member, as read inside the delete's own transaction.
Outcome DeleteMember(const ShownRow& shown, const DeleteQuestion& ask);
// The same for the member numbered `id` as stored now.
Outcome DeleteMember(long long id);

// The family head candidates: every member but `exclude` whose status is
// set and not "בן-חבר", ordered by family, first and second first name.
struct Candidate {
    long long id = 0;
    QString family, privt, privt1;
    qint64 rowid = 0; // the row's identity as read
};
QVector<Candidate> FatherCandidates(long long exclude);

// Quick new member: one row under the first free number.
Outcome AddQuickMember(const QString& family, const QString& privt, const QString& address,
                       const QString& city);

// Longest text the field holds (0 when not a text field of TBmitpall).
int FieldSize(const QString& field);

} // namespace tovel::members
