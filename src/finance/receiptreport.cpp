#include "finance/receiptreport.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "common/vbvalue.h"
#include "db/folderaccess.h"
#include "db/keptread.h"
#include "db/lookups.h"
#include "db/settings.h"
#include "db/transaction.h"
#include "finance/receipts.h"
#include "platform/ltr.h"
#include "platform/msgbox.h"
#include "reports/engine/drawroutines.h"
#include "reports/engine/report.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"

#include <QFile>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace tovel::finance {

using reports::DrawTarget;
using reports::report;

namespace {

const char* const kRunOriginal = "tovelRunOriginal";
// The receipts that the print job being drawn has put on paper so far.
const char* const kOnPaper = "tovelReceiptsOnPaper";

QList<long long> onPaper(const report& rep) {
    QList<long long> ids;
    for (const QVariant& v : rep.property(kOnPaper).toList())
        ids << v.toLongLong();
    return ids;
}

// A receipt drawn for paper is marked as printed once the print job has
// been handed over, all of the job's receipts in one transaction: a job its
// user stopped hands over the whole pages drawn until then, a job that fails
// marks none. Until then the job's own later drawings of it (a second copy)
// are copies.
void drawnForPaper(report& rep, long long receipt) {
    QVariantList ids = rep.property(kOnPaper).toList();
    if (ids.isEmpty())
        rep.WhenPrintEnds([&rep](bool handedOver) {
            const QList<long long> printed = onPaper(rep);
            rep.setProperty(kOnPaper, QVariant());
            QString error;
            if (handedOver && !MarkReceiptsPrinted(printed, &error)) {
                error = DataFilesOutcomeText(DbMain(), error, GetLang(-1) == 1 ? 1 : 0);
                MsgBox(GetLang(-1) == 1
                           ? QStringLiteral("The receipts were printed, but they could not be "
                                            "marked as printed (%1).")
                                 .arg(error)
                           : QStringLiteral("הקבלות הודפסו, אך לא ניתן היה לסמן אותן כמודפסות %1.")
                                 .arg(LtrIsolate(u'(' + error + u')')),
                       vb::vbExclamation);
            }
        });
    if (!ids.contains(receipt)) ids << receipt;
    rep.setProperty(kOnPaper, ids);
}
// The fill of the classic frames and of the bilingual boxes.
constexpr long kFrameFill = 10737632; // red 224, green 215, blue 163
constexpr long kLightGrey = 0xC0C0C0;

QVariant setting(const QString& field) {
    return NoNull(SettingValue(DbMain(), field));
}
QString settingText(const QString& field) {
    return VbText(setting(field));
}

// dd-mm-yyyy of a date value; "" for no date.
QString dashed(const QVariant& date) {
    const std::optional<QDateTime> d = DateOf(date);
    return d ? FormatDate(*d, QStringLiteral("dd-mm-yyyy")) : QString();
}

QString money(double amount) {
    return FormatNumber(amount, MoneyFrmt());
}

QString receiptNumber(long long id) {
    return FormatNumber(double(id), QStringLiteral("000000"));
}

QString addresseeOf(const ReceiptRow& r) {
    if (r.forMember > 0)
        return VbText(HaverName(QVariant(r.forMember), QStringLiteral("משפחה&פרטי&פרטי1&זל")));
    return r.addressee;
}

void font(DrawTarget& t, double size, bool bold = false, bool italic = false,
          bool underline = false) {
    t.setFontSize(size);
    t.setFontBold(bold);
    t.setFontItalic(italic);
    t.setFontUnderline(underline);
}

void printAt(DrawTarget& t, double x, double y, const QString& text) {
    t.setCurrentX(x);
    t.setCurrentY(y);
    t.Print(text);
}

// The protocol's page state before a page is drawn: the page and the count
// written, the rows of the page chosen. False when nothing is queued.
struct ProtocolPage {
    QVector<ReceiptRow> rows; // the page's rows (one or two)
    int count = 0;
};

bool beginPage(report& rep, int page, bool byLine, ProtocolPage& out) {
    rep.cmdStatus->setText(QString::number(page));
    // The queue is read once for all the pages of a run, and again as soon
    // as the data file changed.
    static KeptRead<bool, QVector<ReceiptRow>> kept;
    const QVector<ReceiptRow>* queued = kept.get(DbMain(), byLine, [byLine] {
        QString error;
        QVector<ReceiptRow> rows = QueuedReceiptRows(byLine, &error);
        return error.isEmpty() ? std::optional(std::move(rows)) : std::nullopt;
    });
    const QVector<ReceiptRow> none;
    const QVector<ReceiptRow>& all = queued ? *queued : none;
    out.count = ReceiptPageCount(int(all.size()));
    rep.מספר_הדפים->setText(QString::number(out.count));
    if (out.count == 0) return false;
    const int first = 2 * page - 2;
    const QList<long long> printed = onPaper(rep);
    for (int i = first; i >= 0 && i < first + 2 && i < all.size(); ++i) {
        out.rows << all[i];
        out.rows.back().printed = out.rows.back().printed || printed.contains(all[i].id);
    }
    return true;
}

// The cut line between the two slots, dash-dot-dot, at S.
void cutLine(DrawTarget& t, double W, double S) {
    t.setDrawStyle(reports::kDashDotDot);
    t.Line(0, S, W, S, reports::kBlack);
    t.setDrawStyle(reports::kSolid);
}

// The credit line in a white box whose middle lies on y (the lower edge of
// a frame): measured in boxSize, printed in textSize.
void creditBox(DrawTarget& t, double W, double y, double boxSize, double textSize) {
    font(t, textSize);
    const QString credit = reports::FittedCreditLine(t, W - W / 15);
    font(t, boxSize);
    double tw = t.TextWidth(credit), th = t.TextHeight(credit);
    const double x1 = (W - tw) / 2;
    t.Box(x1, y - th / 2, x1 + tw, y + th / 2, reports::kWhite, true);
    t.setFillStyle(reports::kFillTransparent);
    t.Box(x1, y - th / 2, x1 + tw, y + th / 2, reports::kBlack);
    font(t, textSize);
    tw = t.TextWidth(credit);
    th = t.TextHeight(credit);
    printAt(t, (W - tw) / 2, y - th / 2, credit);
}

QImage resourceImage(const QString& path) {
    QImage image;
    image.load(path);
    return image;
}

// ---- the classic receipt ----

struct ClassicPage {
    double z, W, H, S, m;
    QString address, association, registration, bottomLine, greeting;
    QVariant frameChar;
    double logoW, logoH;
    QImage logo;
};

void classicReceipt(report& rep, DrawTarget& t, const ClassicPage& P, const ReceiptRow& r,
                    double y0) {
    const double z = P.z, W = P.W, S = P.S, m = P.m;
    // Frame: two drawn frames, or one of characters.
    if (VbText(P.frameChar).isEmpty()) {
        double x = m, y = y0 + m;
        reports::DrawBox(t, x, y, W - 2 * m, S - 2 * m, 8, 1, -1, kFrameFill);
        x = m + 30;
        y = y0 + m + 30;
        reports::DrawBox(t, x, y, W - 2 * m - 60, S - 2 * m - 60, 8, 1, -1, kFrameFill);
    } else {
        rectCH(t, m, y0 + m, W - 2 * m, S - 2 * m, P.frameChar, 8, reports::kBlack);
    }
    if (r.cancelled) t.PaintPicture(CancelledStamp(), 2 * m, y0 + 2 * m, W - 4 * m, S - 4 * m);

    t.setForeColor(reports::kBlack);
    auto centred = [&](double y, const QString& text) {
        printAt(t, (W - t.TextWidth(text)) / 2, y, text);
    };
    font(t, 12 * z);
    printAt(t, 1.5 * m, y0 + 1.5 * m, QStringLiteral("בס\"ד   "));
    font(t, 20 * z, true, false, true);
    centred(y0 + 1.2 * m, r.printed ? QStringLiteral("העתק") : QStringLiteral("מקור"));
    font(t, 10 * z, false, false, true);
    const QString printedLine = QStringLiteral("הודפס:  ") + reports::HebDatToday() +
                                QStringLiteral("  ") + reports::TodayDashed();
    printAt(t, W - t.TextWidth(printedLine) - 1.2 * m, y0 + 1.5 * m, printedLine);
    // The institution's lines stand between the two logos: a long one
    // prints smaller, on two lines or cut.
    const double logoEnd = 3 * m + P.logoW / 2, clear = reports::kHeadClear * z;
    auto between = [&](double y, double room, const QString& text) {
        reports::PrintHeadTitle(t, text, y, W / 2, logoEnd, W - logoEnd, clear, room,
                                reports::kLegibleSize * z);
    };
    font(t, 16 * z, true, false, true);
    between(y0 + 3 * m, 0.75 * m, reports::SynTitle());
    font(t, 12 * z);
    between(y0 + 3.75 * m, 0, P.address);
    between(y0 + 4 * m, 0, QStringLiteral("מספר עמותה: ") + P.association);
    between(y0 + 4.25 * m, 0, QStringLiteral("מלכ\"ר: ") + P.registration);
    // The logo twice, centred at a third of the slot's height.
    const double ly = y0 + S / 3 - P.logoH / 2;
    t.PaintPicture(P.logo, 3 * m - P.logoW / 2, ly, P.logoW, P.logoH);
    t.PaintPicture(P.logo, W - 3 * m - P.logoW / 2, ly, P.logoW, P.logoH);
    font(t, 16 * z, true, false, true);
    centred(y0 + 5 * m, QStringLiteral("קבלה מס'      ") + receiptNumber(r.id));
    // The payer and what the payment is for keep inside the frame, as far
    // from its other side as they start from this one: a long name (family
    // name and two first names of 50 letters each) or reason prints smaller
    // and is then cut with the mark, the captions and the amount whole.
    const double floor = reports::kLegibleSize * z, line = W - 3 * m;
    font(t, 12 * z, true);
    reports::PrintKeepingEnds(t, 1.5 * m, y0 + 6 * m, QStringLiteral("נתקבל מאת: "), addresseeOf(r),
                              QString(), line, floor);
    font(t, 12 * z);
    reports::PrintKeepingEnds(t, 1.5 * m, y0 + 6.5 * m, QStringLiteral("עבור: "), r.forWhat,
                              QStringLiteral("             בסך:  ") + money(r.amount) +
                                  QStringLiteral("  ש\"ח"),
                              line, floor);
    printAt(t, 1.5 * m, y0 + 7 * m,
            QStringLiteral("תאריך:  ") + HebDat(QVariant(r.date)) + QStringLiteral("  ") +
                dashed(r.date));
    font(t, 12 * z, false, false, true);
    // The signature's rule (its underlined blanks) ends where the texts of
    // the other side start, short of the frame.
    printAt(t, W - W / 3, y0 + 7 * m,
            reports::FitText(t, QStringLiteral("חתימה") + QString(30, u' '), W / 3 - 1.5 * m));
    font(t, 16 * z, true, true);
    centred(y0 + 8.25 * m, reports::ShrinkOrCut(t, P.greeting, line, floor));
    font(t, 10 * z);
    centred(y0 + 9 * m, reports::ShrinkOrCut(t, P.bottomLine, line, floor));
    creditBox(t, W, y0 + S - m, 12 * z, 10 * z);
    (void)rep;
}

// ---- the bilingual receipt ----

struct BilingualPage {
    double z, W, H, S, u, R;
    bool english;
    bool titleBand;
    QString name, address, title1, title2, hebrewName, association, registration;
    bool us;
    long back;
    int lOriginal;
    bool runOriginal;
};

// Box A (address), N (number) and D (date, total, signature): physical x
// and width by language, the Hebrew page mirroring the English one.
struct BoxPlace {
    double x, w;
};
BoxPlace boxA(const BilingualPage& P) {
    const double w = P.W / 2.5;
    return {P.english ? 1.5 * P.u : P.W - 1.5 * P.u - w, w};
}
BoxPlace boxN(const BilingualPage& P) {
    const double w = P.W / 5;
    return {P.english ? 5 * P.u : P.W - 5 * P.u - w, w};
}
BoxPlace boxD(const BilingualPage& P) {
    const double w = P.W / 3.5;
    return {P.english ? P.W / 2 + 4 * P.u : P.W / 2 - 4 * P.u - w, w};
}

void whiteBox(DrawTarget& t, const BoxPlace& b, double y, double h) {
    double x = b.x, yy = y;
    reports::DrawBox(t, x, yy, b.w, h, 4, 1, -1, kFrameFill);
}

struct MemberAddress {
    QString address, city, zip;
};
MemberAddress memberAddress(long long id) {
    MemberAddress a;
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral("SELECT address, city, zip_cod FROM TBmitpall WHERE ID = ?"));
    q.addBindValue(id);
    if (q.exec() && q.next()) {
        a.address = VbText(NoNull(q.value(0)));
        a.city = VbText(NoNull(q.value(1)));
        a.zip = VbText(NoNull(q.value(2)));
    }
    return a;
}

