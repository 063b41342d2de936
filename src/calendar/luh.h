// The calendar object: one date held in both calendars at once, tied by the
// running day number, with everything derived from it. Every window or routine
// that needs a Hebrew date makes an object of its own.
//
// Protocol: write the three civil parts and then setDATswp(false), or the three
// Hebrew parts and then setDATswp(true); write city, Clock and Nקיץ before that
// when the times should follow them; then read the derived properties. Every
// derived property is fixed at the DATswp write (its texts and times are built
// from what that write kept when they are first read); a new object holds
// today's date in both calendars (with Days, DayOfWeek and Pregnant) and no
// derived data.
//
// Errors reach the caller as exceptions: std::out_of_range for an index or a
// month outside its list, std::overflow_error for a value beyond its width and
// std::invalid_argument for a text that is no number.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calendar/calvalue.h"
#include "calendar/events.h"
#include "calendar/places.h"
#include "calendar/times.h"

namespace tovel {

class LUH {
public:
    LUH();
    ~LUH();
    LUH(const LUH&) = delete;
    LUH& operator=(const LUH&) = delete;
    LUH(LUH&&) noexcept = default;
    LUH& operator=(LUH&&) noexcept = default;

    // --- Public collections ---------------------------------------------------
    // The 120 reading names in order (reading k is element k - 1).
    const std::vector<std::string>& פרשיות() const;
    // The readings of the year last passed to פרשיות_השנה, in order.
    const std::vector<std::string>& פרשות_השנה() const { return שנה_פרשות_; }

    // --- Date parts (a write stores the value and nothing else) ---------------
    std::int16_t DATyom() const { return heb_yom; }
    void setDATyom(CalValue v) { heb_yom = v.toInt16(); }
    std::int16_t DAThodsh() const { return heb_hodsh; }
    void setDAThodsh(CalValue v) { heb_hodsh = v.toInt16(); }
    std::int32_t DATshna() const { return heb_shna; }
    void setDATshna(CalValue v) { heb_shna = v.toInt32(); }
    std::int16_t DATdey() const { return laz_dey; }
    void setDATdey(CalValue v) { laz_dey = v.toInt16(); }
    std::int16_t DATmon() const { return laz_mon; }
    void setDATmon(CalValue v) { laz_mon = v.toInt16(); }
    std::int32_t DATyer() const { return laz_yer; }
    // Held within -3760..107240.
    void setDATyer(CalValue v);

    // The direction of the last recompute (false on a new object).
    bool DATswp() const { return swp_flag; }
    // The recompute: true derives the civil date from the Hebrew parts, false
    // the Hebrew date from the civil parts; then all derived data.
    void setDATswp(bool v);

    // --- Derived properties ----------------------------------------------------
    std::string Pregnant() const; // "מעוברת" or "פשוטה"
    std::int16_t N_Dey() const { return n_dey; }
    std::int16_t N_Yom() const { return n_yom; }
    // Name of Hebrew month m in the list of the current year.
    std::string StHodsh(CalValue month) const;
    std::int16_t get_שבוע() const { return week_num; }
    std::string Stmon(CalValue month, bool hebrew) const;
    std::string StYom(CalValue weekday, bool hebrew) const;
    std::int16_t DayOfWeek() const { return week_day; }
    std::int32_t Days() const { return day_num; }
    const std::string& Dheb() const { return built(kHebText).txt_heb; }
    const std::string& Dforeign() const { return built(kCivilText).txt_laz; }
    const std::string& Birth() const { return built(kMoladText).txt_mold; }
    const std::string& Affair() const { return built(kReadingText).txt_prsha; }
    const std::string& DailyPage() const { return built(kPageText).txt_daf; }
    std::string GoodDay() const { return hag_flag ? "חג" : "חול"; }

    // Place and clock of the times of the day; they take effect at the next
    // DATswp write.
    double city() const { return city_num; }
    void setcity(CalValue v); // held within 0..NCitys
    double Nקיץ() const { return kayitz_num; }
    void setNקיץ(CalValue v); // below 0 gives 1, above 3 gives 3
    std::int32_t Clock() const;
    void setClock(CalValue v); // held within 0..1

    // Display name of a row of the table of places ("" after the last place;
    // an index outside 0..120 throws std::out_of_range) and the last place's
    // index (76).
    std::string City_Name(CalValue row) const;
    double NCitys() const;

    // The twelve times of the day (index 0..11; any other index gives
    // "ערכים בין 0 - 11").
    std::string TimeTitles(CalValue index) const;
    std::string Times(CalValue index) const;

    // The event slots 0..25: 1..9 the information lines, 10.. the events.
    const std::string& Events(CalValue index) const;
    std::int16_t NEvents() const { return n_events; }

