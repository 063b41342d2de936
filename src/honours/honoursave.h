// Writing one honour with its pledge, as the honour entry window saves it
// once it has decided what to write.
#pragma once
#include "db/membermarks.h"
#include "db/shownrow.h"
#include "honours/honoursdata.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace tovel::honours {

struct HonourEntry {
    long long id = 0;    // the stored honour edited; 0 for a new one
    long long shown = 0; // a new honour: the number the window showed
    long long member = 0;
    // The member as the window's list showed him (rowid 0: not checked):
    // the save stores the honour only while that row still has the number.
    ChosenMember chosen;
    QString kind;
    long long kindId = 0;
    QString year, portion;
    QString date;  // the portion's Sabbath, ISO
    QVariant note; // Null when blank
    double sum = 0;
};

enum class PledgeWrite {
    None,   // the pledge stays as it is (or there is none)
    Create, // a new pledge, linked from the honour
    Update, // the honour's unpaid pledge takes the entry's values
};

struct HonourSaved {
    bool ok = false;
    long long id = 0;     // the honour's number
    long long pledge = 0; // the pledge written, 0 for none
    bool taken = false;   // a new honour's shown number was another's by the save
    bool asNew = false;   // the honour was gone and was stored as a new one
    // What the store routine did (db/shownrow.h); Reload and Dropped store
    // nothing, and `row` is then the honour as stored (Reload).
    StoreResult result = StoreResult::Failed;
    ShownRow row;
    // The pledge line as stored after the save (when one was written or
    // checked), for the window to keep as loaded; `pledgeKept`: a field of
    // it changed at both stations kept the other station's values.
    ShownRow pledgeRow;
    bool pledgeKept = false;
    // The pledge made at another station meanwhile was receipted or paid
    // there by the save: it was left as it is.
    bool pledgeLocked = false;
    // Nothing stored: the member chosen was deleted since the list was read,
    // or his number is now another member's (`memberNow`, "family privt").
    bool memberGone = false;
    QString memberNow;
    QString error;   // in the program's words and language
    QString failure; // the store's failure as the data files gave it, for a Hebrew window
};

// The honour `id` as a window loads it to show it, with the fields a save
// writes and its pledge line's number (IDתרומה); a new honour shown under
// `id` when there is none.
ShownRow LoadHonourRow(long long id);
// The honour a loaded row holds, for the window to show (nullopt for a new
// one), and *pledge its pledge line as loaded once (a new row when the
// honour has none: no line of that number, or one that is no pledge).
std::optional<HonourRecord> ShownHonour(const ShownRow& honour, ShownRow* pledge);
// The fields a save of the entry writes.
FieldValues HonourValues(const HonourEntry& entry);

// The honour's pledge line `link` as a window loads it (a new row when
// there is none), with what a save of `shown` (the honour as the window
// shows it right after loading) would write into it, so that only a field
// this user changes counts as his; `bank` is the line's bank flag.
ShownRow LoadPledgeRow(long long link, const HonourEntry& shown, bool bank);
// Sets what a save of `shown` would write into the pledge line `row`.
void SetShownPledge(ShownRow* row, const HonourEntry& shown, bool bank);

// The question before a save changes the honour's stored pledge: the
// confirmation of a change, and when the honour is saved for another member than the
// pledge's (`to`), what each answer leaves: No keeps the pledge with its
// member, Yes moves it with the honour.
QString PledgeChangeQuestion(const HonourRecord& stored, const ChosenMember& to);

// In one transaction: the honour (a new one numbered inside it), the
// member's candidate date cleared, the pledge written and then linked.
// existing: the stored honour for an update (its pledge's number and bank
// flag). Nothing is written when any step fails.
//
// An edit goes through the store routine (db/shownrow.h) against `shown`,
// the honour as the window loaded it (without it, as stored now): a field
// another station changed meanwhile stays unless this user changed it too
// and `ask` says to store his; an honour deleted meanwhile is stored only as
// a new one, when `ask` says so. An update of the pledge is checked the
// same way against `pledgeShown`, the line as the window loaded it (without
// it, as stored now): the money window's changes to other fields stay, a
// field changed at both is asked about (with the file free: the save is
// made again after the answer); a pledge deleted meanwhile is made again
// only when `remake` says so (asked the same way), else the honour is
// stored without it and its link cleared. The pledge written is the one
// the honour links inside the write: one made at another station since the
// window loaded the honour (showing none, or after the line it showed was
// deleted there, also under that line's number) takes this save's values
// as a row changed there in every field, so that a value typed at both is
// asked about and the honour never gets a second pledge line; one
// receipted or paid there is left as it is. The member is checked inside the
// same write against the row the window's list showed (entry.chosen):
// one deleted or replaced meanwhile stores nothing (memberGone).
using RemakePledge = std::function<bool(long long line)>;
HonourSaved StoreHonour(const HonourEntry& entry, PledgeWrite pledge,
                        const HonourRecord* existing = nullptr, const ShownRow* shown = nullptr,
                        const ClashQuestion& ask = {}, const ShownRow* pledgeShown = nullptr,
                        const RemakePledge& remake = {});

} // namespace tovel::honours
