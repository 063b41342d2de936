#include "common/hebdate.h"

#include "calendar/luh.h"
#include "calendar/today.h"
#include "common/global.h"
#include "common/showndate.h"
#include "common/vbvalue.h"

#include <QDate>
#include <array>
#include <exception>
#include <optional>

namespace tovel {

namespace {

std::string u8(const QString& s) {
    return s.toStdString();
}
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

bool noDate(const QVariant& v) {
    if (!v.isValid()) return true; // Empty reads as the empty text
    if (v.isNull()) return true;
    if (IsNoDateMark(v)) return true; // the stored mark of an empty date
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        return s.isEmpty() || s == QStringLiteral("__/__/____");
    }
    return false;
}

// The day of a "dd/mm/yyyy" text of digits, as QDate reads it with that
// pattern: nothing for another form or a day the calendar does not have.
std::optional<QDate> plainDay(const QString& text) {
    if (text.size() != 10 || text[2] != u'/' || text[5] != u'/') return std::nullopt;
    int v[8];
    const int at[8] = {0, 1, 3, 4, 6, 7, 8, 9};
    for (int i = 0; i < 8; ++i) {
        const char16_t c = text[at[i]].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        v[i] = c - u'0';
    }
    const QDate d(v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7], v[2] * 10 + v[3], v[0] * 10 + v[1]);
    if (!d.isValid()) return std::nullopt;
    return d;
}

// A "dd/mm/yyyy" text as a date; an invalid date when it is none.
QDate dayOf(const QString& text) {
    if (const std::optional<QDate> d = plainDay(text)) return *d;
    return QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
}

// Writes the normal date text back into the argument and loads it into the
// calendar object as a civil date.
void load(LUH& luh, QVariant& date) {
    const QString text = FrmtDat(date);
    date = text;
    luh.setDATdey(u8(text.mid(0, 2)));
    luh.setDATmon(u8(text.mid(3, 2)));
    luh.setDATyer(u8(text.mid(6)));
    luh.setDATswp(false);
}

// The civil date into the calendar object with its Hebrew parts and day
// number only, without the derived texts: enough for the routines that read
// the Hebrew date, step it by days or years and read the week's reading,
// which run many times per member in the annual tables.
void loadDate(LUH& luh, QVariant& date) {
    const QString text = FrmtDat(date);
    date = text;
    if (const std::optional<QDate> d = plainDay(text)) {
        luh.setDATdey(d->day());
        luh.setDATmon(d->month());
        luh.setDATyer(d->year());
    } else {
        luh.setDATdey(u8(text.mid(0, 2)));
        luh.setDATmon(u8(text.mid(3, 2)));
        luh.setDATyer(u8(text.mid(6)));
    }
    luh.laz_swp_heb();
}

// A date text "yyyy-mm-dd" as PlainIsoDate reads it, other than the no-date
// mark 01/01/1900.
std::optional<QDate> plainIsoDay(const QVariant& v) {
    const std::optional<QDate> d = PlainIsoDate(v);
    if (!d || *d == QDate(1900, 1, 1)) return std::nullopt;
    return d;
}

} // namespace