    // Bar and bat mitzvah of a person born on the date (13 and 12 Hebrew years
    // on): civil date "dd/mm/yyyy", Hebrew date text, display line and the
    // reading of that week, as the last recompute kept them.
    const std::string& Dbr() const { return built(kBarTexts).d_br; }
    const std::string& Dbt() const { return built(kBatTexts).d_bt; }
    const std::string& Hbr() const { return built(kBarTexts).h_br; }
    const std::string& Hbt() const { return built(kBatTexts).h_bt; }
    const std::string& br() const { return built(kBarTexts).line_br; }
    const std::string& bt() const { return built(kBatTexts).line_bt; }
    const std::string& P_br() const { return built(kBarTexts).p_br; }
    const std::string& P_bt() const { return built(kBatTexts).p_bt; }

    // Civil date "dd/mm/yyyy" of a reading in a Hebrew year: the Sunday that
    // opens its week (Date_prsha) or the Saturday that closes it
    // (Date_prsha_fix); a festival reading gives its festival day. Empty when
    // the year has no such reading.
    std::optional<std::string> Date_prsha(const std::string& reading, CalValue year);
    std::optional<std::string> Date_prsha_fix(const std::string& reading, CalValue year);

    std::string תחילת_שנה(); // civil date of 1 Tishrei of the current year
    std::string סוף_שנה();   // civil date of the last Saturday of the year

    // --- Steps that move the date and recompute --------------------------------
    void PMyom(bool forward);
    void PMhodsh(bool forward);
    void PMshna(bool forward);
    void PMDey(bool forward);
    void PMMon(bool forward);
    void PMYer(bool forward);
    void PMshna1(CalValue n);

    // --- Arithmetic --------------------------------------------------------------
    static std::int16_t get_fbro(std::int32_t year);
    static std::int16_t maxDey(std::int32_t year, std::int16_t month);
    static std::int16_t DeyMons(std::int32_t year, std::int16_t m);
    std::int32_t get_deys_years() const;
    static std::int16_t get_yoms_hodshs(std::int16_t row, std::int16_t m);
    static std::int16_t get_adr(std::int32_t year);
    static std::int16_t maxYom(std::int32_t year, std::int16_t month, std::int16_t kind);
    static std::int32_t getMolds(std::int32_t year);
    static std::int16_t getMoldShna(std::int32_t year);
    static std::int16_t get_ymim(std::int32_t year);
    static std::int16_t GetSimn1(std::int32_t year);
    static std::int16_t GetSimn2(std::int32_t year);
    static std::int16_t GetSimn3(std::int32_t year);
    static std::int16_t GetSimn(std::int32_t year);
    std::int32_t get_ymy_shnim() const;
    // Conversions: set the other calendar's parts, Days, DayOfWeek and the
    // leap flag; they do not recompute.
    std::int32_t heb_swp_laz();
    std::int32_t laz_swp_heb();
    std::int32_t ymim_swp_heb(std::int32_t n);
    std::int32_t ymim_swp_laz(std::int32_t n);

    // --- Texts ---------------------------------------------------------------------
    void נתונים_נוספים(); // the recompute of derived data
    std::string מולד_החודש() const;
    void get_יום_בשבוע(); // DayOfWeek from the Hebrew date
    static std::int32_t מחזורי_לבנה(std::int32_t year);
    static std::int32_t שנת_לבנה(std::int32_t year);
    static std::int32_t מחזורי_חמה(std::int32_t year);
    static std::int32_t שנת_חמה(std::int32_t year);
    static std::string שמיטה(std::int32_t year);
    static std::int32_t שבתותיה(std::int32_t year);
    static std::string חודש_לועזי(std::int16_t month, bool hebrew);
    static std::string חודש_עברי(std::int16_t leap, std::int16_t month);
    std::string תאריך_עברי() const;
    std::string תאריך_לועזי(bool slashes) const;
    static std::string יום_עברי(std::int16_t weekday, bool hebrew);

    // --- Numerals ------------------------------------------------------------------
    static std::string geTrgom(CalValue n);
    static long long Valst(const std::string& text);
    static long long val_heb(const std::string& text);

    // --- Stepping (one calendar's parts only; no conversion) -----------------------
    void pm_shna(std::int32_t n);
    void p_hodsh();
    void P_yom();
    void m_hodsh();
    void m_yom();
    void pm_yer(std::int32_t n);
    void p_mon();
    void p_dey();
    void m_mon();
    void m_dey();
    // Whether a text is a valid civil date "dd/mm/yyyy".
    static bool IsKezv(const std::string& text);

    // --- Readings ------------------------------------------------------------------
    std::string get_פרשה() const; // the reading of the week of the Hebrew date
    void פרשיות_השנה(CalValue year);
    std::optional<std::string> תאריך_הפרשה(const std::string& reading, CalValue year);
    std::optional<std::string> תאריך_הפרשה_מדוייק(const std::string& reading, CalValue year);
    // Week of the Hebrew year of a civil date text, plus 1; 0 for no date.
    static std::int32_t GetWek(const std::string& text);

