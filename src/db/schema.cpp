/*
 * Holds the layout of both database files as constant data and answers questions about it. Field
 * arrays are gathered into table declarations, and a field that refers to another table's row
 * points at a link declaration, which says how the row is found and what its delete does. The
 * lookups walk these arrays, and the column definitions, the length checks and the search for
 * missing tables and fields work from the same types, sizes and names. DeclaredLinks collects the
 * links at its first call and hands out pointers into the static tables, so nothing here is freed
 * or changed while the program runs.
 */
#include "db/schema.h"

#include "db/dbdef.h"

#include <QSqlDatabase>

namespace tovel {
namespace {

// The links of both files, each declared here beside its field: what it
// names, whether 0 names a row, and what a delete of the named row does.

// A link by the named field of `keyTable`'s rows, as the start-up check
// names what it names.
constexpr LinkDecl Link(const char* rule, const char* words, const char* keyTable, const char* key,
                        bool zeroIsNone, OnDelete onDelete, const char* none,
                        const char* namedHebrew, const char* namedEnglish) {
    // These seven values are passed by position, so their order has to follow LinkDecl. The two
    // naming texts are set by member name afterwards, which lets Named replace them without
    // touching the rest.
    LinkDecl l{rule, words, keyTable, key, zeroIsNone, onDelete, none};
    l.namedHebrew = namedHebrew;
    l.namedEnglish = namedEnglish;
    return l;
}
// A link to a member by his number.
constexpr LinkDecl ToMember(const char* rule, const char* words, bool zeroIsNone, OnDelete onDelete,
                            const char* none = nullptr) {
    // Fixes the key to TBmitpall.ID for each link to a member. `none` may be left out where 0 is a
    // real member number: in the declarations below it is given exactly for the links whose
    // zeroIsNone is true.
    return Link(rule, words, "TBmitpall", "ID", zeroIsNone, onDelete, none, "חבר", "a member");
}
// The same link, naming what it names in other words.
constexpr LinkDecl Named(LinkDecl l, const char* hebrew, const char* english) {
    // `l` is a copy, so only the wording of the returned link differs; its rule, key and delete
    // behaviour stay as ToMember or Link set them.
    l.namedHebrew = hebrew;
    l.namedEnglish = english;
    return l;
}

// Tovel.pic: one picture per member that has one.
const LinkDecl kPictureMember = [] {
    // The lambda runs at once, so the link can be a const object and still have a member set that
    // ToMember does not take. With zeroIsNone false, a picture whose ID is 0 belongs to member 0.
    LinkDecl l = ToMember("picture-member", "a picture is the picture of a stored member", false,
                          OnDelete::Remove);
    // The pictures' own table is also called TBmitpall, so the key table's name alone would not
    // tell which file holds the members. This mark says that it is the data file.
    l.inDataFile = true;
    return l;
}();
// ID serves both as the picture's number and as the link to its member, so a picture has no number
// apart from the member's.
const FieldDecl kPicMembers[] = {
    {"ID", dbInteger, 0, &kPictureMember},
    {"תמונה", dbLongBinary, 0},
};

// Tovel.dat. Each table lists its fields in the order they are ensured,
// which is the column order of a new file.
const LinkDecl kFamilyHead = Named(
    ToMember("family-head", "a child's family head is a stored member", true, OnDelete::Clear, "0"),
    "ראש משפחה", "a family head");
// A deleted tariff leaves its members with none: their price is 0 until a
// tariff is chosen, and a tariff given its number later is not theirs.
const LinkDecl kMemberTariff =
    Link("member-tariff", "a member's tariff is a stored tariff", "TBtarifdemihaver", "ID", true,
         OnDelete::Clear, "0", "תעריף", "a tariff");
// Two links leave this table, and one leads back into it: ID_aba names another member's ID. Both
// are cleared to 0 when the named row goes, so the member himself stays. ID_aba is dbLong and ID
// dbInteger, but SqlType makes both INTEGER, so they compare as equals.
const FieldDecl kF_TBmitpall[] = {
    {"ID", dbInteger, 0},
    {"ID_aba", dbLong, 0, &kFamilyHead},
    {"family", dbText, 50},
    {"privt", dbText, 50},
    {"privt1", dbText, 50},
    {"min", dbBoolean, 0},
    {"D_leda", dbDate, 0},
    {"woman", dbText, 50},
    {"woman1", dbText, 50},
    {"status", dbText, 50},
    {"nam_av", dbText, 50},
    {"nam_av1", dbText, 50},
    {"det_P_av", dbDate, 0},
    {"nam_em", dbText, 50},
    {"nam_em1", dbText, 50},
    {"det_P_em", dbDate, 0},
    {"address", dbText, 50},
    {"city", dbText, 50},
    {"zip_cod", dbText, 50},
    {"telephone", dbText, 50},
    {"tel_work", dbText, 50},
    {"selolar", dbText, 50},
    {"tl_work_woman", dbText, 50},
    {"tl_selolar_woman", dbText, 50},
    {"address_work", dbText, 100},
    {"work_woman", dbText, 100},
    {"parashat_br_mitzva", dbText, 50},
    {"married", dbBoolean, 0},
    {"dat_married", dbDate, 0},
    {"typ", dbText, 50},
    {"nam_av_woman", dbText, 50},
    {"nam_av_woman1", dbText, 50},
    {"nam_am_woman", dbText, 50},
    {"nam_am_woman1", dbText, 50},
    {"D_leda_woman", dbDate, 0},
    {"cnst", dbBoolean, 0},
    {"tariff", dbInteger, 0, &kMemberTariff},
    {"תיאור_חיוב0", dbText, 50},
    {"שם_חיוב_ראשון0", dbText, 50},
    {"שם_חיוב_שני0", dbText, 50},
    {"תאריך_חיוב_לועזי0", dbDate, 0},
    {"תיאור_חיוב1", dbText, 50},
    {"שם_חיוב_ראשון1", dbText, 50},
    {"שם_חיוב_שני1", dbText, 50},
    {"תאריך_חיוב_לועזי1", dbDate, 0},
    {"תיאור_חיוב2", dbText, 50},
    {"שם_חיוב_ראשון2", dbText, 50},
    {"שם_חיוב_שני2", dbText, 50},
    {"תאריך_חיוב_לועזי2", dbDate, 0},
    {"שם_חיוב", dbText, 50},
    {"שם_חיוב1", dbText, 50},
    {"תאריך_חיוב", dbDate, 0},
    {"תאריך_עליה", dbDate, 0},
    {"Email", dbText, 255},
    {"חזן", dbBoolean, 0},
    {"דבר_תורה", dbBoolean, 0},
    {"הערה", dbText, 255},
    {"mark", dbBoolean, 0},
    {"מועמד_שלא_עלה", dbDate, 0},
    {"zhot", dbText, 50},
    {"gil", dbInteger, 0},
    {"gil_13", dbBoolean, 0},
    {"פילטר", dbBoolean, 0},
};
// FileLanguage in db/recovery.cpp reads `language` from the row whose `record` is 1, in SQL text
// of its own, so renaming the table or either field here has to be done there too. In entries with
// five values, nullptr fills the link's place so that the text lands in the note after it.
const FieldDecl kF_TBcontrol[] = {
    {"record", dbByte, 0},
    {"Re_mitpall", dbText, 255},
    {"Re_bet_av", dbText, 255},
    {"Re_olim", dbText, 255},
    {"דוח_מיפוי_כללי", dbText, 255},
    {"דוח_מיפוי_ריקים", dbText, 255},
    {"דוח_מיפוי_שמורים", dbText, 255},
    {"דוח_מפה", dbText, 255},
    {"כרטיסי_חבר", dbText, 255, nullptr, "a report's file name"},
    {"דוח_עליות", dbText, 255},
    {"דוח_ארועים_שנתי", dbText, 255},
    {"דוח_שנתי_לפי_פרשה", dbText, 255},
    {"דוח_זמני", dbText, 255},
    {"ימי_הולדת", dbText, 255},
    {"דוח_שמחות", dbText, 255},
    {"דוח_חיובים", dbText, 255},
    {"דוח_זמן_שנתי", dbText, 255},
    {"דוח_פרטי_חבר", dbText, 255, nullptr, "a report's file name"},
    {"דוח_כרטיסי_ברכה", dbText, 255},
    {"דוח_אירועי_השבוע", dbText, 255},
    {"דוח_כספים_חבר", dbText, 255, nullptr, "a report's file name"},
    {"דוח_כספים_חברים", dbText, 255, nullptr, "a report's file name"},
    {"דוח_כספים_הכנסות", dbText, 255},
    {"דוח_כספים_הוצאות", dbText, 255},
    {"דוח_כספים_השקעות", dbText, 255},
    {"דוח_כספים_סיכומים", dbText, 255},
    {"דוח_הוצאות_השקעות", dbText, 255},
    {"דוח_מדבקות", dbText, 255},
    {"דוח_מכתבים", dbText, 255},
    {"דוח_קבלות", dbText, 255},
    {"דוח_עזרה", dbText, 255},
    {"דוח_כספים_פעולות", dbText, 255},
    {"דוח_מכירות", dbText, 255},
    {"דוח_כספים_בנק", dbText, 255},
    {"Re_eroeim_eishi", dbText, 255},
    {"Account", dbText, 255},
    {"Balance", dbText, 255},
    {"BalanceAll", dbText, 255},
    {"שדות_דוח_מעומדים", dbText, 25},
    {"שדות_מתפללים", dbText, 25},
    {"שם_בית_כנסת", dbText, 255},
    {"תיאור_בית_כנסת", dbText, 255},
    {"כתובת_בית_הכנסת", dbText, 255},
    {"מספר_עמותה", dbText, 255, nullptr, "the association's registration number, printed"},
    {"שורה_תחתונה_בקבלות", dbText, 50},
    {"ברכת_הדורמן_בקבלות", dbText, 100},
    {"מסגרת_קבלה", dbText, 1},
    {"מלכר", dbText, 50},
    {"מתנת_עליה", dbDouble, 0},
    {"עשרוני", dbByte, 0},
    {"wlogo", dbByte, 0},
    {"hlogo", dbByte, 0},
    {"money_symbol", dbText, 5},
    {"TypKbla", dbByte, 0},
    {"שם_L", dbText, 255},
    {"כתובת_L", dbText, 255},
    {"כותרת1_L", dbText, 255},
    {"כותרת2_L", dbText, 255},
    {"שם_בעברית_L", dbText, 255},
    {"עמותה_L", dbText, 255},
    {"מלכר_L", dbText, 255},
    {"US_L", dbByte, 0},
    {"L_Titl", dbByte, 0},
    {"L_BkColor", dbLong, 0},
    {"L_orginal", dbByte, 0},
    {"מדרש_כנסת", dbByte, 0},
    {"לוגו", dbLongBinary, 0},
    {"סוג_כרטיס_חבר", dbByte, 0, nullptr, "the kind of member card printed"},
    {"תור_כהן", dbByte, 0},
    {"תור_לוי", dbByte, 0},
    {"תור", dbByte, 0},
    {"TorBnHaver", dbByte, 0, nullptr, "a setting of the honours' turns"},
    {"תיקון", dbBoolean, 0},
    {"חד_פעמי", dbInteger, 0},
    {"תיקון_אינדקס", dbBoolean, 0},
    {"סרט", dbBoolean, 0},
    {"tital_doc", dbBoolean, 0},
    {"מתקדם", dbBoolean, 0},
    {"ביטול_סיסמה_ופיצול", dbBoolean, 0},
    {"city", dbInteger, 0},
    {"clk", dbInteger, 0},
    {"ReTimDay", dbText, 255},
    {"ReWeek", dbText, 255},
    {"ReMon", dbText, 255},
    {"ReNerot", dbText, 255},
    {"shekiaBnrot", dbBoolean, 0},
    {"הפרש_מנחה", dbInteger, 0},
    {"הפרש_ערבית", dbInteger, 0},
    {"הפרש_שחרית", dbInteger, 0},
    {"הפרש_מנחה_מוצש", dbInteger, 0},
    {"תויות_לגובה", dbDouble, 0},
    {"תויות_לרוחב", dbDouble, 0},
    {"גובה_תווית", dbDouble, 0},
    {"רוחב_תווית", dbDouble, 0},
    {"רווח_על", dbDouble, 0},
    {"רווח_צד", dbDouble, 0},
    {"שוליים_עליון", dbDouble, 0},
    {"שוליים_תחתון", dbDouble, 0},
    {"שוליים_שמאל", dbDouble, 0},
    {"שוליים_ימין", dbDouble, 0},
    {"מדבקה_מירכוז", dbBoolean, 0},
    {"מדבקה_לכבוד", dbBoolean, 0},
    {"מדבקה_שם", dbBoolean, 0},
    {"מדבקה_משפחה", dbBoolean, 0},
    {"מדבקה_ומשפ", dbBoolean, 0},
    {"מדבקה_אב", dbBoolean, 0},
    {"מדבקה_זוג", dbBoolean, 0},
    {"מדבקה_טלפון", dbBoolean, 0},
    {"מדבקה_כתובת", dbBoolean, 0},
    {"מדבקה_עיר", dbBoolean, 0},
    {"שורות", dbInteger, 0},
    {"lin", dbByte, 0},
    {"שדה_מיון_תרומות", dbInteger, 0},
    {"עולה_יורד_תרומות", dbBoolean, 0},
    {"שדה_מיון_הכנסות", dbInteger, 0},
    {"עולה_יורד_הכנסות", dbBoolean, 0},
    {"שדה_מיון_דמי_חבר", dbInteger, 0, nullptr, "the column the fees list is sorted by"},
    {"עולה_יורד_דמי_חבר", dbBoolean, 0},
    {"שדה_מיון_הוצאות", dbInteger, 0},
    {"עולה_יורד_הוצאות", dbBoolean, 0},
    {"שדה_מיון_עליות", dbInteger, 0},
    {"עולה_יורד_עליות", dbBoolean, 0},
    {"שדה_מיון_קבלות", dbInteger, 0},
    {"עולה_יורד_קבלות", dbBoolean, 0},
    {"FldSrtTormim", dbInteger, 0},
    {"SrtTormim", dbBoolean, 0},
    {"FldSrtTrumot", dbInteger, 0},
    {"SrtTrumot", dbBoolean, 0},
    {"SrtAliot", dbBoolean, 0},
    {"FldSrtAliot", dbByte, 0},
    {"SrtAlfon", dbBoolean, 0},
    {"FldSrtAlfon", dbByte, 0},
    {"pirot_haver_report", dbByte, 0, nullptr, "the details the member report shows"},
    {"slct_re_report", dbByte, 0},
    {"pirot_sholam_report", dbText, 10},
    {"fltr_stt_report", dbText, 10},
    {"show_scum_bmcirot", dbBoolean, 0},
    {"LosAliya", dbBoolean, 0},
    {"VER", dbLong, 0},
    {"language", dbByte, 0},
    {"NewInput", dbBoolean, 0},
    {"Zorn", dbBoolean, 0},
    {"printg", dbBoolean, 0},
};
// ID is text here, unlike the numeric ID of the other tables that have one, so its values compare
// as strings: "10" sorts before "9".
const FieldDecl kF_TBmekomot[] = {
    {"ID", dbText, 20},
    {"קיץ", dbInteger, 0},
};
// OnDelete::Remove makes honours go with their member. As zeroIsNone is false, an honour holding 0
// belongs to member 0 and is not an honour without a member.
const LinkDecl kHonourMember =
    ToMember("honour-member", "an honour's member is a stored member", false, OnDelete::Remove);
// Honour kinds are never deleted; the schema build adds back a kind above 8
// that an honour names and the kinds' table lacks, and an honour of a kind
// not stored is listed without its name.
const LinkDecl kHonourKind = [] {
    // The kind is found by its number, not by the name saved beside it. Refused stands for a
    // delete of a kind that honours name.
    LinkDecl l =
        Link("honour-kind",
             "an honour's kind is a stored honour kind (one not stored is listed "
             "without its name)",
             "TBtypealiot", "ID", false, OnDelete::Refused, nullptr, "סוג עליה", "an honour kind");
    // The only link with this mark. An honour of, say, kind 12 with no row 12 in TBtypealiot is an
    // accepted state, so it must not be treated like an honour whose member is gone.
    l.mayBeMissing = true;
    return l;
}();
// A moved honour may keep the pledge of its first member (the rule
// "pledge-of-the-honours-member" shows it; it is never mended).
const LinkDecl kHonourPledge = [] {
    // A delete of the pledge clears the field to NULL, where the other links that are cleared get
    // 0. A 0 counts as no pledge as well, since zeroIsNone is true, so a reader has to accept
    // both.
    LinkDecl l =
        Link("honour-pledge", "an honour's pledge line is a stored pledge (a line of type 1)",
             "TBteromot", "ID", true, OnDelete::Clear, "NULL", "שורת התחייבות", "a pledge line");
    l.keyCondition = "k.type = 1";
    return l;
}();
// The three links answer a delete in three ways: the member's takes the honour along, the kind's
// is refused, and the pledge's only empties IDתרומה.
const FieldDecl kF_TBaliot[] = {
    {"ID", dbInteger, 0},
    {"IDחבר", dbInteger, 0, &kHonourMember},
    {"name", dbText, 100, nullptr, "not used: the member is named by IDחבר"},
    {"עליה", dbText, 50, nullptr, "the kind's name as saved, beside its number עליהID"},
    {"עליהID", dbInteger, 0, &kHonourKind},
    {"שנה", dbText, 50},
    {"פרשה", dbText, 50},
    {"תאריך", dbDate, 0},
    {"הערה", dbText, 255},
    {"IDתרומה", dbInteger, 0, &kHonourPledge},
};
// Set in several columns to save room, but the order that counts runs along each line: ID, typ,
// תיאור, then סכום. A field put in between moves the columns of a new file.
const FieldDecl kF_TBhothahot[] = {
    {"ID", dbInteger, 0},       {"typ", dbText, 50},        {"תיאור", dbText, 50},
    {"סכום", dbDouble, 0},      {"באמצעות", dbText, 50},    {"אסמכתא", dbText, 20},
    {"תאריך_תשלום", dbDate, 0}, {"תאריך_פרעון", dbDate, 0}, {"בנק", dbBoolean, 0},
};
// Members named by money rows and receipts are never deleted (the member's
// delete is refused); receipts are never deleted.
const LinkDecl kIncomeMember =
    ToMember("income-member", "an older income line's member is a stored member", true,
             OnDelete::Refused, "0");
// A receipt may fill several rows of TBkabalot, told apart by שורה. The link goes by ID alone, so
// it names the receipt as a whole and is met by any one of its rows.
const LinkDecl kIncomeReceipt =
    Link("income-receipt", "an older income line's receipt number is a stored receipt", "TBkabalot",
         "ID", true, OnDelete::Refused, "0", "קבלה", "a receipt");
// IDחבר with 0 means a line without a member here, while 0 in the field of the same name in
// TBteromot is member 0. Code that handles both tables cannot share one test for it.
const FieldDecl kF_TBhacnasot[] = {
    {"ID", dbInteger, 0},
    {"מקור", dbText, 50},
    {"סכום", dbDouble, 0},
    {"סיבה", dbText, 50},
    {"שולם", dbBoolean, 0},
    {"באמצעות", dbText, 50},
    {"תאריך_התחייבות", dbDate, 0},
    {"אסמכתא", dbText, 20, nullptr, "a cheque's or transfer's reference, typed"},
    {"מספר_קבלה", dbInteger, 0, &kIncomeReceipt},
    {"תאריך_תשלום", dbDate, 0},
    {"תאריך_פרעון", dbDate, 0},
    {"הופק", dbBoolean, 0},
    {"בנק", dbBoolean, 0},
    {"IDחבר", dbInteger, 0, &kIncomeMember},
};
// A money line's member: 0 is member 0 (while one is numbered 0).
const LinkDecl kLineMember =
    ToMember("line-member", "a money line's member is a stored member", false, OnDelete::Refused);
// 0 means that the line names no addressee, although 0 in IDחבר of the same row is a member. The
// two fields of one row therefore read 0 differently.
const LinkDecl kLineAddressee =
    ToMember("line-addressee", "a money line's receipt addressee is a stored member", true,
             OnDelete::Refused, "0");
// Until a receipt is made the number is 0, which names none. Once it names one, the receipt cannot
// be deleted from under the line.
const LinkDecl kLineReceipt =
    Link("line-receipt", "a money line's receipt number is a stored receipt", "TBkabalot", "ID",
         true, OnDelete::Refused, "0", "קבלה", "a receipt");
// `type` is a dbSingle and is stored as REAL. SQLite compares 1.0 and 1 as equal, so conditions
// such as the honour pledge's `k.type = 1` still match.
const FieldDecl kF_TBteromot[] = {
    {"ID", dbInteger, 0},
    {"IDחבר", dbInteger, 0, &kLineMember},
    {"סכום", dbDouble, 0},
    {"סיבה", dbText, 50},
    {"שולם", dbBoolean, 0},
    {"באמצעות", dbText, 50},
    {"תאריך_התחייבות", dbDate, 0},
    {"אסמכתא", dbText, 20, nullptr, "a cheque's or transfer's reference, typed"},
    {"מספר_קבלה", dbInteger, 0, &kLineReceipt},
    {"תאריך_תשלום", dbDate, 0},
    {"תאריך_פרעון", dbDate, 0},
    {"הופק", dbBoolean, 0},
    {"בנק", dbBoolean, 0},
    {"IDעל_שם", dbInteger, 0, &kLineAddressee},
    {"type", dbSingle, 0, nullptr, "the line's kind: 1 pledge, 2 fee, 3 income"},
    {"shana", dbText, 10},
};
const LinkDecl kReceiptMember = [] {
    // 0 is read as no member, except where zeroNames holds. Receipt 7 with IDחבר 0 belongs to
    // member 0 if a line in TBteromot has מספר_קבלה 7 and IDחבר 0; without such a line it has no
    // member. The ID in that condition is the receipt's own.
    LinkDecl l = ToMember("receipt-member", "a receipt's member is a stored member", true,
                          OnDelete::Refused, "0");
    // a receipt is made out to the member of its line
    l.zeroNames = "ID IN (SELECT מספר_קבלה FROM TBteromot WHERE IDחבר = 0)";
    return l;
}();
// No zeroNames is set here, so an addressee of 0 is no addressee in every receipt, even one made
// out to member 0.
const LinkDecl kReceiptAddressee = ToMember(
    "receipt-addressee", "a receipt's addressee is a stored member", true, OnDelete::Refused, "0");
// ID is not unique: a receipt of three lines has three rows with the same ID, and only ID together
// with שורה names one row. The printed name is text beside the IDs, so it does not follow a later
// change of the member's name.
const FieldDecl kF_TBkabalot[] = {
    {"ID", dbInteger, 0},
    {"שורה", dbInteger, 0, nullptr, "the line within the receipt, part of its key"},
    {"typ", dbText, 50},
    {"type", dbSingle, 0, nullptr, "the kind of the receipted line: 1 pledge, 2 fee, 3 income"},
    {"תאריך", dbDate, 0},
    {"IDחבר", dbInteger, 0, &kReceiptMember},
    {"name", dbText, 100, nullptr, "the name printed on the receipt, kept as printed"},
    {"לכבוד", dbText, 50},
    {"עבור", dbText, 100},
    {"סכום", dbDouble, 0},
    {"בוטל", dbBoolean, 0},
    {"מקור", dbBoolean, 0},
    {"הדפס", dbBoolean, 0},
    {"IDעל_שם", dbInteger, 0, &kReceiptAddressee},
};
// The price is text, so the layout does not ensure that it is a number; code that calculates with
// it has to convert it and deal with text that is none.
const FieldDecl kF_TBtarifdemihaver[] = {
    {"ID", dbInteger, 0},
    {"שם", dbText, 50},
    {"מחיר", dbText, 50},
};
// The times are plain text of up to 50 characters, and nothing here holds them to a time format.
// The numbered fields do not start alike: ארועי_השבוע and its times run from 0 to 4, ארוע_נוסף and
// זמן_נוסף from 1 to 4, and the weekday times from 1 to 3.
const FieldDecl kF_TBeroeihashboa[] = {
    {"ID", dbInteger, 0},
    {"שנה", dbText, 20},
    {"פרשה", dbText, 50},
    {"קורא_בתורה", dbText, 50},
    {"חזן_ערבית", dbText, 50},
    {"חזן_שחרית", dbText, 50},
    {"חזן_מוסף", dbText, 50},
    {"סעודה_שלישית", dbText, 50},
    {"דבר_תורה", dbText, 50},
    {"זמן_מנחה_גדולה_ערב_שבת", dbText, 50},
    {"זמן_מנחה_וקבלת_שבת", dbText, 50},
    {"זמן_שחרית_מניין_א", dbText, 50},
    {"זמן_שחרית_מניין_ב", dbText, 50},
    {"זמן_מנחה_מניין_א", dbText, 50},
    {"זמן_מנחה_מניין_ב", dbText, 50},
    {"זמן_מנחה_מניין_ג", dbText, 50},
    {"זמן_ערבית_מוצש", dbText, 50},
    {"ארוע_נוסף1", dbText, 50},
    {"ארוע_נוסף2", dbText, 50},
    {"ארוע_נוסף3", dbText, 50},
    {"ארוע_נוסף4", dbText, 50},
    {"זמן_נוסף1", dbText, 50},
    {"זמן_נוסף2", dbText, 50},
    {"זמן_נוסף3", dbText, 50},
    {"זמן_נוסף4", dbText, 50},
    {"זמן_שחרית_חול1", dbText, 50},
    {"זמן_שחרית_חול2", dbText, 50},
    {"זמן_שחרית_חול3", dbText, 50},
    {"זמן_מנחה_חול1", dbText, 50},
    {"זמן_מנחה_חול2", dbText, 50},
    {"זמן_מנחה_חול3", dbText, 50},
    {"זמן_ערבית_חול1", dbText, 50},
    {"זמן_ערבית_חול2", dbText, 50},
    {"זמן_ערבית_חול3", dbText, 50},
    {"ארועי_השבוע0", dbText, 50},
    {"ארועי_השבוע1", dbText, 50},
    {"ארועי_השבוע2", dbText, 50},
    {"ארועי_השבוע3", dbText, 50},
    {"ארועי_השבוע4", dbText, 50},
    {"זמן_ארועי_השבוע0", dbText, 50},
    {"זמן_ארועי_השבוע1", dbText, 50},
    {"זמן_ארועי_השבוע2", dbText, 50},
    {"זמן_ארועי_השבוע3", dbText, 50},
    {"זמן_ארועי_השבוע4", dbText, 50},
};
// The seat key and holder are Double and stand last: that is where an older
// file's Integer fields end up once they are converted, so old and new files
// share one layout.
// A seat names its hall by the hall's name; a hall's delete takes its seats.
const LinkDecl kSeatHall = Link("seat-hall", "a seat's hall is a stored hall", "TBezormap", "אזור",
                                false, OnDelete::Remove, nullptr, "אולם", "a hall");
// A member's delete leaves the seat in place and sets its holder to 0, which names nobody. The
// link covers IDחבר only; the name texts family and privt are separate fields.
const LinkDecl kSeatHolder =
    ToMember("seat-holder", "a seat's holder is a stored member", true, OnDelete::Clear, "0");
// אזור holds the hall's name itself, so a hall renamed in TBezormap alone would leave its seats
// naming no stored hall. ID and IDחבר are REAL, while the member's ID is INTEGER; SQLite compares
// 5.0 and 5 as equal, so the holder is still found.
const FieldDecl kF_TBmap[] = {
    {"בחירה", dbInteger, 0},
    {"אזור", dbText, 50, &kSeatHall},
    {"family", dbText, 50, nullptr, "the holder's name as the seat shows it"},
    {"privt", dbText, 50, nullptr, "the holder's name as the seat shows it"},
    {"Zorn", dbText, 100},
    {"Zorn1", dbDouble, 0},
    {"קבוצה", dbInteger, 0, nullptr, "a block of seats drawn together, numbered in the hall"},
    {"צבע_גוש", dbLong, 0},
    {"כיסא", dbInteger, 0, nullptr, "the seat's place in its row"},
    {"שורה", dbInteger, 0, nullptr, "the seat's row in the hall"},
    {"כיסאX", dbInteger, 0},
    {"כיסאY", dbInteger, 0},
    {"אינדקס", dbInteger, 0, nullptr, "the seat's order on the map"},
    {"XXX", dbInteger, 0},
    {"YYY", dbInteger, 0},
    {"עמוד", dbBoolean, 0},
    {"ID", dbDouble, 0},
    {"IDחבר", dbDouble, 0, &kSeatHolder},
};
// The hall has a numeric ID, yet the seats' link goes by אזור. Two halls of one name could not be
// told apart by their seats.
const FieldDecl kF_TBezormap[] = {
    {"ID", dbInteger, 0},       {"אזור", dbText, 50, nullptr, "the hall's name: the seats name it"},
    {"אורך", dbDouble, 0},      {"רוחב", dbDouble, 0},
    {"x1", dbDouble, 0},        {"x2", dbDouble, 0},
    {"y1", dbDouble, 0},        {"y2", dbDouble, 0},
    {"ארוןX", dbDouble, 0},     {"ארוןY", dbDouble, 0},
    {"תיבהX", dbDouble, 0},     {"תיבהY", dbDouble, 0},
    {"ארוןW", dbDouble, 0},     {"ארוןH", dbDouble, 0},
    {"מיון_דוח", dbBoolean, 0},
};
// A dbMemo field has no length limit: ColumnDef gives it no CHECK and CheckTextSize passes it, so
// the size of 0 is never used as a bound.
const FieldDecl kF_TBdoc[] = {
    {"ID", dbInteger, 0},
    {"כותרת", dbText, 50},
    {"מכתב", dbMemo, 0},
};
const FieldDecl kF_TBeroeimkvoeim[] = {
    {"ID", dbInteger, 0},
    {"אירוע", dbText, 255},
    {"זמן", dbText, 50},
};
// שם_חבר carries no link, so a member's delete neither removes these rows nor is refused because
// of them.
const FieldDecl kF_TBmecirot[] = {
    {"ID", dbLong, 0},
    {"שם_חבר", dbText, 50, nullptr, "the name typed for the role; it may be no member's"},
    {"שנה", dbText, 20},
    {"פרשה", dbText, 50},
    {"תפקיד", dbText, 50},
};
// This is the key table of the honour kinds: עליהID in TBaliot holds an ID from here, and Ups is
// not part of that link.
const FieldDecl kF_TBtypealiot[] = {
    {"ID", dbLong, 0},
    {"Ups", dbText, 100},
};
// Made from the member's dates: they go with him and never keep him.
const LinkDecl kEventMember = [] {
    // As with honours and pictures, 0 is a real member number here and the rows go when the member
    // is deleted.
    LinkDecl l = ToMember("event-member", "a personal event's member is a stored member", false,
                          OnDelete::Remove);
    l.derived = true;
    return l;
}();
// The events have no number of their own: IDhaver is the member's, and several rows may share it.
// One event cannot be addressed by IDhaver alone.
const FieldDecl kF_TBeroim_eishiim[] = {
    {"IDhaver", dbLong, 0, &kEventMember},
    {"eroa", dbText, 50},
    {"hodsh", dbText, 10},
    {"yom", dbInteger, 0},
    {"parasha", dbText, 50},
    {"nam", dbText, 150},
    {"typ_dat", dbBoolean, 0},
    {"status", dbText, 50},
    {"min", dbBoolean, 0},
    {"D_leda", dbDate, 0},
    {"gil_13", dbBoolean, 0},
    {"happy", dbBoolean, 0},
    {"D_eroa", dbDate, 0},
};
// Rows here come and go with the running stations (db/presence.h). One whose `tick` stands still
// for ten turns of 3 seconds, about half a minute, is removed by the others, while `tim` is only
// there for a reader.
const FieldDecl kF_TBcompuser[] = {
    {"comp", dbText, 255},
    {"use", dbText, 255},
    {"tim", dbDate, 0},
    // The station's id for its run and the counter it bumps at every turn:
    // what another station watches, since no two stations' clocks agree.
    {"station", dbText, 40},
    {"tick", dbLong, 0},
    // The file's identity and its change count once the turn was written,
    // and its count at its last change that was no station's turn: what
    // lets a station that keeps what it read leave the turns out.
    {"filemark", dbText, 100},
};
const FieldDecl kF_TBmail[] = {
    {"Email", dbText, 50},
};
const FieldDecl kF_TBglobal[] = {
    {"pic", dbText, 255},
    {"strch", dbByte, 0},
    {"hid", dbByte, 0},
};
// The key is `id`, which the display lines name in idPly. The entries run along each line, so
// `nem` is the second column of a new file and `strch` the fifth.
const FieldDecl kF_TBplys[] = {
    {"id", dbLong, 0},    {"nem", dbText, 50},  {"bkCol", dbLong, 0}, {"bkPic", dbText, 255},
    {"strch", dbByte, 0}, {"pic", dbText, 255}, {"xpic", dbLong, 0},  {"ypic", dbLong, 0},
    {"htxt", dbLong, 0},  {"Sply", dbLong, 0},  {"hid", dbByte, 0},   {"hidShaBat", dbByte, 0},
};
// Deleting a page takes its lines along. Page 0 is a page like the others, so a line with idPly 0
// is not a line without a page.
const LinkDecl kPageLine =
    Link("page-line", "a display line's page is a stored page", "TBplys", "id", false,
         OnDelete::Remove, nullptr, "דף תצוגה", "a display page");
const FieldDecl kF_TBlins[] = {
    {"id", dbLong, 0},        {"idPly", dbLong, 0, &kPageLine},
    {"txt", dbText, 255},     {"col", dbLong, 0},
    {"fntsiz", dbLong, 0},    {"fntnem", dbText, 255},
    {"fntbld", dbBoolean, 0},
};

// How the start-up check names a row that named a row no longer stored.
const TableDecl kDataTables[] = {
    {"TBmitpall",
     kF_TBmitpall,
     {"חבר %1", "member %1",
      "r.ID || ' (' || trim(ifnull(r.family, '') || ' ' || ifnull(r.privt, '')) || ')'"}},
    {"TBcontrol", kF_TBcontrol},
    {"TBmekomot", kF_TBmekomot},
    {"TBaliot",
     kF_TBaliot,
     {"עליה של %1", "the honour of %1",
      "trim(ifnull(r.פרשה, '') || ' ' || ifnull(r.שנה, '')) || ' (' || ifnull((SELECT "
      "trim(ifnull(m.family, '') || ' ' || ifnull(m.privt, '')) FROM TBmitpall m WHERE m.ID = "
      "r.IDחבר), '') || ')'"}},
    {"TBhothahot", kF_TBhothahot},
    {"TBhacnasot", kF_TBhacnasot, {"שורת הכנסה %1", "income line %1", "r.ID"}},
    {"TBteromot", kF_TBteromot, {"שורת כספים %1", "money line %1", "r.ID"}},
    {"TBkabalot", kF_TBkabalot, {"קבלה %1", "receipt %1", "r.ID"}},
    {"TBtarifdemihaver", kF_TBtarifdemihaver},
    {"TBeroeihashboa", kF_TBeroeihashboa},
    {"TBmap",
     kF_TBmap,
     {"מושב %1", "seat %1",
      "ifnull(CAST(r.ID AS INTEGER), '') || ' (' || ifnull(r.אזור, '') || ')'"}},
    {"TBezormap", kF_TBezormap},
    {"TBdoc", kF_TBdoc},
    {"TBeroeimkvoeim", kF_TBeroeimkvoeim},
    {"TBmecirot", kF_TBmecirot},
    {"TBtypealiot", kF_TBtypealiot},
    {"TBeroim_eishiim",
     kF_TBeroim_eishiim,
     {"אירוע אישי %1", "personal event %1", "ifnull(r.eroa, '')"}},
    {"TBcompuser", kF_TBcompuser},
    {"TBmail", kF_TBmail},
    {"TBglobal", kF_TBglobal},
    {"TBplys", kF_TBplys},
    {"TBlins", kF_TBlins, {"שורת תצוגה %1", "display line %1", "r.id"}},
};

// Kept apart from kDataTables because its name is the same as the members' table. In one list, a
// search by name would find only the first of the two.
const TableDecl kPictures = {
    "TBmitpall", kPicMembers, {"תמונה של חבר %1", "the picture of member %1", "r.ID"}};

// Takes the data file's links first, in table and field order, then the pictures'. The loops go by
// reference because the entries store the addresses of `t` and `f`; with copies they would point
// at loop variables already gone. The closing flag tells a pictures link from one of the data
// file's table of the same name.
QVector<DeclaredLink> MakeDeclaredLinks() {
    QVector<DeclaredLink> out;
    for (const TableDecl& t : kDataTables)
        for (const FieldDecl& f : t.fields)
            if (f.link) out.append({&t, &f, f.link, false});
    for (const FieldDecl& f : kPictures.fields)
        if (f.link) out.append({&kPictures, &f, f.link, true});
    return out;
}

} // namespace

std::span<const TableDecl> DataTables() {
    return kDataTables;
}

// The only way to the pictures' declaration: FindTable("TBmitpall") returns the members' table of
// the data file.
const TableDecl& PicturesTable() {
    return kPictures;
}

const QVector<DeclaredLink>& DeclaredLinks() {
    // Built at the first call and kept until the program ends, so references to the list and the
    // pointers in it stay valid. C++ runs this initialisation once even if several threads arrive
    // together.
    static const QVector<DeclaredLink> links = MakeDeclaredLinks();
    return links;
}

// Ignores case, as SQLite does for table names in Latin letters. An unknown name gives null, and
// so does a name found only in the pictures file.
const TableDecl* FindTable(const QString& table) {
    for (const TableDecl& t : kDataTables)
        if (t.Name().compare(table, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// Null means an unknown table or an unknown field, without telling which. The pointer leads into
// the static arrays and must not be freed.
const FieldDecl* FindField(const QString& table, const QString& field) {
    const TableDecl* t = FindTable(table);
    if (!t) return nullptr;
    for (const FieldDecl& f : t->fields)
        if (f.Name().compare(field, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

// SQLite takes little more than a preference for a storage class from these names. It does not
// enforce the 50 in TEXT(50), nor the range of a dbByte, which becomes the same INTEGER as a
// dbLong; the text limit is therefore added by ColumnDef.
QString SqlType(int type, int size) {
    switch (type) {
    case dbBoolean:
        return QStringLiteral("BOOLEAN");
    case dbByte:
    case dbInteger:
    case dbLong:
        return QStringLiteral("INTEGER");
    case dbSingle:
    case dbDouble:
        return QStringLiteral("REAL");
    case dbDate:
        return QStringLiteral("DATETIME");
    case dbText:
        return QStringLiteral("TEXT(%1)").arg(size > 0 ? size : 255);
    case dbLongBinary:
        return QStringLiteral("BLOB");
    case dbMemo:
        return QStringLiteral("TEXT");
    }
    // Reached only for a type not listed above. ColumnDef would then write the column without a
    // type, so a new field type needs a case here first.
    return QString();
}

// A text field of 50 becomes its quoted name, TEXT(50) and a CHECK that its length is at most 50;
// a size of 0 or less becomes 255 in both places. NULL passes the CHECK, because length(NULL) is
// NULL and SQLite refuses only a false result.
QString ColumnDef(const QString& field, int type, int size) {
    const QString name = QuoteId(field);
    QString def = name + u' ' + SqlType(type, size);
    if (type == dbText)
        def += QStringLiteral(" CHECK(length(%1) <= %2)").arg(name).arg(size > 0 ? size : 255);
    return def;
}

// Finds before a write what the column's CHECK would refuse, so that the user gets a message with
// the field, the table and both lengths in place of a database error. `error` may be null and is
// left alone when the value fits.
bool CheckTextSize(const QString& table, const QString& field, const QVariant& value,
                   QString* error) {
    if (!value.isValid() || value.isNull()) return true;
    // A name that is not declared passes, as does a field of another type: this function judges
    // text length only, and an unknown field is left for the database to refuse.
    const FieldDecl* f = FindField(table, field);
    if (!f || f->type != dbText) return true;
    // Characters as the file counts them: a letter outside the basic plane
    // is one character, not two.
    const qsizetype length = value.toString().toUcs4().size();
    // With a limit of 50, fifty characters pass even if one of them takes two UTF-16 units and
    // QString counts 51. Text fields have to be declared with a positive size: for 0, ColumnDef
    // would allow 255 while this test would accept only empty text.
    if (length <= f->size) return true;
    if (error)
        *error = QStringLiteral("הערך ארוך מדי לשדה %1 בטבלה %2: %3 תווים, והשדה מקבל עד %4.")
                     .arg(field, table)
                     .arg(length)
                     .arg(f->size);
    return false;
}

// Stops at the first value that is too long, so `error` speaks of that field alone and a second
// one shows up only at the next check. An empty row passes.
bool CheckRow(const QString& table, const FieldValues& values, QString* error) {
    for (const auto& [field, value] : values)
        if (!CheckTextSize(table, field, value, error)) return false;
    return true;
}

// Lists what is declared but absent: a missing table by its name alone, a missing field as
// table.field. Without the table TBmail the list has "TBmail"; with the table but not its field it
// has "TBmail.Email". An empty list means that all names are there; types and sizes are not
// compared.
QStringList MissingSchema(QSqlDatabase db, std::span<const TableDecl> tables) {
    QStringList missing;
    // The schema is read once and all the tables are compared with that snapshot, so a change made
    // to the database meanwhile is not seen.
    const SchemaSnapshot have = ReadSchema(db);
    for (const TableDecl& t : tables) {
        if (have.table(t.Name()).isEmpty()) {
            missing << t.Name();
            // The fields of an absent table are not listed, since they are missing along with it.
            continue;
        }
        const QStringList fields = have.fieldsOf(t.Name());
        for (const FieldDecl& f : t.fields)
            if (!fields.contains(f.Name(), Qt::CaseInsensitive))
                missing << t.Name() + u'.' + f.Name();
    }
    return missing;
}

} // namespace tovel
