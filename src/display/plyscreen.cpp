#include "display/plyscreen.h"

#include "platform/twips.h"

#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

namespace tovel::display {

void ScreenImage::setBackColor(long color) {
    back_ = color;
    Cls();
}

void ScreenImage::clearPage() {
    const QColor c = tovel::vbColor(back_);
    withPainter([&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(image().rect(), c);
    });
}

PlyCanvas::~PlyCanvas() = default;

PlyScreen::PlyScreen(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    setLayoutDirection(Qt::RightToLeft);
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

void PlyScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), image_.image());
}

void PlyScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    image_.setScaleSize(pixelsToTwips(std::max(1, width())), pixelsToTwips(std::max(1, height())));
}

} // namespace tovel::display
