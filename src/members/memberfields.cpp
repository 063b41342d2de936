/*
 * Describes the stored fields of a member in one table, and converts between stored values and the
 * text of entry boxes. Each table row ties a field name to a second name, a kind, a size, a way of
 * comparing and a Hebrew caption; date rows add the name of a Hebrew date. The table is built once
 * and then shared read-only, searched by field name. The conversion helpers keep no state and do
 * not consult the table.
 */
#include "members/memberfields.h"

#include "common/datecheck.h"
#include "common/showndate.h"

#include <QDate>
#include <QRegularExpression>

namespace tovel::members {

namespace {

using K = FieldKind;
using C = CompareKind;

// The braces fill MemberField by position, so this builder, the two below and the rows written out
// in buildMap all depend on the order of its members. Fields that tell who a member is pass
// C::Identity in place of the default.
MemberField text(const char* f, const char* c, int size, const char* caption, C cmp = C::Other,
                 bool alfon = false) {
    return {QString::fromUtf8(f),      QString::fromUtf8(c), K::Text, size, cmp, alfon, {},
            QString::fromUtf8(caption)};
}
MemberField check(const char* f, const char* c, const char* caption) {
    return {QString::fromUtf8(f),      QString::fromUtf8(c), K::Check, 0, C::YesNo, false, {},
            QString::fromUtf8(caption)};
}
// The Hebrew date's name goes into the seventh place, which the text and check builders leave
// empty.
MemberField date(const char* f, const char* c, const char* heb, const char* caption,
                 K kind = K::Date) {
    return {QString::fromUtf8(f),   QString::fromUtf8(c),      kind, 0, C::Date, false,
            QString::fromUtf8(heb), QString::fromUtf8(caption)};
}

QVector<MemberField> buildMap() {
    QVector<MemberField> m;
    m.push_back({"ID_aba", "קוד_של_אבא", K::FamilyHead, 0, C::FamilyHead, false, {}, "קוד אבא"});
    m.push_back(text("family", "משפחה", 50, "משפחה", C::Identity));
    m.push_back(text("privt", "פרטי", 50, "פרטי", C::Identity));
    m.push_back(text("privt1", "פרטי1", 50, "שם פרטי נוסף", C::Identity));
    m.push_back(check("min", "מין", "זכר"));
    m.push_back(check("חזן", "חזן", "קורא בתורה"));
    m.push_back(check("דבר_תורה", "דבר_תורה", "דבר תורה"));
    m.push_back(date("D_leda", "תאריך_לידה", "עברי_לידה", "תאריך לידה", K::BirthDate));
    m.push_back({"typ", "סוג", K::Choice, 50, C::Identity, false, {}, "מעמד הלכתי"});
    m.push_back({"status", "סטטוס", K::Choice, 50, C::Identity, false, {}, "סטטוס"});
    m.push_back(text("zhot", "zhot", 50, "מספר זהות", C::Identity));
    m.push_back({"tariff", "תעריף", K::Tariff, 0, C::Tariff, false, {}, "תעריף דמי חבר"});
    m.push_back(date("dat_married", "תאריך_נישואין", "עברי_נישואים", "תאריך נישואין"));
    m.push_back(check("cnst", "קבוע", "מתפלל קבוע"));
    m.push_back(check("married", "נשוי", "נשוי"));
    m.push_back(text("woman", "רעיה", 50, "שם רעיה"));
    m.push_back(text("woman1", "רעיה1", 50, "שם נוסף של רעיה"));
    m.push_back(date("D_leda_woman", "לידה_לועזי_רעיה", "לידה_עברי_רעיה", "תאריך לידת רעיה"));
    m.push_back(text("work_woman", "work_woman", 100, "מקום עבודה של רעיה", C::Other, true));
    m.push_back(text("tl_work_woman", "tl_work_woman", 50, "טלפון עבודה של רעיה", C::Other, true));
    m.push_back(text("tl_selolar_woman", "tl_selolar_woman", 50, "סלולרי של רעיה", C::Other, true));
    m.push_back(text("nam_av_woman", "שם_אב_רעיה", 50, "שם אב רעיה"));
    m.push_back(text("nam_av_woman1", "שם_אב_רעיה1", 50, "שם נוסף של אב רעיה"));
    m.push_back(text("nam_am_woman", "שם_אם_רעיה", 50, "שם אם רעיה"));
    m.push_back(text("nam_am_woman1", "שם_אם_רעיה1", 50, "שם נוסף של אם רעיה"));
    m.push_back(text("nam_av", "שם_אב", 50, "שם פרטי ראשון של אב"));
    m.push_back(text("nam_av1", "שם_אב1", 50, "שם פרטי שני של אב"));
    m.push_back(text("nam_em", "שם_אם", 50, "שם פרטי ראשון של אם"));
    m.push_back(text("nam_em1", "שם_אם1", 50, "שם פרטי שני של אם"));
    m.push_back(date("det_P_av", "תאריך_פטירה_אב", "עברי_אב", "תאריך פטירה אב"));
    m.push_back(date("det_P_em", "תאריך_פטירה_אם", "עברי_אם", "תאריך פטירה אם"));
    // The names count from 0 but the captions from 1: i = 1 gives the field "תיאור_חיוב1", the
    // second name "תיאור_חיוב(1)" and the caption "חיוב 2".
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i);
        const QString idx = QStringLiteral("(%1)").arg(i);
        m.push_back({"תיאור_חיוב" + n,
                     "תיאור_חיוב" + idx,
                     K::Relation,
                     50,
                     C::Other,
                     false,
                     {},
                     "חיוב " + QString::number(i + 1)});
        m.push_back({"שם_חיוב_ראשון" + n,
                     "שם_חיוב_ראשון" + idx,
                     K::Text,
                     50,
                     C::Other,
                     false,
                     {},
                     "משפחה בחיוב " + QString::number(i + 1)});
        m.push_back({"שם_חיוב_שני" + n,
                     "שם_חיוב_שני" + idx,
                     K::Text,
                     50,
                     C::Other,
                     false,
                     {},
                     "פרטי בחיוב " + QString::number(i + 1)});
        m.push_back({"תאריך_חיוב_לועזי" + n, "תאריך_חיוב_לועזי" + idx, K::Date, 0, C::Date, false,
                     "תאריך_חיוב_עברי" + idx, "תאריך חיוב " + QString::number(i + 1)});
    }
    m.push_back(text("zip_cod", "zip_cod", 50, "מיקוד", C::Other, true));
    m.push_back(text("address_work", "address_work", 100, "מקום עבודה", C::Other, true));
    m.push_back(text("tel_work", "tel_work", 50, "טלפון עבודה", C::Other, true));
    m.push_back(text("address", "כתובת", 50, "כתובת"));
    m.push_back(text("city", "עיר", 50, "עיר"));
    m.push_back(text("telephone", "טלפון", 50, "טלפון"));
    m.push_back(text("selolar", "סלולרי", 50, "סלולרי"));
    m.push_back(text("Email", "דואר_אלקטרוני", 255, "דואר אלקטרוני"));
    m.push_back(text("הערה", "הערה", 255, "הערה"));
    m.push_back({"parashat_br_mitzva",
                 "פרשת_בר_מצווה",
                 K::Portion,
                 50,
                 C::Other,
                 false,
                 {},
                 "פרשת בר מצוה"});
    return m;
}

} // namespace

