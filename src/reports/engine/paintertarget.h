// Drawing targets over QPainter: the preview image and the printer (a real
// printer or a PDF file). Text is measured on the target's own device, with
// hinting off, so that the preview and the paper break lines alike.
#pragma once
#include "reports/engine/drawtarget.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <memory>
#include <optional>

class QPrinter;

namespace tovel::reports {

class PainterTarget : public DrawTarget {
protected:
    // Device pixels per twip.
    virtual double deviceScale() const = 0;
    // The device measured on.
    virtual QPaintDevice* measureDevice() = 0;
    // Runs a drawing step on an open painter in device pixels.
    virtual void withPainter(const std::function<void(QPainter&)>& draw) = 0;
    virtual void clearPage() = 0;

    void emitItem(const DrawItem& item) override;
    QSizeF measure(const QFont& font, const QString& text) override;
    // Forgets the font metrics kept for the last font measured (the device
    // changed).
    void forgetMetrics() {
        metrics_.reset();
        forgetMeasures();
    }

private:
    // Measures come in runs of one font: its metrics are kept until another
    // font is measured.
    std::optional<QFontMetricsF> metrics_;
    QFont metricsFont_;
    const QPaintDevice* metricsDevice_ = nullptr;
};

// The preview page: an image that keeps what is drawn on it. One unit is a
// twip of the screen (15 twips a pixel at 96 dpi).
class ImageTarget : public PainterTarget {
public:
    ImageTarget();
    double ScaleWidth() const override { return width_; }
    double ScaleHeight() const override { return height_; }
    bool setScaleSize(double width, double height) override;

    const QImage& image() const { return image_; }
    // A picture shown under every page drawn later (the paste command).
    void setBackground(const QImage& picture) { background_ = picture; }
    const QImage& background() const { return background_; }

    // The largest page image made, in pixels; a larger size fails as a
    // surface that cannot be created.
    static constexpr qint64 kMaxPixels = 40'000'000;

protected:
    double deviceScale() const override;
    QPaintDevice* measureDevice() override { return &image_; }
    void withPainter(const std::function<void(QPainter&)>& draw) override;
    void clearPage() override;

private:
    QImage image_;
    double width_ = 0, height_ = 0;
    QImage background_;
};

// The printer. The page opens at the first output that draws (OpenPage opens
// it without drawing: a page left blank); EndPage closes the page so that the
// next output starts a new sheet, and EndDoc ends the document (the print
// job, or the PDF file).
class PrinterTarget : public PainterTarget {
public:
    explicit PrinterTarget(QPrinter* printer);
    ~PrinterTarget() override;

    QPrinter* printer() const { return printer_; }
    double ScaleWidth() const override;
    double ScaleHeight() const override;
    double Width() const override;
    double Height() const override;
    bool isPrinter() const override { return true; }

    // Opens the page (the document too, at its first page) unless it is open.
    void OpenPage();
    void EndPage();
    // Ends the document. False when the document could not be opened (the
    // printer refused the job, the file could not be created) or not ended.
    bool EndDoc();
    bool isOpen() const { return painter_.isActive(); }
    // True when an output since the last EndDoc could not open the document.
    bool failed() const { return failed_; }
    // Pages opened in the current document.
    int pagesOpened() const { return pages_; }

protected:
    double deviceScale() const override;
    QPaintDevice* measureDevice() override;
    void withPainter(const std::function<void(QPainter&)>& draw) override;
    void clearPage() override {}

private:
    QPrinter* printer_;
    QPainter painter_;
    bool pendingNewPage_ = false;
    bool failed_ = false;
    int pages_ = 0;
};

} // namespace tovel::reports