void bilingualPart(DrawTarget& t, const BilingualPage& P, const ReceiptRow& r, int j, double y1) {
    const double z = P.z, W = P.W, u = P.u, R = P.R;
    const double yP = y1 + u / 2 + j * (R + 250 * z);
    double x = u, yy = yP;
    reports::DrawBox(t, x, yy, W - 2 * u, R, 8, 1, 2, P.back);
    x = u + 30;
    yy = yP + 30;
    reports::DrawBox(t, x, yy, W - 2 * u - 60, R - 60, 8, 1, 2, P.back);
    t.setFillStyle(reports::kFillTransparent);
    t.setForeColor(reports::kBlack);

    // The head lines are centred in the half of the part where the address
    // box stands, clear of the frames as the box is: a long one prints
    // smaller, then cut with the mark. The step to the next line is that of
    // the line's own size.
    const double floor = reports::kLegibleSize * z;
    auto headLine = [&](double& y, const QString& text) {
        const double size = t.FontSize(), step = 1.2 * t.TextHeight(text);
        const QString shown = reports::ShrinkOrCut(t, text, W / 2 - 3 * u, floor);
        printAt(t, (W / 2 - t.TextWidth(shown)) / 2, y, shown);
        t.setFontSize(size);
        y += step;
    };
    font(t, 16 * z, true, false, true);
    const QString word = FirstIssueWord(P.runOriginal, j, P.lOriginal, r.printed, P.english);
    printAt(t, W - 2 * u - t.TextWidth(word), yP + u / 4, word);
    double y = yP + u / 2;
    font(t, 16 * z, true);
    headLine(y, P.hebrewName);
    font(t, 9 * z, true);
    headLine(y, P.name);
    font(t, 9 * z);
    headLine(y, P.address);
    headLine(y, P.association);
    const double rowTh = t.TextHeight(P.association);
    whiteBox(t, boxA(P), y, 30);
    whiteBox(t, boxA(P), y + u / 2, 2.5 * u);
    y += 1.2 * rowTh;

    const MemberAddress a = memberAddress(r.forMember > 0 ? r.forMember : r.member);
    font(t, 10 * z);
    // The address lines keep inside their box, half a unit from its sides.
    auto addressLine = [&](const QString& text) {
        reports::PrintShrunk(t, 2 * u, y, text, boxA(P).w - u, floor);
        y += 1.2 * t.TextHeight(text);
    };
    addressLine(addresseeOf(r));
    addressLine(a.address);
    addressLine(a.city);
    addressLine(a.zip);
    y += 0.8 * t.TextHeight(a.zip);

    whiteBox(t, boxN(P), y, u);
    font(t, 11 * z);
    printAt(t, 2 * u, y + u / 3,
            P.english ? QStringLiteral("Receipt No.") : QStringLiteral("קבלה מס."));
    printAt(t, 6 * u, y + u / 3, receiptNumber(r.id));

    y = yP + 3 * u;
    font(t, 10 * z);
    auto dateBoxLine = [&](const QString& label, const QString& value, bool advance) {
        whiteBox(t, boxD(P), y - u / 3, u);
        font(t, 10 * z);
        printAt(t, W / 2 + 1.5 * u, y, label);
        if (!advance) return;
        // The value stands in its box, as far from its far side as from the
        // side it starts at.
        reports::PrintShrunk(t, W / 2 + 5.5 * u, y, value, boxD(P).w - 3 * u, floor);
        y += 2.4 * t.TextHeight(value);
    };
    dateBoxLine(P.english ? QStringLiteral("Date.") : QStringLiteral("תאריך."),
                HebDat(QVariant(r.date)) + QStringLiteral("  ") + dashed(r.date), true);
    dateBoxLine(P.english ? QStringLiteral("Total.") : QStringLiteral("סך הכל."),
                money(r.amount) + (P.us ? QStringLiteral(" US") : QString()) +
                    QStringLiteral(" Dollars"),
                true);
    dateBoxLine(P.english ? QStringLiteral("Signature.") : QStringLiteral("חתימה."), QString(),
                false);

    font(t, 8 * z);
    // The registration ends at the far side, in the half of the part beside
    // the credit box's middle.
    const QString registration = reports::ShrinkOrCut(t, P.registration, W / 2 - 2 * u, floor);
    printAt(t, W - 1.5 * u - t.TextWidth(registration), yP + R - u, registration);
    creditBox(t, W, yP + R, 10 * z, 8 * z);

    t.setForeColor(kLightGrey);
    if (r.cancelled) {
        font(t, 150 * z);
        const QString cancelled = P.english ? QStringLiteral("Cancel") : QStringLiteral("מבוטל");
        printAt(t, (W - t.TextWidth(cancelled)) / 2, yP + (R - t.TextHeight(cancelled)) / 2,
                cancelled);
    }
    t.setForeColor(reports::kBlack);
}

