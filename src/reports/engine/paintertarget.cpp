#include "reports/engine/paintertarget.h"

#include "platform/twips.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPen>
#include <QPrinter>
#include <cmath>

namespace tovel::reports {

namespace {

Qt::PenStyle penStyle(int drawStyle) {
    switch (drawStyle) {
    case kDash:
        return Qt::DashLine;
    case kDot:
        return Qt::DotLine;
    case kDashDot:
        return Qt::DashDotLine;
    case kDashDotDot:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

// A twip of the screen at 96 dpi; DrawWidth counts these pixels.
constexpr double kTwipsPerDrawPixel = 15.0;

// Where the text between a text's leading and trailing blanks begins and
// ends.
struct InnerText {
    qsizetype lead, end;
};
InnerText BetweenOuterBlanks(const QString& text) {
    qsizetype lead = 0, end = text.size();
    while (lead < end && text[lead] == u' ')
        ++lead;
    while (end > lead && text[end - 1] == u' ')
        --end;
    return {lead, end};
}

} // namespace

QSizeF PainterTarget::measure(const QFont& font, const QString& text) {
    QPaintDevice* device = measureDevice();
    if (!metrics_ || metricsDevice_ != device || !(metricsFont_ == font)) {
        metrics_.emplace(font, device);
        metricsFont_ = font;
        metricsDevice_ = device;
    }
    const double s = deviceScale();
    return QSizeF(metrics_->horizontalAdvance(text) / s, metrics_->height() / s);
}

void PainterTarget::emitItem(const DrawItem& it) {
    if (it.kind == DrawItem::Clear) {
        clearPage();
        return;
    }
    // An empty text moves the position only: it draws nothing, so it opens
    // no printer page and needs no painter.
    if (it.kind == DrawItem::Text && it.text.isEmpty()) return;
    const double s = deviceScale();
    withPainter([&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        QPen pen(vbColor(it.color));
        pen.setWidthF(std::max(1.0, it.drawWidth * kTwipsPerDrawPixel * s));
        pen.setStyle(penStyle(it.drawStyle));
        pen.setCapStyle(Qt::FlatCap);
        switch (it.kind) {
        case DrawItem::Text: {
            QFont f(it.fontName);
            f.setPointSizeF(it.fontSize);
            f.setBold(it.bold);
            f.setItalic(it.italic);
            f.setUnderline(it.underline);
            f.setHintingPreference(QFont::PreferNoHinting);
            p.setFont(f);
            p.setPen(QPen(vbColor(it.color)));
            const bool asWritten = it.rightToLeft && MarksAlone(it.text);
            const bool rtl = !asWritten && (it.rightToLeft || ReadsRightToLeft(it.text));
            p.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
            const QFontMetricsF fm(p.font(), p.device());
            QString shown = it.text;
            double x = it.left * s;
            if (asWritten) {
                // Marks alone on a right-to-left page show as written; their
                // outer blanks keep the sides the page gives them (leading
                // blanks at the right end, trailing ones at the left).
                const auto [lead, end] = BetweenOuterBlanks(shown);
                x += fm.horizontalAdvance(shown.mid(end));
                shown = shown.mid(lead, end - lead);
            }
            if (rtl && !it.rightToLeft) {
                // A Hebrew text on a left-to-right page: its outer blanks keep
                // their sides (the page's spacing, as "בס\"ד   " before a
                // title), only the letters between them read from the right.
                const auto [lead, end] = BetweenOuterBlanks(shown);
                x += fm.horizontalAdvance(shown.left(lead));
                shown = shown.mid(lead, end - lead);
            }
            p.drawText(QPointF(x, it.y * s + fm.ascent()), rtl ? LeftToRightRuns(shown) : shown);
            break;
        }
        case DrawItem::Line:
            p.setPen(pen);
            p.drawLine(QPointF(it.x * s, it.y * s), QPointF(it.x2 * s, it.y2 * s));
            break;
        case DrawItem::Box: {
            const QRectF r =
                QRectF(QPointF(it.x * s, it.y * s), QPointF(it.x2 * s, it.y2 * s)).normalized();
            if (it.filled) {
                p.fillRect(r, vbColor(it.color));
            } else {
                p.setPen(pen);
                p.setBrush(it.fillStyle == kFillSolid ? QBrush(vbColor(it.fillColor))
                                                      : QBrush(Qt::NoBrush));
                p.drawRect(r);
            }
            break;
        }
        case DrawItem::Circle:
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(it.x * s, it.y * s), it.radius * s, it.radius * s);
            break;
        case DrawItem::Picture:
            p.drawImage(QRectF(it.x * s, it.y * s, it.width * s, it.height * s), it.picture);
            break;
        default:
            break;
        }
    });
}

// ---- preview image ----

ImageTarget::ImageTarget() {
    setScaleSize(1, 1);
}

double ImageTarget::deviceScale() const {
    return 1.0 / twipsPerPixel();
}

bool ImageTarget::setScaleSize(double width, double height) {
    const double s = deviceScale();
    const qint64 w = qint64(std::ceil(width * s));
    const qint64 h = qint64(std::ceil(height * s));
    if (w < 1 || h < 1 || w * h > kMaxPixels) return false;
    const int dpm = int(std::lround(1440.0 / twipsPerPixel() / 0.0254));
    // Every page sets the size up: a page of the last one's size is drawn
    // on the same image, cleared, unless someone still holds that image.
    // A new one is made in its place, never copied from the old one.
    if (image_.width() != w || image_.height() != h || image_.dotsPerMeterX() != dpm ||
        image_.dotsPerMeterY() != dpm || image_.format() != QImage::Format_RGB32 ||
        !image_.isDetached()) {
        QImage img(int(w), int(h), QImage::Format_RGB32);
        if (img.isNull()) return false;
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        image_ = std::move(img);
    }
    forgetMetrics();
    width_ = width;
    height_ = height;
    clearPage();
    return true;
}

void ImageTarget::withPainter(const std::function<void(QPainter&)>& draw) {
    QPainter p(&image_);
    draw(p);
}

void ImageTarget::clearPage() {
    image_.fill(Qt::white);
    if (!background_.isNull()) {
        QPainter p(&image_);
        p.drawImage(QPointF(0, 0), background_);
    }
}

// ---- printer ----

PrinterTarget::PrinterTarget(QPrinter* printer) : printer_(printer) {}

PrinterTarget::~PrinterTarget() {
    if (painter_.isActive()) painter_.end();
}

double PrinterTarget::deviceScale() const {
    return printer_->resolution() / 1440.0;
}

QPaintDevice* PrinterTarget::measureDevice() {
    return printer_;
}

// Sizes in twips from the paper's exact millimetres (A4 is 11906 x 16838).
namespace {
constexpr double kTwipsPerMm = 1440.0 / 25.4;
}

double PrinterTarget::ScaleWidth() const {
    return printer_->pageLayout().paintRect(QPageLayout::Millimeter).width() * kTwipsPerMm;
}
double PrinterTarget::ScaleHeight() const {
    return printer_->pageLayout().paintRect(QPageLayout::Millimeter).height() * kTwipsPerMm;
}
double PrinterTarget::Width() const {
    return printer_->pageLayout().fullRect(QPageLayout::Millimeter).width() * kTwipsPerMm;
}
double PrinterTarget::Height() const {
    return printer_->pageLayout().fullRect(QPageLayout::Millimeter).height() * kTwipsPerMm;
}

void PrinterTarget::withPainter(const std::function<void(QPainter&)>& draw) {
    if (!painter_.isActive()) {
        if (!painter_.begin(printer_)) {
            failed_ = true;
            return;
        }
        pendingNewPage_ = false;
        pages_ = 1;
    } else if (pendingNewPage_) {
        printer_->newPage();
        pendingNewPage_ = false;
        ++pages_;
    }
    painter_.save();
    draw(painter_);
    painter_.restore();
}

void PrinterTarget::OpenPage() {
    withPainter([](QPainter&) {});
}

void PrinterTarget::EndPage() {
    if (painter_.isActive()) pendingNewPage_ = true;
}

bool PrinterTarget::EndDoc() {
    forgetMetrics();
    bool ended = !failed_;
    if (painter_.isActive() && !painter_.end()) ended = false;
    pendingNewPage_ = false;
    failed_ = false;
    pages_ = 0;
    return ended;
}

} // namespace tovel::reports
