// The label sheet report "דוח_מדבקות": one address label per row of the
// station's scratch table TBtmp, in the order the launcher wrote the rows,
// on the grid of the label layout record.
#pragma once
#include "print/labelsettings.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::print {

// The columns of a TBtmp row that a label uses (any may be Null).
struct LabelRow {
    QVariant id, privt, woman, woman1, family, nam_av, nam_av1, min, telephone, address, city;
};

// The text slots of one label (slots 0 to 7): slot 0 holds "לכבוד" when
// that line is on; the other lines whose switches are on follow from slot 1.
QStringList LabelSlots(const LabelRow& row, const bool lines[kLineSwitches], bool hasWife);

// The rows of TBtmp in stored order: count rows from the 0-based position
// first. total receives the number of rows (-1 when the table cannot be read).
QVector<LabelRow> ReadLabelRows(QSqlDatabase db, int first, int count, int* total);

// Labels per page: the whole counts across and down, each at least 1, of
// the labels that lie whole on a page of that size in millimetres.
int LabelsPerPage(const LabelLayout& layout, double pageHeightMm, double pageWidthMm);
// Pages for a number of rows: 0 for none.
int LabelPages(int rows, const LabelLayout& layout, double pageHeightMm, double pageWidthMm);

// The report procedure.
int דוח_מדבקות(reports::report& rep, reports::DrawTarget& target, int page);

// The institution's line along a label's top edge as it prints within room
// (twips) at zoom z: the name, " - " and the credit line, in David at 7
// points, the legible size; where that is too wide the name is cut, with the
// mark that shows it, and the credit line stays whole, so that it never runs
// into the next label (a label too narrow for the credit line itself has the
// whole line cut, with the mark).
// *size receives the font size.
QString LabelTopLine(reports::DrawTarget& t, const QString& name, const QString& credit,
                     double room, double z, double* size);

} // namespace tovel::print
