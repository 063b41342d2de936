#include "platform/mdichild.h"

namespace tovel {

QMdiSubWindow* AddCentredMdiChild(QMdiArea* area, QWidget* w) {
    QMdiSubWindow* sub = area->addSubWindow(w, Qt::Dialog | Qt::CustomizeWindowHint |
                                                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(w->windowTitle());
    QObject::connect(w, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    sub->adjustSize();
    sub->move(qMax(0, (area->width() - sub->width()) / 2),
              qMax(0, (area->height() - sub->height()) / 2));
    sub->show();
    return sub;
}

} // namespace tovel