    // --- Daily page and Shabbat Mevarchim --------------------------------------------
    std::string דף_יומי() const;
    // The molad text of the month that the Sabbath closing the current week
    // blesses (its first day of Rosh Chodesh falls in the seven days after
    // that Sabbath); empty when that Sabbath blesses no month. Moves luh_ezer.
    std::optional<std::string> שבת_מברכים();
    std::optional<std::string> ShabatMevarecin() { return שבת_מברכים(); }

    // --- Bar and bat mitzvah -----------------------------------------------------------
    // The display line of the anniversary; `reading` receives the reading of
    // its week. Both set luh_ezer to the anniversary by conversion only.
    std::string get_בר_מצוה(std::string& reading);
    std::string get_בת_מצוה(std::string& reading);

    // --- Events, festival kind and times of the day ------------------------------------
    void עדכן_ארועים(); // appends the day's events from slot NEvents + 1, sets the kind
    bool ימים_טובים();  // the special-day flag (recomputes DayOfWeek first)
    static std::int16_t plus(std::int16_t& counter);
    void מחזיר_מערך_זמנים(); // the twelve times from the date, place, clock and kind
    static std::string Enter(double& num);
    double הפרש_הדלקת_נרות(CalValue row) const;

    // The look-ahead object, made on first use and owned by this one.
    LUH& luh_ezer();

private:
    // A date in both calendars, as the texts are built from it.
    struct Day {
        std::int16_t heb_yom = 0;
        std::int16_t heb_hodsh = 0;
        std::int32_t heb_shna = 0;
        std::int16_t laz_dey = 0;
        std::int16_t laz_mon = 0;
        std::int32_t laz_yer = 0;
        std::int32_t day_num = 0;
        std::int16_t week_day = 0;
        bool is_adr = false;
    };
    // The texts of a recompute, built on first read.
    enum Text : unsigned {
        kCivilText = 1u << 0,
        kHebText = 1u << 1,
        kReadingText = 1u << 2,
        kPageText = 1u << 3,
        kMoladText = 1u << 4,
        kInformationLines = 1u << 5,
        kTimeRows = 1u << 6,
        kBarTexts = 1u << 7,
        kBatTexts = 1u << 8,
        kAllTexts = (1u << 9) - 1,
    };
    const LUH& built(unsigned texts) const {
        if ((texts_built_ & texts) != texts) buildTexts(texts);
        return *this;
    }
    void buildTexts(unsigned texts) const;
    Day currentDay() const;
    static std::string hebText(const Day& d);
    static std::string civilText(const Day& d, bool slashes);
    static std::string readingOf(const Day& d);
    static std::string pageOf(const Day& d);
    static std::string moladText(const Day& d);
    static std::string mitzvaText(const Day& d, std::string& reading, std::string& civil,
                                  std::string& hebrew);
    Day lookAheadDay(std::int32_t years);
    TimesInput timesInput() const;

    static std::string num_heb(CalValue n);
    void אתחל_טבלאות();
    void writeInformationLines() const;
    bool ordinaryDate() const;
    EventDay eventDay() const;
    std::string mitzvaLine(std::int32_t years, std::string& reading, std::string& civil,
                           std::string& hebrew);
    std::optional<std::string> findReading(const std::string& reading, std::int32_t year,
                                           bool saturday);

    std::vector<std::string> שנה_פרשות_;
    std::unique_ptr<LUH> ezer_;

    std::int16_t heb_yom = 0;
    std::int16_t heb_hodsh = 0;
    std::int32_t heb_shna = 0;
    std::int16_t laz_dey = 0;
    std::int16_t laz_mon = 0;
    std::int32_t laz_yer = 0;
    std::int32_t day_num = 0;
    std::int16_t sug_hag = 0;
    std::int16_t week_num = 0;
    std::int16_t week_day = 0;
    bool is_adr = false;
    // The date of the last recompute and its bar and bat mitzvah dates.
    Day shown_;
    Day bar_day_, bat_day_;
    TimesInput times_in_;
    mutable unsigned texts_built_ = kAllTexts;
    mutable std::string txt_heb;
    mutable std::string txt_laz;
    mutable std::string txt_prsha;
    mutable std::string txt_daf;
    mutable std::string txt_mold;
    double city_num = 0;
    double clock_num = 0;
    double kayitz_num = 1;
    mutable EventLines event_lines; // lines 1..9 built on read
    std::int16_t n_events = 0;
    mutable TimeRows time_rows;
    bool hag_flag = false;
    mutable std::string d_br, d_bt;
    mutable std::string h_br, h_bt;
    mutable std::string line_br, line_bt;
    mutable std::string p_br, p_bt;
    std::int16_t n_dey = 0;
    std::int16_t n_yom = 0;
    bool swp_flag = false;
    // The table of places; one read-only copy serves every object.
    const PlaceRows* place_rows = nullptr;
};

} // namespace tovel