// The title band above a receipt; returns the y where the parts start from.
double titleBand(DrawTarget& t, const BilingualPage& P, double y0) {
    const double z = P.z, W = P.W, u = P.u;
    double y = y0;
    t.setForeColor(reports::kBlack);
    if (!P.titleBand) {
        font(t, 8 * z);
        return y + t.TextHeight(QStringLiteral("א"));
    }
    // The lines are centred between the page's sides, a unit in: a long one
    // prints smaller, then cut with the mark; the name keeps clear of the
    // corner mark on its line.
    const double floor = reports::kLegibleSize * z;
    auto centred = [&](const QString& text) {
        const double size = t.FontSize();
        const QString shown = reports::ShrinkOrCut(t, text, W - 2 * u, floor);
        printAt(t, (W - t.TextWidth(shown)) / 2, y, shown);
        t.setFontSize(size);
    };
    font(t, 10 * z);
    const QString mark = QStringLiteral("בס\"ד   ");
    const double markStart = W - u - t.TextWidth(mark);
    printAt(t, markStart, y, mark);
    font(t, 14 * z, true);
    reports::PrintHeadTitle(t, P.name, y, W / 2, u, markStart, reports::kHeadClear * z, 0, floor);
    y += t.TextHeight(P.name);
    font(t, 8 * z);
    centred(P.address);
    y += t.TextHeight(P.address);
    centred(P.title1);
    y += t.TextHeight(P.title1);
    centred(P.title2);
    return y;
}

} // namespace

