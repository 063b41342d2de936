// Pieces that the list windows share: the row of sort header labels over a
// grid, the stored sort choice behind it, and the count line under it.
//
// The sort header row (used by the member list, and meant for the honours
// list): bordered labels named SortFld(0) ... SortFld(n-1), one over each
// grid column, and the direction mark srtUpDn inside the sorted one. A click on
// a label emits clicked(i); the window then calls ClickSortHeader and
// rebuilds its query.
//
//   SortHeaderRow* head = new SortHeaderRow(this, n);
//   connect(head, &SortHeaderRow::clicked, this, [this](int i) {
//       ClickSortHeader(kSort, i);  // flips or moves the stored choice
//       סנן();
//   });
//   // after each rebuild:
//   head->layoutOver(gridLeftPx, topTwips, heightTwips, captions, widthsTwips);
//   head->markSorted(ReadSortChoice(kSort));
//
// The stored choice lives in two fields of the settings row: the column
// (a number; empty reads 0, outside 0 ... last reads as the fallback column)
// and the descending flag (empty reads false).
//
// The count line: CountLineText(selected, total, "רשומות") gives
// "נבחרו 12 מתוך 40 רשומות"; CountRows counts the rows of a query with its
// bound values.
//
// The controls the list windows build alike: caption labels, the double
// rule under the title, the list grid, the count line, the member box, box
// colours, and the sex and status boxes of the member filters.
#pragma once
#include <QLabel>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <array>
#include <functional>

class QAbstractItemModel;
class QComboBox;
class QTableView;

namespace tovel::members {

// Where a list window keeps its sort choice.
struct SortFields {
    QString column;     // e.g. FldSrtAlfon
    QString descending; // e.g. SrtAlfon
    int lastColumn = 0; // highest column index
    int fallback = 0;   // column taken for a stored value outside 0 ... lastColumn
};

struct SortChoice {
    int column = 0;
    bool descending = false;
};

// The stored sort choice of a window.
SortChoice ReadSortChoice(const SortFields& fields);
// A click on header i: the same column flips the direction, another column
// takes the current direction. Written to the settings row at once. False
// (with *error) when the row cannot be written.
bool ClickSortHeader(const SortFields& fields, int i, QString* error = nullptr);

// "נבחרו " + selected + " מתוך " + total + " " + word.
QString CountLineText(long long selected, long long total, const QString& word);
// The count line of a list that could not be read from the data file (in
// `language`: 0 Hebrew, 1 English): never "0 of 0", which tells an empty
// list.
QString UnreadListText(int language);
// Rows of a query with its bound values (0 when it fails).
long long CountRows(QSqlDatabase db, const QString& sql, const QVariantList& binds = {});

// A member box that gets the focus selects its whole text (so typing
// replaces it) and asks for the Hebrew keyboard (SetKeyboard).
void selectAllOnFocus(QComboBox* box);

// ------------------------------------------------------------- controls

// A caption label named `name`, its text at the right and in the middle of
// its height, placed in twips.
QLabel* CaptionLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                     int width, int height);

// The double rule under a window's title: a plain line named names[0] at
// tops[0] and a sunken one named names[1] at tops[1], both `width` twips
// long from the left edge. Returns the two lines.
std::array<QFrame*, 2> AddTitleRule(QWidget* parent, const std::array<QString, 2>& names,
                                    const std::array<int, 2>& tops, int width);

// The fill colour and the text colour of a box or a grid (classic colour
// values; text < 0 keeps the text colour).
void SetBoxColours(QWidget* w, long base, long text = -1);

// The grid of a sorted list (named Reshet) at a place in twips: read only,
// one whole row chosen at a time, no headers of its own (the sort header row
// stands over it), fixed rows and columns, in David 9.75. Its column 0
// stands at the left edge.
QTableView* AddListGrid(QWidget* parent, int left, int top, int width, int height);

// The count line under a list (named DbData): a raised panel with its text
// in the middle.
QLabel* AddCountLine(QWidget* parent, int left, int top, int width, int height);

// The box to find a member in (named רשימת_חברים): editable, adding nothing
// typed, in David 14.25, black-blue on light grey, selecting its text on
// the focus.
QComboBox* AddMemberBox(QWidget* parent);

// The first row from the top whose value in `column` passes `match`, or -1.
int FindRow(const QAbstractItemModel* model, int column,
            const std::function<bool(const QVariant&)>& match);

// Makes the cell (row, column) the grid's current cell and scrolls it into
// sight.
void GoToCell(QTableView* grid, int row, int column);

// -------------------------------------------------------- sex and status

// The sex and status boxes of a member filter, found under a window by
// their names: זכר and נקבה; חבר, בן_חבר, חבר_זמני, נפטר and אחר.
struct SexStatusChoice {
    bool male = true, female = true;
    bool member = true, son = true, temporary = true, deceased = false, other = true;
};

// The ticks of the boxes under `window` (a box that is missing reads as
// ticked).
SexStatusChoice ReadSexStatus(const QWidget* window);

// Ticks every sex and status box under `window`.
void TickAllSexStatus(QWidget* window);

// What the boxes answer: the user's clicks only, or every change of a tick,
// the code's too.
enum class TickChanges { Clicks, All };

// Connects the boxes under `window` so that one of each kind stays ticked:
// clearing a sex ticks the other one; clearing the last status ticks חבר,
// or בן_חבר when it was חבר that was cleared. Then `after` is called (for
// a window that filters at every change).
void KeepSexStatusTicked(QWidget* window, const std::function<void()>& after = {},
                         TickChanges changes = TickChanges::Clicks);

class SortHeaderRow : public QObject {
    Q_OBJECT
public:
    // Creates the labels SortFld(0) ... SortFld(count-1) and the mark
    // srtUpDn as children of `parent` (placed by layoutOver).
    SortHeaderRow(QWidget* parent, int count);

    int count() const { return labels_.size(); }
    QLabel* label(int i) const { return labels_.value(i); }
    QLabel* mark() const { return mark_; }

    // Places label i at x = gridLeft + the widths of the columns before it
    // (pixels), with its caption and width; a label whose width is 0 takes
    // no room and is hidden. wrap: which labels wrap their caption.
    void layoutOver(int gridLeftPx, int topTwips, int heightTwips, const QStringList& captions,
                    const QVector<int>& widthsTwips, const QVector<bool>& wrap = {});
    // Puts the mark inside the header of the sorted column (of the header
    // shown next to it, when that column has no width): half its width in
    // from the side the caption leaves free, in the middle of its height, or
    // under the caption when the header is too narrow for both; that
    // header's caption keeps clear of it. The picture shows the direction.
    void markSorted(const SortChoice& choice);
    // The width the mark takes of its header, beside the caption.
    int markRoom() const;
    // The direction the mark shows (true: descending).
    bool markDescending() const { return descending_; }

signals:
    void clicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVector<QLabel*> labels_;
    QLabel* mark_ = nullptr;
    bool descending_ = false;
};

} // namespace tovel::members
