// Storing a row that a window shows: one routine for every window that adds
// a row or edits a stored one, while another station may edit the same row.
//
// A window keeps the row as it loaded it (LoadShownRow). Its save calls
// StoreShownRow with the values the window now shows. Inside one write
// transaction (BEGIN IMMEDIATE, so nothing changes between the check and
// the write) the routine reads the stored row again and compares:
//
//   - a new row (no loaded row): inserted, its number taken inside the write
//     by the table's rule (`taken` tells that the shown number was another
//     station's row by then);
//   - nothing changed at the other station: every value is stored;
//   - the other station changed other fields: only the fields this window
//     changed are stored, the other station's stay (`merged`);
//   - a field changed at both (to different values): the question is asked
//     with both values (StoreClash::BothChanged). KeepTheirs stores nothing
//     and hands back the stored row for the window to show (Reload);
//     StoreMine stores this window's changed fields over theirs;
//   - the row is gone (deleted, or its number now belongs to another row,
//     such as a new row under a number freed by a delete): nothing is
//     overwritten; the question (StoreClash::Gone, naming the row that now
//     holds the number) offers StoreAsNew (a new row, numbered by the rule)
//     or Drop (nothing stored).
//
// A save whose values are those stored, or that changes nothing of this
// user's over another station's change, writes no row (what goes with the
// row, AlsoWrite, still runs). The row handed back (Saved, Reload) is
// the row as stored, with every column the window loaded and every one it
// stores: the window fills its controls from it and keeps it as loaded.
//
// The question is asked with no transaction open, so the other station is
// never held waiting for an answer; the check is then made again, and asked
// again if the row changed once more meanwhile. A call made inside the
// caller's own transaction (a savepoint) asks inside it.
//
// A row is known by its SQLite rowid as well as by its number: a row
// inserted here gets a rowid no earlier row had (at least the time in
// microseconds), so that a row deleted and added again under the same number
// is another row.
//
// This user changed a field when the window's value differs from its value
// right after loading (ShownRow::shown, else the loaded one); the other
// station changed it when the stored value differs from the loaded one.
// Values are compared as stored: NULL and empty text are alike, numbers
// (and truth values) by value, everything else by its text; a value and
// the one the start-up's fixes put in its place are alike
// (db/startupfixes.h).
//
// Typical use in a window:
//
//   ShownRow row_ = NewShownRow("TBhothahot", NewKey::FirstFreeFrom1, shown);
//   LoadShownRow(DbMain(), &row_, id, columns, &error);      // on showing a row
//   StoredShownRow s = StoreShownRow(DbMain(), row_, values,
//                                    AskOnBox(this, english, captions));
//   switch (s.result) { Saved: row_ = s.row ...; Reload: show s.row ...; }
#pragma once
#include "db/keys.h"
#include "db/schema.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace tovel {

// A row as the window loaded it, or a new row.
struct ShownRow {
    QString table;
    QString keyField = QStringLiteral("ID");
    NewKey rule = NewKey::FirstFreeFrom1;
    qint64 id = 0;      // the stored row's number; for a new row the number shown
    qint64 rowid = 0;   // the stored row's identity; 0: a new row
    FieldValues loaded; // the stored values as loaded (an edit)
    // The values the window's save would have written right after it loaded
    // the row, where their form differs from the stored one (a box that
    // shows a NULL as unchecked writes false): a field whose value is still
    // its shown one is not this user's change. Fields not here compare with
    // `loaded`.
    FieldValues shown;

    bool isNew() const { return rowid == 0; }
    // The loaded value of a column; an invalid QVariant when not loaded.
    QVariant value(const QString& column) const;
};

// A new row of `table`, shown under `shown` (0 when the window shows none).
ShownRow NewShownRow(const QString& table, NewKey rule, qint64 shown = 0,
                     const QString& keyField = QStringLiteral("ID"));

// Reads the stored row numbered `id` of row->table into *row: its identity
// and the values of `columns`. False when no row has the number (row stays
// a new row shown under `id`) or the query fails (error set).
bool LoadShownRow(QSqlDatabase db, ShownRow* row, qint64 id, const QStringList& columns,
                  QString* error = nullptr);

