/*
 * Opens the member windows on behalf of other windows. For record entry and the member list, the
 * setting NewInput chooses between a modal window and one that lives in the main window's area;
 * without an area the modal one opens and the setting is not read. Before a member record opens,
 * the date picker and mail window are installed in MemberWindow, once per run.
 */
#include "members/members.h"

#include "calwindow/kezv.h"
#include "common/dbmain.h"
#include "db/stationwait.h"
#include "members/frmalfon.h"
#include "members/frmfrienddisplay.h"
#include "members/frmfriendquestion.h"
#include "members/frmnewid.h"
#include "members/frmselect.h"
#include "members/memberwindow.h"
#include "platform/mdichild.h"
#include "platform/msgbox.h"
#include "reports/engine/formsendto.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlError>
#include <QSqlQuery>

namespace tovel::members {

namespace {
// The member record's mail button opens the mail window for the address.
void installDefaultServices() {
    static bool done = false;
    // Later calls change nothing, so a picker or mail window set after the first call is not
    // overwritten.
    if (done) return;
    done = true;
    // The date buttons of the member windows open the calendar's date picker.
    MemberWindow::setDatePicker([](QWidget* owner, const QString& start) {
        return calwindow::GetDate(QVariant(start), QVariant(), owner);
    });
    MemberWindow::setMailWindow(
        [](QWidget* owner, const QString& address) { FormSendTo::SendToMember(address, owner); });
}

// The setting that chooses which member window opens, read until it is
// read or the user gives up (nothing opens then): a setting the file held
// kept from being read never opens the other window unsaid.
bool ReadNewInput(QWidget* parent, bool* modal) {
    // The lambda hands back the error text of each try. A failed read also sets *modal to false,
    // so callers may use it only when this function returns true.
    return ReadUntilShown(DbMain(), msgBoxesLeftToRight() ? 1 : 0, parent, QStringLiteral("טובלון"),
                          [modal] {
                              QString error;
                              *modal = NewInput(&error);
                              return error;
                          });
}

} // namespace

bool NewInput(QString* error) {
    QSqlQuery q(DbMain());
    if (!q.exec(QStringLiteral("SELECT NewInput FROM TBcontrol WHERE record = 1")) || !q.next()) {
        if (error) *error = q.lastError().text();
        return false;
    }
    const QVariant v = q.value(0);
    // NULL, 0 and text that is not a whole number read as false; any other number, such as 1 or
    // -1, as true.
    return !v.isNull() && v.toString().toLongLong() != 0;
}

void ShowFrmAlfonD(QWidget* parent, long long id) {
    installDefaultServices();
    FrmAlfonD window(parent);
    if (id > 0) {
        // The box is found by its object name, so it must stay named ID. With id 0 or less the
        // window is left as it was built, for a new member.
        window.findChild<QLineEdit*>(QStringLiteral("ID"))->setText(QString::number(id));
        window.UpDaterecord(id);
    }
    window.exec();
}

FrmDetails* ShowFrmDetails(QMdiArea* area) {
    installDefaultServices();
    return ShowSingleMdiChild<FrmDetails>(area);
}

FrmDetails* ShowMemberDetails(QMdiArea* area, long long id) {
    FrmDetails* d = ShowFrmDetails(area);
    // The area keeps one such window, which may still show an earlier member, so a new member
    // needs the explicit clearing.
    if (id > 0)
        d->UpDaterecord(id);
    else
        d->חדש_Click();
    return d;
}

void OpenMemberEntry(QMdiArea* area, QWidget* parent) {
    bool modal = !area;
    // With an area, modal gets its value from the setting; if the user gives up reading it,
    // nothing opens.
    if (area && !ReadNewInput(parent, &modal)) return;
    if (modal)
        ShowFrmAlfonD(parent, 0);
    else
        ShowFrmDetails(area)->חדש_Click();
}

void OpenMemberList(QMdiArea* area, QWidget* parent) {
    bool modal = !area;
    if (area && !ReadNewInput(parent, &modal)) return;
    if (modal) {
        installDefaultServices();
        Frmalfon window(parent);
        window.exec();
    } else {
        ShowFrmFriendDisplay(area);
    }
}

void OpenMemberQuery(QMdiArea* area) {
    ShowFrmfriendQuestion(area);
}

long long ShowFrmNewID(QWidget* parent, const QString& family, const QString& privt) {
    FrmNewID window(parent);
    // Both boxes are found by object name and must exist under these names.
    window.findChild<QLineEdit*>(QStringLiteral("משפחה"))->setText(family);
    window.findChild<QLineEdit*>(QStringLiteral("פרטי"))->setText(privt);
    window.exec();
    // The number is read after the window closes but before it is destroyed on return.
    return window.addedNumber();
}

void ShowFrmSelect(QWidget* parent) {
    FrmSelect window(parent);
    window.exec();
}

} // namespace tovel::members
