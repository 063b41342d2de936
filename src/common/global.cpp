/*
 * Small helpers for values that may be null, for dates, times and text. Several take their
 * argument by reference and change it as well as returning a result, so a caller's variable may
 * hold something else afterwards. The overloads for temporaries pass on to the reference versions,
 * and there the change is simply lost.
 */
#include "common/global.h"

#include "calendar/today.h"
#include "common/value.h"
#include "common/vbvalue.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <algorithm>

namespace tovel {

QVariant NoNull(const QVariant& value) {
    return IsNullValue(value) ? EmptyValue() : value;
}

QVariant NoNull(const QSqlQuery& query, const QString& field) {
    // A query that is not on a record, or a field it does not have, gives the empty value, just as
    // a null field does.
    if (!query.isActive() || !query.isValid()) return EmptyValue();
    const QSqlRecord rec = query.record();
    const int i = rec.indexOf(field);
    if (i < 0) return EmptyValue();
    return NoNull(query.value(i));
}

double ValNoNull(const QVariant& value) {
    const QVariant v = NoNull(value);
    // Numbers are taken as they are; only other values go through their text and Val.
    if (IsNumberValue(v)) return v.toDouble();
    return Val(VbText(v));
}

double ValNoNull(const QSqlQuery& query, const QString& field) {
    return ValNoNull(NoNull(query, field));
}

QString FrmtDat(QVariant& value) {
    auto dt = DateOf(value);
    if (!dt) {
        const CivilDate t = Today();
        // A value that is no date is replaced by today's date in the caller's variable too, not
        // just in the text returned.
        value = DateValue(QDate(t.year, t.month, t.day));
        dt = DateOf(value);
    }
    // "dd/mm/yyyy" of a year of four digits written at once: the annual
    // tables and the candidates' selection ask for it tens of thousands of
    // times.
    const QDate d = dt->date();
    const int y = d.year(), m = d.month(), day = d.day();
    if (y < 0 || y > 9999) return FormatDate(*dt, QStringLiteral("dd/mm/yyyy"));
    const QChar text[10] = {
        QChar(u'0' + day / 10), QChar(u'0' + day % 10),     QChar(u'/'),
        QChar(u'0' + m / 10),   QChar(u'0' + m % 10),       QChar(u'/'),
        QChar(u'0' + y / 1000), QChar(u'0' + y / 100 % 10), QChar(u'0' + y / 10 % 10),
        QChar(u'0' + y % 10)};
    return QString(text, 10);
}
QString FrmtDat(QVariant&& value) {
    // The named parameter is an lvalue here, so this calls the reference version and not itself.
    return FrmtDat(value);
}

QVariant FirstDayMon(QVariant& value) {
    const auto dt = DateOf(value);
    if (!dt) return EmptyValue();
    const QDate d = dt->date();
    return DateValue(QDate(d.year(), d.month(), 1), dt->time());
}

QVariant LastDayMon(QVariant& value) {
    const auto dt = DateOf(value);
    if (!dt) return EmptyValue();
    const QDate first = QDate(dt->date().year(), dt->date().month(), 1).addMonths(1);
    // Leaves the argument on the first of the next month: 15/02/2024 becomes 01/03/2024, while
    // 29/02/2024 is returned.
    value = DateValue(first, dt->time());
    return DateValue(first.addDays(-1), dt->time());
}

QVariant FirstDayYear(QVariant& value) {
    const auto dt = DateOf(value);
    if (!dt) return EmptyValue();
    const QDate d = dt->date();
    // The argument moves to January but keeps its day, which always exists there: 31/08/2024
    // becomes 31/01/2024, and 01/01/2024 is returned.
    value = DateValue(QDate(d.year(), 1, d.day()), dt->time());
    return DateValue(QDate(d.year(), 1, 1), dt->time());
}

QVariant LastDayYear(QVariant& value) {
    const auto dt = DateOf(value);
    if (!dt) return EmptyValue();
    const QDate next(dt->date().year() + 1, 1, 1);
    // The argument ends on 1 January of the next year, one day after the date returned.
    value = DateValue(next, dt->time());
    return DateValue(next.addDays(-1), dt->time());
}

QVariant FirstDayMon(QVariant&& value) {
    return FirstDayMon(value);
}
QVariant LastDayMon(QVariant&& value) {
    return LastDayMon(value);
}
QVariant FirstDayYear(QVariant&& value) {
    return FirstDayYear(value);
}
QVariant LastDayYear(QVariant&& value) {
    return LastDayYear(value);
}

QVariant FrmtTime(const QVariant& value) {
    if (IsNullValue(value)) return QVariant(false);
    const QString t = VbText(value);
    // Hours are the first two characters and minutes the fourth and fifth, so the hour needs two
    // digits. Values out of range are clamped: "25:70" gives "23:59". A null gives false, not a
    // text.
    const int hours = std::clamp(static_cast<int>(Val(t.left(2))), 0, 23);
    const int minutes = std::clamp(static_cast<int>(Val(t.mid(3, 2))), 0, 59);
    return QStringLiteral("%1:%2")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'));
}

QString NewLines(int& count) {
    QString out;
    // Counts the caller's variable down to 0. A count below 1 or above 9 gives no line breaks and
    // stays as it was.
    while (count > 0 && count < 10) {
        out += QStringLiteral("\r\n");
        --count;
    }
    return out;
}
QString NewLines(int&& count) {
    return NewLines(count);
}

QVariant SplitItem(const QString& text, int item, const QString& sep) {
    if (text.isEmpty()) return item == 0 ? QVariant(0) : EmptyValue();
    const QStringList parts =
        sep.isEmpty() ? QStringList{text} : text.split(sep, Qt::KeepEmptyParts);
    int n = 0;
    for (const QString& p : parts) {
        // Blank parts are not numbered: in "a~~b" item 0 gives 2 and item 2 gives "b". The part
        // comes back untrimmed, and an item past the end gives the empty value.
        if (VbTrim(p).isEmpty()) continue;
        ++n;
        if (item > 0 && n == item) return p;
    }
    if (item <= 0) return n;
    return EmptyValue();
}

QString KillChr(QString& text, const QString& chr) {
    if (chr.isEmpty()) return text;
    for (qsizetype pos = text.indexOf(chr); pos >= 0; pos = text.indexOf(chr))
        text.remove(pos, 1);
    return text;
}
QString KillChr(QString&& text, const QString& chr) {
    return KillChr(text, chr);
}

QVariant LeftOf(const QVariant& text, const QString& search) {
    if (IsNullValue(text)) return text;
    const QString t = VbText(text);
    // An empty search text gives an empty string, while one that is not found gives the whole
    // text.
    if (search.isEmpty()) return QString();
    const qsizetype pos = t.indexOf(search, 0, Qt::CaseInsensitive);
    return pos < 0 ? t : t.left(pos);
}

QString CleanTxt(QString& text) {
    QString t = VbTrim(text);
    for (qsizetype pos = t.indexOf(QLatin1String("  ")); pos >= 0;
         pos = t.indexOf(QLatin1String("  ")))
        t.remove(pos, 1);
    t.remove(QLatin1Char('\''));
    text = t;
    return text;
}
QString CleanTxt(QString&& text) {
    return CleanTxt(text);
}

QString CompName() {
    QString name = QSysInfo::machineHostName();
    const qsizetype nul = name.indexOf(QChar(0));
    if (nul >= 0) name.truncate(nul);
    return name.left(144);
}

} // namespace tovel