// ---- the protocol's data ----

QVector<ReceiptRow> QueuedReceiptRows(bool byLine, QString* error) {
    QVector<ReceiptRow> rows;
    QSqlQuery q(DbMain());
    // This station's queue (made on this connection when it has none yet).
    StationQueue(error);
    q.setForwardOnly(true);
    const QString sql =
        QStringLiteral("SELECT ID, שורה, תאריך, IDחבר, IDעל_שם, לכבוד, עבור, סכום, בוטל, מקור "
                       "FROM TBkabalot WHERE ") +
        QueuedReceiptsCondition() + QStringLiteral(" ORDER BY ID") +
        (byLine ? QStringLiteral(", שורה") : QString());
    if (!q.exec(sql)) {
        if (error) *error = q.lastError().text();
        return rows;
    }
    while (q.next()) {
        ReceiptRow r;
        r.id = q.value(0).toLongLong();
        r.line = q.value(1).toLongLong();
        r.date = NoNull(q.value(2));
        r.member = q.value(3).toLongLong();
        r.forMember = (long long)ValNoNull(q.value(4));
        r.addressee = VbText(NoNull(q.value(5)));
        r.forWhat = VbText(NoNull(q.value(6)));
        r.amount = ValNoNull(q.value(7));
        r.cancelled = ValNoNull(q.value(8)) != 0;
        r.printed = ValNoNull(q.value(9)) != 0;
        rows << r;
    }
    return rows;
}

