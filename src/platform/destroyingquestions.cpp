/*
 * Recognises questions that destroy data by their wording and forces a careful style on their
 * boxes. Each listed text is turned once into a pattern, and DestroyingQuestionIn tries a prompt
 * against the patterns in list order. MsgBoxStyle relies on that answer to change the style of
 * Yes/No boxes, leaving other styles as they came. DestroyingQuestionText goes the other way, from
 * a listed entry to a full prompt.
 */
#include "platform/destroyingquestions.h"

#include "platform/msgbox.h"

#include <QRegularExpression>

namespace tovel {

// A text here has to agree with the asking window's wording to the letter, double blanks and
// exclamation marks included; otherwise its box keeps the caller's style. A blank is a percent
// sign and one digit.
const std::vector<DestroyingQuestion>& DestroyingQuestions() {
    static const std::vector<DestroyingQuestion> list = {
        // The member record (both kinds) and the member list.
        {"members", "האם למחוק פרטי חבר?"},
        {"members", "שים לב אתה עומד לשנות נתונים ברשומה קיימת !!!"},
        // The expense, tariff, money line and honour windows.
        {"finance", "אשר שמירת שינוי ברשומה קיימת !!"},
        // The donors' and expenses' grids, the tariffs window.
        {"finance grids", "אשר מחיקת רשומה מס' %1"},
        // The receipts page of the finance hub.
        {"receipts", "אשר ביטול קבלה מספר  %1"},
        {"receipts", "אשר אם ברצונך לעדכן סיבת קבלות לפי הסיבה הרשומת בחשבון"},
        // The membership-fee charges window.
        {"fees", "אתה עומד לחייב את חשבונות החברים בדמי חבר לשנה לפי תעריף!!!"},
        {"fees", "אתה עומד לעדכן את חשבונות החברים בדמי חבר לשנה לפי תעריף!!!"},
        {"fees", "אתה עומד למחוק  חיוב בדמי חבר מחשבונות החברים לשנה לפי תעריף!!!"},
        {"fees", "You are about to charge the members' accounts with the membership fee of "
                 "the year!!!"},
        {"fees", "You are about to update the membership fee of the year in the members' "
                 "accounts!!!"},
        {"fees", "You are about to delete the membership-fee charge of the year from the "
                 "members' accounts!!!"},
        // An honour, a week of the weekly record.
        {"honours and weeks", "אשר אם ברצונך למחוק רשומה זו !!!"},
        // The settings window's file buttons.
        {"settings", "הקובץ %1 קיים. להחליף אותו בעותק של קובץ הנתונים?"},
        {"settings", "The file %1 exists. Replace it with a copy of the data file?"},
        {"settings", "אשר מחיקת קובץ הנתונים:%1הקובץ יישמר בשם:%2והתוכנה תיסגר."},
        {"settings", "Confirm deleting the data file:%1It is kept as:%2and the program closes."},
        {"settings", "אשר החלפת קובץ הנתונים בקובץ:%1הקובץ הנוכחי יישמר בשם:%2"},
        {"settings", "Confirm replacing the data file by:%1The current file is kept as:%2"},
        {"settings", "אשר גיבוי נתונים ל... %1"},
        {"settings", "Confirm backing up the data to... %1"},
        {"settings", "אשר שחזור נתונים מ... %1"},
        {"settings", "Confirm restoring the data from... %1"},
        {"settings", "אשר גיבוי נתוני מתפללים בלבד ל... %1"},
        {"settings", "Confirm backing up the members' details only to... %1"},
        {"settings", "אשר מחיקת נתונים ל... %1"},
        {"settings", "Confirm deleting the data of... %1"},
        {"settings", "אשר דחיסת נתונים!!!"},
        {"settings", "Confirm compacting the data!!!"},
        // The display editor's pictures, the letters.
        {"display", "בתיקיית התוכנית כבר יש קובץ בשם \"%1\". להחליף אותו?"},
        {"letters", "אשר אם ברצונך למחוק את המכתב \"%1\" !!!"},
        // The seating editor.
        {"seating", "אשר אם ברצונך למחוק מקום שמור!!"},
        {"seating", "בשורה יש מקומות שמורים אשר אם ברצונך למחקם !!!"},
        {"seating", "בטור יש מקומות שמורים אשר אם ברצונך למחקם !!!"},
        {"seating", "באולם יש מקומות שמורים אשר אם ברצונך למחקם !!!"},
        {"seating", "סימון מקומות מחדש יבטל כל סימון קודם!!"},
        {"seating", "אשר אם ברצונך למחוק אזור !!!%1 מהרשימה"},
        {"seating", "שינוי גודל האולם יפנה את האולם מהכיסאות כולל כיסאות שמורים!!!"},
    };
    return list;
}

namespace {

// The question's text as a pattern: its blanks stand for any text.
QRegularExpression PatternOf(const DestroyingQuestion& q) {
    // "The file %1 exists. ..." splits into "The file " and " exists. ...", which are later joined
    // by ".*".
    const QStringList parts =
        QString::fromUtf8(q.text).split(QRegularExpression(QStringLiteral("%[0-9]")));
    QStringList escaped;
    // Escaped piece by piece, so that the dots and question marks of a text match only themselves
    // while the joining ".*" stays a wildcard.
    for (const QString& p : parts)
        escaped << QRegularExpression::escape(p);
    // The dot has to match line breaks too, since a filled blank may contain them.
    return QRegularExpression(escaped.join(QStringLiteral(".*")),
                              QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

// The search is not anchored, so a prompt may have more text before or after the question. When
// several entries match, the first one listed is returned; the pointer stays valid because the
// list is static and const.
const DestroyingQuestion* DestroyingQuestionIn(const QString& prompt) {
    // Built on the first call, in the order of the list: index i here must be index i there.
    static const std::vector<QRegularExpression> patterns = [] {
        std::vector<QRegularExpression> out;
        for (const DestroyingQuestion& q : DestroyingQuestions())
            out.push_back(PatternOf(q));
        return out;
    }();
    // A box's lines may end in "\r\n" where the list has "\n".
    QString text = prompt;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (std::size_t i = 0; i < patterns.size(); ++i)
        if (patterns[i].match(text).hasMatch()) return &DestroyingQuestions()[i];
    return nullptr;
}

int MsgBoxStyle(const QString& prompt, int style) {
    // The low three bits hold the button set; boxes with other sets, such as OK alone, pass
    // through unchanged.
    const int kind = style & 0x7;
    if ((kind != vb::vbYesNo && kind != vb::vbYesNoCancel) || !DestroyingQuestionIn(prompt))
        return style;
    // Both parts are cleared before they are added, or the sum would carry into other bits: a
    // caller's 0x100 plus vbDefaultButton2 (0x100) would give 0x200, the third button.
    return (style & ~0x300 & ~kMsgButtonsOnly) + vb::vbDefaultButton2 + kMsgButtonsOnly;
}

QString DestroyingQuestionText(const DestroyingQuestion& q, const QString& fill) {
    QString text = QString::fromUtf8(q.text);
    // Each blank gets the same fill, whatever its digit.
    text.replace(QRegularExpression(QStringLiteral("%[0-9]")), fill);
    return text;
}

} // namespace tovel
