// What the member list windows compute, as plain functions the windows call
// and tests reach without a window: the member list's column table and
// query, the browser's query, the member query's condition, its column
// flags text, the bar-mitzvah refresh and the scratch table it fills.
#pragma once
#include "members/listkit.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tovel::members {

// ------------------------------------------------------------ member list

// One column of the member list: caption, width in twips, the SQL it shows
// and the SQL it sorts by.
struct AlfonColumn {
    const char* caption;
    int width;
    const char* shown;
    const char* sortBy;
};
constexpr int kAlfonColumns = 14;
constexpr int kAlfonNameColumn = 12;
constexpr int kAlfonIdColumn = 13;
const AlfonColumn& AlfonColumnAt(int i);

// The columns a list query reads after those it shows, hidden: the member's
// identity, names, sex and tariff as the list read them, for the delete of
// the row shown (ListedMember, members/memberdelete.h).
QString ListedMemberColumns();

// The member list's stored sort choice (FldSrtAlfon, SrtAlfon).
const SortFields& AlfonSort();

struct SqlText {
    QString sql;
    QVariantList binds;
};

// The grid query: the fourteen columns of the members the sex boxes and the
// status (empty: every status) let through, in the sort choice.
SqlText AlfonQuery(bool male, bool female, const QString& status, const SortChoice& sort);
// The status list: "כולם" and every status text found, in the file's order.
QStringList AlfonStatuses();

// The conditions (" AND ...") that leave out the members of a sex or a
// status the choice does not tick; they follow a first condition.
QString SexStatusCondition(const SexStatusChoice& choice);

// ---------------------------------------------------------------- browser

// The browser's seven filter boxes.
struct BrowserFilter : SexStatusChoice {};
// The browser query: cell phone, phone, name, member number, ordered by
// family and first name.
QString BrowserQuery(const BrowserFilter& filter);

// ----------------------------------------------------------- member query

// The query window's boxes that choose members.
struct QueryChoice : SexStatusChoice {
    QueryChoice() { female = false; }
    bool barMitzvah = false;
};
QString QueryCondition(const QueryChoice& choice);

// The column flags text: 25 characters of "0" and "1". An empty value gives
// 25 zeros; digits are padded on the left with "0" to 25 (25 digits stay as
// they are). Read as text throughout, so no flag is lost to rounding.
QString FlagsText(const QVariant& stored);
// The stored flags of the member list report (settings field שדות_מתפללים).
QString StoredFlags();
bool StoreFlags(const QString& flags, QString* error = nullptr);

// Rewrites gil_13 of every member, in one transaction: true when the member
// has reached 13 Hebrew years by six days from today (TstAge), false for a
// birth today or later; a member without a birth date counts as of age.
// Returns the members written, or -1 (with *error) when nothing was written.
int RefreshBarMitzvah(QSqlDatabase db, QString* error = nullptr);

// Rebuilds the station's scratch table TBtmp with every field of the chosen
// members, ordered by family and first name. Returns its rows, -1 on error.
int FillQueryTable(QSqlDatabase db, const QString& condition, QString* error = nullptr);

} // namespace tovel::members
