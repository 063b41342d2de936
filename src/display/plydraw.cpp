#include "display/plydraw.h"

#include "calendar/luh.h"
#include "platform/vbtimer.h"
#include "reports/engine/textroutines.h"
#include "reports/engine/wholetext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tovel::display {

namespace {

constexpr long kBlack = 0x000000;
constexpr long kWhite = 0xFFFFFF;
constexpr double kPi = 3.141592654;
constexpr int kClockTick = 100;

double round2(double v) {
    return std::nearbyint(v);
}

void skip(const DrawContext& ctx) {
    if (ctx.pageTimer) ctx.pageTimer->setInterval(1);
}

struct CachedPicture {
    QDateTime modified;
    qint64 size = 0;
    QImage image;
};

// The pictures last read, by path; a changed file is read again.
QHash<QString, CachedPicture>& pictureCache() {
    static QHash<QString, CachedPicture> cache;
    return cache;
}
constexpr int kCachedPictures = 8;

void paintBackground(reports::DrawTarget& t, const QString& stored, int strch) {
    const QImage pic = LoadPicture(stored);
    if (pic.isNull()) return;
    const QSizeF own = PictureTwips(pic);
    const QRectF r =
        ScaledPicture(t.ScaleWidth(), t.ScaleHeight(), own.width(), own.height(), strch);
    t.PaintPicture(pic, r.x(), r.y(), r.width(), r.height());
}

} // namespace

QVector<PlyText> LineRows(reports::DrawTarget& t, const QString& text, double width) {
    QVector<PlyText> rows;
    // The rows are consecutive pieces of the text without its end blanks.
    qsizetype from = 0;
    while (from < text.size() && text[from] == u' ')
        ++from;
    const QString rest = text.mid(from);
    qsizetype at = 0, lastStart = 0;
    for (int k = 1;; ++k) {
        const QString row = reports::WrapLine(t, text, width, k);
        if (row.trimmed().isEmpty()) break;
        const qsizetype i = rest.indexOf(row, at);
        if (i >= 0) {
            lastStart = i;
            at = i + row.size();
        }
        rows << PlyText{row, row, t.FontName(), t.FontSize(), t.FontBold(), {}};
    }
    // What four rows do not hold is not dropped unseen: the last row takes
    // the rest and is cut with the mark.
    if (!rows.isEmpty() && !rest.mid(at).trimmed().isEmpty()) {
        PlyText& last = rows.last();
        last.whole = rest.mid(lastStart).trimmed();
        last.shown = reports::CutToWidth(t, last.whole, width);
    }
    return rows;
}

void LetPendingEventsRun() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QSizeF PictureTwips(const QImage& picture) {
    // Dots per inch as the file tells them, to the whole dot (3780 dots a
    // metre is 96 dots an inch, 15 twips a dot).
    auto dpi = [](int dpm) { return dpm > 0 ? std::max(1.0, std::round(dpm * 0.0254)) : 96.0; };
    return QSizeF(picture.width() * 1440 / dpi(picture.dotsPerMeterX()),
                  picture.height() * 1440 / dpi(picture.dotsPerMeterY()));
}

QImage LoadPicture(const QString& storedName) {
    const QString path = PicturePath(storedName);
    if (path.isEmpty()) return QImage();
    const QFileInfo info(path);
    if (!info.isFile()) return QImage();
    QHash<QString, CachedPicture>& cache = pictureCache();
    const auto it = cache.constFind(path);
    if (it != cache.constEnd() && it->modified == info.lastModified() && it->size == info.size())
        return it->image;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage img = reader.read();
    if (img.isNull()) return QImage();
    if (cache.size() >= kCachedPictures) cache.clear();
    cache.insert(path, CachedPicture{info.lastModified(), info.size(), img});
    return img;
}

