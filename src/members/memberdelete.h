// The delete of the member windows: refused while the money ledger holds a
// row of the member; otherwise asked, naming the member shown (No is the
// default answer), and done through his identity in one transaction
// (DeleteMember): a member changed or replaced at another station since he
// was shown is asked about again, naming both, and one deleted there is said.
#pragma once
#include "db/shownrow.h"

#include <QString>

class QSqlRecord;
class QWidget;

namespace tovel::members {

// The member a list row shows: the number in `idField` and the identity,
// names, sex and tariff the list read with it (the hidden columns of
// ListedMemberColumns): the fields that tell two members of one name apart.
ShownRow ListedMember(const QSqlRecord& row, const QString& idField);
// The same fields of the member numbered `id` as stored now (a new row when
// there is none), for a list that does not show him.
ShownRow LoadListedMember(long long id);

// The delete question: "האם למחוק פרטי חבר?" and the member's names and
// number as shown.
QString DeleteMemberQuestion(const ShownRow& shown);

// The clash question's captions of the fields a listed member holds, and
// their values' texts (the sex as yes or no to "male").
QList<FieldCaption> MemberNameCaptions();
QString ListedMemberValueText(const QString& field, const QVariant& value);

// True when the rows stored may differ from those shown (the caller shows
// them again). questionTitle: the title of the question box.
bool AskAndDeleteMember(QWidget* parent, const ShownRow& shown, const QString& questionTitle);

} // namespace tovel::members
