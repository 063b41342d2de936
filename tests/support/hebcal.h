// Calls of the `hebcal` program for cross-checks of the calendar and of
// everything built on it: running a command, whether hebcal is installed,
// the English names hebcal gives the weekly readings, and its molad lines
// in the calendar's own words.
#pragma once
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace hebcaltest {

// English names of the weekly readings as hebcal prints them.
inline const std::map<std::string, std::string>& englishReadings() {
    static const std::map<std::string, std::string> m = {
        {"בראשית", "Bereshit"},
        {"נח", "Noach"},
        {"לך לך", "Lech-Lecha"},
        {"וירא", "Vayera"},
        {"חיי שרה", "Chayei Sara"},
        {"תולדות", "Toldot"},
        {"ויצא", "Vayetzei"},
        {"וישלח", "Vayishlach"},
        {"וישב", "Vayeshev"},
        {"מקץ", "Miketz"},
        {"ויגש", "Vayigash"},
        {"ויחי", "Vayechi"},
        {"שמות", "Shemot"},
        {"וארא", "Vaera"},
        {"בא", "Bo"},
        {"בשלח", "Beshalach"},
        {"יתרו", "Yitro"},
        {"משפטים", "Mishpatim"},
        {"תרומה", "Terumah"},
        {"תצוה", "Tetzaveh"},
        {"כי תשא", "Ki Tisa"},
        {"ויקהל", "Vayakhel"},
        {"פקודי", "Pekudei"},
        {"ויקרא", "Vayikra"},
        {"צו", "Tzav"},
        {"שמיני", "Shmini"},
        {"תזריע", "Tazria"},
        {"מצורע", "Metzora"},
        {"אחרי", "Achrei Mot"},
        {"קדושים", "Kedoshim"},
        {"אמור", "Emor"},
        {"בהר", "Behar"},
        {"בחוקותי", "Bechukotai"},
        {"במדבר", "Bamidbar"},
        {"נשא", "Nasso"},
        {"בהעלותך", "Beha'alotcha"},
        {"שלח לך", "Sh'lach"},
        {"קורח", "Korach"},
        {"חוקת", "Chukat"},
        {"בלק", "Balak"},
        {"פנחס", "Pinchas"},
        {"מטות", "Matot"},
        {"מסעי", "Masei"},
        {"דברים", "Devarim"},
        {"ואתחנן", "Vaetchanan"},
        {"עקב", "Eikev"},
        {"ראה", "Re'eh"},
        {"שופטים", "Shoftim"},
        {"כי תצא", "Ki Teitzei"},
        {"כי תבוא", "Ki Tavo"},
        {"ניצבים", "Nitzavim"},
        {"וילך", "Vayeilech"},
        {"האזינו", "Ha'Azinu"},
    };
    return m;
}

// The reading of the Land of Israel in hebcal's words: the text before a
// colon, its readings joined by "-", the names of special Sabbaths dropped.
// Empty for the festival readings, on which no weekly portion is read.
inline std::string hebcalName(const std::string& reading) {
    std::string israel = reading.substr(0, reading.find(':'));
    std::string out;
    std::size_t pos = 0;
    while (pos <= israel.size()) {
        std::size_t next = israel.find(" - ", pos);
        std::string part =
            israel.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        auto it = englishReadings().find(part);
        if (it != englishReadings().end()) out += (out.empty() ? "" : "-") + it->second;
        if (next == std::string::npos) break;
        pos = next + 3;
    }
    return out;
}

inline std::string runCommand(const std::string& cmd) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    if (!pipe) return {};
    std::string out;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0)
        out.append(buf.data(), n);
    return out;
}

inline bool haveHebcal() {
    return std::system("command -v hebcal >/dev/null 2>&1") == 0;
}

// Our molad text for one line of hebcal's molad list ("Molad Kislev: Fri, 17
// minutes and 5 chalakim after 12 AM"): the Hebrew day begins at 18:00, so a
// molad from 18:00 on falls on the next Hebrew weekday. hebcal writes the noon
// hour as "12 AM" and the midnight hour as "0 AM". Empty for a line it cannot
// read.
inline std::string moladFromHebcal(const std::string& text, bool leap) {
    static const std::map<std::string, std::string> months = {
        {"Cheshvan", "חשון"}, {"Kislev", "כסלו"},  {"Tevet", "טבת"},     {"Sh'vat", "שבט"},
        {"Adar", "אדר"},      {"Adar I", "אדר א"}, {"Adar II", "אדר ב"}, {"Nisan", "ניסן"},
        {"Iyyar", "אייר"},    {"Sivan", "סיון"},   {"Tamuz", "תמוז"},    {"Av", "אב"},
        {"Elul", "אלול"}};
    static const std::map<std::string, int> weekdays = {
        {"Sun", 1}, {"Mon", 2}, {"Tue", 3}, {"Wed", 4}, {"Thu", 5}, {"Fri", 6}, {"Sat", 7}};
    static const char* const letters[] = {"", "א", "ב", "ג", "ד", "ה", "ו", "ז"};
    const auto colon = text.find(": ");
    if (text.rfind("Molad ", 0) != 0 || colon == std::string::npos) return {};
    const auto month = months.find(text.substr(6, colon - 6));
    if (month == months.end()) return {};
    char day[4] = {};
    char half[3] = {};
    int minutes = 0, parts = 0, hour = 0;
    if (std::sscanf(text.c_str() + colon + 2, "%3s, %d minutes and %d chalakim after %d %2s", day,
                    &minutes, &parts, &hour, half) != 5)
        return {};
    const auto wd = weekdays.find(day);
    if (wd == weekdays.end()) return {};
    const int hour24 = std::string(half) == "PM" ? hour % 12 + 12 : hour;
    const int weekday = hour24 >= 18 ? wd->second % 7 + 1 : wd->second;
    const int sinceSix = (hour24 + 6) % 24; // hours since 18:00
    const char* part = sinceSix < 3    ? "ערב"
                       : sinceSix < 9  ? "ליל"
                       : sinceSix < 15 ? "בוקר"
                       : sinceSix < 21 ? "יום"
                                       : "סוף";
    // In a plain year hebcal's "Adar" is ours too; Adar I and II only in leap years.
    if (!leap && (month->first == "Adar I" || month->first == "Adar II")) return {};
    char clock[16];
    std::snprintf(clock, sizeof clock, "%d.%02d", hour24 % 12 == 0 ? 12 : hour24 % 12, minutes);
    return "מולד " + month->second + " " + part + " " + letters[weekday] + "'  שעה " + clock +
           "  ו- " + std::to_string(parts) + " חלק" + (parts > 1 ? "ים" : "");
}

} // namespace hebcaltest
