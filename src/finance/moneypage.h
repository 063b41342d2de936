// The page frame that the finance reports share: the head with the
// institution line, the association number, today's dates and the report's
// title cut into three parts; the column table with its rules; the rows with
// an optional running number and an emphasised total row; the foot with the
// page line, the credit line and the marks of earlier and later pages.
//
// A report gives its data as rows of fields, its columns, how to tell a total
// row and the texts of its cells; DrawMoneyPage draws page p and returns the
// page count (0, drawing nothing, when there is no row).
#pragma once
#include "reports/engine/wholetext.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <optional>

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::finance {

struct MoneyColumn {
    QString caption;
    double width = 0; // twips at zoom 100
};

// The two heads of the money-table page.
enum class MoneyHead {
    // The institution line with its address, the association number, today's
    // dates and the title cut into three parts.
    A,
    // Today's dates, the institution centred large and the whole title
    // centred under it, with an optional line of its own below.
    B,
};

// The measures of a drawn page that a report's closing lines use: zoomed
// twips; the column offsets count from the side margin mx.
struct MoneyPageGeometry {
    double z = 1, W = 0, H = 0, mx = 0, my = 0, rowH = 0;
    int rows = 0;
    QVector<double> x;      // each column's offset
    QVector<double> widths; // each column's width
    QString font;           // the report font
    double bodySize = 10;   // the report font's size at zoom 100
};

struct MoneyPageSpec {
    MoneyHead head = MoneyHead::A;
    // Top and bottom margin: the page height divided by this.
    double marginDivisor = 17;
    // The letter whose height, times 1.1, is the row height.
    QString rowLetter = QStringLiteral("א");
    // Head B: the title's colour and a further centred line under the title
    // (none when empty).
    long titleColor = 0x800000; // navy
    QString headLine;
    // The column captions: colour, size (points at zoom 100) and weight.
    long captionColor = 0x800000; // navy
    double captionSize = 10;
    bool captionBold = true;
    // Columns whose cells are amounts: never cut; too wide for the column,
    // the amount prints smaller.
    QVector<int> moneyColumns;
    // Columns whose cells are read whole though they hold letters (a money
    // line's reference): never cut; too wide for the column, smaller.
    QVector<int> wholeColumns;
    // Closing lines under the last row: `closing` draws them on the page where
    // the rows end, given the rows drawn on that page. They take
    // `closingSlots` row slots below the last row, the last one holding text
    // of `closingSize` points, bold. When that would reach the bottom rule
    // they stand alone on one more page, which the page count includes.
    int closingSlots = 0;
    double closingSize = 12;
    std::function<void(reports::DrawTarget&, const MoneyPageGeometry&, int rowsOnPage)> closing;
    // A long report reads only the rows of the page it draws: it gives the
    // number of its rows and `readPage(first, count)` (first from 0), and
    // leaves `rows` empty.
    int recordCount = -1;
    std::function<QVector<QSqlRecord>(int first, int count)> readPage;

    // The rows of the report, in page order.
    QVector<QSqlRecord> rows;
    QVector<MoneyColumn> columns;
    // The title (the text of תיאור_דוח) is cut into a large first part that
    // ends before the first `part1End`, a second part from the first
    // `startMark` up to the first `endMark`, and a third from `endMark` on.
    QString part1End = QStringLiteral("מ ");
    QString startMark = QStringLiteral("מ ");
    QString endMark = QStringLiteral("עד");
    // The row's running number in the start margin.
    bool rowNumbers = false;
    // A total row is drawn larger and bold; none when not given.
    std::function<bool(const QSqlRecord&)> isTotal;
    // The texts of a row's cells, column by column.
    std::function<QStringList(const QSqlRecord&, bool total)> cells;

    // The builder writes its closing total row last: with this set the last
    // row, and no other, is the total row (isTotal is not asked), so a real
    // line of amount 0 or with a total's label prints as a plain row.
    bool lastRowIsTotal = false;
    // The total row is drawn larger and bold (else only its cells differ).
    bool totalEmphasis = true;
    // The title text, when it is not the whole of תיאור_דוח.
    std::optional<QString> title;
};

// The three parts of a title. A title that lacks one of its marks (or whose
// end mark comes before its start mark) is printed whole as part 1.
struct TitleParts {
    QString part1, part2, part3;
};
TitleParts CutTitle(const QString& title, const QString& part1End, const QString& startMark,
                    const QString& endMark);

// All rows of a statement on the program's data file (none when it fails).
QVector<QSqlRecord> ReadRows(const QString& sql);
// All rows of a report's statement with its bound values; a statement that
// fails (a missing scratch table) throws std::runtime_error with a message in
// the program's language, which the report window shows: the page is not
// drawn, and no total is printed that was not summed.
QVector<QSqlRecord> ReadReportRows(const QString& sql, const QVariantList& binds = {});
// A message in the program's language naming a failure to read the report's data.
QString ReportDataError(const QString& reason);

// A field's text read as a number (its leading number; empty or Null reads 0).
double FieldNumber(const QVariant& v);
// An amount in the money mask.
QString MoneyText(double v);
// An amount in the money mask, in brackets and without its sign when it is
// below 0.
QString AmountBySign(double v);
// An amount's text in brackets. The blank that ends the money mask when no
// currency text is set stays outside them: "(53)", never "(53 )".
QString InBrackets(const QString& amount);

// Amounts print whole (smaller where needed), as every text read whole.
using reports::PrintWhole;

// The page count of `records` rows at `rowsPerPage` a page; with closing
// lines, `fits(k)` tells whether they fit on a page below its k rows, and
// when they do not they take one more page.
int MoneyPageCount(int records, int rowsPerPage, bool closing,
                   const std::function<bool(int k)>& fits);

int DrawMoneyPage(reports::report& rep, reports::DrawTarget& t, int page,
                  const MoneyPageSpec& spec);

} // namespace tovel::finance
