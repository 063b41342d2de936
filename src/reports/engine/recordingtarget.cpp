/*
 * Turns drawing calls into a list that can be queried: items reach items_ through emitItem, and
 * the queries copy matching ones out in drawing order. Text is sized by measure(), either from
 * real font metrics on a one-pixel image or by fixed arithmetic once setFixedMetrics has been
 * called.
 */
#include "reports/engine/recordingtarget.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QImage>

namespace tovel::reports {

namespace {

// A device of 1440 dpi, so that font measures come out in twips.
QImage& twipDevice() {
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // Qt takes the resolution in dots per metre: 1440 / 0.0254 is about 56692.9, which the
        // added half rounds to 56693.
        const int dpm = int(1440 / 0.0254 + 0.5);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

} // namespace

RecordingTarget::RecordingTarget(double scaleWidth, double scaleHeight)
    : width_(scaleWidth), height_(scaleHeight) {}

bool RecordingTarget::setScaleSize(double width, double height) {
    // A refused size leaves the old one standing; report::setobjprn answers false by retrying at
    // 50% zoom.
    if (width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    return true;
}

void RecordingTarget::setFixedMetrics(double charWidth, double lineHeight) {
    fixed_ = true;
    charWidth_ = charWidth;
    lineHeight_ = lineHeight;
    forgetMeasures();
}

QSizeF RecordingTarget::measure(const QFont& font, const QString& text) {
    if (fixed_) {
        // With charWidth 100, three characters at 20 points give 3 * 100 * 2 = 600 twips.
        const double size = font.pointSizeF() / 10.0;
        return QSizeF(text.size() * charWidth_ * size, lineHeight_ * size);
    }
    // Measures come in runs of one font: its metrics are kept until another
    // font is measured.
    if (!metrics_ || !(metricsFont_ == font)) {
        metrics_.emplace(font, &twipDevice());
        metricsFont_ = font;
    }
    return QSizeF(metrics_->horizontalAdvance(text), metrics_->height());
}

const QVector<DrawItem>& RecordingTarget::itemsOf(DrawItem::Kind kind) const {
    // These are copies, so clearItems() does not empty lists already handed out.
    QVector<DrawItem>& out = handedOut_.emplace_back();
    for (const DrawItem& it : items_)
        if (it.kind == kind) out.push_back(it);
    return out;
}

const QVector<DrawItem>& RecordingTarget::texts() const {
    QVector<DrawItem>& out = handedOut_.emplace_back();
    for (const DrawItem& it : items_)
        if (it.kind == DrawItem::Text && !it.text.isEmpty()) out.push_back(it);
    return out;
}

int RecordingTarget::clears() const {
    // Counts only what items_ still holds, so clearItems() brings it back to 0.
    return int(std::count_if(items_.begin(), items_.end(),
                             [](const DrawItem& it) { return it.kind == DrawItem::Clear; }));
}

} // namespace tovel::reports
