// What the honours list window computes, as plain functions the window calls
// and tests reach without a window: the grid's column table and query, the
// clean-up at opening, the deletion of an honour with its pledge, the repair
// of the links between honours and pledges, and the scratch table handed to
// the honours report.
//
// An honour's pledge is the TBteromot row its IDתרומה names, when that row
// is a donation (type 1). A link never outlives its line (a line's delete
// clears the links to it), so the line it names is this honour's pledge,
// also when it is another member's: an honour moved to another member whose
// user kept the pledge where it was. A number that names a fee or a payment
// is no pledge and is never changed or deleted through the honour.
#pragma once
#include "db/shownrow.h"
#include "members/listkit.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

namespace tovel::honours {

// One column of the honours grid: caption, width in twips (0: hidden), the
// SQL it shows (with its field name) and the SQL it sorts by.
struct HonourColumn {
    const char* caption;
    int width;
    const char* shown;
    const char* sortBy;
};
constexpr int kHonourColumns = 10;
constexpr int kHonourAmountColumn = 2;
constexpr int kHonourIdColumn = 9;
const HonourColumn& HonourColumnAt(int i);
// The words that name the order of a sort column: its caption, or for a
// column without one (the kind's hidden number) the caption of the shown
// column that sorts the same way; empty when there is none.
QString HonourSortCaption(int column);

// The honours list's stored sort choice (FldSrtAliot, SrtAliot; outside
// 0 ... 9 reads as 9, the honour's number).
const members::SortFields& HonoursSort();

// The filter kinds of the list, in the order of its kind box.
enum class HonourFilter { All = 0, Member = 1, Portion = 2, Kind = 3, LastHonour = 4 };

struct HonoursChoice {
    HonourFilter filter = HonourFilter::All;
    // Member: the member's number; Kind: the kind's number (none: every
    // honour); Portion: the portion's name.
    std::optional<long long> number;
    QString text;
    // Empty: every year.
    QString year;
};

struct HonoursSql {
    QString sql;
    QVariantList binds;
};

// The grid query: the ten columns of the honours the choice lets through,
// every honour listed even without member, pledge or kind, in the sort
// choice and then by date.
HonoursSql HonoursQuery(const HonoursChoice& choice, const members::SortChoice& sort);

// The years of the honours, each once, oldest first (by the value of their
// letters); honours without a year add none.
QStringList HonourYears();

// Opening clean-up, in one transaction: an honour whose member is gone is
// deleted (its pledge stays), then every member's last-honour date is
// computed again. False with *error when nothing was changed.
bool CleanUpHonours(QString* error = nullptr);

// A stored honour with its pledge, as a delete or a save needs them.
struct HonourRecord {
    long long id = 0;
    long long member = 0;
    QString kind; // עליה
    long long kindId = 0;
    QString year, portion;
    QString date;       // ISO
    QVariant note;      // Null when none
    long long link = 0; // IDתרומה as stored (0 for none)
    // The linked row when it is this honour's pledge (see above).
    bool hasPledge = false;
    double pledgeAmount = 0;
    QVariant pledgeReason;
    QString pledgeDate;           // ISO
    bool pledgeReceipted = false; // הופק
    bool pledgePaid = false;      // שולם
    bool pledgeBank = false;      // בנק
    long long pledgeMember = 0;   // the line's member (another one's after a move)
    // Neither window may change or delete such a pledge.
    bool pledgeProtected() const { return hasPledge && (pledgeReceipted || pledgePaid); }
};
// The honour of that number; nullopt when there is none (or *error is set).
std::optional<HonourRecord> ReadHonour(long long id, QString* error = nullptr);

// The honour a window shows (its identity), as stored now; nullopt when
// that honour is gone (deleted, or its number now another honour's).
std::optional<HonourRecord> ReadShownHonour(const ShownRow& shown, QString* error = nullptr);
// The honour a grid row shows: its number, identity and the stored fields
// the grid shows (the record of a row of HonoursQuery).
ShownRow ListedHonour(const QSqlRecord& row);
// The honour `id` as stored now, with the fields the grid shows.
ShownRow StoredHonourRow(long long id);
// The grid's captions of those fields, for the delete's questions.
QList<FieldCaption> ListedHonourCaptions();
// A stored value of an honour or of its pledge line as the questions about
// them show it: a sum in the money format, a date as the windows show it.
QString HonourFieldText(const QString& field, const QVariant& value, bool english);

// "family first" of the member of that number, as the member lists show
// him; empty when there is none.
QString MemberName(long long id);

// The delete question for an honour: the member's names and number, the
// honour, portion and year, and with a pledge the line about its sum.
QString DeleteQuestion(const HonourRecord& honour);

struct DeletedHonour {
    DeleteResult result = DeleteResult::Failed;
    bool protectedPledge = false; // refused: its pledge is receipted or paid
    QString error;
};
// Deletes the honour shown and its pledge through the delete routine
// (db/shownrow.h), in one transaction: an honour changed at another station
// since it was shown, or whose number now belongs to another honour, is
// asked about (`ask`; none keeps it). `asked`, when given, is the honour as
// the delete's question named it: its kind is compared as well, and so is
// its pledge (a pledge made, changed or deleted since is asked about, with
// its sum as stored and as the question said it). The pledge is the one
// linked when the delete is made; one receipted or paid by then refuses the
// delete.
DeletedHonour DeleteHonour(const ShownRow& shown, const tovel::DeleteQuestion& ask,
                           const HonourRecord* asked = nullptr);

// The link repair: every honour without a pledge, in number order, takes
// the lowest-numbered unlinked donation of its member with its note (without
// apostrophes) as reason and its date as pledge date. pump runs after each
// link written. Returns the links written, -1 with *error on failure.
int RepairHonourLinks(const std::function<void()>& pump = {}, QString* error = nullptr);

// Rebuilds the station's scratch table TBtmp from the grid query. Returns
// its rows, or -1 with *error.
int FillHonoursTable(const HonoursSql& query, QString* error = nullptr);

} // namespace tovel::honours
