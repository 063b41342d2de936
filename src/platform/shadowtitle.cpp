/*
 * Builds both labels of a shadowed caption in one loop, so that they differ only in object name,
 * colour and position.
 */
#include "platform/shadowtitle.h"

#include "platform/fittext.h"
#include "platform/twips.h"

#include <QLabel>
#include <QPalette>

namespace tovel {

std::array<QLabel*, 2> AddShadowTitle(QWidget* parent, const ShadowTitle& title) {
    std::array<QLabel*, 2> copies{};
    // Children of one parent stack in the order they are created, so copy 1 is drawn over copy 0;
    // turning the order round would put the shadow on top.
    for (int i = 0; i < 2; ++i) {
        QLabel* t = nullptr;
        if (title.fit) {
            auto* f = new FitLabel(parent);
            f->setFloorPoints(kLegiblePoints);
            f->setText(title.text);
            t = f;
        } else {
            t = new QLabel(title.text, parent);
        }
        t->setObjectName(title.names[i]);
        t->setFont(title.font);
        t->setAlignment(title.alignment);
        t->setWordWrap(title.wordWrap);
        QPalette p = t->palette();
        p.setColor(QPalette::WindowText, title.colours[i]);
        t->setPalette(p);
        t->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeTwips(t, title.left[i], title.top[i], title.width, title.height);
        copies[i] = t;
    }
    return copies;
}

} // namespace tovel
