// The calendar printouts: the daily times sheet (ReTimDay), the monthly
// calendar sheet (ReMon), the candle-lighting year table (ReNerot) and the
// annual table of one time of day (דוח_זמן_שנתי), with the data routines a
// test can call without drawing.
#pragma once
#include <QImage>
#include <QString>
#include <QVector>
#include <array>

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::calwindow {

// Registers the four printouts with the report window (once).
void RegisterCalendarReports();

int ReTimDay(reports::report& rep, reports::DrawTarget& t, int page);
int ReMon(reports::report& rep, reports::DrawTarget& t, int page);
int ReNerot(reports::report& rep, reports::DrawTarget& t, int page);
int דוח_זמן_שנתי(reports::report& rep, reports::DrawTarget& t, int page);

// One row of the candle-lighting table: 0 the Saturday's sunset, 1 the
// Friday's day letters, 2 its month, 3 the portion (with the Shabbat
// Mevarchim molad), 4 candle lighting, 5 end of the Sabbath, 6 Rabbeinu Tam.
using CandleRow = std::array<QString, 7>;

// Fills the rows of the Fridays of the Hebrew year for the stored place,
// clock and summer offset; returns their number.
int טבלת_הדלקת_נרות(QVector<CandleRow>& table, int year);

// The civil date of a report's date text "d/m/y" (day, month and year by the
// leading numbers of the pieces between the two "/"), as "dd/mm/yyyy"; empty
// when the text holds no valid date.
QString ReportDate(const QString& text);

// The candles picture of the candle-lighting table (30 x 42 pixels).
QImage אור_חדש();

} // namespace tovel::calwindow
