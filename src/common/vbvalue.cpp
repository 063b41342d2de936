/*
 * Reads dates and numbers out of dynamic values and texts, and writes them by pattern. Dates go
 * through DateOf, which gives a UTC QDateTime holding the clock figures as read, and FormatDate
 * writes one out. Rounding works on digit characters, not on doubles: toDecimal takes the digits,
 * roundDecimal cuts them, and decimalToDouble (VbRound) or splitDecimal (FormatNumber) turns them
 * back. The two differ on an exact half: VbRound goes to the even digit, FormatNumber away from
 * zero.
 */
#include "common/vbvalue.h"

#include "common/value.h"
#include "platform/regional.h"

#include <QRegularExpression>
#include <cmath>

namespace tovel {

namespace {

// A decimal form of a non-negative finite number: digits and the position of
// the decimal point (value = 0.digits * 10^point). 15 significant digits, as
// a stored double prints, so that 0.125 or 2.675 round the way they read.
struct Decimal {
    QString digits; // no leading zeros; may be empty for 0
    int point = 0;
};

// Takes no sign: callers pass the absolute value and keep the sign themselves. 2.675 prints as
// 2.67500000000000e+00 and becomes digits "2675", point 1. Trailing zeros must go, because
// roundDecimal takes the last digit as the end of the number.
Decimal toDecimal(double v) {
    Decimal d;
    if (v == 0) return d;
    const QString e = QString::number(v, 'e', 14); // d.dddddddddddddde+XX
    const int epos = e.indexOf(QLatin1Char('e'));
    QString mant = e.left(epos);
    mant.remove(QLatin1Char('.'));
    const int exp = e.mid(epos + 1).toInt();
    while (mant.endsWith(QLatin1Char('0')))
        mant.chop(1);
    d.digits = mant;
    d.point = exp + 1;
    return d;
}

// Rounds a decimal to `decimals` places after the point. halfEven chooses the
// even digit on an exact half; otherwise halves go away from zero.
Decimal roundDecimal(Decimal d, int decimals, bool halfEven) {
    // 2.675 to 2 places keeps 1 + 2 = 3 digits, "267", and the next digit, 5, decides. The two
    // returns below leave keep as a valid index into digits.
    const int keep = d.point + decimals; // digits kept
    if (keep >= d.digits.size()) return d;
    // The first digit lies beyond the deciding place, so the value is under a tenth of the last
    // unit and rounds to 0.
    if (keep < 0) return Decimal{};
    const QChar next = d.digits.at(keep);
    bool up = next > QLatin1Char('5');
    if (next == QLatin1Char('5')) {
        // A 5 that ends the digits is an exact half; with more digits behind it the value is above
        // the half and goes up in both modes.
        const bool exactHalf = keep + 1 >= d.digits.size();
        if (!exactHalf || !halfEven) {
            up = true;
        } else {
            // With no digit kept, the last one counts as 0, which is even: 0.5 to 0 places gives
            // 0, while 1.5 gives 2.
            const int last = keep > 0 ? d.digits.at(keep - 1).digitValue() : 0;
            up = (last % 2) == 1;
        }
    }
    QString kept = d.digits.left(keep);
    if (up) {
        int i = kept.size() - 1;
        while (i >= 0 && kept.at(i) == QLatin1Char('9')) {
            kept[i] = QLatin1Char('0');
            --i;
        }
        if (i < 0) {
            // The carry ran off the front, or no digit was kept. 9.99 to 1 place keeps "99", which
            // turns to "00" and then "100" with point 2, that is 10; 0.6 to 0 places keeps "" and
            // gives "1" with point 1, that is 1.
            kept.prepend(QLatin1Char('1'));
            d.point += 1;
        } else {
            kept[i] = QChar(kept.at(i).unicode() + 1);
        }
    }
    while (kept.endsWith(QLatin1Char('0')))
        kept.chop(1);
    if (kept.isEmpty()) return Decimal{};
    d.digits = kept;
    return d;
}

// The integer and fraction digit strings of a decimal.
void splitDecimal(const Decimal& d, QString* intPart, QString* fracPart) {
    intPart->clear();
    fracPart->clear();
    if (d.digits.isEmpty()) return;
    // The three cases by example: 0.05 (digits "5", point -1) gives "" and "05"; 1200 ("12", point
    // 4) gives "1200" and ""; 12.5 ("125", point 2) gives "12" and "5".
    if (d.point <= 0) {
        *fracPart = QString(-d.point, QLatin1Char('0')) + d.digits;
    } else if (d.point >= d.digits.size()) {
        *intPart = d.digits + QString(d.point - d.digits.size(), QLatin1Char('0'));
    } else {
        *intPart = d.digits.left(d.point);
        *fracPart = d.digits.mid(d.point);
    }
}

double decimalToDouble(const Decimal& d, bool negative) {
    if (d.digits.isEmpty()) return 0.0;
    // Converting from text gives the double nearest to the decimal; scaling by powers of ten could
    // add an error of its own.
    const QString s =
        QStringLiteral("0.") + d.digits + QStringLiteral("e") + QString::number(d.point);
    const double v = s.toDouble();
    return negative ? -v : v;
}

std::optional<QDate> makeDate(int y, int m, int d) {
    // Years outside 100 to 9999 count as no date, even where QDate would accept them.
    if (y < 100 || y > 9999) return std::nullopt;
    if (!QDate::isValid(y, m, d)) return std::nullopt;
    return QDate(y, m, d);
}

std::optional<QTime> makeTime(const QString& h, const QString& m, const QString& s) {
    // An empty hour means the text had no time part, which is midnight. An impossible time such as
    // 25:00 gives nullopt, and parseDateText then refuses the whole text, date included.
    if (h.isEmpty()) return QTime(0, 0);
    const int hh = h.toInt();
    const int mm = m.toInt();
    const int ss = s.isEmpty() ? 0 : s.toInt();
    if (!QTime::isValid(hh, mm, ss)) return std::nullopt;
    return QTime(hh, mm, ss);
}

// The value of n ASCII digits at p, or -1 when one is no ASCII digit.
int asciiDigits(const QChar* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "yyyy-mm-dd" and "dd/mm/yyyy" in ASCII digits, the forms the data file and
// the date routines hold, read without the patterns below (which give the
// same date for them). nullopt: not of these forms.
std::optional<std::optional<QDateTime>> plainDateText(const QString& text) {
    // Exactly ten characters, so the fixed positions read below are in range.
    if (text.size() != 10) return std::nullopt;
    const QChar* p = text.constData();
    int y = -1, m = -1, d = -1;
    if (p[4] == u'-' && p[7] == u'-') {
        y = asciiDigits(p, 4);
        m = asciiDigits(p + 5, 2);
        d = asciiDigits(p + 8, 2);
    } else if (p[2] == u'/' && p[5] == u'/') {
        d = asciiDigits(p, 2);
        m = asciiDigits(p + 3, 2);
        y = asciiDigits(p + 6, 4);
    }
    if (y < 0 || m < 0 || d < 0) return std::nullopt;
    const auto date = makeDate(y, m, d);
    // The outer optional is set and the inner one empty: "31/02/2024" has the right form but is no
    // day, and parseDateText returns that answer without trying the patterns.
    if (!date) return std::optional<QDateTime>();
    return std::optional<QDateTime>(QDateTime(*date, QTime(0, 0), Qt::UTC));
}

std::optional<QDateTime> parseDateText(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    if (const auto plain = plainDateText(text)) return *plain;
    // Day first. The \2 demands the same separator twice, so "1/2-2024" does not match.
    static const QRegularExpression dmy(QStringLiteral(
        R"(^(\d{1,2})([/.\-])(\d{1,2})\2(\d{2}|\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    // A fraction of a second and a closing Z are accepted but not captured:
    // "2024-05-01T10:20:30.75Z" reads as 10:20:30.
    static const QRegularExpression iso(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?Z?)?$)"));
    if (const auto m = dmy.match(text); m.hasMatch()) {
        int year = m.captured(4).toInt();
        // Two-digit years run from 1930 to 2029: 29 gives 2029, 30 gives 1930.
        if (m.captured(4).size() == 2) year += year < 30 ? 2000 : 1900;
        const auto date = makeDate(year, m.captured(3).toInt(), m.captured(1).toInt());
        const auto time = makeTime(m.captured(5), m.captured(6), m.captured(7));
        if (!date || !time) return std::nullopt;
        return QDateTime(*date, *time, Qt::UTC);
    }
    if (const auto m = iso.match(text); m.hasMatch()) {
        const auto date =
            makeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const auto time = makeTime(m.captured(4), m.captured(5), m.captured(6));
        if (!date || !time) return std::nullopt;
        return QDateTime(*date, *time, Qt::UTC);
    }
    return std::nullopt;
}

bool isTextType(int id) {
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

} // namespace

QVariant DateValue(const QDate& date, const QTime& time) {
    return QVariant(QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC));
}

std::optional<QDateTime> DateOf(const QVariant& value) {
    if (IsEmptyValue(value) || IsNullValue(value)) return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid()) return std::nullopt;
        // The date and clock figures are relabelled as UTC, not converted: 10:00 in local time
        // stays 10:00. Values from different sources thus compare by what they show.
        return QDateTime(dt.date(), dt.time(), Qt::UTC);
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        if (!d.isValid()) return std::nullopt;
        return QDateTime(d, QTime(0, 0), Qt::UTC);
    }
    default:
        break;
    }
    // Only texts are parsed; a number is never taken as a day count, so it is no date.
    if (isTextType(value.typeId())) return parseDateText(value.toString());
    return std::nullopt;
}

