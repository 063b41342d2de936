#include "members/membercards.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/showndate.h"
#include "common/vbvalue.h"
#include "db/lookups.h"
#include "db/settings.h"
#include "members/printoutkit.h"
#include "reports/engine/drawroutines.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"

#include <QLineEdit>
#include <algorithm>

namespace tovel::members {

using reports::DrawTarget;
using reports::kBlack;
using reports::kNavy;
using reports::kWhite;
using reports::report;

namespace {

const QString kDavid = QStringLiteral("David");

QVariant fieldValue(const QSqlRecord& row, const char* field) {
    const int i = row.indexOf(QString::fromUtf8(field));
    return i < 0 ? QVariant() : row.value(i);
}

bool hasDate(const QSqlRecord& row, const char* field) {
    return !VbTrim(FieldText(row, field)).isEmpty();
}

// "first second", and a blank and the mourning mark when the death date of
// the parent is known.
QString parentName(const QSqlRecord& row, const char* first, const char* second,
                   const char* death) {
    QString s = FieldText(row, first) + QLatin1Char(' ') + FieldText(row, second);
    if (hasDate(row, death)) s += QLatin1Char(' ') + kMourning;
    return s;
}

QString twoNames(const QSqlRecord& row, const char* first, const char* second) {
    return FieldText(row, first) + QLatin1Char(' ') + FieldText(row, second);
}

// The member's own names and, for a deceased member, the mourning mark.
QString ownNames(const QSqlRecord& row) {
    const long long id = RowId(row);
    return twoNames(row, "privt", "privt1") + QLatin1Char(' ') +
           (id > 0 ? ZlMark(QVariant(id)) : QString());
}

// The weekly portion of a date's anniversary in the year, "" without a date.
QString portion(const QSqlRecord& row, const char* field, const QString& year) {
    if (!hasDate(row, field)) return {};
    return PrshaOfYear(fieldValue(row, field), year);
}

QString hebrewDate(const QSqlRecord& row, const char* field) {
    if (!hasDate(row, field)) return {};
    return HebDat(fieldValue(row, field));
}

// The Hebrew date, three blanks and "dd/mm/yyyy"; "" without a date.
QString hebrewAndCivil(const QSqlRecord& row, const char* field) {
    if (!IsShownDate(fieldValue(row, field))) return {};
    return HebDat(fieldValue(row, field)) + QStringLiteral("   ") +
           ShownDate(fieldValue(row, field));
}

// A member's halachic status in brackets, "(כהן)"; nothing when he has
// none. The blank card, filled in by hand, keeps its brackets.
QString inBrackets(const QSqlRecord& m) {
    const QString status = FieldText(m, "typ");
    if (RowId(m) > 0 && VbTrim(status).isEmpty()) return {};
    return QStringLiteral("(") + status + QStringLiteral(")");
}

const char* const kChargeText[3] = {"תיאור_חיוב0", "תיאור_חיוב1", "תיאור_חיוב2"};
const char* const kChargeDate[3] = {"תאריך_חיוב_לועזי0", "תאריך_חיוב_לועזי1", "תאריך_חיוב_לועזי2"};

// The card title of the form style: the number filled to five characters.
QString formTitle(long long id, const QString& year) {
    const QString number = id > 0 ? QString::number(id) : QString();
    return QStringLiteral("כרטיס חבר מס' ") + number +
           QString(qMax(0, 5 - int(number.size())), u' ') + QStringLiteral(" לשנת ") + year;
}

// The dash-dot-dot cut line between the two cards.
void cutLine(DrawTarget& t, double W, double y) {
    t.setDrawWidth(1);
    t.setDrawStyle(reports::kDashDotDot);
    t.Line(0, y, W, y, kBlack);
    t.setDrawStyle(reports::kSolid);
    t.setFontUnderline(false);
}

// The foot of a card: credit text at the start edge, the date line ending
// at the far edge.
void cardFoot(DrawTarget& t, double W, double y, double startX, double endGap, double z) {
    UseFont(t, kDavid, 10 * z, false, kNavy);
    const QString today = reports::HebDatToday() + QStringLiteral("  ") + reports::TodayDashed();
    PrintAt(t, startX, y,
            reports::FittedCreditLine(t, W - startX - endGap - t.TextWidth(today) -
                                             reports::kHeadClear * z));
    PrintAt(t, W - t.TextWidth(today) - endGap, y, today);
}

// ------------------------------------------------------------ photo design

struct PhotoMeasures {
    double z, u, W, mx, my, half, cb, PW, TH;
};

PhotoMeasures photoMeasures(report& rep) {
    PhotoMeasures m;
    reports::PrinterTarget& pr = rep.Printer();
    m.z = rep.ZoomFactor();
    m.u = 56.7 * m.z;
    m.W = pr.ScaleWidth() * m.z;
    m.mx = m.W / 30;
    m.my = 0.96 * pr.ScaleHeight() * m.z / 30;
    m.half = pr.Height() * m.z / 2;
    // The paper's margins enter in plain twips.
    m.cb = m.half - (pr.Height() - pr.ScaleHeight()) - 6 * m.u;
    m.PW = 2000 * m.z;
    const QString font = rep.PrintProps().fontName.isEmpty() ? kDavid : rep.PrintProps().fontName;
    m.TH = PrinterTextHeight(rep, font, 14, QStringLiteral("א")) * m.z;
    return m;
}

void drawPhotoCard(report& rep, DrawTarget& t, const PhotoMeasures& m, const QSqlRecord& member,
                   double Y, const QString& year) {
    const double u = m.u, W = m.W, mx = m.mx, my = m.my, cb = m.cb, PW = m.PW, TH = m.TH, z = m.z;
    const long long id = RowId(member);
    const long long lookup = id > 0 ? id : -1;
    // Frames.
    t.setDrawWidth(1);
    t.setForeColor(kBlack);
    t.Box(u, my + Y, W - u, cb + Y);
    t.Box(2 * u, my + Y + u, W - 2 * u, cb + Y - u);
    // Children panel over the left half, wiping the frames beneath it.
    const double panelBottom = 0.9 * cb + Y;
    t.Box(u, my + Y, W / 2, panelBottom, kWhite, true);
    t.Box(u, my + Y, W / 2, panelBottom);
    t.Box(2 * u, my + Y + u, W / 2 - u, panelBottom - u);
    for (int i = 1; i <= 16; ++i) {
        const double y = PW + Y + (i + 0.7) * TH - 5 * u;
        t.Line(2 * u, y, W / 2 - u, y);
    }
    // Photo square reaching above the card's upper edge.
    t.Box(my, Y, my + PW, Y + PW, kWhite, true);
    t.Box(my, Y, my + PW, Y + PW);
    t.Box(my + u, Y + u, my + PW - u, Y + PW - u);
    UseFont(t, kDavid, 10 * z);
    const QString placeholder = QStringLiteral("תמונה");
    PrintAt(t, W - my - u - (PW + t.TextWidth(placeholder)) / 2, Y + PW / 2, placeholder);
    // A freed member number given again carries no old photo: the delete
    // removes it.
    const QImage picture = rep.LoadMemberPicture(lookup);
    if (!picture.isNull()) t.PaintPicture(picture, my + u, Y + u, PW - 2 * u, PW - 2 * u);
    // Head: the institution and the year on one line, clear of the photo
    // square.
    UseFont(t, kDavid, 12 * z);
    PrintAt(t, u, Y, kHeadMark);
    const double markWidth = t.TextWidth(kHeadMark);
    PrintTitleAndYear(t, u + markWidth, Y, reports::SynTitle(), 22 * z,
                      QStringLiteral("לשנת ") + year, 12 * z, W - 2 * u - markWidth - my - PW, z);
    // Rows. A value is cut where its rule ends; the note, whose rule runs
    // on, where the children panel starts beside it. The rows keep within
    // the inner frame: where a row height of "א" at 14 points would carry
    // the last ones onto it, rows and their fonts come closer alike.
    const QVector<SheetLine> rows = PhotoCardRows(member, year);
    UseFont(t, kDavid, 10 * z);
    const double captionHeight = t.TextHeight();
    const double n = double(rows.size());
    const double innerFoot = cb - u - 3 * 15;
    const double scale = std::min(1.0, (innerFoot + 100) / ((n + 2.1) * TH + captionHeight));
    const double step = TH * scale;
    for (int r = 1; r <= rows.size(); ++r) {
        const SheetLine& row = rows[r - 1];
        UseFont(t, kDavid, 10 * z * scale);
        const double captionTop = Y + (r + 2.1) * step - 100;
        // A caption ends short of its value's column: a long one (a
        // memorial's relation) prints smaller, then cut with its mark.
        PrintFitted(t, mx, captionTop, row.label, 4 * mx - 2 * u, z);
        const double ruleY = Y + (r + 2.7) * step - 100;
        double ruleEnd = 14 * mx;
        if (r < rows.size()) {
            t.Line(W - 5 * mx, ruleY, W - 14 * mx, ruleY);
        } else {
            t.Line(W - (t.TextWidth(row.label) + mx + u), ruleY, W - 29 * mx, ruleY);
            ruleEnd = 29 * mx;
        }
        const bool bold = r == 4 || r == 5;
        UseFont(t, kDavid, 12 * z * scale, bold);
        const double valueTop = Y + (r + 1.8) * step - 100;
        if (valueTop < panelBottom && ruleEnd > W / 2 - u) ruleEnd = W / 2 - u;
        PrintFitted(t, 5 * mx, valueTop, row.value, ruleEnd - 5 * mx, z);
    }
    // Children.
    UseFont(t, kDavid, 14 * z, true, kNavy);
    PrintAt(t, W / 2 + 2 * u, Y + PW - 6 * u, QStringLiteral("ילדים"));
    if (id <= 0) {
        UseFont(t, kDavid, 10 * z, false, kNavy);
        PrintAt(t, W / 2 + 2 * u, Y + PW - u,
                QStringLiteral("שם") + QString(16, u' ') + QStringLiteral("ז/נ") +
                    QString(15, u' ') + QStringLiteral("תאריך לידה"));
    }
    const QVector<Child> children = Children(DbMain(), lookup);
    const int shown = qMin(int(children.size()), kPhotoCardChildren);
    for (int c = 1; c <= shown; ++c) {
        const Child& child = children[c - 1];
        const double y = Y + PW + (c + 1) * TH - 6 * u;
        if (child.male)
            UseFont(t, kDavid, 11 * z, true, kNavy);
        else
            UseFont(t, kDavid, 11 * z, false, kRed);
        PrintFitted(t, W / 2 + 2 * u, y, child.names(), 8 * W / 12 - W / 2 - 3 * u, z);
        if (!VbTrim(VbText(child.birth)).isEmpty()) {
            UseFont(t, kDavid, 11 * z);
            PrintFitted(t, 8 * W / 12, y, HebDat(QVariant(child.birth)), 2 * W / 12 - u, z);
            PrintFitted(t, 10 * W / 12, y, ShownDate(child.birth), 2 * W / 12 - 3 * u, z);
        }
    }
    cardFoot(t, W, Y + cb + u, u, z * u, z);
}

// -------------------------------------------------------------- form style

struct FormMeasures {
    double z, mm, W, H, P, C, R;
};

FormMeasures formMeasures(report& rep) {
    FormMeasures m;
    reports::PrinterTarget& pr = rep.Printer();
    m.z = rep.ZoomFactor();
    m.mm = 56.7 * m.z;
    m.W = pr.ScaleWidth() * m.z;
    m.H = pr.ScaleHeight() * 0.96 * m.z;
    m.P = pr.Height() / 2 * m.z;
    // The paper's margins enter in plain twips.
    m.C = m.P - (pr.Height() - pr.ScaleHeight()) - 6 * m.mm;
    m.R = m.C / 16;
    return m;
}

void drawFormCell(DrawTarget& t, const FormMeasures& m, double T, const CardCell& c) {
    const double mm = m.mm, W = m.W, z = m.z;
    const double x = 6 * mm + (c.column - 1) * W / 3;
    const double y = T + 4 * mm + c.line * m.R;
    const long color = c.color < 0 ? kBlack : c.color;
    // The room of a cell ends where the next column starts; the last
    // column's and the note's at the inner frame.
    const bool note = c.label == QStringLiteral("הערה");
    const double end = note || c.column == 3 ? W - 4 * mm : x + W / 3 - mm;
    // The value keeps the room it needs (a date, a portion); the caption
    // before it gives way down to a third of the cell, smaller, then cut
    // with its mark.
    const bool underline = c.value == QStringLiteral("שמות הילדים");
    UseFont(t, kDavid, 12 * z, color != kRed, color, underline);
    const double need = c.value.isEmpty() ? 0 : t.TextWidth(c.value) + 3 * mm;
    UseFont(t, kDavid, 12 * z, false, color);
    const double labelRoom = std::max((end - x) / 3, end - x - need);
    const QString label = reports::ShrinkOrCut(t, c.label, labelRoom, reports::kLegibleSize * z);
    PrintAt(t, x, y, label);
    const double labelWidth = t.TextWidth(label);
    UseFont(t, kDavid, 12 * z, false, color);
    if (c.label != QStringLiteral(" ")) {
        // Half a row under the cell's top, and lower where the letters'
        // feet would reach it: the cell's texts stand on it, clear of it.
        const double ruleY =
            std::max(T + 4 * mm + (c.line + 0.5) * m.R, y + t.TextHeight() + 15 * 1.5);
        t.Line(W - x, ruleY, note ? 4 * mm : W - x - 11 * W / 40, ruleY, kBlack);
    }
    UseFont(t, kDavid, 12 * z, color != kRed, color, underline);
    const double vx = x + labelWidth + 3 * mm;
    PrintFitted(t, vx, y, c.value, end - vx, z);
    t.setForeColor(kBlack);
    t.setFontUnderline(false);
}

void drawFormCard(DrawTarget& t, const FormMeasures& m, const QSqlRecord& member, double T,
                  const QString& year) {
    const double mm = m.mm, W = m.W, H = m.H, C = m.C, z = m.z;
    const long long id = RowId(member);
    t.setDrawWidth(1);
    t.setForeColor(kBlack);
    t.Box(mm, T + H / 30, W - mm, T + C);
    t.Box(2 * mm, T + H / 30 + mm, W - 2 * mm, T + C - mm);
    t.Box(2 * mm, T + 0.7 * C + mm, W - 2 * mm, T + 0.7 * C + 1.5 * mm);
    t.Box(2 * mm, T + 0.4 * C + mm, W - 2 * mm, T + 0.4 * C + 1.5 * mm);
    // Head.
    UseFont(t, kDavid, 12 * z);
    PrintAt(t, mm, T, kHeadMark);
    const double nameStart = mm + t.TextWidth(kHeadMark);
    UseFont(t, kDavid, 12 * z, true);
    const QString title = formTitle(id, year);
    const double titleStart = W - t.TextWidth(title) - 4 * mm;
    // A long name keeps clear of the card's title beside it: smaller, on two
    // lines or cut.
    UseFont(t, kDavid, 22 * z, true);
    reports::PrintLinesAt(t,
                          reports::FitLines(t, reports::SynTitle(),
                                            titleStart - reports::kHeadClear * z - nameStart, 0,
                                            reports::kLegibleSize * z),
                          nameStart, T);
    UseFont(t, kDavid, 12 * z, true);
    PrintAt(t, titleStart, T + 3 * mm, title);
    // Cells.
    const QVector<Child> children = Children(DbMain(), id > 0 ? id : -1);
    for (const CardCell& c : FormCardCells(member, children, year))
        drawFormCell(t, m, T, c);
    cardFoot(t, W, T + C + mm, mm, z * mm, z);
}

// Members were chosen and every one is gone since (deleted, or his number
// now another member's): the page stays empty, since the blank cards to be
// filled in by hand are for a choice of nobody.
bool ChoiceAllGone(int marked) {
    return marked == 0 && !GoneFromMarks(DbMain()).isEmpty();
}

// The marked member of a card slot (an empty record for a blank card) and
// whether the slot is drawn.
bool slotMember(int marked, int page, int slot, QSqlRecord* member) {
    if (marked == 0) {
        *member = QSqlRecord();
        return true;
    }
    *member = MarkedMemberAt(DbMain(), 2 * (page - 1) + slot);
    return !member->isEmpty();
}

} // namespace

QVector<SheetLine> PhotoCardRows(const QSqlRecord& m, const QString& year) {
    QVector<SheetLine> rows;
    rows.reserve(24);
    auto add = [&rows](const char* caption, const QString& value) {
        rows.push_back({QString::fromUtf8(caption), value});
    };
    const long long id = RowId(m);
    add("מספר חבר", id > 0 ? QString::number(id) : FieldText(m, "ID"));
    add("סוג חברות", FieldText(m, "status"));
    add("מעמד הלכתי", inBrackets(m));
    add("שם משפחה", FieldText(m, "family"));
    add("שם פרטי", ownNames(m));
    add("שם האב", parentName(m, "nam_av", "nam_av1", "det_P_av"));
    add("שם האם", parentName(m, "nam_em", "nam_em1", "det_P_em"));
    add("שם רעיה", twoNames(m, "woman", "woman1"));
    add("שם אב רעיה", twoNames(m, "nam_av_woman", "nam_av_woman1"));
    add("שם אם רעיה", twoNames(m, "nam_am_woman", "nam_am_woman1"));
    add("כתובת", FieldText(m, "address"));
    add("טלפון", FieldText(m, "telephone"));
    add("סלולרי", FieldText(m, "selolar"));
    add("E-mail", FieldText(m, "Email"));
    add("קורא בתורה", FieldTrue(m, "חזן") ? QStringLiteral("כן") : QStringLiteral("לא"));
    add("תאריך לידה", hebrewAndCivil(m, "D_leda"));
    add("פרשת בר מצוה", FieldText(m, "parashat_br_mitzva"));
    add("תאריך נישואין", hebrewAndCivil(m, "dat_married"));
    add("תאריך חיוב אב", hebrewDate(m, "det_P_av"));
    add("תאריך חיוב אם", hebrewDate(m, "det_P_em"));
    for (int i = 0; i < 3; ++i) {
        QString value;
        if (hasDate(m, kChargeDate[i]))
            value =
                hebrewDate(m, kChargeDate[i]) + QLatin1Char(' ') + portion(m, kChargeDate[i], year);
        rows.push_back({QStringLiteral("חיוב ") + FieldText(m, kChargeText[i]), value});
    }
    add("הערה", FieldText(m, "הערה"));
    return rows;
}

QVector<CardCell> FormCardCells(const QSqlRecord& m, const QVector<Child>& children,
                                const QString& year) {
    const bool blank = RowId(m) <= 0;
    QVector<CardCell> cells;
    auto add = [&cells](const QString& label, const QString& value, double line, int column,
                        long color = -1) {
        cells.push_back({label, value, line, column, color});
    };
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    add(s("שם משפחה"), FieldText(m, "family"), 1, 1);
    add(QString(), blank ? s("( כהן / לוי / ישראל )") : inBrackets(m), 1, 2);
    if (blank) add(s("תאריך לידה"), QString(), 1, 3);
    add(s("שם פרטי"), ownNames(m), 2, 1);
    add(s("שם האב"), parentName(m, "nam_av", "nam_av1", "det_P_av"), 2, 2);
    add(s("שם האם"), parentName(m, "nam_em", "nam_em1", "det_P_em"), 2, 3);
    add(s("כתובת"), FieldText(m, "address"), 3, 1);
    add(s("טלפון"), FieldText(m, "telephone"), 3, 2);
    add(s("סלולרי"), FieldText(m, "selolar"), 3, 3);
    add(s("שם רעיה"), twoNames(m, "woman", "woman1"), 4, 1);
    add(s("שם אב רעיה"), twoNames(m, "nam_av_woman", "nam_av_woman1"), 4, 2);
    add(s("שם אם רעיה"), twoNames(m, "nam_am_woman", "nam_am_woman1"), 4, 3);
    if (blank) add(s("תאריך לידת רעיה"), FieldText(m, "D_leda_woman"), 5, 1);
    add(s(" "), s("שמות הילדים"), 6.25, 1);
    // Twelve child cells, four down each column; a thirteenth child and
    // later ones are not shown.
    for (int k = 0; k < 12; ++k) {
        const double line = 7 + k % 4;
        const int column = k / 4 + 1;
        if (blank) {
            add(s("שם") + QString(21, u' ') + s("ת.ל. "), QString(), line, column, kNavy);
        } else if (k < children.size()) {
            const Child& c = children[k];
            const QString date =
                VbTrim(VbText(c.birth)).isEmpty() ? QString() : HebDat(QVariant(c.birth));
            add(VbTrim(c.names()), date, line, column, c.male ? kNavy : kRed);
        } else {
            add(QString(), QString(), line, column, kRed);
        }
    }
    add(s("פרשת בר מצוה"), FieldText(m, "parashat_br_mitzva"), 11.5, 1);
    add(s("תאריך נישואין"), portion(m, "dat_married", year), 11.5, 2);
    add(s("קורא בתורה"), blank ? s("( כן / לא )") : (FieldTrue(m, "חזן") ? s("כן") : s("לא")), 11.5,
        3);
    add(s("חיוב אב"), portion(m, "det_P_av", year), 12.5, 1);
    add(s("חיוב אם"), portion(m, "det_P_em", year), 12.5, 2);
    for (int i = 0; i < 3; ++i)
        add(s("חיוב ") + FieldText(m, kChargeText[i]), portion(m, kChargeDate[i], year), 13.5,
            i + 1);
    add(s("הערה"), FieldText(m, "הערה"), 14.5, 1);
    return cells;
}

int CardPageCount(int marked) {
    return marked <= 0 ? 0 : (marked - 1) / 2 + 1;
}

int כרטיסי_חבר(report& rep, DrawTarget& t, int page) {
    rep.cmdStatus->setText(QString::number(page));
    const PhotoMeasures m = photoMeasures(rep);
    const int marked = CountMarked(DbMain());
    const int pages = CardPageCount(marked);
    rep.מספר_הדפים->setText(QString::number(pages));
    if (ChoiceAllGone(marked)) {
        rep.SetPageButtons(page, pages);
        return pages;
    }
    t.setRightToLeft(true);
    cutLine(t, m.W, m.half - m.u);
    const QString year = rep.תיאור_דוח->text();
    for (int k = 0; k < 2; ++k) {
        QSqlRecord member;
        if (!slotMember(marked, page, k, &member)) break;
        drawPhotoCard(rep, t, m, member, k * m.half, year);
    }
    rep.SetPageButtons(page, pages);
    return pages;
}

int כרטיסי_חבר1(report& rep, DrawTarget& t, int page) {
    rep.cmdStatus->setText(QString::number(page));
    const FormMeasures m = formMeasures(rep);
    const int marked = CountMarked(DbMain());
    const int pages = CardPageCount(marked);
    rep.מספר_הדפים->setText(QString::number(pages));
    if (ChoiceAllGone(marked)) {
        rep.SetPageButtons(page, pages);
        return pages;
    }
    t.setRightToLeft(true);
    cutLine(t, m.W, m.P - m.mm);
    const QString year = rep.תיאור_דוח->text();
    for (int k = 0; k < 2; ++k) {
        QSqlRecord member;
        if (!slotMember(marked, page, k, &member)) break;
        drawFormCard(t, m, member, k * m.P, year);
    }
    rep.SetPageButtons(page, pages);
    return pages;
}

int MemberCardsByDesign(report& rep, DrawTarget& t, int page) {
    const QVariant design = SettingValue(DbMain(), QStringLiteral("סוג_כרטיס_חבר"));
    const double n = design.isNull() ? 0 : Val(VbText(design));
    if (n == 0) return כרטיסי_חבר(rep, t, page);
    if (n == 1) return כרטיסי_חבר1(rep, t, page);
    return 0;
}

} // namespace tovel::members
