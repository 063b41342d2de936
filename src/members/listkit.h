// Pieces that the list windows share: the row of sort header labels over a
// grid, the stored sort choice behind it, and the count line under it.
//
// The sort header row (used by the member list, and meant for the honours
// list): bordered labels named SortFld(0) ... SortFld(n-1), one over each
// grid column, and the direction mark srtUpDn on the sorted one. A click on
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
#pragma once
#include <QLabel>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class QComboBox;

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
// Rows of a query with its bound values (0 when it fails).
long long CountRows(QSqlDatabase db, const QString& sql, const QVariantList& binds = {});

// A member box that gets the focus selects its whole text (so typing
// replaces it) and asks for the Hebrew keyboard (SetKeyboard).
void selectAllOnFocus(QComboBox* box);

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
    // Puts the mark on the header of the sorted column: half its width in
    // from the label's left edge, one and a half of its heights down; the
    // picture shows the direction.
    void markSorted(const SortChoice& choice);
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
