#include "print/letterreport.h"

#include "print/truth.h"

#include "common/dbmain.h"
#include "platform/msgbox.h"
#include "print/letterstore.h"
#include "reports/engine/drawroutines.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/printsettings.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/report.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVariant>

namespace tovel::print {

using namespace tovel::reports;

namespace {

QString text(const QVariant& v) {
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

void at(DrawTarget& t, double x, double y, const QString& s) {
    t.setCurrentX(x);
    t.setCurrentY(y);
    t.Print(s);
}

void font(DrawTarget& t, const QString& name, double size, bool bold = false) {
    t.setFontName(name);
    t.setFontSize(size);
    t.setFontBold(bold);
    t.setFontItalic(false);
    t.setForeColor(kBlack);
}

// A paragraph broken at blanks into lines of at most width.
void wrapParagraph(DrawTarget& t, const QString& paragraph, double width, QStringList& out) {
    if (paragraph.isEmpty() || t.TextWidth(paragraph) <= width) {
        out << paragraph;
        return;
    }
    QString rest = paragraph;
    while (!rest.isEmpty()) {
        if (t.TextWidth(rest) <= width) {
            out << rest;
            break;
        }
        QString fits = FittingStart(t, rest, width);
        int cut = fits.size();
        // Break at the last blank of what fits, unless the word goes on
        // past the width on its own.
        if (cut < rest.size() && rest.at(cut) != QLatin1Char(' ')) {
            const int blank = fits.lastIndexOf(QLatin1Char(' '));
            if (blank > 0) cut = blank;
        }
        if (cut < 1) cut = 1;
        out << rest.left(cut);
        rest = rest.mid(cut);
        while (rest.startsWith(QLatin1Char(' ')))
            rest.remove(0, 1);
    }
}

} // namespace

QStringList BodyLines(DrawTarget& t, const QString& body, double width) {
    QStringList lines;
    // A line feed or a carriage return alone ends a paragraph too, as a
    // text converted from elsewhere holds them.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    for (const QString& paragraph : body.split(breaks))
        wrapParagraph(t, paragraph, width, lines);
    return lines;
}

int דוח_מכתבים(report& rep, DrawTarget& t, int page) {
    rep.cmdStatus->setText(QString::number(page));
    const bool letterhead = !Truth(ReadSettingsField(QStringLiteral("tital_doc")));
    const QString title = rep.תיאור_דוח->text();
    const QList<Addressee> members = MarkedMembers(DbMain());
    const std::optional<QString> letter = FindLetter(DbMain(), title);
    if (members.isEmpty() || !letter) {
        // Nothing to print: no pages, and nothing to send to the printer.
        rep.SetPageButtons(page, 0);
        rep.הדפס_דף->setEnabled(false);
        return 0;
    }
    const int count = int(members.size());
    rep.SetPageButtons(page, count);
    rep.הדפס_דף->setEnabled(true);

    const double z = rep.ZoomFactor();
    const double W = z * rep.Printer().ScaleWidth(), H = z * rep.Printer().ScaleHeight();
    const double mx = W / 30, my = H / 17;
    const QString address = text(ReadSettingsField(QStringLiteral("כתובת_בית_הכנסת")));
    const QString societyCaption = QStringLiteral("מספר עמותה: ");
    const QString societyNumber = text(ReadSettingsField(QStringLiteral("מספר_עמותה")));
    const QString today = HebDatToday() + QStringLiteral("  ") + TodayDashed();
    const QString david = QStringLiteral("David");

    // The page furniture.
    if (letterhead) {
        font(t, david, 12 * z);
        const QString mark = QStringLiteral("בס\"ד   ");
        at(t, 10, 10, mark);
        const double x0 = t.TextWidth(mark);
        QImage logo;
        const QVariant stored = ReadSettingsField(QStringLiteral("לוגו"));
        if (!stored.isNull() && logo.loadFromData(stored.toByteArray()))
            t.PaintPicture(logo, 0, 0, kLogoTwips, kLogoTwips);
        font(t, david, 10 * z);
        const double dateStart = W - t.TextWidth(today) - 4 * mx;
        // A long name keeps clear of the date: smaller, on two lines above
        // the address or cut.
        font(t, david, 16 * z, true);
        reports::PrintLinesAt(t,
                              reports::FitLines(t, reports::SynTitle(),
                                                dateStart - reports::kHeadClear * z - x0, 0.8 * mx,
                                                reports::kLegibleSize * z),
                              x0, 0);
        // The address and the association number to the far margin: a long
        // address smaller, then cut with the mark; the number whole, its
        // caption giving way to it.
        font(t, david, 12 * z);
        const double headRoom = W - mx - x0;
        reports::PrintShrunk(t, x0, 0.8 * mx, address, headRoom, reports::kLegibleSize * z);
        reports::PrintCaptionAndValue(t, x0, 1.5 * mx, societyCaption, societyNumber, headRoom,
                                      reports::kLegibleSize * z);
        font(t, david, 10 * z);
        at(t, dateStart, mx / 4, today);
        t.setDrawWidth(5);
        t.Line(0, my, W, my, kNavy);
        t.setDrawWidth(1);
    } else {
        QImage logo;
        const QVariant stored = ReadSettingsField(QStringLiteral("לוגו"));
        if (!stored.isNull() && logo.loadFromData(stored.toByteArray()))
            t.PaintPicture(logo, 0, 0, kLogoTwips, kLogoTwips);
        const QString gap(8, QLatin1Char(' '));
        font(t, david, 8 * z);
        // The foot's line: the name, the address, the association number
        // and the date. The date stays whole and the number too (its
        // caption giving way to it, in at most half the line); a long name
        // and address give way to them, cut with the mark, the address
        // keeping at least half of the room they leave.
        const double room = W - 2 * mx;
        const QString date = gap + today;
        const double dateWidth = t.TextWidth(date);
        const QString society =
            gap + reports::CaptionAndValue(t, societyCaption, societyNumber,
                                           std::max(0.0, room / 2 - dateWidth - t.TextWidth(gap)),
                                           t.FontSize());
        const double left = room - dateWidth - t.TextWidth(society);
        const double nameWidth = t.TextWidth(reports::SynTitle());
        const QString place =
            reports::CutToWidth(t, gap + address, std::max(left - nameWidth, left / 2));
        const QString name = reports::CutToWidth(t, reports::SynTitle(), left - t.TextWidth(place));
        at(t, mx, H - my + mx / 1.4, name + place + society + date);
    }

    // The address block.
    const Addressee& to = members[qBound(0, page - 1, count - 1)];
    font(t, david, 12 * z);
    const int start = letterhead ? 3 : 10;
    const double base = mx / 10 + 1.2 * my;
    // The addressee's lines keep the margin of the page's far side as of
    // its near one: a long name or address prints smaller, and below the
    // legible size cut with the mark.
    const double blockRoom = W - 4 * mx;
    auto line = [&](int k, double x, const QString& s) {
        reports::PrintShrunk(t, x, base + k * t.TextHeight(s), s, blockRoom,
                             reports::kLegibleSize * z);
    };
    line(start, 2 * mx, QStringLiteral("לכבוד: "));
    line(start + 1, 2 * mx, QStringLiteral(" ") + to.privt + QStringLiteral(" ") + to.family);
    line(start + 2, 2 * mx, QStringLiteral(" ") + to.address);
    line(start + 3, 2 * mx, QStringLiteral(" ") + to.city);
    line(start + 6, 2 * mx, QStringLiteral("   ") + QStringLiteral("א.ג.נ"));
    {
        // The subject, from its indent to the body's far margin: smaller
        // where long, cut with the mark below the legible size.
        const QString subject = QStringLiteral("הנדון: ") + title;
        const double top = base + (start + 7) * t.TextHeight(subject);
        font(t, david, 16 * z);
        reports::PrintShrunk(t, 8 * mx, top, subject, W - 10 * mx, reports::kLegibleSize * z);
    }

    // The body, in the report's font, at the font's own line height: the
    // step is measured at full size and scaled, as every other length.
    const PrintSettings ps = rep.PrintProps();
    const QString bodyFont = letterhead ? CurrentProprtis().font().family() : ps.fontName;
    font(t, bodyFont, ps.fontSize);
    const double step = z * t.TextHeight(QStringLiteral("א"));
    font(t, bodyFont, ps.fontSize * z);
    const QStringList lines = BodyLines(t, *letter, W - 4 * mx);
    const double bodyTop = base + 200 * z * (start + 14);
    const double bodyEnd = H - my; // the bottom rule and the foot below it
    bool overflow = false;
    for (int i = 0; i < lines.size(); ++i) {
        const double top = bodyTop + i * step;
        if (top + step > bodyEnd) {
            overflow = true;
            break;
        }
        at(t, 2 * mx, top, lines[i]);
    }
    if (overflow && !rep.property("letterOverflowTold").toBool()) {
        rep.setProperty("letterOverflowTold", true);
        MsgBox(QStringLiteral("המכתב ארוך מדף אחד: השורות שאינן נכנסות בדף לא יודפסו !!!"),
               vb::vbExclamation + kMsgStyleDefault, QStringLiteral("מכתבים"), &rep);
    }

    // The foot.
    font(t, david, 12 * z);
    if (letterhead) {
        t.setDrawWidth(5);
        t.Line(0, H - my, W, H - my, kNavy);
        t.setDrawWidth(1);
    }
    font(t, david, (letterhead ? 10 : 8) * z);
    at(t, mx, H - 0.8 * my + mx / 1.4, FittedCreditLine(t, W - 2 * mx));
    return count;
}

} // namespace tovel::print