// True when `values` hold a change of this user's: a value that differs
// from its value right after loading (ShownRow::shown, else the loaded one),
// as the store routine tells it.
bool ShownRowChanged(const ShownRow& row, const FieldValues& values);

// Run by LoadShownRow right before it reads row `id` of `table`, when set
// (tests set it to change the row at another station at that moment).
void SetBeforeShownRowLoad(std::function<void(const QString& table, qint64 id)> hook);

// One field changed at both stations.
struct FieldClash {
    QString column;
    QVariant theirs; // as stored by the other station
    QVariant mine;   // as this window shows it
};

struct StoreClash {
    enum Kind {
        BothChanged, // fields holds the fields changed at both
        Gone,        // the row was deleted, or its number is another row's
    };
    Kind kind = BothChanged;
    qint64 id = 0; // the number the window shows
    // BothChanged: the fields changed at both. Gone with `taken`: the fields
    // that tell the row now under the number (theirs) from this window's
    // values (mine); every field when none differs.
    QList<FieldClash> fields;
    bool taken = false; // Gone: another row holds the number now
};

enum class ClashAnswer {
    KeepTheirs, // BothChanged: store nothing, show the stored row
    StoreMine,  // BothChanged: store this window's changes over theirs
    StoreAsNew, // Gone: store the values as a new row
    Drop,       // Gone: store nothing
};

// Asks the question; called with no transaction open (unless the caller
// holds one).
using ClashQuestion = std::function<ClashAnswer(const StoreClash&)>;

// Done inside the same transaction once the row is written (other rows that
// go with it); `id` is the row's number, `inserted` tells a new row. False
// with *error undoes everything.
using AlsoWrite = std::function<bool(qint64 id, bool inserted, QString* error)>;

enum class StoreResult {
    Saved,   // stored; row is the row as now stored, for the window to keep
    Reload,  // KeepTheirs: nothing stored; row is the stored row to show
    Dropped, // Drop (or the row is gone and no question was given)
    Failed,  // the data file refused (error set, in the program's words); nothing stored
};

struct StoredShownRow {
    StoreResult result = StoreResult::Failed;
    qint64 id = 0;         // the row's number (Saved, Reload)
    bool inserted = false; // a new row was added (also after StoreAsNew)
    bool asNew = false;    // the row was gone and was stored as a new row
    bool taken = false;    // a new row's shown number was another row's at the save
    bool merged = false;   // the other station's changes to other fields were kept
    ShownRow row;          // Saved, Reload: the row as stored, with the columns loaded and stored
    QString error;         // Failed: why, in the program's words and language
    QString failure;       // Failed: as the data files gave it, for a window of one language
};

// Copies what the store routine did into a caller's own outcome, which has
// fields of the same names (its result it sets itself; `failure` when it
// has one).
template <class Outcome> void TakeStoredRow(Outcome* out, const StoredShownRow& s) {
    out->id = s.id;
    out->taken = s.taken;
    out->asNew = s.asNew;
    out->row = s.row;
    out->error = s.error;
    if constexpr (requires { out->failure; }) out->failure = s.failure;
}

// Stores `values` (column, value; the key column is never among them) as
// described above. A failure's error is worded as DataFilesOutcomeText words
// it, in the program's language. `newOnly`: values written only when a row is inserted.
// With no question (an empty ask), a clash keeps theirs and a gone row is
// dropped.
StoredShownRow StoreShownRow(QSqlDatabase db, const ShownRow& row, const FieldValues& values,
                             const ClashQuestion& ask, const AlsoWrite& also = {},
                             const FieldValues& newOnly = {});

// The fields' names as the question shows them.
struct FieldCaption {
    QString column;
    QString hebrew;
    QString english; // empty: the Hebrew one
};

// The question's text, in English or in Hebrew: for BothChanged, and for a
// gone row whose number another row holds, each field by its caption with
// the other station's value and this window's; a field without a caption
// is one the window does not show, and is left out (a column's own name is
// never shown). `shown(column, value)` gives a value's text (by default its
// stored text, "(ריק)"/"(empty)" for none).
QString StoreClashText(const StoreClash& clash, bool english, const QList<FieldCaption>& captions,
                       const std::function<QString(const QString&, const QVariant&)>& shown = {});

