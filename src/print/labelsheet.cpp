#include "print/labelsheet.h"

#include "print/truth.h"

#include "common/dbmain.h"
#include "db/lookups.h"
#include "reports/engine/drawroutines.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/printers.h"
#include "reports/engine/printsettings.h"
#include "reports/engine/report.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"

#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace tovel::print {

using namespace tovel::reports;

namespace {

QString text(const QVariant& v) {
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

constexpr int kSlots = 8;

} // namespace

QStringList LabelSlots(const LabelRow& row, const bool lines[kLineSwitches], bool hasWife) {
    QStringList slotTexts(kSlots);
    slotTexts[0] = lines[kToLine] ? QStringLiteral("לכבוד") : QString();
    int k = 1;
    auto add = [&](const QString& t) {
        if (k < kSlots) slotTexts[k++] = t;
    };
    if (lines[kFirstName]) add(text(row.privt));
    if (lines[kSpouse] && hasWife) add(text(row.woman) + QLatin1Char(' ') + text(row.woman1));
    if (lines[kFamily]) {
        QString family = text(row.family);
        if (lines[kToLine] && lines[kAndFamily] && hasWife) family += QStringLiteral(" ומשפחתו");
        add(family);
    }
    if (lines[kFather]) {
        const QString father = text(row.nam_av) + QLatin1Char(' ') + text(row.nam_av1);
        QString prefix;
        if (!father.trimmed().isEmpty())
            prefix = Truth(row.min) ? QStringLiteral("בן ") : QStringLiteral("בת ");
        add(prefix + father);
    }
    if (lines[kPhone]) add(text(row.telephone));
    if (lines[kAddress]) add(text(row.address));
    if (lines[kCity]) add(text(row.city));
    return slotTexts;
}

QString LabelTopLine(DrawTarget& t, const QString& name, const QString& credit, double room,
                     double z, double* size) {
    t.setFontName(QStringLiteral("David"));
    t.setFontBold(false);
    t.setFontItalic(false);
    t.setFontSize(7 * z);
    const QString after = QStringLiteral(" - ") + credit;
    // The line prints at its 7 points: smaller, it no longer reads on paper.
    *size = qMax(kLegibleSize * z, WholeFitSize(t, name + after, room));
    t.setFontSize(*size);
    if (t.TextWidth(name + after) <= room) return name + after;
    const double left = room - t.TextWidth(after);
    // A label too narrow for the credit line itself: the line is cut as a
    // whole.
    if (left < t.TextWidth(kCutMark)) return CutToWidth(t, name + after, room);
    return CutToWidth(t, name, left) + after;
}

QVector<LabelRow> ReadLabelRows(QSqlDatabase db, int first, int count, int* total) {
    QVector<LabelRow> rows;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM TBtmp")) || !q.next()) {
        if (total) *total = -1;
        return rows;
    }
    if (total) *total = q.value(0).toInt();
    if (count <= 0) return rows;
    q.prepare(QStringLiteral("SELECT TBtmp.* FROM TBtmp ORDER BY rowid LIMIT ? OFFSET ?"));
    q.addBindValue(count);
    q.addBindValue(first);
    if (!q.exec()) return rows;
    const QSqlRecord rec = q.record();
    const int cId = rec.indexOf(QStringLiteral("ID")),
              cPrivt = rec.indexOf(QStringLiteral("privt")),
              cWoman = rec.indexOf(QStringLiteral("woman")),
              cWoman1 = rec.indexOf(QStringLiteral("woman1")),
              cFamily = rec.indexOf(QStringLiteral("family")),
              cAv = rec.indexOf(QStringLiteral("nam_av")),
              cAv1 = rec.indexOf(QStringLiteral("nam_av1")),
              cMin = rec.indexOf(QStringLiteral("min")),
              cPhone = rec.indexOf(QStringLiteral("telephone")),
              cAddress = rec.indexOf(QStringLiteral("address")),
              cCity = rec.indexOf(QStringLiteral("city"));
    auto at = [&q](int c) { return c < 0 ? QVariant() : q.value(c); };
    while (q.next())
        rows.push_back({at(cId), at(cPrivt), at(cWoman), at(cWoman1), at(cFamily), at(cAv),
                        at(cAv1), at(cMin), at(cPhone), at(cAddress), at(cCity)});
    return rows;
}

int LabelsPerPage(const LabelLayout& l, double pageHeightMm, double pageWidthMm) {
    return columnsOnPage(l, pageWidthMm) * rowsOnPage(l, pageHeightMm);
}

