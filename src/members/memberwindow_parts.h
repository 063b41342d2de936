// What the three source files of the member window share: its fixed
// messages, the relations list, the date boxes and the events rebuilder.
// memberwindow_layout.cpp builds the window, memberwindow_store.cpp loads,
// checks and saves the member, memberwindow.cpp answers the user's actions.
#pragma once
#include "members/memberwindow.h"
#include "platform/typedstate.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace tovel::members::memberwin {

inline const QString kSon = QStringLiteral("בן-חבר");
inline const QString kAskAlfon = KeepTypingQuestion(false);
inline const QString kAskDetails = QStringLiteral("אשר אם ברצונך לשמור את הנתונים שבטופס !!!");
inline const QString kCrLf = QStringLiteral("\r\n");
inline const QStringList kRelations{"",   "רעיה", "חותן", "חותנת", "אח",  "אחות",
                                    "בן", "בת",   "גיס",  "גיסה",  "נוסף"};

// Date boxes and, for each, its Hebrew label and the message when the
// calendar gives no Hebrew date.
struct DateBoxInfo {
    QString box, hebrew, picker, message;
};
const QVector<DateBoxInfo>& dateBoxes();
const DateBoxInfo* dateInfo(const QString& box);

// The installed rebuilder of the member's events, called after a save.
MemberWindow::EventsRebuilder& eventsRebuilder();

} // namespace tovel::members::memberwin