QRectF ScaledPicture(double W, double H, double Wp, double Hp, int strch) {
    if (strch == 1 && Wp > 0 && Hp > 0) {
        const double f = std::min(W / Wp, H / Hp);
        Wp *= f;
        Hp *= f;
    } else if (strch == 2) {
        Wp = W;
        Hp = H;
    }
    return QRectF((W - Wp) / 2, (H - Hp) / 2, Wp, Hp);
}

PageResult lopPly(int p, PlyCanvas& surface, bool play, const DrawContext& ctx) {
    reports::DrawTarget& t = surface.target();
    // 1. Both clocks stop; the surface is cleared.
    surface.Timp().setInterval(0);
    surface.Timp1().setInterval(0);
    t.Cls();
    surface.keepTexts({});
    const PlyPageList& pages = *ctx.pages;
    const int count = PageCount(pages);
    const bool inList = p >= 1 && p <= kMaxPages;
    // 2. Hidden pages, and an empty list.
    if ((play && inList && pages[p].hid == 1) || count < 1) {
        skip(ctx);
        surface.refresh();
        return PageResult::Skipped;
    }
    // Pages of no seconds in play, and no page at all. These tests do not
    // depend on the day, so a page they skip does not compute it.
    if ((play && inList && pages[p].Sply <= 0) || !inList) {
        skip(ctx);
        surface.refresh();
        return PageResult::Skipped;
    }
    // 3. The display day; pages hidden on Shabbat.
    PlyDay day;
    if (ctx.luh) day = SetPlyDay(*ctx.luh, ctx.now, ctx.readPlace ? ctx.readPlace() : ctx.place);
    if (play && pages[p].hidShabat == 1 && day.shabbat) {
        skip(ctx);
        surface.refresh();
        return PageResult::Skipped;
    }
    const PlyPage& page = pages[p];
    // 6. Background colour.
    surface.setBackColor(page.bkCol);
    // 7. The picture of all pages.
    if (!pages[0].pic.isEmpty()) paintBackground(t, pages[0].pic, pages[0].strch);
    // 8. The page stays for its seconds.
    if (ctx.pageTimer) {
        const double ms = double(page.Sply) * 1000;
        ctx.pageTimer->setInterval(
            int(std::clamp(ms, 0.0, double(std::numeric_limits<int>::max()))));
    }
    // 9. The page's background picture.
    if (!page.bkPic.isEmpty()) paintBackground(t, page.bkPic, page.strch);
    // 10. The fixed picture at its own size.
    if (!page.pic.isEmpty()) {
        const QImage pic = LoadPicture(page.pic);
        if (!pic.isNull()) {
            const QSizeF own = PictureTwips(pic);
            t.PaintPicture(pic, page.xpic, page.ypic, own.width(), own.height());
        }
    }
    // 11, 12. The lines, each centred in rows that fit the width.
    t.setCurrentY(page.htxt);
    const double W = t.ScaleWidth();
    QString firstText;
    QVector<PlyText> drawn;
    for (int j = 1; j <= page.lineCount(); ++j) {
        const PlyLine& line = page.lins[j];
        t.setFontBold(line.fntbld);
        t.setFontName(line.fntnem.isEmpty() ? QStringLiteral("David") : line.fntnem);
        t.setFontSize(line.fntsiz > 10 ? line.fntsiz : 10);
        t.setForeColor(line.col);
        AutoValue v;
        if (ctx.luh)
            v = AutoItem(*ctx.luh, day, line.txt, ctx.now);
        else
            v.text = line.txt;
        if (v.clock == ClockKind::Digital) surface.Timp1().setInterval(kClockTick);
        if (v.clock == ClockKind::Analogue) surface.Timp().setInterval(kClockTick);
        if (firstText.isEmpty() && !v.text.isEmpty()) firstText = v.text;
        for (PlyText& row : LineRows(t, v.text, W)) {
            const double y = t.CurrentY();
            t.setCurrentX((W - t.TextWidth(row.shown)) / 2);
            t.setCurrentY(y);
            t.Print(row.shown);
            row.room = QRectF(0, y, W, t.CurrentY() - y);
            drawn << row;
        }
    }
    surface.keepTexts(drawn);
    surface.refresh();
    // 13. Other events run: the page reaches the screen and a clock can tick.
    LetPendingEventsRun();
    // 14. An empty page gives way at once while the skip-empty setting is on.
    if (firstText.isEmpty() && page.bkPic.isEmpty() && pages[0].hid == 1) {
        skip(ctx);
        return PageResult::Empty;
    }
    return PageResult::Shown;
}