// The map is built at the first call and never changed afterwards, so references to it and the
// pointers FindMemberField returns stay valid while the program runs.
const QVector<MemberField>& MemberFieldMap() {
    static const QVector<MemberField> map = buildMap();
    return map;
}

// Compares the field name exactly, case included, and does not look at the second name. The result
// is null for an unknown field, so callers must test it.
const MemberField* FindMemberField(const QString& field) {
    for (const auto& f : MemberFieldMap())
        if (f.field == field) return &f;
    return nullptr;
}

bool IsDateText(const QString& text) {
    return CheckDateText(text) == DateTextCheck::Valid;
}

QString DateBoxText(const QVariant& stored) {
    if (!stored.isValid() || stored.isNull()) return kEmptyDate;
    if (IsNoDateMark(stored)) return kEmptyDate; // the stored mark of a date left empty
    QDate d;
    if (stored.typeId() == QMetaType::QDate || stored.typeId() == QMetaType::QDateTime)
        d = stored.toDate();
    else {
        const QString s = stored.toString().trimmed();
        // Ten characters cut off a time part: "1980-05-03 00:00:00" is shown as "03/05/1980". The
        // day-first form below is matched against the whole text instead.
        d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid()) d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
    }
    // Text in neither form is shown like a missing date.
    if (!d.isValid()) return kEmptyDate;
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Gives three distinguishable results. An empty box yields a valid variant holding a null, to be
// stored as no date; unacceptable text yields an invalid variant; a date is turned round,
// "03/05/1980" to "1980-05-03". Callers must test isValid(), because isNull() is true for both of
// the first two.
QVariant DateFieldValue(const QString& boxText) {
    if (boxText == kEmptyDate || boxText.trimmed().isEmpty()) return QVariant::fromValue(nullptr);
    if (!IsDateText(boxText)) return QVariant();
    const QDate d = QDate::fromString(boxText, QStringLiteral("dd/MM/yyyy"));
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Reads a signed whole number after leading blanks and ignores what follows: "12 abc" gives 12 and
// "-7" gives -7. Text without a leading number gives 0, as do digits too many for a long long, so
// 0 alone does not prove that a zero was typed.
long long LeadingNumber(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?\\d+)"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// Accepts empty text and blanks as well as digits with blanks around them. A sign, a decimal point
// or a blank between digits makes it false.
bool IsNumberText(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*\\d*\\s*$"));
    return re.match(text).hasMatch();
}

// Translates the typed wildcards into a regular expression tied to the start of the entry only, so
// the rest of the entry is free: "a*c" becomes "^a.*c" and matches "abcd". Empty input matches
// every entry. Letter case counts.
bool LikePrefix(const QString& entry, const QString& typed) {
    QString rx = QStringLiteral("^");
    bool valid = true;
    for (int i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        if (c == '*')
            rx += QStringLiteral(".*");
        else if (c == '?')
            rx += QStringLiteral(".");
        else if (c == '#')
            rx += QStringLiteral("\\d");
        else if (c == '[') {
            const int end = typed.indexOf(']', i + 1);
            // Without a closing bracket the whole input is taken literally, earlier wildcards
            // included: "a*[b" then finds only entries that begin with those four characters.
            if (end < 0) {
                valid = false;
                break;
            }
            QString set = typed.mid(i + 1, end - i - 1);
            QString cls = QStringLiteral("[");
            int k = 0;
            // A leading "!" negates the set, so "[!ab]" becomes "[^ab]"; k = 1 keeps the mark
            // itself out of the set.
            if (set.startsWith('!')) {
                cls += '^';
                k = 1;
            }
            for (; k < set.size(); ++k) {
                const QChar s = set[k];
                // A dash between two characters stays a range, as in "[a-c]"; at either end of the
                // set it is escaped and stands for itself. Escaping the other characters keeps "^"
                // or a backslash from taking on a meaning inside the class.
                if (s == '-' && k > 0 && k + 1 < set.size())
                    cls += '-';
                else
                    cls += QRegularExpression::escape(QString(s));
            }
            cls += ']';
            rx += cls;
            // Moves to the closing bracket, which the loop's own step then passes, so the set is
            // not read again as plain characters.
            i = end;
        } else
            rx += QRegularExpression::escape(QString(c));
    }
    if (!valid) return entry.startsWith(typed);
    // The option lets "*" and "?" match line breaks too.
    const QRegularExpression re(rx, QRegularExpression::DotMatchesEverythingOption);
    // A set can be closed and still be unusable, such as the reversed range "[z-a]"; the input is
    // then compared as plain text.
    if (!re.isValid()) return entry.startsWith(typed);
    return re.match(entry).hasMatch();
}

} // namespace tovel::members
