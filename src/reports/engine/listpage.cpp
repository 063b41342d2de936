#include "reports/engine/listpage.h"

#include "reports/engine/drawroutines.h"
#include "reports/engine/report.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>

namespace tovel::reports {

namespace {
const QString kDavid = QStringLiteral("David");
}

namespace {
ListPageOptions withMargin(double marginDivisor) {
    ListPageOptions o;
    o.marginDivisor = marginDivisor;
    return o;
}
} // namespace

ListPage::ListPage(report& rep, int records, double marginDivisor)
    : ListPage(rep, records, withMargin(marginDivisor)) {}

ListPage::ListPage(report& rep, int records, const ListPageOptions& options)
    : rep_(rep), options_(options) {
    z_ = rep.ZoomFactor();
    PrinterTarget& printer = rep.Printer();
    W_ = printer.ScaleWidth() * z_;
    H_ = printer.ScaleHeight() * z_;
    mx_ = W_ / 30;
    my_ = H_ / (options_.marginDivisor > 0 ? options_.marginDivisor : 17);
    columns_ = options_.columnsPerPage >= 1 ? options_.columnsPerPage : 1;
    if (options_.rowLetter.isEmpty()) options_.rowLetter = QStringLiteral("א");
    const PrintSettings props = rep.PrintProps();
    fontName_ = props.fontName.isEmpty() ? kDavid : props.fontName;
    // A damaged settings text may hold size 0: the rows would have no height.
    fontSize_ = props.fontSize >= 1 ? props.fontSize : 1;

    // The row height is measured on the printer at the base size, so the
    // number of rows on a page does not depend on the zoom.
    const QString savedName = printer.FontName();
    const double savedSize = printer.FontSize();
    const bool savedBold = printer.FontBold(), savedItalic = printer.FontItalic();
    printer.setFontName(fontName_);
    printer.setFontSize(fontSize_);
    printer.setFontBold(false);
    printer.setFontItalic(false);
    rh_ = 1.1 * printer.TextHeight(options_.rowLetter) * z_;
    // The column heads, bold at 10 points.
    printer.setFontSize(10);
    printer.setFontBold(true);
    const double headHeight = printer.TextHeight() * z_;
    headTop_ = HeadTop(my_, rh_, headHeight, 5, z_);
    printer.setFontName(savedName);
    printer.setFontSize(savedSize);
    printer.setFontBold(savedBold);
    printer.setFontItalic(savedItalic);

    // However large the font, a page holds at least one row, so the page
    // count stays defined.
    // The last row's letters keep clear of the foot rule's pen.
    const double footClear = RuleClear(5, z_);
    const int fit = rh_ > 0 ? int((usableHeight() - footClear) / rh_) - 1 : 1;
    rows_ = fit >= 1 ? fit : 1;
    pages_ = records <= 0 ? 0 : 1 + (records - 1) / recordsPerPage();
    if (options_.pageCount) pages_ = *options_.pageCount > 0 ? *options_.pageCount : 0;
}

double RuleClear(int ruleWidth, double zoom) {
    // Half the rule's pen and a pixel's room.
    return (ruleWidth * 15 / 2.0 + 15) * zoom;
}

double HeadTop(double ruleY, double rowHeight, double headHeight, int ruleWidth, double zoom) {
    const double clear = RuleClear(ruleWidth, zoom);
    // A row taller than a row of the heads' own size lifts them no further:
    // they would rise into the page's head lines.
    const double lift = std::min(rowHeight, 1.1 * headHeight);
    return std::min(ruleY - lift, ruleY - clear - headHeight);
}

QString ListPage::pageLine(int page, int pageCount, int blanks) {
    return QStringLiteral("דף %1 מ %2 דפים").arg(page).arg(pageCount) +
           QString(blanks > 0 ? blanks : 0, u' ');
}

QString ListPage::dateLine() {
    return HebDatToday() + QStringLiteral("  ") + TodayDashed();
}

QRectF ListPage::dateLineBox(DrawTarget& t) const {
    const QString savedName = t.FontName();
    const double savedSize = t.FontSize();
    const bool savedBold = t.FontBold(), savedItalic = t.FontItalic();
    t.setFontName(kDavid);
    t.setFontSize(10 * z_);
    t.setFontBold(false);
    t.setFontItalic(false);
    const QString date = dateLine();
    const double w = t.TextWidth(date), h = t.TextHeight(date);
    t.setFontName(savedName);
    t.setFontSize(savedSize);
    t.setFontBold(savedBold);
    t.setFontItalic(savedItalic);
    const double x = W_ - options_.dateLineEndMargins * mx_ - w;
    const double left = t.RightToLeft() ? W_ - x - w : x;
    return QRectF(left, options_.dateLineTopMargins * mx_, w, h);
}

double ListPage::edgeX(const DrawTarget& t, double startOffset) const {
    return t.RightToLeft() ? W_ - startOffset : startOffset;
}

double ListPage::columnStart(const ListColumn& c) const {
    return (options_.columnsFromPageEdge ? 0 : mx_) + c.offset * z_;
}

double ListPage::separatorGap() const {
    return !options_.columnHeads ? 0 : options_.scaleSeparatorGap ? 50 * z_ : 50;
}

void ListPage::headFont(DrawTarget& t) const {
    t.setFontName(fontName_);
    t.setFontSize(10 * z_);
    t.setFontBold(true);
    t.setFontItalic(options_.captionItalic);
}

double ListPage::headRoom(const ListColumn& c) const {
    // A head ends short of the next column's separator by the gap that
    // its own separator stands before it.
    return std::max(0.0, c.width * z_ - 2 * separatorGap());
}

QVector<ListColumn> ListPage::fitHeads(DrawTarget& t, QVector<ListColumn> columns) const {
    const QString savedName = t.FontName();
    const double savedSize = t.FontSize();
    const bool savedBold = t.FontBold(), savedItalic = t.FontItalic();
    headFont(t);
    const double full = t.FontSize();
    // What each column's head needs, at zoom 100: at the legible size and
    // at full size, with the gaps on both sides.
    const double gaps = 2 * separatorGap() / z_ + 30;
    QVector<double> least, ample;
    double short_ = 0, spare = 0;
    for (const ListColumn& c : columns) {
        t.setFontSize(std::min(full, kLegibleSize * z_));
        least << t.TextWidth(c.caption) / z_ + gaps;
        t.setFontSize(full);
        ample << t.TextWidth(c.caption) / z_ + gaps;
        short_ += std::max(0.0, least.last() - c.width);
        spare += std::max(0.0, c.width - ample.last());
    }
    t.setFontName(savedName);
    t.setFontSize(savedSize);
    t.setFontBold(savedBold);
    t.setFontItalic(savedItalic);
    if (short_ <= 0 || spare <= 0) return columns;
    const double grow = std::min(1.0, spare / short_), give = std::min(1.0, short_ / spare);
    double shift = 0;
    for (int i = 0; i < columns.size(); ++i) {
        ListColumn& c = columns[i];
        c.offset += shift;
        const double change = c.width < least[i] ? (least[i] - c.width) * grow
                                                 : -std::max(0.0, c.width - ample[i]) * give;
        c.width += change;
        shift += change;
    }
    return columns;
}

QVector<ListColumn> ListPage::withinWidth(QVector<ListColumn> columns) const {
    double end = 0;
    for (const ListColumn& c : columns)
        end = std::max(end, c.offset + c.width);
    // The room from the start of the offsets to the far side margin, at zoom
    // 100.
    const double room = (W_ - mx_ - (options_.columnsFromPageEdge ? 0 : mx_)) / z_;
    if (end <= room || end <= 0) return columns;
    const double k = room / end;
    for (ListColumn& c : columns) {
        c.offset *= k;
        c.width *= k;
    }
    return columns;
}

void ListPage::drawFrame(DrawTarget& t, int page, const QVector<ListColumn>& columns) const {
    const double z = z_;
    auto print = [&t](double x, double y, const QString& text) {
        t.setCurrentX(x);
        t.setCurrentY(y);
        t.Print(text);
    };
    t.setForeColor(kBlack);
    t.setFontItalic(false);

    const ListPageOptions& o = options_;

    // Start mark.
    const QString mark = QStringLiteral("בס\"ד   ");
    t.setFontName(kDavid);
    t.setFontSize(12 * z);
    t.setFontBold(false);
    print(o.cornerMarkX * z, o.cornerMarkY * z, mark);
    double startEnd = o.cornerMarkX * z + t.TextWidth(mark.trimmed());

    // Date line, ending short of the far edge.
    const QString date = dateLine();
    t.setFontSize(10 * z);
    const double dateStart = W_ - o.dateLineEndMargins * mx_ - t.TextWidth(date);
    print(dateStart, o.dateLineTopMargins * mx_, date);

    // The report's subtitle, centred in the usable width unless the report
    // places it. A head line wider than its room (long names in it) prints
    // smaller, inside the side margins, down to the legible size, and is cut
    // there with the mark (a subtitle in parts: its middle): centred from
    // the start edge, the room of a centred line is the usable width less a
    // margin at each side.
    auto fitted = [&t, z](const QString& text, double room) {
        return ShrinkOrCut(t, text, room, kLegibleSize * z);
    };
    const double centredRoom = usableWidth() - 2 * mx_;
    t.setFontName(fontName_);
    t.setFontBold(true);
    t.setFontSize(o.subtitleSize * z);
    t.setFontItalic(o.subtitleItalic);
    const double subtitleRoom =
        o.subtitleStartMargins ? W_ - (*o.subtitleStartMargins + 1) * mx_ : centredRoom;
    const QString title =
        o.subtitleParts
            ? KeepEnds(t, o.subtitleParts->lead, o.subtitleParts->name, o.subtitleParts->tail,
                       subtitleRoom, kLegibleSize * z)
            : fitted(o.subtitleText ? *o.subtitleText : rep_.תיאור_דוח->text(), subtitleRoom);
    const double titleX = o.subtitleStartMargins ? *o.subtitleStartMargins * mx_
                                                 : (usableWidth() - t.TextWidth(title)) / 2;
    const double titleY =
        o.subtitleTop * z + o.subtitleTopMargins * mx_ + o.subtitleTopHeadMargins * my_;
    const double titleSize = t.FontSize(), titleWidth = t.TextWidth(title);

    // Institution title, centred in the usable width, on the line of the
    // start mark and the date line, and of a subtitle placed beside it: a
    // long name keeps clear of them, smaller, on two lines or cut.
    const QString institution = SynTitle();
    t.setFontName(kDavid);
    t.setFontItalic(false);
    t.setFontSize(o.titleSize * z);
    // Lines of a long name take the room down to a subtitle under them, or
    // that of one line.
    double nameRoom = 0;
    // A subtitle placed at the start with its top in the title's upper half
    // stands beside it.
    if (o.subtitleStartMargins && titleY < t.TextHeight(institution) / 2 &&
        !title.trimmed().isEmpty())
        startEnd = std::max(startEnd, titleX + titleWidth);
    else if (titleY > 0 && !title.trimmed().isEmpty())
        nameRoom = titleY;
    PrintHeadTitle(t, institution, 0, usableWidth() / 2, startEnd, dateStart, kHeadClear * z,
                   nameRoom, kLegibleSize * z);

    t.setFontName(fontName_);
    t.setFontSize(titleSize);
    t.setFontItalic(o.subtitleItalic);
    t.setForeColor(kNavy);
    print(titleX, titleY, title);
    if (o.extraHeadLine) {
        t.setFontSize(o.subtitleSize * z);
        const QString extra = fitted(*o.extraHeadLine, centredRoom);
        print((usableWidth() - t.TextWidth(extra)) / 2, o.extraHeadLineTop * z, extra);
    }
    t.setForeColor(kBlack);
    t.setFontItalic(false);
    if (o.beforeHeadRule) o.beforeHeadRule(t);

    // Head rule.
    t.setDrawWidth(5);
    t.Line(0, my_, W_, my_, o.ruleColor);
    t.setDrawWidth(1);

    // Column heads and their separators, 50 twips before each column's cells
    // in the writing direction, down to the foot rule. The heads stand a row
    // above the head rule, and higher where their letters' feet would reach
    // its pen.
    t.setFontName(fontName_);
    t.setFontSize(10 * z);
    t.setFontBold(true);
    const double headTop = headTop_;
    for (int i = 0; o.columnHeads && i < columns.size(); ++i) {
        const ListColumn& c = columns[i];
        const double x = columnStart(c);
        t.setForeColor(o.captionColor);
        t.setFontItalic(o.captionItalic);
        t.setFontSize(WholeFitSize(t, c.caption, headRoom(c)));
        print(x + o.captionIndentMargins * mx_, headTop, c.caption);
        t.setFontSize(10 * z);
        t.setForeColor(kBlack);
        t.setFontItalic(false);
        if (i == 0 && !o.separatorBeforeFirstColumn) continue;
        const double gap = o.scaleSeparatorGap ? 50 * z : 50;
        const double sx = edgeX(t, x + o.cellIndentMargins * mx_ - gap);
        t.Line(sx, headTop, sx, H_ - my_, kBlack);
    }
    t.setFontBold(false);

    // Foot rule, page line and credit line.
    t.setDrawWidth(5);
    t.Line(0, H_ - my_, W_, H_ - my_, o.ruleColor);
    t.setDrawWidth(1);
    t.setFontName(kDavid);
    t.setFontSize(10 * z);
    const QString line = pageLine(page, pages_, o.pageLineBlanks);
    const double lineY = H_ - my_ + mx_ / 6, creditY = H_ - my_ + mx_ / 1.4;
    print(mx_, lineY, line);
    const QString credit = FittedCreditLine(t, usableWidth());
    print(mx_, creditY, credit);

    // Marks of earlier and later pages. The mark of earlier pages stands
    // under the credit line; where the foot is too low for that (a
    // landscape page), it follows the page line, after its blanks.
    if (!o.pageMarks) return;
    if (page > 1) {
        const QString earlier = QStringLiteral("<<<<<");
        if (H_ - mx_ >= creditY + t.TextHeight(credit))
            print(mx_, H_ - mx_, earlier);
        else
            print(mx_ + t.TextWidth(line), lineY, earlier);
    }
    if (page < pages_) {
        const QString later = QStringLiteral(">>>>>");
        print(W_ - 3 * mx_ - t.TextWidth(later), H_ - mx_, later);
    }
}

void ListPage::drawRow(DrawTarget& t, int i, const QVector<ListColumn>& columns,
                       const QStringList& cells, int number) const {
    QVector<ListCell> parts;
    parts.reserve(cells.size());
    for (const QString& c : cells)
        parts.push_back({QString(), c, QString()});
    drawRow(t, i, columns, parts, number);
}

void ListPage::drawRow(DrawTarget& t, int i, const QVector<ListColumn>& columns,
                       const QVector<ListCell>& cells, int number) const {
    const double y = rowY(i);
    t.setDrawWidth(1);
    if (options_.rowRules) t.Line(0, y, W_, y, kBlack);
    t.setFontName(fontName_);
    t.setFontBold(false);
    t.setFontItalic(false);
    t.setForeColor(kBlack);
    if (options_.rowNumberSize > 0 && number > 0 && !columns.isEmpty()) {
        t.setFontSize(options_.rowNumberSize);
        t.setCurrentX(0);
        t.setCurrentY(y);
        t.Print(FitText(t, QString::number(number), columns[0].width * z_));
    }
    t.setFontSize(fontSize_ * z_);
    // The separator before the next column stands its gap ahead of that
    // column's cells: a cell ends as far short of it as its own cells start
    // after its own separator.
    const double gap = !options_.columnHeads ? 0 : options_.scaleSeparatorGap ? 50 * z_ : 50;
    for (int c = 0; c < columns.size() && c < cells.size(); ++c) {
        const double x = columnStart(columns[c]) + options_.cellIndentMargins * mx_;
        // Cells without separators between them keep a word's room apart.
        const double room = std::max(0.0, columns[c].width * z_ - std::max(2 * gap, 100 * z_));
        const ListCell& cell = cells[c];
        if (cell.lead.isEmpty() && cell.tail.isEmpty())
            PrintShrunk(t, x, y, cell.name, room, kLegibleSize * z_);
        else
            PrintKeepingEnds(t, x, y, cell.lead, cell.name, cell.tail, room, kLegibleSize * z_);
    }
}

} // namespace tovel::reports