// The question shown on the program's message box: Yes stores mine (the
// default is No: keep theirs and reload); for a gone row Yes stores it as a
// new row, No (the default: nothing is made again over the other station's
// delete) drops the change. Answered only by its buttons.
ClashQuestion AskOnBox(QWidget* parent, bool english, const QList<FieldCaption>& captions,
                       const std::function<QString(const QString&, const QVariant&)>& shown = {});

// What a window says after a gone row was stored as a new row, numbered `id`.
QString StoredAsNewText(qint64 id, bool english);
// What a window says when its save would change nothing that is stored:
// nothing was written.
QString NothingChangedText(bool english);

// True when two stored values are alike by the rule above.
bool SameStoredValue(const QVariant& a, const QVariant& b);

// Gives the row just inserted into `table` on this connection (the last
// insert) an identity no earlier row had, as the routine does for the rows
// it adds, for a row added by other means; *rowid is that identity.
bool GiveFreshIdentity(QSqlDatabase db, const QString& table, qint64* rowid,
                       QString* error = nullptr);

} // namespace tovel

namespace tovel {

// Deleting a row that a window shows, by its identity (rowid) and the values
// the window shows of it (ShownRow::loaded), while another station may
// change or delete it. Inside one write transaction the routine reads the
// row again:
//
//   - as shown: it is deleted;
//   - changed at the other station: the question (DeleteClash::Changed)
//     lists each changed field with both values; only Yes deletes it;
//   - gone, and its number now belongs to another row (a row added under a
//     number freed by a delete): the question (DeleteClash::NumberTaken)
//     shows that row's values; only Yes deletes that row;
//   - gone, and no row has the number: nothing is deleted (Gone).
//
// The question is asked with no transaction open; the check is made again
// after it and asked again when the row changed once more. With no question
// (an empty ask) a changed row is kept.
struct DeleteClash {
    enum Kind {
        Changed,     // fields: the fields changed since the row was shown
        NumberTaken, // fields: the fields of the row that has the number now that
                     // differ from the row shown (every field when none does)
    };
    Kind kind = Changed;
    qint64 id = 0;            // the number the window shows
    QList<FieldClash> fields; // theirs: as stored; mine: as shown here
};

// True: delete the row all the same.
using DeleteQuestion = std::function<bool(const DeleteClash&)>;

enum class DeleteResult {
    Deleted, // the row is deleted
    Kept,    // the question was answered No: nothing deleted
    Gone,    // the row was deleted meanwhile and its number is free
    Failed,  // the data file refused (error set, in the program's words); nothing deleted
};

struct DeletedShownRow {
    DeleteResult result = DeleteResult::Failed;
    QString error;   // Failed: why, in the program's words and language
    QString failure; // Failed: as the data files gave it, for a window of one language
};

// Deletes the row as described above. `check`, when given, runs inside the
// transaction just before the row is deleted (with the row's number; rows
// that go with it, or a refusal): false with *error deletes nothing.
DeletedShownRow DeleteShownRow(QSqlDatabase db, const ShownRow& row, const DeleteQuestion& ask,
                               const AlsoWrite& check = {});

// The delete question's text, in English or in Hebrew, naming the fields as
// StoreClashText does.
QString DeleteClashText(const DeleteClash& clash, bool english, const QList<FieldCaption>& captions,
                        const std::function<QString(const QString&, const QVariant&)>& shown = {});

// The delete question on the program's message box: Yes deletes, No (the
// default) keeps the row. Answered only by its buttons.
DeleteQuestion
AskDeleteOnBox(QWidget* parent, bool english, const QList<FieldCaption>& captions,
               const std::function<QString(const QString&, const QVariant&)>& shown = {});

// What a window says when the row it was to delete was deleted meanwhile.
QString DeletedMeanwhileText(qint64 id, bool english);

} // namespace tovel