int ReceiptPageCount(int receipts) {
    return receipts <= 0 ? 0 : (receipts - 1) / 2 + 1;
}

bool MarkReceiptsPrinted(const QList<long long>& receipts, QString* error) {
    if (receipts.isEmpty()) return true;
    Transaction t(DbMain());
    if (!t.isActive()) {
        if (error) *error = t.error();
        return false;
    }
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral("UPDATE TBkabalot SET מקור = 1 WHERE ID = ?"));
    for (long long receipt : receipts) {
        q.addBindValue(receipt);
        if (!q.exec()) {
            if (error) *error = q.lastError().text();
            return false;
        }
    }
    return t.commit(error);
}

double LogoTwips(const QVariant& millimetres) {
    double mm = ValNoNull(millimetres);
    if (mm > 45) mm = 45;
    if (mm < 10) mm = 10;
    return mm * 56.7;
}

long ReceiptBackColour(const QVariant& stored) {
    const QVariant v = NoNull(stored);
    if (VbText(v).trimmed().isEmpty()) return reports::kWhite;
    return long(ValNoNull(v));
}

QString FirstIssueWord(bool runOriginal, int part, int lOriginal, bool printed, bool english) {
    const bool first = runOriginal || (part <= lOriginal && !printed);
    if (english)
        return first ? QStringLiteral("OFFICIAL RECEIPT") : QStringLiteral("REPLACEMENT RECEIPT");
    return first ? QStringLiteral("מקור") : QStringLiteral("העתק");
}

