#include "platform/vbcolor.h"

#include <QPalette>
#include <QWidget>

namespace tovel {

QColor vbColor(long value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

void setTextColor(QWidget* w, long value) {
    QPalette p = w->palette();
    const QColor c = vbColor(value);
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

} // namespace tovel
