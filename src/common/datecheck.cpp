/*
 * Sorts the text of a masked date box into empty, valid, wrongly formed or not in the calendar,
 * and supplies the message for each failure. The form is tested before the calendar, so a message
 * about a missing day is given only for a complete text.
 */
#include "common/datecheck.h"

#include "common/lang.h"
#include "platform/entryrule.h"

#include <QDate>
#include <QLineEdit>
#include <QRegularExpression>

namespace tovel {

DateTextCheck CheckDateText(const QString& shown) {
    if (shown.trimmed().isEmpty() || shown == QStringLiteral("__/__/____"))
        return DateTextCheck::Empty;
    static const QRegularExpression re(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const QRegularExpressionMatch m = re.match(shown);
    if (!m.hasMatch()) return DateTextCheck::WrongForm;
    // The year floor counts as a missing day too: 01/01/0099 gives NoSuchDate.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return d.isValid() && d.year() >= 100 ? DateTextCheck::Valid : DateTextCheck::NoSuchDate;
}

QString DateFormMessage() {
    return QStringLiteral("התאריך חייב להיות במבנה לדוגמא 04/09/1954 !!!");
}

QString NoSuchDateMessage(const QString& shown, bool english) {
    return english ? QStringLiteral("There is no such date as %1 !!!").arg(shown)
                   : QStringLiteral("התאריך %1 אינו קיים בלוח השנה !!!").arg(shown);
}

// Meant for a text that failed: Empty and Valid would also get the form message.
QString DateCheckMessage(const QString& shown, bool english) {
    return CheckDateText(shown) == DateTextCheck::NoSuchDate ? NoSuchDateMessage(shown, english)
                                                             : DateFormMessage();
}

QString DateDigitsMessage(bool english) {
    return english ? QStringLiteral("A date box takes digits only, the date in the form "
                                    "04/09/1954 !!!")
                   : QStringLiteral("בתיבת תאריך רק ספרות. ") + DateFormMessage();
}

void KeepDateRule(QLineEdit* box) {
    // The lambdas ask for the language when a message is needed, so a later change of language is
    // followed.
    KeepEntryRule(box, MaskRule(
                           box, [] { return DateDigitsMessage(GetLang(-1) == 1); },
                           [] { return GetLang(-1) == 1; }));
}

} // namespace tovel