QImage ReceiptEmblem() {
    static const QImage image = resourceImage(QStringLiteral(":/finance/images/emblem.png"));
    return image;
}

QImage CancelledStamp() {
    static const QImage image = resourceImage(QStringLiteral(":/finance/images/stamp.png"));
    return image;
}

QImage InstitutionLogo() {
    QImage image;
    const QVariant v = SettingValue(DbMain(), QStringLiteral("לוגו"));
    if (v.isValid() && !v.isNull()) image.loadFromData(v.toByteArray());
    return image;
}

void rectCH(DrawTarget& t, double x, double y, double w, double h, const QVariant& ch, double size,
            long colour) {
    const QString c = VbText(NoNull(ch));
    if (c.isEmpty()) return;
    const double savedSize = t.FontSize();
    const long savedColour = t.ForeColor();
    t.setForeColor(colour);
    t.setFontSize(size);
    const double step = 0.7 * t.TextHeight(c);
    const double cw = t.TextWidth(c);
    const double rows = step > 0 ? h / step : 0;
    const double cols = cw > 0 ? w / cw : 0;
    const QString run = c.repeated(int(VbRound(cols)));
    printAt(t, x, y, run);
    printAt(t, x, y + h, run);
    for (int i = 0; i <= rows; ++i) {
        printAt(t, x, y + i * step, c);
        printAt(t, x + w, y + i * step, c);
    }
    t.setFontSize(savedSize);
    t.setForeColor(savedColour);
}

void setRunOriginal(report& rep, bool original) {
    rep.setProperty(kRunOriginal, original);
}

bool RunOriginal(const report& rep) {
    return rep.property(kRunOriginal).toBool() || OriginalRequest();
}

// ---- the procedures ----

