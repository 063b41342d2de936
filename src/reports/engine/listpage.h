// The page frame that the list reports share: margins, row height and rows
// per page, the heading lines, rules, column heads and separators, the foot
// with the page line and the credit line, and the marks of earlier and later
// pages.
//
// A list report procedure:
//   const ListPage lp(rep, records);          // geometry of this run
//   if (lp.pageCount() == 0) return 0;        // no rows: nothing drawn
//   rep.SetPageButtons(page, lp.pageCount());
//   lp.drawFrame(target, page, columns);
//   for (int i = 1, r = lp.firstRecord(page); i <= lp.rowsPerPage() && r <= records; ++i, ++r)
//       lp.drawRow(target, i, columns, cellsOf(r));
//   return lp.pageCount();
//
// Column widths and offsets are given in twips at zoom 100; the frame
// multiplies them by the zoom factor. Texts follow the target's direction:
// on a right-to-left page a column's x counts from the right edge.
//
// Reports whose frame differs from the plain list page (another top margin,
// title sizes, subtitle place, rows flowing through several text columns,
// columns measured from the page edge) pass a ListPageOptions with the
// values they change; the defaults keep the plain list page:
//   ListPageOptions o;
//   o.subtitleStartMargins = 2;  o.subtitleTop = 30;
//   const ListPage lp(rep, records, o);
#pragma once
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace tovel::reports {

class DrawTarget;
class report;

// A cell whose lead and tail print whole (an occasion, a date) while the
// name between them gives way, cut with the mark, where the column is too
// narrow for all three.
struct ListCell {
    QString lead, name, tail;
};

struct ListColumn {
    QString caption;
    double width = 0;  // twips at zoom 100
    double offset = 0; // from the side margin, twips at zoom 100
};

// The variations of the frame from one report to another. Lengths are twips
// at zoom 100 unless they say margin units (one margin unit is mx(), the page
// width / 30); the frame applies the zoom once.
struct ListPageOptions {
    // Top and bottom margin: the page height divided by this.
    double marginDivisor = 17;
    // The letter whose height, times 1.1, is the row height.
    QString rowLetter = QStringLiteral("א");
    // Text columns that the rows flow through on one page: a page holds
    // columnsPerPage × rowsPerPage() records.
    int columnsPerPage = 1;

    // Head: the corner mark's start offset; the date line ends this many
    // margin units before the far edge, with its top this many margin units
    // down; the institution title's size.
    double cornerMarkX = 0;
    double cornerMarkY = 0;
    double dateLineEndMargins = 1;
    double dateLineTopMargins = 0.25;
    double titleSize = 16;
    // The subtitle (the text of תיאור_דוח), bold and navy in the report font:
    // its size, its start offset in margin units (none: centred in the usable
    // width) and its top (subtitleTop twips plus subtitleTopMargins units).
    double subtitleSize = 14;
    bool subtitleItalic = false;
    std::optional<double> subtitleStartMargins;
    double subtitleTop = 300;
    double subtitleTopMargins = 0;
    // Further down by this many top margins (the page height / marginDivisor).
    double subtitleTopHeadMargins = 0;
    // One further head line in the subtitle's font, colour, size and style,
    // centred, with its top at this many twips (drawn also when empty).
    std::optional<QString> extraHeadLine;
    double extraHeadLineTop = 550;
    // Drawn after the head lines and before the head rule (a picture in the
    // page's head).
    std::function<void(DrawTarget&)> beforeHeadRule;

    // Foot: the blanks after "דפים" in the page line.
    int pageLineBlanks = 3;
    // The colour of the head and foot rules, and whether the marks of
    // earlier and later pages are drawn.
    long ruleColor = 0x800000; // navy
    bool pageMarks = true;

    // Columns: offsets count from the side margin, or from the page's start
    // edge; captions and cells stand so many margin units into their column,
    // and the separator 50 twips before the cell start. The captions' colour,
    // and whether the first column has a separator too.
    bool columnsFromPageEdge = false;
    double captionIndentMargins = 0;
    double cellIndentMargins = 0;
    long captionColor = 0; // black
    bool captionItalic = false;
    bool separatorBeforeFirstColumn = true;
    // Column captions with their separators, and the thin rule above each
    // row; a list without them shows its cells alone.
    bool columnHeads = true;
    bool rowRules = true;

    // A report whose pages are not runs of rows (one member a page) gives its
    // own page count; the subtitle can be given instead of תיאור_דוח's text,
    // or in three parts whose middle (a name) gives way to the others where
    // the line is too long for its room even at the legible size.
    std::optional<int> pageCount;
    std::optional<QString> subtitleText;
    std::optional<ListCell> subtitleParts;
    // The separators' 50 twips follow the zoom, or stay 50 at any zoom.
    bool scaleSeparatorGap = true;
    // A running number at the page's start edge before each row, cut to the
    // first column's width, in points whatever the zoom; 0: none.
    double rowNumberSize = 0;
};

// The top of a row of column heads a row above a head rule at ruleY: one
// row height above it, and higher where heads of headHeight would reach the
// pen of a rule of that draw width (their letters' feet touching it). A row
// taller than 1.1 times the heads' own height counts as that: a large body
// font would lift the heads into the page's head lines. The room kept from
// the pen follows the zoom, as every other measure.
double HeadTop(double ruleY, double rowHeight, double headHeight, int ruleWidth, double zoom);
// The room text keeps from a rule of that draw width: half its pen and a
// pixel, as on paper, following the zoom.
double RuleClear(int ruleWidth, double zoom);

class ListPage {
public:
    // The geometry for a list of records on the report's page. my is the page
    // height divided by marginDivisor (17 for most lists).
    ListPage(report& rep, int records, double marginDivisor = 17);
    ListPage(report& rep, int records, const ListPageOptions& options);

    double zoom() const { return z_; }
    double W() const { return W_; }
    double H() const { return H_; }
    double mx() const { return mx_; }
    double my() const { return my_; }
    double usableWidth() const { return W_ - 2 * mx_; }
    double usableHeight() const { return H_ - 2 * my_; }
    double rowHeight() const { return rh_; }
    // The top of the column heads and of their separators: a row above the
    // head rule, higher where the heads' letters would reach its pen
    // (HeadTop).
    double headTop() const { return headTop_; }
    // Rows of one text column of a page (at least 1, however large the font).
    int rowsPerPage() const { return rows_; }
    // Records on one page: the rows of all its text columns.
    int recordsPerPage() const { return rows_ * columns_; }
    int pageCount() const { return pages_; }
    // The first record (from 1) of page p.
    int firstRecord(int page) const { return (page - 1) * recordsPerPage() + 1; }
    // The top of row i of a page (from 1).
    double rowY(int i) const { return my_ + i * rh_; }
    QString bodyFont() const { return fontName_; }
    double bodySize() const { return fontSize_; } // at zoom 100
    const ListPageOptions& options() const { return options_; }
    // The x from the left edge of a start offset (already zoomed): on a
    // right-to-left page start offsets count from the right edge. For lines.
    double edgeX(const DrawTarget& t, double startOffset) const;
    // The start offset of a column (already zoomed), before any indent.
    double columnStart(const ListColumn& c) const;

    // The columns (contiguous, in order) widened where a column head would
    // not fit its column even at the legible size: the room is taken from
    // the columns that can spare it (wider than their own head needs at
    // full size), each in proportion to what it can spare.
    QVector<ListColumn> fitHeads(DrawTarget& t, QVector<ListColumn> columns) const;
    // The columns narrowed in proportion where the last of them would end
    // past the far edge of the text (a table designed wider than a portrait
    // page): every cell, and a figure's last digit, then stays on the page.
    QVector<ListColumn> withinWidth(QVector<ListColumn> columns) const;
    // Heading, rules, column heads and separators, foot and page marks. A
    // column head prints smaller where its column is too narrow for it.
    void drawFrame(DrawTarget& t, int page, const QVector<ListColumn>& columns) const;
    // Row i of the page: a thin rule at its top and each cell kept to its
    // column (a figure whole, smaller where needed; a name smaller down to
    // the legible size, then cut with the mark); with rowNumberSize, the
    // record's number before it.
    void drawRow(DrawTarget& t, int i, const QVector<ListColumn>& columns, const QStringList& cells,
                 int number = 0) const;
    // As drawRow, each cell's lead and tail kept whole and its name cut.
    void drawRow(DrawTarget& t, int i, const QVector<ListColumn>& columns,
                 const QVector<ListCell>& cells, int number = 0) const;
    // The date line of the head: today's Hebrew date, two blanks, today's
    // date "dd-mm-yyyy".
    static QString dateLine();
    // Where drawFrame prints the date line on this target: its box in page
    // positions from the left edge (for a picture that must stay clear of it).
    QRectF dateLineBox(DrawTarget& t) const;
    // The page line: "דף p מ n דפים" and blanks.
    static QString pageLine(int page, int pageCount, int blanks = 3);

private:
    // The room between a column's separator and a cell or head.
    double separatorGap() const;
    // The font of the column heads.
    void headFont(DrawTarget& t) const;
    // The width a column's head may take.
    double headRoom(const ListColumn& c) const;

    report& rep_;
    ListPageOptions options_;
    double z_, W_, H_, mx_, my_, rh_, headTop_;
    int rows_, columns_, pages_;
    QString fontName_;
    double fontSize_;
};

} // namespace tovel::reports
