// The display pages: the shared list of 203 slots that the player, the page
// drawing, the clocks and the page editor work on, and its stored form in
// the three tables TBglobal, TBplys and TBlins.
//
// Slot 0 holds the settings of all pages (pic, strch, hid) and, in the id of
// its line slot 0, the number of pages n. Slots 1..n are the pages in cycle
// order; in each page the id of line slot 0 is its number of lines m and
// line slots 1..m are its lines. Slot 201 stays empty (it is copied over a
// slot that becomes free) and slot 202 is the exchange space of a move.
#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QWidget;

namespace tovel::display {

inline constexpr int kPageSlots = 203;
inline constexpr int kMaxPages = 200;
inline constexpr int kLineSlots = 11;
inline constexpr int kMaxLines = 10;
inline constexpr int kEmptySlot = 201;
inline constexpr int kSwapSlot = 202;
// Longest texts the tables keep.
inline constexpr int kMaxNameLength = 50;
inline constexpr int kMaxTextLength = 255;

struct PlyLine {
    std::int32_t id = 0;
    std::int32_t idPly = 0;
    QString txt;
    std::int32_t col = 0;
    std::int32_t fntsiz = 0;
    QString fntnem;
    bool fntbld = false;
};

struct PlyPage {
    std::int32_t id = 0;
    QString nem;
    std::int32_t bkCol = 0;
    QString bkPic;
    std::uint8_t strch = 0;
    QString pic;
    std::int32_t xpic = 0;
    std::int32_t ypic = 0;
    std::int32_t htxt = 0;
    std::int32_t Sply = 0;
    std::uint8_t hid = 0;
    std::uint8_t hidShabat = 0;
    std::array<PlyLine, kLineSlots> lins;

    // The number of lines, bounded to 0..10.
    int lineCount() const;
    void setLineCount(int n) { lins[0].id = n; }
};

using PlyPageList = std::array<PlyPage, kPageSlots>;

// The list shared for the whole run; it starts empty.
PlyPageList& PlyPages();

// The number of pages of a list, bounded to 0..200.
int PageCount(const PlyPageList& list);
void setPageCount(PlyPageList& list, int n);

// The database the display reads and writes (the main data file once the
// player has opened).
QSqlDatabase PlyDB();
void setPlyDB(QSqlDatabase db);

// Fills the list from the tables. Slots above the page count and line slots
// above a page's line count keep what they held. A page id missing among
// 1..n leaves that slot with empty fields. At most 200 pages and 10 lines a
// page are read. False (the list untouched) when the tables cannot be read.
bool LoadPages(QSqlDatabase db, PlyPageList& list);

// Rewrites the three tables from the list in one transaction: on any failure
// (a text longer than its field, a failed statement, a locked file) nothing
// is changed and *error tells why.
bool SavePages(QSqlDatabase db, const PlyPageList& list, QString* error = nullptr);

// Storing the editor's pages while another station may store pages too.
// The editor keeps the pages as it loaded them; its save hands them over with
// the pages it now shows. Inside one write transaction the stored pages are
// read again and compared page by page (slot 0, the settings of all pages,
// counts as one page):
//   - a page changed here only is stored; one changed at the other station
//     only keeps theirs (so a page added or edited there stays);
//   - a page changed at both to different contents (or deleted at one and
//     edited at the other, or pages that would leave a gap in the order) is
//     asked about with no transaction open: KeepTheirs stores nothing and
//     hands back the stored pages to show; StoreMine stores this station's
//     version of those pages (its whole set when the order has a gap);
//     the check is made again, and asked again if the pages changed once
//     more meanwhile.
enum class PagesAnswer { KeepTheirs, StoreMine };
// Asked with the stored pages, this station's pages and the pages changed at
// both (0 for the settings of all pages).
using PagesQuestion = std::function<PagesAnswer(const PlyPageList& theirs, const PlyPageList& mine,
                                                const QList<int>& pages)>;
enum class PagesStored {
    Saved,  // *stored holds the pages as now stored
    Reload, // KeepTheirs: nothing stored; *stored holds the other station's pages
    Failed, // nothing stored; *error tells why
};
PagesStored StorePages(QSqlDatabase db, const PlyPageList& loaded, const PlyPageList& mine,
                       const PagesQuestion& ask, PlyPageList* stored, QString* error = nullptr);

// The question's text: each page changed at both by its number and name, with
// the fields that differ and both values.
QString PagesClashText(const PlyPageList& theirs, const PlyPageList& mine, const QList<int>& pages);
// The question on the program's message box; its default (No) keeps theirs.
PagesQuestion AskPagesOnBox(QWidget* parent);

// True when the two lists differ in what the tables keep: the page count,
// the settings of all pages, every page's fields and line count, and every
// line up to the count.
bool PagesDiffer(const PlyPageList& a, const PlyPageList& b);

// A stored picture name without any folder part, so that it always names a
// file in the program folder.
QString BarePictureName(const QString& stored);
// The file a stored picture name stands for: the program folder and the
// bare name; empty for an empty name.
QString PicturePath(const QString& stored);

} // namespace tovel::display