int LabelPages(int rows, const LabelLayout& l, double pageHeightMm, double pageWidthMm) {
    if (rows <= 0) return 0;
    return (rows - 1) / LabelsPerPage(l, pageHeightMm, pageWidthMm) + 1;
}

int דוח_מדבקות(report& rep, DrawTarget& t, int page) {
    rep.cmdStatus->setText(QString::number(page));
    const bool onPrinter = report::objprn(t);
    // Label sheets read right to left whatever the interface language.
    t.setRightToLeft(true);
    const double z = rep.ZoomFactor();
    const bool portrait = orientationCode(ProgramPrinter()) == 1;
    const double paperWMm = portrait ? 210 : 297, paperHMm = portrait ? 297 : 210;
    const double pageW = paperWMm * kTwipsPerMm * z;
    const double pageH = paperHMm * kTwipsPerMm * z;
    // The preview holds the sheet; it is made afresh only when its size differs
    // by more than half a millimetre.
    if (!onPrinter && (std::abs(t.ScaleWidth() - pageW) > kTwipsPerMm / 2 ||
                       std::abs(t.ScaleHeight() - pageH) > kTwipsPerMm / 2))
        t.setScaleSize(pageW, pageH);
    const double m = 226.8 * z;

    LabelSettings s;
    if (!LoadLabelSettings(DbMain(), s)) {
        rep.SetPageButtons(page, 0);
        rep.הדפס_דף->setEnabled(false);
        return 0;
    }
    const LabelLayout& l = s.layout;
    // Labels that would pass the paper's edge go to the next page.
    const int across = columnsOnPage(l, paperWMm), down = rowsOnPage(l, paperHMm);
    const int perPage = across * down;
    int total = 0;
    const QVector<LabelRow> rows = ReadLabelRows(DbMain(), (page - 1) * perPage, perPage, &total);
    if (total <= 0) {
        // Nothing to print: no pages, and nothing to send to the printer.
        rep.SetPageButtons(page, 0);
        rep.הדפס_דף->setEnabled(false);
        return 0;
    }
    const int pages = LabelPages(total, l, paperHMm, paperWMm);
    rep.SetPageButtons(page, pages);
    rep.הדפס_דף->setEnabled(true);

    // The label font: the stored print settings of the report; bold when
    // they store it or the report window was told so.
    const QString stored = ReadSettingsField(QStringLiteral("דוח_מדבקות")).toString();
    const PrintSettings ps = stored.isEmpty() ? PrintSettings{} : ParsePrintSettings(stored);
    const bool bold = rep.מודגש->isChecked() || (stored.size() >= 32 && ps.bold);
    double size = ps.fontSize;
    auto labelFont = [&](double zoom) {
        t.setFontName(ps.fontName);
        t.setForeColor(kBlack);
        t.setFontSize(size * zoom);
        t.setFontBold(bold);
        t.setFontItalic(false);
    };
    // The line step is measured at full size and then scaled, so that a
    // label on the preview holds the lines it holds on paper.
    labelFont(1);
    const double step = z * t.TextHeight(QStringLiteral("A"));
    labelFont(z);
    const double w = l.width * kTwipsPerMm * z, h = l.height * kTwipsPerMm * z;
    const int slotsToPrint = step > 0 ? int(std::floor((h - m) / step)) : -1;
    t.setDrawWidth(1);
    t.setDrawStyle(kDot);
    double topSize = 7 * z;
    const QString topLine =
        LabelTopLine(t, reports::SynTitle(), CreditLine(), w - 2 * m, z, &topSize);

    // No ink within the printer's edge of the paper: the texts of a label
    // reaching into it stay on its printable part, and a label starting
    // closer to the top edge has its lines moved down by the difference.
    const double edge = kPrinterEdgeMm * kTwipsPerMm * z;
    int next = 0;
    for (int r = 1; r <= down && next < rows.size(); ++r) {
        for (int c = 1; c <= across && next < rows.size(); ++c) {
            size = ps.fontSize;
            labelFont(z);
            const LabelRow& row = rows[next++];
            const double x = labelLeftTwips(l, c, z), y = labelTopTwips(l, r, z);
            const double inkLeft = std::max(x, edge), inkRight = std::min(x + w, pageW - edge);
            const double inkTop = std::max(y, edge), inkBottom = std::min(y + h, pageH - edge);
            const double shift = inkTop - y;
            // The preview outlines the label; paper gets the part of the
            // outline that a printer can print.
            if (!onPrinter)
                t.Box(x, y, x + w, y + h, kBlack);
            else if (s.frames == 1 && inkRight > inkLeft && inkBottom > inkTop)
                t.Box(inkLeft, inkTop, inkRight, inkBottom, kBlack);
            // The right end of a text of width tw that wants to end at
            // `wanted`, kept on the printable part of the label.
            auto rightEnd = [&](double wanted, double tw) {
                const double room = inkRight - inkLeft;
                if (tw >= room) return inkRight - (room - tw) / 2;
                return std::clamp(wanted, inkLeft + tw, inkRight);
            };
            const QStringList slotTexts = LabelSlots(row, s.lines, HasWife(row.id));
            const double room = std::min(w - 2 * m, inkRight - inkLeft);
            // The lines the label's texts take: one each, and a text too
            // wide for the label goes on onto the next line while the label
            // has a line to spare inside its edge, the address lines at its
            // foot first; what is still too wide prints smaller, and below
            // the legible size is cut with a mark.
            QVector<QStringList> parts;
            for (int k = 0; k <= slotsToPrint && k < slotTexts.size(); ++k)
                if (!slotTexts[k].trimmed().isEmpty()) parts << SplitAtWidth(t, slotTexts[k], room);
            int used = int(parts.size());
            // The whole lines the label's printable part holds below its
            // first line's top.
            const double firstTop = y + shift + (onPrinter ? m / 2 : m);
            const int fits = step > 0 ? int(std::floor((inkBottom - firstTop) / step)) : 0;
            QVector<bool> wrapped(parts.size(), false);
            for (int k = int(parts.size()) - 1; k >= 0 && used < fits; --k)
                if (!parts[k][1].isEmpty()) {
                    wrapped[k] = true;
                    ++used;
                }
            QStringList shown;
            for (int k = 0; k < parts.size(); ++k) {
                if (wrapped[k])
                    shown << parts[k][0] << parts[k][1];
                else
                    shown << (parts[k][0] + u' ' + parts[k][1]).trimmed();
            }
            // Lines that pass the label's foot on paper, where the first
            // line stands half a margin under its top, would run into the
            // label below: the label's lines print smaller, down to the
            // legible size, so that they end inside it, and what is still
            // too many joins the last line it holds, which then prints
            // smaller or cut with the mark.
            double lineStep = step;
            const double paperRoom = inkBottom - (y + shift + m / 2);
            if (lineStep > 0 && shown.size() * lineStep > paperRoom) {
                const double least = std::min(size, kLegibleSize);
                size = std::max(least,
                                std::floor(size * paperRoom / (shown.size() * lineStep) * 10) / 10);
                for (;;) {
                    labelFont(1);
                    lineStep = z * t.TextHeight(QStringLiteral("A"));
                    if (shown.size() * lineStep <= paperRoom || size <= least) break;
                    size = std::max(least, size - 0.1);
                }
                const int held = int(std::floor(paperRoom / lineStep));
                if (held > 0 && shown.size() > held) {
                    const QStringList rest = shown.mid(held - 1);
                    shown = shown.mid(0, held - 1);
                    shown << rest.join(u' ');
                }
            }
            int line = 0;
            for (const QString& text : std::as_const(shown)) {
                const double top = firstTop + line * lineStep;
                // A line the printer could not print is not drawn.
                if (top + lineStep > pageH - edge) break;
                labelFont(z);
                const QString cut = ShrinkOrCut(t, text, room, kLegibleSize * z);
                const double tw = t.TextWidth(cut);
                double wanted;
                if (s.lines[kCentre])
                    wanted = x + w / 2 + (onPrinter ? m : 0) + tw / 2;
                else
                    wanted = onPrinter ? x + w : x + w - m;
                t.setCurrentX(t.ScaleWidth() - rightEnd(wanted, tw));
                t.setCurrentY(top);
                t.Print(cut);
                ++line;
            }
            // The institution's line along the label's top edge.
            t.setFontName(QStringLiteral("David"));
            t.setFontSize(topSize);
            t.setFontBold(false);
            t.setFontItalic(false);
            const double tw = t.TextWidth(topLine);
            t.setCurrentX(t.ScaleWidth() - rightEnd(x + w / 2 + (onPrinter ? m : 0) + tw / 2, tw));
            t.setCurrentY(inkTop);
            t.Print(topLine);
        }
    }
    labelFont(z);
    t.setDrawStyle(kSolid);
    return pages;
}

} // namespace tovel::print
