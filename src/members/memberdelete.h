// The delete of both member list windows: refused while the money ledger
// holds a row of the member; otherwise asked (No is the default answer) and
// done in one transaction (DeleteMember).
#pragma once
#include <QString>

class QWidget;

namespace tovel::members {

// True when the member was deleted. questionTitle: the title of the
// question box.
bool AskAndDeleteMember(QWidget* parent, long long id, const QString& questionTitle);

} // namespace tovel::members