int דוח_קבלות(report& rep, DrawTarget& t, int page) {
    ProtocolPage pp;
    if (!beginPage(rep, page, true, pp)) return 0;
    ClassicPage P;
    P.z = rep.ZoomFactor();
    reports::PrinterTarget& pr = rep.Printer();
    P.W = pr.ScaleWidth() * P.z;
    P.H = pr.ScaleHeight() * P.z;
    P.S = pr.Height() * 0.98 / 2 * P.z;
    P.m = (P.W + P.H) / 35;
    P.address = settingText(QStringLiteral("כתובת_בית_הכנסת"));
    P.association = settingText(QStringLiteral("מספר_עמותה"));
    P.registration = settingText(QStringLiteral("מלכר"));
    P.bottomLine = settingText(QStringLiteral("שורה_תחתונה_בקבלות"));
    P.greeting = settingText(QStringLiteral("ברכת_הדורמן_בקבלות"));
    P.frameChar = setting(QStringLiteral("מסגרת_קבלה"));
    P.logoW = LogoTwips(setting(QStringLiteral("wlogo")));
    P.logoH = LogoTwips(setting(QStringLiteral("hlogo")));
    P.logo = InstitutionLogo();
    if (P.logo.isNull()) P.logo = ReceiptEmblem();

    cutLine(t, P.W, P.S);
    for (int i = 0; i < pp.rows.size(); ++i) {
        classicReceipt(rep, t, P, pp.rows[i], i * P.S);
        if (rep.DrawnForPaper(t)) drawnForPaper(rep, pp.rows[i].id);
    }
    rep.SetPageButtons(page, pp.count);
    return pp.count;
}

int דוח_קבלות_L(report& rep, DrawTarget& t, int page) {
    ProtocolPage pp;
    if (!beginPage(rep, page, false, pp)) return 0;
    BilingualPage P;
    P.z = rep.ZoomFactor();
    reports::PrinterTarget& pr = rep.Printer();
    P.W = pr.ScaleWidth() * P.z;
    P.H = pr.ScaleHeight() * P.z;
    P.S = pr.Height() * 0.98 / 2 * P.z;
    P.u = (P.W + P.H) / 70;
    P.R = (P.H / 2 - P.H / 15 - 400 * P.z) / 2;
    P.english = GetLang(-1) != 0;
    P.titleBand = ValNoNull(setting(QStringLiteral("L_Titl"))) == 1;
    P.name = settingText(QStringLiteral("שם_L"));
    P.address = settingText(QStringLiteral("כתובת_L"));
    P.title1 = settingText(QStringLiteral("כותרת1_L"));
    P.title2 = settingText(QStringLiteral("כותרת2_L"));
    P.hebrewName = settingText(QStringLiteral("שם_בעברית_L"));
    P.association = settingText(QStringLiteral("עמותה_L"));
    P.registration = settingText(QStringLiteral("מלכר_L"));
    P.us = ValNoNull(setting(QStringLiteral("US_L"))) == 1;
    P.back = ReceiptBackColour(SettingValue(DbMain(), QStringLiteral("L_BkColor")));
    P.lOriginal = int(ValNoNull(setting(QStringLiteral("L_orginal"))));
    P.runOriginal = RunOriginal(rep);

    t.setFontName(QStringLiteral("David"));
    cutLine(t, P.W, P.S);
    for (int i = 0; i < pp.rows.size(); ++i) {
        const double y0 = i * P.H / 2 + P.u / 1.5;
        const double y1 = titleBand(t, P, y0);
        // Both parts are judged by the flag as it stood before this drawing.
        bilingualPart(t, P, pp.rows[i], 0, y1);
        bilingualPart(t, P, pp.rows[i], 1, y1);
        if (rep.DrawnForPaper(t)) drawnForPaper(rep, pp.rows[i].id);
    }
    rep.SetPageButtons(page, pp.count);
    return pp.count;
}

int ReceiptReport(report& rep, DrawTarget& t, int page) {
    if (ValNoNull(setting(QStringLiteral("TypKbla"))) == 0) return דוח_קבלות(rep, t, page);
    return דוח_קבלות_L(rep, t, page);
}

} // namespace tovel::finance
