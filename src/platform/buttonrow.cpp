/*
 * Creates the buttons as children of the parent, which owns them; the returned list only points to
 * them.
 */
#include "platform/buttonrow.h"

#include "platform/twips.h"

#include <QPushButton>

namespace tovel {

QList<QPushButton*> AddButtonRow(QWidget* parent, std::initializer_list<RowButton> buttons, int top,
                                 int width, int height, const QFont& font) {
    QList<QPushButton*> row;
    for (const RowButton& b : buttons) {
        auto* w = new QPushButton(QString::fromUtf8(b.text), parent);
        w->setObjectName(b.name);
        w->setFont(font);
        w->setToolTip(QString::fromUtf8(b.tip));
        // Inside a QDialog a push button is auto-default unless told otherwise, and Enter could
        // then press it.
        w->setAutoDefault(false);
        placeTwips(w, b.left, top, width, height);
        row << w;
    }
    return row;
}

} // namespace tovel
