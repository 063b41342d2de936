/*
 * Works out which Hebrew day the display stands on and turns marked line texts into values of that
 * day. SetPlyDay puts the calendar object on the day and returns the flags; AutoItem then reads
 * the same object, so SetPlyDay must have run on it first and its PlyDay be passed along. A line
 * becomes an item by its ending and its name, whose position in AutoItemNames picks the branch. A
 * calendar exception ends as valid = false in SetPlyDay and as the line's own text in AutoItem.
 */
#include "display/plyday.h"

#include "calendar/luh.h"
#include "common/dbmain.h"
#include "db/placeclock.h"

#include <exception>

namespace tovel::display {

namespace {

std::function<QDateTime()>& nowSource() {
    static std::function<QDateTime()> source;
    return source;
}

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Minutes since midnight of "hh:mm"; -1 when the text is no time.
int minutesOf(const std::string& hhmm) {
    const QString t = qs(hhmm).trimmed();
    const int colon = t.indexOf(QLatin1Char(':'));
    // Below 1 covers both a missing colon and a missing hour. "05:43" has it at 2 and gives 5 * 60
    // + 43 = 343; text after the two minute characters is ignored.
    if (colon < 1) return -1;
    bool okH = false, okM = false;
    const int h = t.left(colon).toInt(&okH);
    const int m = t.mid(colon + 1, 2).toInt(&okM);
    if (!okH || !okM) return -1;
    return h * 60 + m;
}

} // namespace

QDateTime DisplayNow() {
    if (nowSource()) return nowSource()();
    return QDateTime::currentDateTime();
}

void setDisplayNow(std::function<QDateTime()> now) {
    nowSource() = std::move(now);
}

PlaceClock ReadPlaceClock() {
    return StoredPlaceClock(DbMain());
}

PlyDay SetPlyDay(LUH& luh, const QDateTime& now, const PlaceClock& place) {
    PlyDay day;
    try {
        SetPlaceClock(luh, place);
        const QDate d = now.date();
        luh.setDATdey(d.day());
        luh.setDATmon(d.month());
        luh.setDATyer(d.year());
        luh.laz_swp_heb();
        luh.נתונים_נוספים();
        // Read before PMyom below moves the calendar, so E, D, K and the key time belong to the
        // day of `now`.
        day.E = luh.NEvents();
        day.D = luh.DayOfWeek();
        day.K = day.D <= 5 ? 9 : (day.D == 6 ? 10 : 11);
        const int nowMin = now.time().hour() * 60 + now.time().minute();
        const int key = minutesOf(luh.Times(day.K));
        // An unreadable key time (-1) leaves both flags false and the calendar unmoved. The test
        // is strict and in whole minutes: with a key of 19:20 (1160), 19:20:59 is not yet after it
        // and 19:21 is.
        day.afterKey = key >= 0 && nowMin > key;
        // With a Friday key of 18:50, Shabbat is on from 18:51; on Saturday the key minute itself
        // no longer counts.
        day.shabbat = key >= 0 && ((day.D == 6 && nowMin > key) || (day.D == 7 && nowMin < key));
        if (day.afterKey) luh.PMyom(true);
        day.valid = true;
    } catch (const std::exception&) {
        day.valid = false;
    }
    return day;
}

// AutoItem works by position in this list, 0 to 46: a name inserted, removed or moved shifts its
// ranges and switch cases.
const QStringList& AutoItemNames() {
    static const QStringList names = {
        QStringLiteral("תאריך עברי"),
        QStringLiteral("היום יום"),
        QStringLiteral("יום בשבוע"),
        QStringLiteral("יום וחודש"),
        QStringLiteral("שנה"),
        QStringLiteral("פרשיות"),
        QStringLiteral("שבת מברכים"),
        QStringLiteral("כותרת זריחה"),
        QStringLiteral("זמן זריחה"),
        QStringLiteral("כותרת תפילין"),
        QStringLiteral("זמן תפילין"),
        QStringLiteral("כותרת הנץ"),
        QStringLiteral("זמן הנץ"),
        QStringLiteral("כותרת קריאת שמע"),
        QStringLiteral("זמן קריאת שמע"),
        QStringLiteral("כותרת שחרית"),
        QStringLiteral("זמן שחרית"),
        QStringLiteral("כותרת חצות"),
        QStringLiteral("זמן חצות"),
        QStringLiteral("כותרת מנחה גדולה"),
        QStringLiteral("זמן מנחה גדולה"),
        QStringLiteral("כותרת מנחה קטנה"),
        QStringLiteral("זמן מנחה קטנה"),
        QStringLiteral("כותרת פלג המנחה"),
        QStringLiteral("זמן פלג המנחה"),
        QStringLiteral("כותרת שקיעה"),
        QStringLiteral("זמן שקיעה"),
        QStringLiteral("כותרת הדלקת נרות"),
        QStringLiteral("זמן הדלקת נרות"),
        QStringLiteral("כותרת מוצ\"ש"),
        QStringLiteral("זמן מוצ\"ש"),
        QStringLiteral("תאריך לועזי"),
        QStringLiteral("שעון"),
        QStringLiteral("שעון מחוגים"),
        QStringLiteral("שנת הבריאה"),
        QStringLiteral("סימן השנה"),
        QStringLiteral("ימי השנה"),
        QStringLiteral("שמיטה ומעשרות"),
        QStringLiteral("מחזור לבנה"),
        QStringLiteral("מחזור חמה"),
        QStringLiteral("מולד החודש"),
        QStringLiteral("הדף היומי"),
        QStringLiteral("ארוע נוסף 1"),
        QStringLiteral("ארוע נוסף 2"),
        QStringLiteral("ארוע נוסף 3"),
        QStringLiteral("ארוע נוסף 4"),
        QStringLiteral("ארוע נוסף 5"),
    };
    return names;
}

QString AutoSuffix() {
    // AutoItem compares the end of a line with exactly this text; if it changed, lines holding the
    // old ending would print as plain text.
    return QStringLiteral(" - אוטומטי");
}

QString AutoMarker(const QString& name) {
    return name + AutoSuffix();
}

QString ClockText(const QTime& time) {
    // Hour 0 gives (0 + 11) % 12 + 1 = 12, and hour 13 gives 24 % 12 + 1 = 1.
    const int dial = ((time.hour() + 11) % 12) + 1;
    return QStringLiteral("%1:%2:%3").arg(dial).arg(time.minute()).arg(time.second());
}

QString ItemTime(const std::string& hhmm) {
    const int m = minutesOf(hhmm);
    if (m < 0) return qs(hhmm);
    return QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
}

AutoValue AutoItem(LUH& luh, const PlyDay& day, const QString& lineText, const QDateTime& now) {
    AutoValue out;
    out.text = lineText;
    const QString suffix = AutoSuffix();
    if (!lineText.endsWith(suffix)) return out;
    const QString name = lineText.left(lineText.size() - suffix.size());
    const int index = AutoItemNames().indexOf(name);
    if (index < 0) return out;

    try {
        // Title items are the even positions 7..29 and time items the odd
        // positions 8..30 of the list; both map to the calendar's times 0..11.
        if (index >= 7 && index <= 30) {
            // Title and time of one pair share i: 27 and 28 both give 10, 27 being the title and
            // 28 the time.
            const int i = (index - 7) / 2;
            const bool title = (index - 7) % 2 == 0;
            // Time 10 appears on Friday only and 11 on Saturday only; on other days the line is
            // empty. K stays that of today after the key time, so the item does not vanish in the
            // evening.
            if ((i == 10 && day.K != 10) || (i == 11 && day.K != 11)) {
                out.text.clear();
            } else {
                out.text = title ? qs(luh.TimeTitles(i)) : ItemTime(luh.Times(i));
            }
            return out;
        }
        if (index >= 42) { // extra events 1..5
            // Position 44 gives n = 3 and event 12, shown only if the day counts at least 12
            // events.
            const int n = index - 41;
            out.text = day.E >= 9 + n ? qs(luh.Events(9 + n)) : QString();
            return out;
        }
        if (index >= 34 && index <= 40) { // year data and molad: event texts 1..7
            out.text = qs(luh.Events(index - 33));
            return out;
        }
        switch (index) {
        case 0:
            out.text = qs(luh.תאריך_עברי());
            break;
        case 1:
            if (day.K == 9)
                out.text = (day.afterKey ? QStringLiteral("ערב") : QStringLiteral("היום")) +
                           QStringLiteral(" יום ");
            else if (day.K == 11 && day.afterKey)
                out.text = QStringLiteral("מוצאי שבת קודש");
            else
                out.text = QStringLiteral("היום יום ");
            break;
        case 2:
            // Empty where case 1 already prints the whole phrase. The weekday is asked of the
            // calendar again because day.D was read before PMyom.
            out.text =
                day.K == 11 && day.afterKey ? QString() : qs(LUH::יום_עברי(luh.DayOfWeek(), true));
            break;
        case 3:
            out.text = qs(LUH::geTrgom(luh.DATyom())) + QStringLiteral("'  ") +
                       qs(LUH::חודש_עברי(LUH::get_adr(luh.DATshna()), luh.DAThodsh()));
            break;
        case 4:
            out.text = qs(LUH::geTrgom(luh.DATshna()));
            break;
        case 5:
            out.text = qs(luh.Affair());
            break;
        case 6:
            out.text = qs(luh.שבת_מברכים().value_or(std::string()));
            break;
        case 31: {
            // The civil date comes from `now`, so it does not move on at the key time.
            const QDate d = now.date();
            out.text = QStringLiteral("%1-%2-%3")
                           .arg(d.day(), 2, 10, QLatin1Char('0'))
                           .arg(d.month(), 2, 10, QLatin1Char('0'))
                           .arg(d.year(), 4, 10, QLatin1Char('0'));
            break;
        }
        case 32:
            // The blank counts as text in lopPly, so a page with nothing but a clock is not taken
            // for an empty one.
            out.text = QStringLiteral(" ");
            out.clock = ClockKind::Digital;
            break;
        case 33:
            out.text = QStringLiteral(" ");
            out.clock = ClockKind::Analogue;
            break;
        case 41:
            out.text = qs(luh.דף_יומי());
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
        out.text = lineText;
        out.clock = ClockKind::None;
    }
    return out;
}

} // namespace tovel::display