bool IsDate(const QVariant& value) {
    return DateOf(value).has_value();
}

bool IsNumberValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // A typed null, such as a null Int, is no number; neither is a Bool.
        return !value.isNull();
    default:
        return false;
    }
}

QString VbText(const QVariant& value) {
    if (IsEmptyValue(value) || IsNullValue(value)) return QString();
    const int id = value.typeId();
    if (id == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (id == QMetaType::Double || id == QMetaType::Float) {
        const double d = value.toDouble();
        if (!std::isfinite(d)) return QString::number(d);
        // Doubles are handled before the general number case to fix them at 15 digits: 0.1 + 0.2
        // gives "0.3", and 1e20 gives "1E+20".
        QString s = QString::number(d, 'g', 15);
        s.replace(QLatin1Char('e'), QLatin1Char('E'));
        return s;
    }
    if (IsNumberValue(value)) return value.toString();
    if (id == QMetaType::QDateTime || id == QMetaType::QDate) {
        const auto dt = DateOf(value);
        if (!dt) return QString();
        QString s = dt->date().toString(ShortDateFormat());
        // Midnight stands for "no time", so it is left out.
        if (dt->time() != QTime(0, 0))
            s += QLatin1Char(' ') + dt->time().toString(QStringLiteral("hh:mm:ss"));
        return s;
    }
    if (id == QMetaType::QTime) return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    return value.toString();
}

double Val(const QString& text) {
    // Blanks are dropped everywhere, not just at the ends: "1 234" reads as 1234.
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) s += c;

    if (s.size() >= 2 && s.at(0) == QLatin1Char('&')) {
        const QChar k = s.at(1).toUpper();
        int base = 0;
        if (k == QLatin1Char('H')) base = 16;
        if (k == QLatin1Char('O')) base = 8;
        // Reading stops at the first character that is no digit of the base: "&H1F" gives 1 * 16 +
        // 15 = 31, "&O78" gives 7. With another letter after "&" the code falls through, finds no
        // digit and returns 0.
        if (base != 0) {
            double v = 0;
            for (int i = 2; i < s.size(); ++i) {
                const int digit =
                    s.at(i).isDigit() && s.at(i).unicode() < 128
                        ? s.at(i).digitValue()
                        : (base == 16 && QStringLiteral("ABCDEF").contains(s.at(i).toUpper())
                               ? 10 + s.at(i).toUpper().unicode() - 'A'
                               : -1);
                if (digit < 0 || digit >= base) break;
                v = v * base + digit;
            }
            return v;
        }
    }

    // Collect the longest prefix that forms a number, then let the C library
    // convert it, so that the value is the nearest double.
    auto isDigit = [&](int i) {
        return i < s.size() && s.at(i).unicode() >= '0' && s.at(i).unicode() <= '9';
    };
    int i = 0;
    QString num;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        num += s.at(i++);
    // Digits on both sides of the point count together, so ".5" and "5." are numbers, while "-" or
    // "." alone gives 0.
    int mantissaDigits = 0;
    while (isDigit(i)) {
        num += s.at(i++);
        ++mantissaDigits;
    }
    if (i < s.size() && s.at(i) == QLatin1Char('.')) {
        num += s.at(i++);
        while (isDigit(i)) {
            num += s.at(i++);
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) return 0.0;
    if (i < s.size()) {
        const QChar e = s.at(i).toUpper();
        if (e == QLatin1Char('E') || e == QLatin1Char('D')) {
            int j = i + 1;
            QString exp = QStringLiteral("e");
            if (j < s.size() && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-')))
                exp += s.at(j++);
            if (isDigit(j)) {
                while (isDigit(j))
                    exp += s.at(j++);
                num += exp;
            }
        }
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0.0;
}

QString VbTrim(const QString& text) {
    // Only the plain space is cut; tabs and other white space stay, unlike with QString::trimmed.
    int b = 0;
    int e = text.size();
    while (b < e && text.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && text.at(e - 1) == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

double VbRound(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    const bool negative = value < 0;
    // 0.125 to 2 places gives 0.12, as 2 is even; 0.375 gives 0.38. The sign is set aside first,
    // so negative values mirror positive ones, and a result of 0 carries none.
    const Decimal d = roundDecimal(toDecimal(std::fabs(value)), decimals, true);
    return decimalToDouble(d, negative);
}

QString FormatDate(const QDateTime& value, const QString& pattern) {
    QString out;
    const QDate d = value.date();
    const QTime t = value.time();
    // Tells the two meanings of "m" apart: after an hour it is the minute, otherwise the month.
    // Separators leave the flag alone, so "hh:mm" works; the next field clears it, so a month
    // after the minutes is read as a month again.
    bool afterHour = false;
    int i = 0;
    auto run = [&](QChar c) {
        int n = 0;
        while (i + n < pattern.size() && pattern.at(i + n).toLower() == c)
            ++n;
        return n;
    };
    auto two = [](int v) {
        if (v < 0 || v > 99) return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
        const QChar digits[2] = {QChar(u'0' + v / 10), QChar(u'0' + v % 10)};
        return QString(digits, 2);
    };
    auto four = [](int v) {
        if (v < 0 || v > 9999) return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'));
        const QChar digits[4] = {QChar(u'0' + v / 1000), QChar(u'0' + v / 100 % 10),
                                 QChar(u'0' + v / 10 % 10), QChar(u'0' + v % 10)};
        return QString(digits, 4);
    };
    while (i < pattern.size()) {
        const QChar c = pattern.at(i).toLower();
        int n = 0;
        if (c == QLatin1Char('d')) {
            n = run(c);
            out += n >= 2 ? two(d.day()) : QString::number(d.day());
            afterHour = false;
        } else if (c == QLatin1Char('y')) {
            n = run(c);
            out += n >= 3 ? four(d.year()) : two(d.year() % 100);
            afterHour = false;
        } else if (c == QLatin1Char('h')) {
            n = run(c);
            out += n >= 2 ? two(t.hour()) : QString::number(t.hour());
            afterHour = true;
        } else if (c == QLatin1Char('n') || (c == QLatin1Char('m') && afterHour)) {
            n = run(c);
            out += n >= 2 ? two(t.minute()) : QString::number(t.minute());
            afterHour = false;
        } else if (c == QLatin1Char('m')) {
            n = run(c);
            out += n >= 2 ? two(d.month()) : QString::number(d.month());
        } else if (c == QLatin1Char('s')) {
            n = run(c);
            out += n >= 2 ? two(t.second()) : QString::number(t.second());
            afterHour = false;
        } else {
            // Other characters are copied as they stand, so "/" never turns into a regional
            // separator.
            out += pattern.at(i);
            n = 1;
        }
        i += n;
    }
    return out;
}

namespace {

// Between fracZeros and fracZeros + fracHashes decimals are written. "#" before the point needs no
// count, since the whole integer part is written anyway.
struct NumberSection {
    QString prefix;
    QString suffix;
    int intZeros = 0;   // "0" places before the point
    int fracZeros = 0;  // "0" places after the point
    int fracHashes = 0; // "#" places after the point
    bool hasPoint = false;
    bool grouping = false;
};

NumberSection parseSection(const QString& p) {
    NumberSection s;
    bool seenDigit = false;
    bool inFraction = false;
    bool pendingComma = false;
    // Literal text goes to the prefix until the first digit place or point, and to the suffix from
    // then on, even when it stands between digit places.
    QString* literal = &s.prefix;
    for (int i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        if (c == QLatin1Char('"')) {
            const int end = p.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote takes the rest of the section as literal text.
            const int stop = end < 0 ? p.size() : end;
            *literal += p.mid(i + 1, stop - i - 1);
            i = stop;
        } else if (c == QLatin1Char('\\') && i + 1 < p.size()) {
            *literal += p.at(++i);
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            // A comma groups only when another digit place follows it before the point: "#,##0"
            // groups, "0," does not.
            if (pendingComma && !inFraction) s.grouping = true;
            pendingComma = false;
            seenDigit = true;
            literal = &s.suffix;
            if (inFraction) {
                if (c == QLatin1Char('0')) {
                    // A "0" makes the "#" places before it compulsory: ".#0" counts as two zeros.
                    s.fracZeros += 1 + s.fracHashes;
                    s.fracHashes = 0;
                } else {
                    ++s.fracHashes;
                }
            } else if (c == QLatin1Char('0')) {
                ++s.intZeros;
            }
        } else if (c == QLatin1Char(',') && seenDigit && !inFraction) {
            pendingComma = true;
        } else if (c == QLatin1Char('.') && !inFraction) {
            inFraction = true;
            s.hasPoint = true;
            literal = &s.suffix;
        } else {
            *literal += c;
        }
    }
    return s;
}

QStringList splitSections(const QString& pattern) {
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('"')) quoted = !quoted;
        // The backslash is kept for parseSection to resolve; here it only stops an escaped ";"
        // from splitting or an escaped quote from opening a quotation.
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            cur += c;
            cur += pattern.at(++i);
            continue;
        }
        if (c == QLatin1Char(';') && !quoted) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

} // namespace

QString FormatNumber(double value, const QString& pattern) {
    if (!std::isfinite(value)) return QString::number(value);
    const QStringList sections = splitSections(pattern);
    const bool negative = value < 0;
    QString chosen = sections.value(0);
    bool addMinus = false;
    if (negative) {
        // A negative section shows the sign in its own way, so no minus is added: -5 with "0;(0)"
        // gives "(5)". A missing or empty one falls back to the first section with a minus.
        if (sections.size() >= 2 && !sections.at(1).isEmpty())
            chosen = sections.at(1);
        else
            addMinus = true;
    }
    NumberSection s = parseSection(chosen);
    const Decimal rounded =
        roundDecimal(toDecimal(std::fabs(value)), s.fracZeros + s.fracHashes, false);
    // Zero is judged after rounding: 0.004 with "0.00;-0.00;nil" rounds to 0 and gives "nil".
    if (rounded.digits.isEmpty() && sections.size() >= 3 && !sections.at(2).isEmpty()) {
        s = parseSection(sections.at(2));
        addMinus = false;
    }
    if (rounded.digits.isEmpty()) addMinus = false; // a value that rounds to 0 shows no sign

    QString intPart;
    QString fracPart;
    splitDecimal(rounded, &intPart, &fracPart);
    // splitDecimal gives no integer digits below 1, so 0.5 shows as "0.50" with "0.00" but as
    // ".50" with "#.00".
    if (intPart.size() < s.intZeros)
        intPart.prepend(QString(s.intZeros - intPart.size(), QLatin1Char('0')));
    if (s.grouping) {
        // Working from the right keeps the remaining positions valid after each insert: 1234567
        // becomes "1234,567", then "1,234,567".
        for (int pos = intPart.size() - 3; pos > 0; pos -= 3)
            intPart.insert(pos, QLatin1Char(','));
    }
    const int places = s.fracZeros + s.fracHashes;
    // The fraction is filled to its full width, then optional zeros are cut back to the compulsory
    // places: 1.5 with "0.0#" goes from "50" to "5".
    if (fracPart.size() < places) fracPart += QString(places - fracPart.size(), QLatin1Char('0'));
    while (fracPart.size() > s.fracZeros && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);

    QString out = s.prefix + intPart;
    // The point is written whenever the pattern has one, even with no decimals left: 5 with "0.#"
    // gives "5.".
    if (s.hasPoint) out += QLatin1Char('.') + fracPart;
    out += s.suffix;
    // The minus stands before the prefix: -5 with "₪0" gives "-₪5".
    return addMinus ? QLatin1Char('-') + out : out;
}

} // namespace tovel
