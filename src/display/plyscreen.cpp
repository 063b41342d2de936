/*
 * Keeps each surface as an image and counts its changes, so that showing it is a separate, cheap
 * step. Drawing and clearing raise the count, refresh asks for a repaint only when the count has
 * moved, and paintEvent just copies the image. A resize makes the image match the window again, so
 * the page has to be drawn anew afterwards.
 */
#include "display/plyscreen.h"

#include "platform/drawntext.h"
#include "platform/twips.h"

#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

namespace tovel::display {

void ScreenImage::setBackColor(long color) {
    if (color != back_) clear_ = false;
    back_ = color;
    Cls();
}

bool ScreenImage::setScaleSize(double width, double height) {
    clear_ = false;
    ++changes_;
    return ImageTarget::setScaleSize(width, height);
}

void ScreenImage::clearPage() {
    if (clear_) return;
    const QColor c = tovel::vbColor(back_);
    // Calls the base painter, as the override would count the fill as a second change.
    ImageTarget::withPainter([&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(image().rect(), c);
    });
    clear_ = true;
    ++changes_;
}

void ScreenImage::withPainter(const std::function<void(QPainter&)>& draw) {
    clear_ = false;
    ++changes_;
    ImageTarget::withPainter(draw);
}

PlyCanvas::~PlyCanvas() = default;

void KeepDrawnTexts(QWidget* widget, double scaleWidth, const QVector<PlyText>& texts) {
    // A widget 800 pixels wide showing 12000 twips puts x = 3000 at pixel 200. The same factor
    // serves the heights.
    const double scale = widget->width() / std::max(1.0, scaleWidth);
    QVector<DrawnText> kept;
    for (const PlyText& t : texts) {
        QFont f(t.fontName);
        f.setPointSizeF(t.fontSize);
        f.setBold(t.bold);
        const QRectF r(t.room.x() * scale, t.room.y() * scale, t.room.width() * scale,
                       t.room.height() * scale);
        kept << DrawnText{t.whole, t.shown, f, r.toAlignedRect()};
    }
    SetDrawnTexts(widget, kept);
}

PlyScreen::PlyScreen(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    setLayoutDirection(Qt::RightToLeft);
    // Qt no longer erases the window before painting, so the image must cover all of it;
    // resizeEvent keeps it that size.
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_.setRightToLeft(true);
    timp_ = new VbTimer(this);
    timp_->setObjectName(QStringLiteral("Timp"));
    timp1_ = new VbTimer(this);
    timp1_->setObjectName(QStringLiteral("Timp1"));
}

void PlyScreen::coverScreen() {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) setGeometry(s->geometry());
    setWindowState(windowState() | Qt::WindowFullScreen);
}

void PlyScreen::refresh() {
    if (image_.changes() == shownChanges_) return;
    shownChanges_ = image_.changes();
    update();
}

void PlyScreen::keepTexts(const QVector<PlyText>& texts) {
    KeepDrawnTexts(this, image_.ScaleWidth(), texts);
}

void PlyScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), image_.image());
}

void PlyScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // At least one pixel each way, so the image never gets an empty size.
    image_.setScaleSize(pixelsToTwips(std::max(1, width())), pixelsToTwips(std::max(1, height())));
}

} // namespace tovel::display
