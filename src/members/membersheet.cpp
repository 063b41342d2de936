#include "members/membersheet.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/showndate.h"
#include "common/vbvalue.h"
#include "db/lookups.h"
#include "members/markedmembers.h"
#include "members/printoutkit.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/listpage.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/report.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"

#include <QLineEdit>
#include <algorithm>

namespace tovel::members {

using reports::DrawTarget;
using reports::kNavy;
using reports::kWhite;
using reports::report;

namespace {

enum class Rule { Plain, Father, Sex, Date, YesNo, Tariff };

struct SheetField {
    const char* label;
    const char* field;
    Rule rule;
};

// The sheet's rows in their order: label, member field, value rule.
constexpr SheetField kSheetFields[45] = {
    {"מספר חבר", "ID", Rule::Plain},
    {"מספר האב", "ID_aba", Rule::Father},
    {"משפחה", "family", Rule::Plain},
    {"פרטי", "privt", Rule::Plain},
    {"פרטי נוסף", "privt1", Rule::Plain},
    {"זכר/נקבה", "min", Rule::Sex},
    {"מספר זהות", "zhot", Rule::Plain},
    {"תאריך לידה", "D_leda", Rule::Date},
    {"שם רעיה", "woman", Rule::Plain},
    {"שם רעיה נוסף", "woman1", Rule::Plain},
    {"סוג חברות", "status", Rule::Plain},
    {"שם אב", "nam_av", Rule::Plain},
    {"שם אב נוסף", "nam_av1", Rule::Plain},
    {"תאריך פטירה אב", "det_P_av", Rule::Date},
    {"שם אם", "nam_em", Rule::Plain},
    {"שם אם נוסף", "nam_em1", Rule::Plain},
    {"תאריך פטירה אם", "det_P_em", Rule::Date},
    {"כתובת מלאה", "address", Rule::Plain},
    {"טלפון בית", "telephone", Rule::Plain},
    {"סלולרי", "selolar", Rule::Plain},
    {"תאריך נישואין", "dat_married", Rule::Date},
    {"כהן,לוי,ישראל,", "typ", Rule::Plain},
    {"שם אב רעיה", "nam_av_woman", Rule::Plain},
    {"שם אב רעיה נוסף", "nam_av_woman1", Rule::Plain},
    {"שם אם רעיה", "nam_am_woman", Rule::Plain},
    {"שם אם רעיה נוסף", "nam_am_woman1", Rule::Plain},
    {"פרשת בר מצווה", "parashat_br_mitzva", Rule::Plain},
    {"דואר אלקטרוני", "Email", Rule::Plain},
    {"קורא בתורה", "חזן", Rule::YesNo},
    {"הערות", "הערה", Rule::Plain},
    {"תאריך לידה רעיה", "D_leda_woman", Rule::Date},
    {"תיאור קירבה לחיוב-1", "תיאור_חיוב0", Rule::Plain},
    {"שם חיוב-1", "שם_חיוב_ראשון0", Rule::Plain},
    {"שם נוסף חיוב-1", "שם_חיוב_שני0", Rule::Plain},
    {"תאריך חיוב-1", "תאריך_חיוב_לועזי0", Rule::Date},
    {"תיאור קירבה לחיוב-2", "תיאור_חיוב1", Rule::Plain},
    {"שם חיוב-2", "שם_חיוב_ראשון1", Rule::Plain},
    {"שם נוסף חיוב-2", "שם_חיוב_שני1", Rule::Plain},
    {"תאריך חיוב-2", "תאריך_חיוב_לועזי1", Rule::Date},
    {"תיאור קירבה לחיוב-3", "תיאור_חיוב2", Rule::Plain},
    {"שם חיוב-3", "שם_חיוב_ראשון2", Rule::Plain},
    {"שם נוסף חיוב-3", "שם_חיוב_שני2", Rule::Plain},
    {"תאריך חיוב-3", "תאריך_חיוב_לועזי2", Rule::Date},
    {"מתפלל קבוע", "cnst", Rule::YesNo},
    {"תעריף דמי חבר", "tariff", Rule::Tariff},
};

QVariant fieldValue(const QSqlRecord& row, const char* field) {
    const int i = row.indexOf(QString::fromUtf8(field));
    return i < 0 ? QVariant() : row.value(i);
}

QString sheetValue(const QSqlRecord& row, const SheetField& f) {
    const QVariant v = fieldValue(row, f.field);
    switch (f.rule) {
    case Rule::Date:
        return HebrewAndDashed(v, QStringLiteral("  "));
    case Rule::Sex:
        return FieldTrue(row, f.field) ? QStringLiteral("זכר") : QStringLiteral("נקבה");
    case Rule::YesNo:
        return FieldTrue(row, f.field) ? QStringLiteral("כן") : QStringLiteral("לא");
    case Rule::Father: {
        const long long head = v.isNull() ? 0 : qRound64(Val(VbText(v)));
        if (head == 0) return QStringLiteral("אביו אינו חבר");
        return HaverName(QVariant(head), QStringLiteral("משפחה&פרטי&פרטי1&זל")).toString() +
               QStringLiteral(" (") + QString::number(head) + QLatin1Char(')');
    }
    case Rule::Tariff: {
        const QVariant price = TarifPrice(v);
        return FormatNumber(Val(VbText(price)), MoneyFrmt()) + QStringLiteral("   ") + TarifName(v);
    }
    case Rule::Plain:
        break;
    }
    return VbText(v);
}

// The heading over an empty children's column: its three captions spaced
// with blanks as the children's columns stand. Where the font's blanks are
// too wide for the room, the gaps are narrowed (evenly, one blank at least
// in each) so that the heading stays whole within the room.
QString childrenHeading(DrawTarget& t, double room) {
    int before = 32, after = 33;
    const auto heading = [&] {
        return QStringLiteral("שם") + QString(before, u' ') + QStringLiteral("ז/נ") +
               QString(after, u' ') + QStringLiteral("תאריך לידה");
    };
    while (t.TextWidth(heading()) > room && before + after > 2) {
        if (after >= before)
            --after;
        else
            --before;
    }
    return heading();
}

} // namespace

QVector<SheetLine> SheetLines(const QSqlRecord& member) {
    QVector<SheetLine> out;
    out.reserve(45);
    for (const SheetField& f : kSheetFields)
        out.push_back({QString::fromUtf8(f.label), sheetValue(member, f)});
    return out;
}

int MemberSheetLargestSize(const QString& fontName) {
    return reports::LargestFittingSize(fontName, [](DrawTarget& page) {
        const double size = page.FontSize();
        page.setFontSize(14);
        const double row = page.TextHeight(QStringLiteral("א"));
        // The labels and values print in David, the labels bold; the rule
        // stands 0.8 of a row under the row's top.
        page.setFontName(QStringLiteral("David"));
        page.setFontBold(true);
        page.setFontSize(size);
        return page.TextHeight(QStringLiteral("א")) <= 0.8 * row - reports::RuleClear(1, 1);
    });
}

int דוח_פרטי_חבר(report& rep, DrawTarget& t, int page) {
    rep.cmdStatus->setText(QString::number(page));
    QSqlDatabase db = DbMain();
    const int N = CountMarked(db);
    // Measures.
    const double z = rep.ZoomFactor();
    const double W = rep.Printer().ScaleWidth() * z;
    const double H = 0.96 * rep.Printer().ScaleHeight() * z;
    const double mx = W / 30, my = H / 30, mm = 56.7 * z, P = 2000 * z;
    const QString bodyFont =
        rep.PrintProps().fontName.isEmpty() ? QStringLiteral("David") : rep.PrintProps().fontName;
    const double rh = PrinterTextHeight(rep, bodyFont, 14, QStringLiteral("א")) * z;
    const double fieldSize = (rep.PrintProps().fontSize >= 1 ? rep.PrintProps().fontSize : 1) * z;
    const QString david = QStringLiteral("David");
    rep.מספר_הדפים->setText(QString::number(N));
    // The captions are Hebrew: the page reads right to left in both languages.
    t.setRightToLeft(true);

    const QSqlRecord member = page >= 1 ? MarkedMemberAt(db, page - 1) : QSqlRecord();
    if (!member.isEmpty()) {
        const long long id = RowId(member);
        const long long lookup = id == 0 ? -1 : id;
        // 1. Top rule.
        const double headRule = my - 2 * mm;
        t.setDrawWidth(5);
        t.Line(0, headRule, W, headRule, kNavy);
        t.setFontUnderline(false);
        t.setDrawWidth(1);
        t.setForeColor(reports::kBlack);
        // 2-3. The two columns, each framed twice.
        t.Box(W - mm, my, W / 2, H - my - mm);
        t.Box(W - 2 * mm, my + mm, W / 2 + mm, H - my - 2 * mm);
        t.Box(mm, my, W / 2, H - my - mm);
        t.Box(2 * mm, my + mm, W / 2 - mm, H - my - 2 * mm);
        // The picture square stands under the top rule, clear of its pen,
        // and the children's column below it: B is the square's foot.
        const double photoTop = headRule + 5 * 15 / 2.0 + 15;
        const double B = photoTop + P;
        // 4. Ruled lines of the children's column.
        for (int i = 1; i <= kSheetRuledLines; ++i) {
            const double y = B + (i + 0.7) * rh - 3 * mm;
            t.Line(2 * mm, y, W / 2 - mm, y);
        }
        // 5. Picture square, white over the frames beneath it.
        t.Box(my, photoTop, my + P, B, kWhite, true);
        t.Box(my, photoTop, my + P, B);
        t.Box(my + mm, photoTop + mm, my + P - mm, B - mm);
        // 6. Placeholder.
        UseFont(t, david, 10 * z);
        const QString placeholder = QStringLiteral("תמונה");
        PrintAt(t, W - my - mm - P + (P - t.TextWidth(placeholder)) / 2, photoTop + P / 2,
                placeholder);
        // 7. The picture over it. A member number that was freed and given
        // again carries no old picture: the delete removes it.
        const QImage picture = rep.LoadMemberPicture(lookup);
        if (!picture.isNull())
            t.PaintPicture(picture, my + mm, photoTop + mm, P - 2 * mm, P - 2 * mm);
        // 8. Head mark.
        UseFont(t, david, 12 * z);
        PrintAt(t, mm, 0, kHeadMark);
        // 9-10. Title, and the year after it on its line, above the top rule.
        const double markWidth = t.TextWidth(kHeadMark);
        PrintTitleAndYear(
            t, mm + markWidth, 0,
            reports::SynTitle() + QStringLiteral("    מספר מתפלל   ") + QString::number(id), 16 * z,
            QStringLiteral("לשנת ") + rep.תיאור_דוח->text(), 12 * z, W - 2 * mm - markWidth, z);
        // 11. Field rows; each value cut at the inner frame of its column.
        const QVector<SheetLine> lines = SheetLines(member);
        const double valueRoom = W / 2 - mm - W / 4 - mm;
        for (int k = 0; k < lines.size(); ++k) {
            const double y = my + (k + 1) * rh;
            UseFont(t, david, fieldSize, true);
            PrintAt(t, mx, y, lines[k].label);
            // A value too wide for its room even at the legible size starts
            // earlier, a gap after its label, and takes the room between.
            const double labelEnd = mx + t.TextWidth(lines[k].label) + 2 * mm;
            UseFont(t, david, std::min(fieldSize, reports::kLegibleSize * z), false);
            const bool wide = t.TextWidth(lines[k].value) > valueRoom && labelEnd < W / 4;
            UseFont(t, david, fieldSize, false);
            const double vx = wide ? labelEnd : W / 4;
            PrintFitted(t, vx, y, lines[k].value, valueRoom + W / 4 - vx, z);
            t.Line(W / 2 + mm, y + 0.8 * rh, W - 2 * mm, y + 0.8 * rh);
        }
        // 12. Children's heading.
        UseFont(t, david, 14 * z, true, kNavy);
        PrintAt(t, W / 2 + 2 * mm, B - 6 * mm, QStringLiteral("ילדים"));
        // 13. Children, one between each two ruled lines; they stop at the
        // last line, and each text is cut where the next one starts.
        const QVector<Child> children = Children(db, lookup);
        if (children.isEmpty()) {
            UseFont(t, david, 10 * z, false, kNavy);
            // It ends where the children's dates end, inside the column's frame.
            PrintAt(t, W / 2 + 2 * mm, B + mm, childrenHeading(t, W / 2 - 5 * mm));
        }
        const int shown = qMin(int(children.size()), kSheetRuledLines - 1);
        for (int j = 1; j <= shown; ++j) {
            const Child& c = children[j - 1];
            const double y = B + (j + 1) * rh - 4 * mm;
            if (c.male)
                UseFont(t, david, 11 * z, true, kNavy);
            else
                UseFont(t, david, 11 * z, false, kRed);
            PrintFitted(t, W / 2 + 2 * mm, y, c.names(), 2 * W / 3 - W / 2 - 3 * mm, z);
            if (!VbTrim(VbText(c.birth)).isEmpty()) {
                UseFont(t, david, 11 * z);
                PrintFitted(t, 2 * W / 3, y, HebDat(QVariant(c.birth)), W / 6 - mm, z);
                PrintFitted(t, 5 * W / 6, y, ShownDate(c.birth), W / 6 - 3 * mm, z);
            }
        }
        // 14. Foot.
        UseFont(t, david, 10 * z, false, kNavy);
        const QString today =
            reports::HebDatToday() + QStringLiteral("  ") + reports::TodayDashed();
        PrintAt(t, mm, H - my + mm,
                reports::FittedCreditLine(t, W - 2 * mm - t.TextWidth(today) -
                                                 reports::kHeadClear * z));
        PrintAt(t, W - t.TextWidth(today) - mm, H - my + mm, today);
    }
    // The bottom rule on every page, also past the last member.
    t.setDrawWidth(5);
    t.Line(0, H - my, W, H - my, kNavy);
    rep.SetPageButtons(page, N);
    return N;
}

} // namespace tovel::members
