// The statement reports: a member's account statement ("Account"), the
// members' balances ("Balance") and every ledger movement of a period
// ("BalanceAll"). The three share one page frame: the head with the
// institution and today's dates, a dark-blue head rule, captioned columns
// with their rules, rows cut to their columns, a dark-blue foot rule with the
// page line and the credit line, and marks of earlier and later pages.
//
// A ledger line's date is its payment date when paid, else its pledge date;
// a line without that date takes part in no statement.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::finance {

// ---- the shared page frame ----

struct StatementColumn {
    QString hebrew, english; // captions
    double width = 0;        // twips at zoom 100; columns follow one another from 0
};

class StatementFrame {
public:
    // The geometry for records rows of the report font on the report's page:
    // m = W / 30, t = H / 8, the row height 1.1 × the height of "א", the rows
    // of a page Int((H - 2t) / rowh) - 1 (at least one), and the pages.
    StatementFrame(reports::report& rep, int records, QVector<StatementColumn> columns);

    double z() const { return z_; }
    double W() const { return W_; }
    double H() const { return H_; }
    double m() const { return m_; }
    double t() const { return t_; }
    double R() const { return W_ - 2 * m_; }
    double rowh() const { return rowh_; }
    // The step of the head's lines (name, address, city, the period): a row,
    // but no taller than a row of their own 12 points, so that a large body
    // font does not push them onto the head rule.
    double headStep() const { return headStep_; }
    int rows() const { return rows_; }
    int pages() const { return pages_; }
    bool english() const { return english_; }
    QString fontName() const { return fontName_; }
    double fontSize() const { return fontSize_; } // at zoom 100
    // The start of column k (from 1; k = count + 1 is the end of the last).
    double x(int k) const;
    double width(int k) const;
    // Keeps at most rows records on a page, for a page whose rows share it
    // with more than the frame counts (a statement's opening and closing),
    // and counts the pages of records again.
    void keepRows(int rows, int records);
    // The room of column k's cells: its width less the gaps to its rules.
    double room(int k) const;
    // Widens column k, taking the width from column giver (one before it),
    // so that each text prints whole in it at no less than the legible
    // size: cells in the target's current font as money cells of k
    // (moneyCell), closing texts in bold of closingSize as texts ending at
    // the next column's start (endingAt). The giver keeps a third of its
    // width at least.
    void fitWhole(reports::DrawTarget& t, int k, int giver, const QStringList& cells,
                  const QStringList& closing = {}, double closingSize = 0);

    // The head: corner mark, Hebrew and civil dates, institution and title.
    void head(reports::DrawTarget& t, const QString& title) const;
    // The dark-blue rule under the head, from the first column's rule to the
    // last one's.
    void headRule(reports::DrawTarget& t) const;
    // The captions and the rule before each column, down to bottom.
    void columnHeads(reports::DrawTarget& t, double bottom) const;
    // A text cell of column k at y: a date, number or amount whole (smaller
    // where needed), any other text cut to the column's room with a mark.
    void textCell(reports::DrawTarget& t, int k, double y, const QString& text) const;
    // Column k's cell printed whole in its room, smaller where needed (a
    // Hebrew date, a reference).
    void wholeCell(reports::DrawTarget& t, int k, double y, const QString& text) const;
    // A money cell: at the column's start in Hebrew, ending at the next
    // column's start in English.
    void moneyCell(reports::DrawTarget& t, int k, double y, const QString& text) const;
    // A text ending at column endK's start, in the room from column cutK's
    // cells to there (whole or cut as a text cell).
    void endingAt(reports::DrawTarget& t, int endK, int cutK, double y, const QString& text) const;
    // The black rule under a row, from the first column's rule to the last
    // one's.
    void rowRule(reports::DrawTarget& t, double y) const;
    // The thick closing rule, from the first column's rule to the last one's.
    void closingRule(reports::DrawTarget& t, double y) const;
    // The foot: its rule at footY (from the first column's rule to the last
    // one's), the page line, the credit line, the marks.
    void foot(reports::DrawTarget& t, int page, double footY) const;

private:
    // A rule at y across the columns, of a draw width and colour.
    void frameLine(reports::DrawTarget& t, double y, int drawWidth, long color) const;

    double z_, W_, H_, m_, t_, rowh_, headStep_;
    int rows_, pages_;
    bool english_;
    QString fontName_;
    double fontSize_;
    QVector<StatementColumn> columns_;
    QVector<double> starts_;
    void placeColumns();
};

// A member's balance b (positive: in credit) as the statements print it:
// the amount through the money format, between parentheses when b > 0.
QString StatementBalanceText(double b);
// "יתרת חובה" when b < 0, "יתרת זכות" when b > 0 (in English "debit balance"
// and "credit balance"); "" for 0.
QString StatementBalanceWords(double b, bool english);

// ---- the account statement ----

// member*from*to of the statement. Nothing when the member is not a whole
// number above 0 or a date is not a date: the statement then draws nothing.
struct AccountParams {
    long long member = 0;
    QDate from, to;
    QString fromText, toText; // as handed over, printed in the head
};
std::optional<AccountParams> ReadAccountParams(const QString& description);

struct Movement {
    QVariant date; // the line's date
    QString reason, reference, shana;
    QVariant debit, credit; // the amount in one of them, the other empty
    bool paid = false;
};
// The member's movements dated from..to (both included), in date order.
QVector<Movement> AccountMovements(long long member, const QDate& from, const QDate& to,
                                   QString* error = nullptr);
// The description column of a movement: "שילם" for a paid line, the reason
// otherwise, with the fee year after "דמי חבר".
QString MovementText(const Movement& m);

int Account(reports::report& rep, reports::DrawTarget& t, int page);

// ---- every movement of a period ----

// from*to*order of the report: order "1" lists by member name (the finance
// hub's order choice), anything else by line number. Nothing when from or
// to is not a date.
struct PeriodParams {
    QDate from, to;
    QString fromText, toText;
    bool byName = false;
};
std::optional<PeriodParams> ReadPeriod(const QString& description);

struct LedgerLine {
    long long id = 0, member = 0;
    QVariant date;
    QString reason, reference;
    QVariant debit, credit;
};
struct LedgerTotals {
    int lines = 0;
    double debit = 0, credit = 0;
};
// The count and totals of the period's lines.
LedgerTotals AllAccountsTotals(const QDate& from, const QDate& to, QString* error = nullptr);
// The period's lines from offset (0 up), at most limit of them (-1: all), by
// line number or by the member's family and first name, then line number
// (lines of missing members first).
QVector<LedgerLine> AllAccountsLines(const QDate& from, const QDate& to, bool byName,
                                     int offset = 0, int limit = -1, QString* error = nullptr);

int BalanceAll(reports::report& rep, reports::DrawTarget& t, int page);

// ---- the members' balances ----

// A balance as the donors grid shows it, read back as a number: "1,234" is
// 1234, "(1,234)" is -1234.
double BalanceValue(const QString& text);
// The donors grid's rows for the grid's choices handed over in the
// description (balance option, sort column, direction): six texts each, in
// the grid's column order (balance, phone, address, fee, name, number), and
// a seventh, the exact balance (unpaid minus paid) as a number's text.
QVector<QStringList> MemberBalanceRows(const QString& description, QString* error = nullptr);

int Balance(reports::report& rep, reports::DrawTarget& t, int page);

// Registers the receipt and statement reports (all portrait).
void RegisterReceiptReports();

} // namespace tovel::finance
