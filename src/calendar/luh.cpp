// The calendar object: construction, properties and the recompute.
#include "calendar/luh.h"

#include <stdexcept>

#include "calendar/arithmetic.h"
#include "calendar/tables.h"
#include "calendar/today.h"

namespace tovel {

LUH::LUH() {
    place_rows = &builtInPlaces();
    אתחל_טבלאות();
    const CivilDate today = Today();
    laz_dey = static_cast<std::int16_t>(today.day);
    laz_mon = static_cast<std::int16_t>(today.month);
    laz_yer = today.year;
    city_num = 0;
    clock_num = 0;
    kayitz_num = 1;
    laz_swp_heb();
}

LUH::~LUH() = default;

void LUH::אתחל_טבלאות() {
    // The tables are constant and shared by every object; touching them here
    // builds them once, before the first object needs them.
    calc::tractates();
    calc::dailyPageCycle();
    calc::readingNames();
    calc::festivalKeys();
    calc::readingSequences();
}

const std::vector<std::string>& LUH::פרשיות() const {
    static const std::vector<std::string> names(calc::readingNames().begin() + 1,
                                                calc::readingNames().end());
    return names;
}

void LUH::setDATyer(CalValue v) {
    double y = v.number();
    if (y > calc::kLastCivilYear) y = calc::kLastCivilYear;
    if (y < calc::kFirstCivilYear + 1) y = calc::kFirstCivilYear + 1;
    laz_yer = CalValue(y).toInt32();
}

void LUH::setcity(CalValue v) {
    double c = v.number();
    if (c < 0) c = 0;
    if (c > NCitys()) c = NCitys();
    city_num = c;
}

std::string LUH::City_Name(CalValue row) const {
    return tovel::City_Name(*place_rows, row.number());
}

double LUH::NCitys() const {
    return tovel::NCitys(*place_rows);
}

std::string LUH::TimeTitles(CalValue index) const {
    return tovel::TimeTitles(built(kTimeRows).time_rows, index.toInt16());
}

std::string LUH::Times(CalValue index) const {
    return tovel::Times(built(kTimeRows).time_rows, index.toInt16());
}

void LUH::setNקיץ(CalValue v) {
    double k = v.number();
    if (k < 0) k = 1;
    if (k > 3) k = 3;
    kayitz_num = k;
}

std::int32_t LUH::Clock() const {
    return CalValue(clock_num).toInt32();
}

void LUH::setClock(CalValue v) {
    std::int32_t c = v.toInt32();
    if (c < 0) c = 0;
    if (c > 1) c = 1;
    clock_num = c;
}

std::string LUH::Pregnant() const {
    return is_adr ? "מעוברת" : "פשוטה";
}

std::string LUH::StHodsh(CalValue month) const {
    return חודש_עברי(is_adr ? 1 : 0, month.toInt16());
}

std::string LUH::Stmon(CalValue month, bool hebrew) const {
    return חודש_לועזי(month.toInt16(), hebrew);
}

std::string LUH::StYom(CalValue weekday, bool hebrew) const {
    return יום_עברי(weekday.toInt16(), hebrew);
}

const std::string& LUH::Events(CalValue index) const {
    const int i = index.toInt16();
    if (i < 0 || i >= static_cast<int>(event_lines.size()))
        throw std::out_of_range("subscript out of range");
    if (i >= 1 && i <= 9) built(kInformationLines);
    return event_lines[static_cast<std::size_t>(i)];
}

LUH& LUH::luh_ezer() {
    if (!ezer_) ezer_ = std::make_unique<LUH>();
    return *ezer_;
}

void LUH::setDATswp(bool v) {
    swp_flag = v;
    if (v)
        heb_swp_laz();
    else
        laz_swp_heb();
    נתונים_נוספים();
}

std::string LUH::תחילת_שנה() {
    LUH& ez = luh_ezer();
    ez.setDATyom(1);
    ez.setDAThodsh(1);
    ez.setDATshna(heb_shna);
    ez.heb_swp_laz();
    return ez.תאריך_לועזי(true);
}

std::string LUH::סוף_שנה() {
    LUH& ez = luh_ezer();
    ez.setDATyom(1);
    ez.setDAThodsh(1);
    ez.setDATshna(static_cast<std::int64_t>(heb_shna) + 1);
    ez.heb_swp_laz();
    do {
        ez.m_yom();
        ez.heb_swp_laz();
    } while (ez.DayOfWeek() != 7);
    return ez.תאריך_לועזי(true);
}

std::optional<std::string> LUH::Date_prsha(const std::string& reading, CalValue year) {
    return תאריך_הפרשה(reading, year);
}

std::optional<std::string> LUH::Date_prsha_fix(const std::string& reading, CalValue year) {
    return תאריך_הפרשה_מדוייק(reading, year);
}

LUH::Day LUH::currentDay() const {
    Day d;
    d.heb_yom = heb_yom;
    d.heb_hodsh = heb_hodsh;
    d.heb_shna = heb_shna;
    d.laz_dey = laz_dey;
    d.laz_mon = laz_mon;
    d.laz_yer = laz_yer;
    d.day_num = day_num;
    d.week_day = week_day;
    d.is_adr = is_adr;
    return d;
}

bool LUH::ordinaryDate() const {
    if (heb_shna < 1 || heb_shna > calc::kLastHebYear) return false;
    if (heb_hodsh < 1 || heb_hodsh > 12 + calc::hebLeap(heb_shna)) return false;
    return heb_yom >= 1 &&
           heb_yom <= calc::hebMonthDays(heb_shna, heb_hodsh, calc::yearKind(heb_shna));
}

void LUH::buildTexts(unsigned texts) const {
    if (texts & kInformationLines) texts |= kReadingText | kPageText | kMoladText;
    const unsigned missing = texts & ~texts_built_;
    if (missing & kCivilText) txt_laz = civilText(shown_, true);
    if (missing & kHebText) txt_heb = hebText(shown_);
    if (missing & kReadingText) txt_prsha = readingOf(shown_);
    if (missing & kPageText) txt_daf = pageOf(shown_);
    if (missing & kMoladText) txt_mold = moladText(shown_);
    if (missing & kInformationLines) writeInformationLines();
    if (missing & kTimeRows) tovel::מחזיר_מערך_זמנים(times_in_, *place_rows, time_rows);
    if (missing & kBarTexts) line_br = mitzvaText(bar_day_, p_br, d_br, h_br);
    if (missing & kBatTexts) line_bt = mitzvaText(bat_day_, p_bt, d_bt, h_bt);
    texts_built_ |= missing;
}

void LUH::נתונים_נוספים() {
    // 1. Weekday of Rosh Hashana and kind of the year.
    const int r = GetSimn1(heb_shna);
    const int k = GetSimn2(heb_shna);

    // 2, 3. The texts of the date: the dates, the reading of the week, the
    // daily page and the molad of the month. An ordinary date builds them on
    // first read. Any other (a month or a day outside its year, written part
    // by part) builds them here in order, over the last recompute's texts,
    // so that a text that fails fails the recompute and leaves the texts
    // before it written.
    const bool eager = !ordinaryDate();
    if (eager) buildTexts(kAllTexts);
    shown_ = currentDay();
    if (eager) {
        txt_laz = civilText(shown_, true);
        txt_heb = hebText(shown_);
        txt_prsha = readingOf(shown_);
        txt_daf = pageOf(shown_);
        txt_mold = moladText(shown_);
    } else {
        texts_built_ = 0;
    }

    // 4. Week of the Hebrew year; weeks run Sunday to Saturday.
    const int before = get_yoms_hodshs(static_cast<std::int16_t>(k + 3 * get_adr(heb_shna) - 1),
                                       static_cast<std::int16_t>(heb_hodsh - 1));
    week_num = static_cast<std::int16_t>(calc::floorDiv(before + heb_yom + r - 2, 7) + 1);

    // 5. The nine information lines of the year and the day.
    for (std::size_t i = 1; i < event_lines.size(); ++i)
        event_lines[i].clear();
    if (eager) writeInformationLines();
    n_events = 9;

    // 6. The events of the day from slot 10 on, and the festival kind.
    עדכן_ארועים();

    // 7. The times of the day, which read that festival kind.
    times_in_ = timesInput();
    if (eager) tovel::מחזיר_מערך_זמנים(times_in_, *place_rows, time_rows);

    // 8. The special-day flag.
    hag_flag = ימים_טובים();

    // 9. The bar and bat mitzvah lines, dates and readings; the look-ahead
    // object is left on the bat mitzvah date.
    bar_day_ = lookAheadDay(13);
    if (eager) line_br = mitzvaText(bar_day_, p_br, d_br, h_br);
    bat_day_ = lookAheadDay(12);
    if (eager) line_bt = mitzvaText(bat_day_, p_bt, d_bt, h_bt);

    // 10. Lengths of the current months.
    n_dey = maxDey(laz_yer, laz_mon);
    n_yom = maxYom(heb_shna, heb_hodsh, static_cast<std::int16_t>(k));
}

EventDay LUH::eventDay() const {
    EventDay d;
    d.d = heb_yom;
    d.m = heb_hodsh;
    d.y = heb_shna;
    d.leap = calc::hebLeap(heb_shna) == 1;
    d.week_day = week_day;
    d.R = calc::newYearWeekday(heb_shna);
    d.K = calc::yearKind(heb_shna);
    d.civil_day = laz_dey;
    d.civil_month = laz_mon;
    d.civil_year = laz_yer;
    return d;
}

void LUH::עדכן_ארועים() {
    const EventsUpdate u = tovel::עדכן_ארועים(eventDay(), event_lines, n_events);
    n_events = static_cast<std::int16_t>(u.n_events);
    sug_hag = static_cast<std::int16_t>(u.sug_hag);
}

bool LUH::ימים_טובים() {
    get_יום_בשבוע();
    return tovel::ימים_טובים(eventDay());
}

std::int16_t LUH::plus(std::int16_t& counter) {
    int c = counter;
    const int r = tovel::plus(c);
    counter = CalValue(c).toInt16();
    return CalValue(r).toInt16();
}

TimesInput LUH::timesInput() const {
    TimesInput in;
    in.day_num = day_num;
    in.week_day = week_day;
    in.sug_hag = sug_hag;
    in.city_num = city_num;
    in.clock_num = Clock();
    in.kayitz_num = kayitz_num;
    return in;
}

void LUH::מחזיר_מערך_זמנים() {
    tovel::מחזיר_מערך_זמנים(timesInput(), *place_rows, time_rows);
    texts_built_ |= kTimeRows;
}

std::string LUH::Enter(double& num) {
    return tovel::Enter(num);
}

double LUH::הפרש_הדלקת_נרות(CalValue row) const {
    return tovel::הפרש_הדלקת_נרות(*place_rows, row.number());
}

} // namespace tovel
