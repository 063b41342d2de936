#include "members/memberdelete.h"

#include "common/global.h"
#include "members/memberstore.h"
#include "platform/msgbox.h"

namespace tovel::members {

bool AskAndDeleteMember(QWidget* parent, long long id, const QString& questionTitle) {
    auto refuse = [parent] {
        // The answer does not matter: nothing is deleted.
        MsgBox(QStringLiteral("לא ניתן למחוק פרטי חבר!!!") + NewLines(1) +
                   QStringLiteral("קיימים נתונים עליו בהנהלת חשבונות !"),
               vb::vbYesNo + kMsgStyleDefault, QStringLiteral("זהירות !!!"), parent);
        return false;
    };
    if (HasLedgerRows(id)) return refuse();
    if (id == 0 || !ReadMember(id, nullptr)) return false;
    if (MsgBox(QStringLiteral("האם למחוק פרטי חבר?"),
               vb::vbYesNo + vb::vbDefaultButton2 + kMsgStyleDefault + kMsgButtonsOnly,
               questionTitle, parent) != vb::vbYes)
        return false;
    // Asked again inside the delete: another station may have saved a line
    // of the member while the question was open.
    const Outcome out = DeleteMember(id);
    if (out.hasLedger) return refuse();
    if (!out.ok) {
        MsgBox(out.error, vb::vbCritical + kMsgStyleDefault, questionTitle, parent);
        return false;
    }
    return true;
}

} // namespace tovel::members
