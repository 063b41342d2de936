// Calls of the `hebcal` program for cross-checks of the calendar and of
// everything built on it: running a command, whether hebcal is installed,
// and the English names hebcal gives the weekly readings.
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

} // namespace hebcaltest