std::optional<QDate> PlainIsoDate(const QVariant& v) {
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    const QString& text = *static_cast<const QString*>(v.constData());
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int from[3] = {0, 5, 8}, size[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (int i = from[k]; i < from[k] + size[k]; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9') return std::nullopt;
            parts[k] = parts[k] * 10 + (c - u'0');
        }
    if (parts[0] < 100 || !QDate::isValid(parts[0], parts[1], parts[2])) return std::nullopt;
    return QDate(parts[0], parts[1], parts[2]);
}

namespace {

QString todayText() {
    const CivilDate t = Today();
    return QDate(t.year, t.month, t.day).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QString HebDat(QVariant& date) {
    if (noDate(date)) return {};
    try {
        LUH luh;
        load(luh, date);
        return q(luh.Dheb());
    } catch (const std::exception&) {
        return {};
    }
}
QString HebDat(QVariant&& date) {
    return HebDat(date);
}

QString HebDayMon(QVariant& date) {
    if (noDate(date)) return {};
    try {
        LUH luh;
        loadDate(luh, date);
        const QString heb = q(luh.תאריך_עברי());
        const int last = heb.lastIndexOf(' ');
        return last < 0 ? heb : heb.left(last);
    } catch (const std::exception&) {
        return {};
    }
}
QString HebDayMon(QVariant&& date) {
    return HebDayMon(date);
}

QString MitzvaDay(QVariant& birth, bool boy) {
    if (noDate(birth)) return {};
    try {
        LUH luh;
        load(luh, birth);
        return QStringLiteral("יום ") + q(boy ? luh.br() : luh.bt());
    } catch (const std::exception&) {
        return {};
    }
}
QString MitzvaDay(QVariant&& birth, bool boy) {
    return MitzvaDay(birth, boy);
}

QString MitzvaDat(QVariant& birth, bool boy) {
    if (noDate(birth)) return {};
    try {
        LUH luh;
        load(luh, birth);
        return q(boy ? luh.Dbr() : luh.Dbt());
    } catch (const std::exception&) {
        return {};
    }
}
QString MitzvaDat(QVariant&& birth, bool boy) {
    return MitzvaDat(birth, boy);
}

bool IsGeresh(QChar c) {
    return c == u'\'' || c == QChar(0x05F3) || c == QChar(0x2018) || c == QChar(0x2019);
}

bool IsGershayim(QChar c) {
    return c == u'"' || c == QChar(0x05F4) || c == QChar(0x201C) || c == QChar(0x201D);
}

std::optional<HebrewYear> ReadHebrewYear(const QString& text) {
    const auto letterValue = [](QChar c) -> long long {
        if (c < QChar(0x05D0) || c > QChar(0x05EA)) return 0;
        return LUH::Valst(u8(QString(c)));
    };
    const QString t = text.trimmed();
    HebrewYear year;
    qsizetype at = 0;
    // The thousands: one letter of 1 to 9 and its geresh, with the year's
    // letters after it.
    if (t.size() >= 3 && letterValue(t[0]) >= 1 && letterValue(t[0]) <= 9 && IsGeresh(t[1])) {
        year.thousands = static_cast<int>(letterValue(t[0]));
        at = 2;
        while (at < t.size() && t[at].isSpace())
            ++at;
    }
    const QString rest = t.mid(at);
    // The year's letters, from the highest down, and the marks where a
    // numeral has them.
    long long last = 0;
    int letters = 0;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        const long long v = letterValue(c);
        if (v > 0) {
            if (last > 0 && v > last) return std::nullopt;
            last = v;
            year.value += v;
            ++letters;
            continue;
        }
        // The gershayim before the last letter; the geresh after a single
        // letter that ends the text.
        const bool beforeLast = i + 2 == rest.size() && letterValue(rest[i + 1]) > 0;
        if (IsGershayim(c) && letters >= 1 && beforeLast) continue;
        if (IsGeresh(c) && letters == 1 && i + 1 == rest.size()) continue;
        return std::nullopt;
    }
    if (year.value < 1 || year.value > 999) return std::nullopt;
    return year;
}

long long FullShna(const QString& letters) {
    if (const std::optional<HebrewYear> year = ReadHebrewYear(letters)) return year->value + 5000;
    const long long value = LUH::Valst(u8(letters));
    return value % 1000 + 5000;
}

QString PrshaOfYear(QVariant& date, const QString& yearLetters) {
    if (noDate(date)) return {};
    LUH luh;
    loadDate(luh, date);
    const long long target = FullShna(yearLetters);
    if (target < luh.DATshna()) return {};
    // Whole years, then six days back, each step as the calendar's own
    // year and day steps take it. The steps move the Hebrew date alone, so
    // the civil date is worked out once, at the end.
    if (target != luh.DATshna()) luh.pm_shna(static_cast<std::int32_t>(target - luh.DATshna()));
    for (int i = 0; i < 6; ++i)
        luh.m_yom();
    luh.heb_swp_laz();
    return q(luh.get_פרשה());
}
QString PrshaOfYear(QVariant&& date, const QString& yearLetters) {
    return PrshaOfYear(date, yearLetters);
}

struct YearPrsha::State {
    long long target = 0;
    LUH luh;
    // By leap year (0, 1), Hebrew month (1 to 13) and day (1 to 30) of the
    // date in its own year.
    std::array<std::optional<QString>, 2 * 14 * 31> portions;
};

YearPrsha::YearPrsha(const QString& yearLetters) : s_(std::make_unique<State>()) {
    s_->target = FullShna(yearLetters);
}

YearPrsha::~YearPrsha() = default;

QString YearPrsha::of(const QVariant& date) {
    LUH& luh = s_->luh;
    if (const std::optional<QDate> d = plainIsoDay(date)) {
        luh.setDATdey(d->day());
        luh.setDATmon(d->month());
        luh.setDATyer(d->year());
        luh.laz_swp_heb();
    } else {
        if (noDate(date)) return {};
        QVariant text = date;
        loadDate(luh, text);
    }
    if (s_->target < luh.DATshna()) return {};
    // The steps below read the Hebrew month and day, the kind of their year
    // and the target year alone (the year step keeps the month of a common
    // year's Adar in a leap year, and a 30th where the target month has it).
    const int month = luh.DAThodsh(), day = luh.DATyom();
    const bool inRange = month >= 1 && month <= 13 && day >= 1 && day <= 30;
    const int key = ((LUH::get_adr(luh.DATshna()) == 1 ? 1 : 0) * 14 + month) * 31 + day;
    if (inRange && s_->portions[key]) return *s_->portions[key];
    if (s_->target != luh.DATshna())
        luh.pm_shna(static_cast<std::int32_t>(s_->target - luh.DATshna()));
    for (int i = 0; i < 6; ++i)
        luh.m_yom();
    luh.heb_swp_laz();
    QString portion = q(luh.get_פרשה());
    if (inRange) s_->portions[key] = portion;
    return portion;
}

bool TstAge(QVariant& birth, QVariant& target, int years) {
    if (!IsDate(birth) || !IsDate(target)) return true;
    birth = FrmtDat(birth);
    target = FrmtDat(target);
    const QDate b = dayOf(birth.toString());
    const QDate t = dayOf(target.toString());
    if (b >= t) return true;
    LUH luh;
    loadDate(luh, target);
    const long long T = luh.Days();
    loadDate(luh, birth);
    luh.pm_shna(years);
    const long long B = luh.heb_swp_laz();
    return B <= T + 6;
}
bool TstAge(QVariant&& birth, QVariant&& target, int years) {
    return TstAge(birth, target, years);
}

struct HebDayMons::State {
    LUH luh;
    std::array<std::optional<QString>, 2 * 14 * 31> texts;
};

HebDayMons::HebDayMons() : s_(std::make_unique<State>()) {}

HebDayMons::~HebDayMons() = default;

QString HebDayMons::of(const QVariant& date) {
    const std::optional<QDate> d = plainIsoDay(date);
    if (!d) {
        QVariant copy = date;
        return HebDayMon(copy);
    }
    try {
        LUH& luh = s_->luh;
        luh.setDATdey(d->day());
        luh.setDATmon(d->month());
        luh.setDATyer(d->year());
        luh.laz_swp_heb();
        // The text without its year reads the month, the day and the kind
        // of their year alone.
        const int month = luh.DAThodsh(), day = luh.DATyom();
        const bool inRange = month >= 1 && month <= 13 && day >= 1 && day <= 30;
        const int key = ((LUH::get_adr(luh.DATshna()) == 1 ? 1 : 0) * 14 + month) * 31 + day;
        if (inRange && s_->texts[key]) return *s_->texts[key];
        const QString heb = q(luh.תאריך_עברי());
        const int last = heb.lastIndexOf(' ');
        QString text = last < 0 ? heb : heb.left(last);
        if (inRange) s_->texts[key] = text;
        return text;
    } catch (const std::exception&) {
        return {};
    }
}

struct AgeOn::State {
    bool targetIsDate = false;
    QDate t;
    long long T = 0;
    int years = 0;
    LUH luh;
};

AgeOn::AgeOn(const QVariant& target, int years) : s_(std::make_unique<State>()) {
    s_->years = years;
    QVariant text = target;
    if (!IsDate(text)) return;
    s_->targetIsDate = true;
    text = FrmtDat(text);
    s_->t = dayOf(text.toString());
    loadDate(s_->luh, text);
    s_->T = s_->luh.Days();
}

AgeOn::~AgeOn() = default;

bool AgeOn::of(const QDate& birth) {
    if (!s_->targetIsDate || birth >= s_->t) return true;
    LUH& luh = s_->luh;
    luh.setDATdey(birth.day());
    luh.setDATmon(birth.month());
    luh.setDATyer(birth.year());
    luh.laz_swp_heb();
    luh.pm_shna(s_->years);
    const long long B = luh.heb_swp_laz();
    return B <= s_->T + 6;
}

QString ThisShna() {
    LUH luh;
    QVariant today = todayText();
    load(luh, today);
    const long long y = luh.DATshna();
    return q(LUH::geTrgom(static_cast<double>(y - 1000 * (y / 1000))));
}

QString ThisPrsha() {
    LUH luh;
    QVariant today = todayText();
    load(luh, today);
    return q(luh.Affair());
}

QString LastPrsha() {
    const CivilDate t = Today();
    QVariant d = QDate(t.year, t.month, t.day).addDays(-6).toString(QStringLiteral("dd/MM/yyyy"));
    LUH luh;
    load(luh, d);
    return q(luh.Affair());
}

QString FixShna(const QString& letters) {
    return q(LUH::geTrgom(static_cast<double>(LUH::Valst(u8(letters)))));
}

bool BarMitzvahPortion(const QString& birth, QString* portion) {
    if (!LUH::IsKezv(u8(birth))) return false;
    try {
        LUH luh;
        luh.setDATdey(u8(birth.mid(0, 2)));
        luh.setDATmon(u8(birth.mid(3, 2)));
        luh.setDATyer(u8(birth.mid(6)));
        luh.setDATswp(false);
        if (portion) *portion = q(luh.P_br());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QStringList ReadingNames() {
    QStringList out;
    LUH luh;
    for (const std::string& s : luh.פרשיות())
        out << q(s);
    return out;
}

bool IsCalendarDate(const QString& ddmmyyyy) {
    return LUH::IsKezv(u8(ddmmyyyy));
}

} // namespace tovel
