// The member cards: two cards on each portrait page for the marked members,
// in the design the settings choose (report key "כרטיסי_חבר"): boxed with a
// photo (design 0) or a form on ruled lines (design 1). With nobody chosen
// a page of two blank cards is drawn, to be filled in by hand; members
// chosen and all gone since leave the page empty. The
// year of the card head and of the anniversary portions comes from
// תיאור_דוח. Both pages read right to left in both languages, since their
// captions are Hebrew.
#pragma once
#include "members/markedmembers.h"
#include "members/membersheet.h"

#include <QSqlRecord>
#include <QString>
#include <QVector>

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::members {

// The photo card's children panel holds this many children, one between
// each two of its 16 ruled lines.
constexpr int kPhotoCardChildren = 15;

// The 24 captioned rows of a photo card; an empty record gives the blank
// card's rows. year: Hebrew year letters of the obligation portions.
QVector<SheetLine> PhotoCardRows(const QSqlRecord& member, const QString& year);

// One cell of a form-style card.
struct CardCell {
    QString label;
    QString value;
    double line = 0; // in row steps
    int column = 1;  // 1 ... 3
    long color = -1; // -1: black
};
// The cells of a form-style card, in drawing order (33 for a member, 35 for
// the blank card given by an empty record).
QVector<CardCell> FormCardCells(const QSqlRecord& member, const QVector<Child>& children,
                                const QString& year);

// The page count of n marked members: two cards a page, 0 for none.
int CardPageCount(int marked);

// The two designs.
int כרטיסי_חבר(reports::report& rep, reports::DrawTarget& target, int page);
int כרטיסי_חבר1(reports::report& rep, reports::DrawTarget& target, int page);
// The procedure of the key: reads סוג_כרטיס_חבר at every call; Null or 0
// draws the photo design, 1 the form style, another value draws nothing.
int MemberCardsByDesign(reports::report& rep, reports::DrawTarget& target, int page);

} // namespace tovel::members
