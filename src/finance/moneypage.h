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
#include <QSqlRecord>
#include <QVariant>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::finance {

struct MoneyColumn {
    QString caption;
    double width = 0; // twips at zoom 100
};

struct MoneyPageSpec {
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
};

// The three parts of a title.
struct TitleParts {
    QString part1, part2, part3;
};
TitleParts CutTitle(const QString& title, const QString& part1End, const QString& startMark,
                    const QString& endMark);

// All rows of a statement on the program's data file (none when it fails).
QVector<QSqlRecord> ReadRows(const QString& sql);

// A field's text read as a number (its leading number; empty or Null reads 0).
double FieldNumber(const QVariant& v);
// An amount in the money mask.
QString MoneyText(double v);

int DrawMoneyPage(reports::report& rep, reports::DrawTarget& t, int page,
                  const MoneyPageSpec& spec);

} // namespace tovel::finance
