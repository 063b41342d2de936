// A drawing target for tests: it keeps every item drawn on it (kind, text,
// position, font, colours, pens) so that a test can say what was drawn where.
//
// Measures come from the real fonts at 1440 dpi (one device pixel is one
// twip), or, with setFixedMetrics, from a fixed advance per character and a
// fixed line height per point of font size, which makes wrapping and cutting
// tests independent of the fonts installed.
#pragma once
#include "reports/engine/drawtarget.h"

#include <QFontMetricsF>
#include <QVector>
#include <deque>
#include <optional>

namespace tovel::reports {

class RecordingTarget : public DrawTarget {
public:
    // A page of the given scale size (A4 portrait without margins by default).
    explicit RecordingTarget(double scaleWidth = 11906, double scaleHeight = 16838);

    double ScaleWidth() const override { return width_; }
    double ScaleHeight() const override { return height_; }
    bool setScaleSize(double width, double height) override;
    bool isPrinter() const override { return printer_; }
    // Makes the target answer as the printer (objprn true).
    void setPrinter(bool printer) { printer_ = printer; }

    // Fixed measures: width = characters * charWidth * size / 10,
    // height = lineHeight * size / 10 (twips, size in points).
    void setFixedMetrics(double charWidth, double lineHeight);

    const QVector<DrawItem>& items() const { return items_; }
    void clearItems() { items_.clear(); }
    // The items of one kind, in drawing order, and the non-empty texts. Each
    // call hands out a list of its own that the target keeps while it lives,
    // so a pointer or reference to an item of it stays valid after the loop
    // that found it, whatever is drawn or asked later.
    const QVector<DrawItem>& itemsOf(DrawItem::Kind kind) const;
    const QVector<DrawItem>& texts() const;
    // Times the page was cleared.
    int clears() const;

protected:
    void emitItem(const DrawItem& item) override { items_.push_back(item); }
    QSizeF measure(const QFont& font, const QString& text) override;

private:
    double width_, height_;
    bool printer_ = false;
    bool fixed_ = false;
    double charWidth_ = 0, lineHeight_ = 0;
    QVector<DrawItem> items_;
    // The lists handed out by itemsOf() and texts(); a deque never moves them.
    mutable std::deque<QVector<DrawItem>> handedOut_;
    std::optional<QFontMetricsF> metrics_;
    QFont metricsFont_;
};

} // namespace tovel::reports
