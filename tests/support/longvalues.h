// Values as long as the data file's fields allow (their lengths are those of
// the schema, src/db/schema.cpp), for printouts checked with the longest
// texts a member record holds.
#pragma once

#include <QString>

namespace testsupport {

// Text(50) fields of a member.
inline const QString kLongestFamily =
    QStringLiteral("רוזנצווייג-פרידלנדר שטיינברג בן אבו הלוי אלחדד משה");
inline const QString kLongestPrivt =
    QStringLiteral("אברהם יצחק יעקב מרדכי שמואל אליהו מנחם מנדל חיים ב");
inline const QString kLongestAddress =
    QStringLiteral("שדרות הרב יוסף חיים זוננפלד 117 כניסה ב' דירה 1408");
inline const QString kLongestCity =
    QStringLiteral("קריית יערים טלז סטון מזרח שכונת משכנות יעקב הגפנים");
// A phone field, Text(50), as a converted file holds it: several numbers in
// one field, digits and separators only, 50 characters.
inline const QString kLongestPhones =
    QStringLiteral("050-1234567 / 052-7654321 / 054-1111111 / 058-2222");
// A pledge's reason, Text(50).
inline const QString kLongestReason =
    QStringLiteral("תרומה לקרן הבניין לזכר הורינו היקרים עליהם השלום!!");

// A memorial's relation, תיאור_חיוב0 to 2, Text(50), as a converted file
// holds it: the relation and the name of the one remembered.
inline const QString kLongestRelation =
    QStringLiteral("אחיו הרב הגאון רבי אברהם יצחק הכהן זצ\"ל מירושלים!!");

// A member's e-mail, Text(255): 255 characters, a 64-letter local part and
// a domain of long labels.
inline const QString kLongestEmail =
    QStringLiteral("gabbai.beit.haknesset.hagadol.shel.kehilat.yeshurun.ramat.hashar@"
                   "secretary-office-of-the-great-synagogue-of-kehilat-yeshurun-rh."
                   "members-and-donors-mail-service-of-the-congregation-and-friends."
                   "community-community-community-community-community-commun.org.il");
// A member's or his wife's place of work, Text(100).
inline const QString kLongestWorkplace =
    QStringLiteral("מחלקת הגבייה והחשבונות של המועצה הדתית ירושלים, בניין הכלל ברחוב יפו 97 קומה "
                   "ד' חדר 412 - אגף הכספים");
// A member's note, Text(255).
inline const QString kLongestNote =
    QStringLiteral("חבר ותיק מאז ייסוד בית הכנסת; נא לשלוח אליו את הודעות השבוע ואת לוח "
                   "הזמנים בדואר ולא בדוא\"ל. יום השנה לאביו ולאמו ע\"ה: להזכיר לו שבוע "
                   "לפני. מבקש לעלות לתורה בשבת שלפני יום הזיכרון, ולהתקשר לרעייתו בשעות "
                   "הערב בלבד, אחרי השעה שמונה בערב. תודה רבה רבה מראש!!");
// A money line's reference, Text(20): a cheque's number between words.
inline const QString kLongestReference = QStringLiteral("המחאה 1234567890 בנק");
// An honour kind's name, Ups of TBtypealiot, Text(100).
inline const QString kLongestHonourKind =
    QStringLiteral("עלייה לשלישי בשבת בראשית לכבוד בר המצווה של הנכד יוסף חיים בן הרב שמעון הלוי "
                   "נ\"י מירושלים ובני ביתו!");
// The synagogue's name, שם_בית_כנסת, Text(255).
inline const QString kLongestSynagogueName =
    QStringLiteral("אהל יעקב ויוסף - קהילת שערי תפילה רמת שלמה ע\"ש הרב הגאון רבי אברהם "
                   "יצחק הכהן זצ\"ל ובית המדרש לתורה ולתפילה של קהילות ספרד ואשכנז "
                   "המאוחדות בשכונת רמת שלמה ירושלים עיה\"ק תובב\"א ובית הכנסת הגדול "
                   "והישן של עולי תימן ובוכרה שנוסד בשנת תרצ\"ה בידי חברי הקהילה הרם");

// Real lengths seen on paper: a 46-letter address whose flat number ends
// it, a 43-letter family name and a 22-letter first name.
inline const QString kFlatAddress =
    QStringLiteral("שדרות הרב יוסף חיים זוננפלד 11 כניסה ב' דירה 1");
inline const QString kFamily43 = kLongestFamily.left(43);
inline const QString kPrivt22 = QStringLiteral("אברהם יצחק יעקב מרדכיי");

} // namespace testsupport
