// The member list printouts: the member list of the query window
// (Re_mitpall), the family heads (Re_bet_av) and the printout of the member
// list window's grid (Re_alfon), with the plain functions that give their
// rows and columns.
#pragma once
#include "reports/engine/listpage.h"
#include "reports/engine/reportregistry.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::members {

// Registers the member printouts (start-up calls it once): the three lists,
// the member sheet and the member cards.
void RegisterMemberReports();

// The dispatch entries of the member sheet ("דוח_פרטי_חבר") and of the
// member cards ("כרטיסי_חבר", in the design the settings choose): both print
// this station's choice of members.
reports::ReportEntry MemberSheetEntry();
reports::ReportEntry MemberCardsEntry();

// ------------------------------------------------------------ Re_mitpall

// The query window's choices the report reads at every page: the three
// groups Cohen, Levi, Israel and the extra header line.
struct MitpallChoice {
    bool types[3] = {true, true, true};
    QString headLine;
};
// The query window installs its accessor while it is open; without one
// every group is listed and the header line is empty.
void setMitpallChoiceSource(std::function<MitpallChoice()> source);
MitpallChoice CurrentMitpallChoice();

// The subtitle: the title and, when a group is chosen, the chosen groups.
QString MitpallSubtitle(const QString& title, const MitpallChoice& choice);
// The rows of TBtmp the groups let through, ordered by family and first
// name: the eleven cells of each row (member number ... cell phone).
QVector<QStringList> MitpallRows(QSqlDatabase db, const MitpallChoice& choice);
// The chosen columns (flags text character k is "1", k = 1 ... 11), their
// widths fitted to the usable width (twips at zoom 100) in proportion to
// their base widths. No chosen column: family and first name. Each column's
// cell index (0 ... 10) goes into *cells.
QVector<reports::ListColumn> MitpallColumns(const QString& flags, double usableWidth,
                                            QVector<int>* cells = nullptr);
int Re_mitpall(reports::report& rep, reports::DrawTarget& target, int page);

// ------------------------------------------------------------- Re_bet_av

// The seven columns and the rows of TBtmp as the family heads launcher
// built it, in its stored order.
QVector<reports::ListColumn> BetAvColumns();
QVector<QStringList> BetAvRows(QSqlDatabase db);
int Re_bet_av(reports::report& rep, reports::DrawTarget& target, int page);

// -------------------------------------------------------------- Re_alfon

// What the member list window hands its printout: the visible columns
// (caption, base width in twips) and the grid's rows, in grid order.
struct AlfonPrintout {
    QStringList captions;
    QVector<int> widths;
    QVector<QStringList> rows;
};
void setAlfonSource(std::function<AlfonPrintout()> source);
// Columns fitted to the usable width like the member list report's.
QVector<reports::ListColumn> FittedColumns(const QStringList& captions, const QVector<int>& widths,
                                           double usableWidth);
int Re_alfon(reports::report& rep, reports::DrawTarget& target, int page);
// Its orientation: landscape when the window handed "2", else portrait.
int AlfonOrientation(reports::report& rep);

} // namespace tovel::members
