/*
 * Turns typed sums into doubles and writes doubles as sums, both by one currency pattern. The
 * pattern is first broken down into its decimal places and its currency text; reading then strips
 * that text, runs a chain of checks and stops at the first that fails, so the order of the checks
 * decides which error is reported. Callers pass that error on to get a message in English or
 * Hebrew. Without an explicit format, reading and writing both ask MoneyFrmt() on each call, so
 * they follow the same pattern.
 */
#include "db/amount.h"

#include "common/vbvalue.h"
#include "db/lookups.h"

#include <QRegularExpression>

namespace tovel {

MoneyFormat MoneyFormatOf(const QString& format) {
    MoneyFormat f;
    // The first blank splits the pattern: "#,##0.00 X" gives the number part "#,##0.00" and the
    // symbol "X". Without a blank the symbol stays unset.
    const qsizetype blank = format.indexOf(u' ');
    const QString number = blank < 0 ? format : format.left(blank);
    if (blank >= 0) f.symbol = format.mid(blank + 1).trimmed();
    const qsizetype point = number.indexOf(u'.');
    // Counts only the unbroken run of "0" after the point, so "0.00" gives 2 and "0.0#" gives 1.
    if (point >= 0)
        for (qsizetype i = point + 1; i < number.size() && number[i] == u'0'; ++i)
            ++f.decimals;
    // What the formatter writes for the currency part: the text after the
    // digits of a formatted zero.
    QString zero = FormatNumber(0, format);
    qsizetype i = 0;
    while (i < zero.size() && (zero[i].isDigit() || zero[i] == u'.' || zero[i] == u','))
        ++i;
    // This can differ from the symbol, since the formatter drops quotes and backslashes: the
    // pattern 0 "kr" has the symbol "kr" with its quotes but shows kr without them.
    f.shown = zero.mid(i).trimmed();
    return f;
}

MoneyFormat CurrentMoneyFormat() {
    return MoneyFormatOf(MoneyFrmt());
}

QString FormatAmount(double value) {
    return FormatNumber(value, MoneyFrmt());
}

namespace {
// Takes the affix off one end only, trying the end of the text before its start.
QString withoutAffix(QString s, const QString& affix) {
    if (affix.isEmpty()) return s;
    if (s.endsWith(affix))
        s.chop(affix.size());
    else if (s.startsWith(affix))
        s.remove(0, affix.size());
    return s.trimmed();
}
} // namespace

AmountRead ReadAmount(const QString& text, const MoneyFormat& format) {
    AmountRead r;
    QString grouped = text.trimmed();
    grouped = withoutAffix(grouped, format.shown);
    // Skipped when both forms are equal, so that a currency text typed twice loses only one copy
    // and the other fails as not a number.
    if (format.symbol != format.shown) grouped = withoutAffix(grouped, format.symbol);
    static const QRegularExpression blank(QStringLiteral("\\s"));
    QString s = grouped;
    s.remove(blank);
    s.remove(u',');
    // An empty text, or one with the currency text alone, returns the untouched result and no
    // NotANumber error.
    if (s.isEmpty()) return r;
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(?:[0-9]+(?:\\.([0-9]*))?|\\.([0-9]+))$"));
    // Matched without blanks and commas, so "12 50" and "12,50" get past here and receive their
    // own errors below. "12." and ".5" match; "." and "1e5" do not.
    const auto m = number.match(s);
    if (!m.hasMatch()) {
        r.error = AmountError::NotANumber;
        return r;
    }
    // Blanks stand only around the number and its currency text: "12 50"
    // is no amount, not 1250.
    if (grouped.contains(blank)) {
        r.error = AmountError::BlankInside;
        return r;
    }
    // Commas group the thousands of the whole part and nothing else.
    static const QRegularExpression thousands(
        QStringLiteral("^[+-]?[0-9]+(?:,[0-9]{3})*(?:\\.[0-9]*)?$"));
    if (grouped.contains(u',') && !thousands.match(grouped).hasMatch()) {
        r.error = AmountError::MisplacedComma;
        return r;
    }
    QString decimals = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    // Trailing zeros cost nothing: with two decimals "12.500" passes, while "12.505" is refused,
    // not rounded.
    while (decimals.endsWith(u'0'))
        decimals.chop(1);
    if (decimals.size() > format.decimals) {
        r.error = AmountError::TooManyDecimals;
        return r;
    }
    // Every digit shown is a digit stored: a double holds fifteen exactly.
    static const QRegularExpression leading(QStringLiteral("^[+-]?0*"));
    const QString whole = s.section(u'.', 0, 0).remove(leading);
    // The format's decimals count even when not typed: with two decimals, "-0012" uses 2 + 2
    // digits.
    if (whole.size() + format.decimals > kAmountDigits) {
        r.error = AmountError::TooLarge;
        return r;
    }
    bool ok = false;
    r.value = s.toDouble(&ok);
    if (!ok) r.error = AmountError::NotANumber;
    return r;
}

AmountRead ReadAmount(const QString& text) {
    return ReadAmount(text, CurrentMoneyFormat());
}

QString AmountErrorText(AmountError error, int decimals, bool english) {
    switch (error) {
    case AmountError::None:
        return {};
    case AmountError::NotANumber:
        return english ? QStringLiteral("The sum must be a number, for example 1,234.50 !!!")
                       : QStringLiteral("הסכום חייב להיות מספר, לדוגמא 1,234.50 !!!");
    case AmountError::MisplacedComma:
        // Without decimals the hint to type them after a point is left out, as ReadAmount would
        // refuse them.
        if (decimals == 0)
            return english ? QStringLiteral("A comma in the sum only separates thousands, for "
                                            "example 1,250 !!!")
                           : QStringLiteral("פסיק בסכום מפריד רק בין אלפים, לדוגמא 1,250 !!!");
        return english ? QStringLiteral("A comma in the sum only separates thousands (1,250); "
                                        "type the decimals after a point, for example 12.50 !!!")
                       : QStringLiteral("פסיק בסכום מפריד רק בין אלפים (1,250); את האגורות הקלד "
                                        "אחרי נקודה, לדוגמא 12.50 !!!");
    case AmountError::BlankInside:
        return english ? QStringLiteral("A sum has no blanks between its digits: type 1250 or "
                                        "1,250, and decimals after a point, for example 12.50 !!!")
                       : QStringLiteral("בסכום אין רווח בין הספרות: הקלד 1250 או 1,250, ואת "
                                        "האגורות אחרי נקודה, לדוגמא 12.50 !!!");
    case AmountError::TooLarge:
        // The same limit that ReadAmount applies to the whole part.
        return english ? QStringLiteral("The sum is too large: at most %1 digits before the "
                                        "point !!!")
                             .arg(kAmountDigits - decimals)
                       : QStringLiteral("הסכום גדול מדי: לכל היותר %1 ספרות לפני הנקודה !!!")
                             .arg(kAmountDigits - decimals);
    case AmountError::TooManyDecimals:
        if (decimals == 0)
            return english ? QStringLiteral("The sum takes no decimals !!!")
                           : QStringLiteral("הסכום אינו מקבל ספרות אחרי הנקודה !!!");
        return english
                   ? QStringLiteral("The sum takes at most %1 decimals !!!").arg(decimals)
                   : QStringLiteral("הסכום מקבל לכל היותר %1 ספרות אחרי הנקודה !!!").arg(decimals);
    }
    return {};
}

} // namespace tovel
