/*
 * Keeps the credit text and two text providers in function-local statics, which the setters
 * replace and the getters read. A provider is called afresh on each request and an unset one gives
 * an empty text, while the credit line is a stored string.
 */
#include "reports/engine/reportservices.h"

#include "calendar/today.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/wholetext.h"

namespace tovel::reports {

namespace {
QString& credit() {
    static QString c = QStringLiteral("טובלון");
    return c;
}
std::function<QString()>& synTitle() {
    static std::function<QString()> f;
    return f;
}
std::function<QString()>& hebDat() {
    static std::function<QString()> f;
    return f;
}
} // namespace

QString CreditLine() {
    return credit();
}
void setCreditLine(const QString& text) {
    credit() = text;
}

QString FittedCreditLine(DrawTarget& t, double room, const QString& after) {
    const QString line = credit() + after;
    if (t.TextWidth(line) <= room) return line;
    // Only the credit text is cut: with room 100 and a notice 30 wide it gets 70. A notice as wide
    // as the room or wider stands alone.
    return CutToWidth(t, credit(), room - t.TextWidth(after)) + after;
}

QString SynTitle() {
    return synTitle() ? synTitle()() : QString();
}
void setSynTitleProvider(std::function<QString()> provider) {
    synTitle() = std::move(provider);
}

QString HebDatToday() {
    return hebDat() ? hebDat()() : QString();
}
void setHebDatTodayProvider(std::function<QString()> provider) {
    hebDat() = std::move(provider);
}

QString TodayDashed() {
    const CivilDate d = Today();
    return QStringLiteral("%1-%2-%3")
        .arg(d.day, 2, 10, QLatin1Char('0'))
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.year, 4, 10, QLatin1Char('0'));
}

} // namespace tovel::reports
