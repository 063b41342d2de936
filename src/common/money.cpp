/*
 * Rounds amounts and writes them as text, for C++ callers and, through two SQLite functions, for
 * SQL. RoundMoney lets FormatNumber round the digits and reads the text back; MoneyFigure and
 * RoundsBelowZero both start from that rounded value, so BalanceText's parentheses agree with the
 * figure inside them. PlainAmount goes its own way, without a format. RegisterMoneySql needs an
 * open connection and must run before a statement there names the functions.
 */
#include "common/money.h"

#include "common/vbvalue.h"

#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace tovel {

namespace {

// The plain pattern of `decimals` places: "0", "0.00".
QString placesPattern(int decimals) {
    return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
}

// The driver hands its native pointer over inside a QVariant; the type name is checked before the
// cast because another database's driver holds a different pointer type.
sqlite3* handleOf(const QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

QString textArg(sqlite3_value* v) {
    const unsigned char* raw = sqlite3_value_text(v);
    return raw ? QString::fromUtf8(reinterpret_cast<const char*>(raw)) : QString();
}

void moneyRoundFunction(sqlite3_context* context, int, sqlite3_value** args) {
    // NULL stays NULL instead of being read as 0.
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(context,
                          RoundMoney(sqlite3_value_double(args[0]), sqlite3_value_int(args[1])));
}

void balanceTextFunction(sqlite3_context* context, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray text = BalanceText(sqlite3_value_double(args[0]), textArg(args[1])).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; text is destroyed when this function
    // returns.
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// True when the connection knows both functions already.
bool registered(sqlite3* h) {
    sqlite3_stmt* st = nullptr;
    // Preparing is enough to find out, since SQLite resolves function names then; the statement is
    // never stepped.
    const bool known = sqlite3_prepare_v2(h, "SELECT MONEYROUND(0, 0), BALANCETEXT(0, '0')", -1,
                                          &st, nullptr) == SQLITE_OK;
    sqlite3_finalize(st);
    return known;
}

} // namespace

int MoneyFormatDecimals(const QString& format) {
    const qsizetype point = format.indexOf(u'.');
    if (point < 0) return 0;
    // Counting stops at the first character that is not "0", so "0.0#" gives 1.
    int n = 0;
    for (qsizetype i = point + 1; i < format.size() && format.at(i) == u'0'; ++i)
        ++n;
    return n;
}

QString MoneyDigitsFormat(const QString& format) {
    const int decimals = MoneyFormatDecimals(format);
    QString digits = QStringLiteral("#,##0");
    if (decimals > 0) digits += u'.' + QString(decimals, u'0');
    return digits;
}

double RoundMoney(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    if (decimals < 0) decimals = 0;
    // FormatNumber rounds as every printed amount does; its digits are the
    // rounded value.
    const double r = FormatNumber(std::fabs(value), placesPattern(decimals)).toDouble();
    // The sign returns only to a nonzero result: -0.004 at 2 decimals gives 0, not -0.
    return value < 0 && r != 0 ? -r : r;
}

QString MoneyFigure(double value, const QString& format) {
    return FormatNumber(std::fabs(RoundMoney(value, MoneyFormatDecimals(format))), format);
}

bool RoundsBelowZero(double value, const QString& format) {
    return RoundMoney(value, MoneyFormatDecimals(format)) < 0;
}

QString BalanceText(double value, const QString& format) {
    const QString figure = MoneyFigure(value, format);
    if (!RoundsBelowZero(value, format)) return figure;
    // The blank that ends a format without currency text stays outside.
    qsizetype end = figure.size();
    // -634.5 with "0.00 " has the figure "634.50 " and becomes "(634.50) ".
    while (end > 0 && figure.at(end - 1) == u' ')
        --end;
    return u'(' + figure.left(end) + u')' + figure.mid(end);
}

QString PlainAmount(double value) {
    if (!std::isfinite(value)) return QString::number(value);
    if (value == 0) return QStringLiteral("0");
    // Fifteen significant digits, written out in full: as many decimals as
    // the digits before the point leave.
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    // 12345.67 has magnitude 4, so 10 decimals are written and the zeros then stripped; from 1e14
    // upwards none are written.
    QString s = QString::number(value, 'f', std::clamp(14 - magnitude, 0, 30));
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    // A negative amount too small for 30 decimals is stripped down to "-0".
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

bool RegisterMoneySql(const QSqlDatabase& db) {
    sqlite3* h = handleOf(db);
    if (!h) return false;
    if (registered(h)) return true;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function_v2(h, "MONEYROUND", 2, flags, nullptr, moneyRoundFunction,
                                      nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(h, "BALANCETEXT", 2, flags, nullptr, balanceTextFunction,
                                      nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace tovel
