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
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

namespace tovel::reports {

class DrawTarget;
class report;

struct ListColumn {
    QString caption;
    double width = 0;  // twips at zoom 100
    double offset = 0; // from the side margin, twips at zoom 100
};

class ListPage {
public:
    // The geometry for a list of records on the report's page. my is the page
    // height divided by marginDivisor (17 for most lists).
    ListPage(report& rep, int records, double marginDivisor = 17);

    double zoom() const { return z_; }
    double W() const { return W_; }
    double H() const { return H_; }
    double mx() const { return mx_; }
    double my() const { return my_; }
    double usableWidth() const { return W_ - 2 * mx_; }
    double usableHeight() const { return H_ - 2 * my_; }
    double rowHeight() const { return rh_; }
    int rowsPerPage() const { return rows_; }
    int pageCount() const { return pages_; }
    // The first record (from 1) of page p.
    int firstRecord(int page) const { return (page - 1) * rows_ + 1; }
    // The top of row i of a page (from 1).
    double rowY(int i) const { return my_ + i * rh_; }
    QString bodyFont() const { return fontName_; }
    double bodySize() const { return fontSize_; } // at zoom 100

    // Heading, rules, column heads and separators, foot and page marks.
    void drawFrame(DrawTarget& t, int page, const QVector<ListColumn>& columns) const;
    // Row i of the page: a thin rule at its top and each cell cut to its column.
    void drawRow(DrawTarget& t, int i, const QVector<ListColumn>& columns,
                 const QStringList& cells) const;
    // The page line: "דף p מ n דפים" and blanks.
    static QString pageLine(int page, int pageCount);

private:
    report& rep_;
    double z_, W_, H_, mx_, my_, rh_;
    int rows_, pages_;
    QString fontName_;
    double fontSize_;
};

} // namespace tovel::reports
