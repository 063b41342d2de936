// How other windows open the member windows.
#pragma once
#include <QString>

class QMdiArea;
class QWidget;

namespace tovel::members {

class FrmDetails;

// The settings field NewInput: which pair of member windows the main menu
// uses (true: the modal record window). False, with *error, when it could
// not be read.
bool NewInput(QString* error = nullptr);

// The main menu's "קליטת נתונים": with NewInput the modal FrmAlfonD for a
// new member, otherwise FrmDetails in the main window's area, cleared for a
// new member.
void OpenMemberEntry(QMdiArea* area, QWidget* parent);

// FrmAlfonD for member `id` (0: a new member), shown modally; returns when
// it closes.
void ShowFrmAlfonD(QWidget* parent, long long id);

// The one FrmDetails of the area, created when missing, centred and brought
// to the front.
FrmDetails* ShowFrmDetails(QMdiArea* area);
// FrmDetails showing member `id` (0: a new member).
FrmDetails* ShowMemberDetails(QMdiArea* area, long long id);

// The quick new member window with the names filled in; the number of the
// member added, 0 when none was.
long long ShowFrmNewID(QWidget* parent, const QString& family, const QString& privt);

// The main menu's member list button: with NewInput the modal member list
// (a new one each time), otherwise the member browser of the area.
void OpenMemberList(QMdiArea* area, QWidget* parent);

// The main menu's member query button: the query window of the area (an
// open one comes forward).
void OpenMemberQuery(QMdiArea* area);

// The member picker over the members whose mark is set.
void ShowFrmSelect(QWidget* parent);

} // namespace tovel::members