ClockGeometry clockGeometry(double W, double H, double S) {
    ClockGeometry g;
    g.D = round2(0.8 * (H - S));
    g.R = round2(g.D / 2);
    g.L = round2((W - g.D) / 2);
    g.T = round2(0.2 * g.D / 2);
    g.X0 = g.L + g.R;
    g.Y0 = g.T + g.R;
    g.fontSize = g.D / 400;
    return g;
}

QPointF handEnd(const ClockGeometry& g, double degrees, double r) {
    const double a = degrees * kPi / 180;
    return QPointF(round2(g.X0 + r * std::sin(a)), round2(g.Y0 - r * std::cos(a)));
}

double hourAngle(const QTime& t) {
    const int dial = ((t.hour() + 11) % 12) + 1;
    return 30 * (dial + t.minute() / 60.0);
}

void RunTime(PlyCanvas& surface, const QTime& now) {
    reports::DrawTarget& t = surface.target();
    t.Cls();
    const double W = t.ScaleWidth();
    const ClockGeometry g = clockGeometry(W, t.ScaleHeight());
    if (g.D <= 0) {
        surface.refresh();
        return;
    }
    // Face: a thick black ring.
    t.setDrawWidth(60);
    t.Circle(g.X0, g.Y0, g.R, kBlack);
    // Numbers in white on the ring, each centred on its point.
    t.setFontSize(g.fontSize);
    t.setForeColor(kWhite);
    const double rho = g.R - 6 * g.fontSize;
    for (int n = 1; n <= 12; ++n) {
        const double a = 30.0 * n * kPi / 180;
        const double px = g.X0 + rho * std::sin(a) + 100;
        const double py = g.Y0 - rho * std::cos(a) + 60;
        const QString s = QString::number(n);
        const double tw = t.TextWidth(s);
        const double th = t.TextHeight(s);
        const double left = px - tw / 2;
        t.setCurrentX(t.RightToLeft() ? W - left - tw : left);
        t.setCurrentY(py - th / 2);
        t.Print(s);
    }
    // Second hand with its round end, minute hand, hour hand, hub.
    const QPointF sec = handEnd(g, 6.0 * now.second(), 0.89 * g.R);
    t.setDrawWidth(2);
    t.Line(g.X0, g.Y0, sec.x(), sec.y(), kBlack);
    t.setDrawWidth(8);
    t.Circle(sec.x(), sec.y(), 75, kBlack);
    const QPointF min = handEnd(g, 6.0 * now.minute(), 0.84 * g.R);
    t.setDrawWidth(5);
    t.Line(g.X0, g.Y0, min.x(), min.y(), kBlack);
    const QPointF hour = handEnd(g, hourAngle(now), 0.6 * g.R);
    t.setDrawWidth(10);
    t.Line(g.X0, g.Y0, hour.x(), hour.y(), kBlack);
    t.setDrawWidth(24);
    t.Circle(g.X0, g.Y0, 150, kBlack);
    t.setDrawWidth(1);
    surface.refresh();
}

void RunTime1(PlyCanvas& surface, const QTime& now) {
    reports::DrawTarget& t = surface.target();
    const QString text = ClockText(now);
    t.Cls();
    t.setCurrentY(surface.shownHtxt());
    t.setCurrentX((t.ScaleWidth() - t.TextWidth(text)) / 2);
    t.Print(text);
    surface.refresh();
}

} // namespace tovel::display
