/*
 * Gives dialogs a common fixed frame and cuts children loose from a window about to be destroyed.
 */
#include "platform/dialogsetup.h"

#include "platform/twips.h"

#include <QDialog>

namespace tovel {

void SetUpFixedDialog(QDialog* dialog, const QString& name, const QString& caption, int widthTwips,
                      int heightTwips) {
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setLayoutDirection(Qt::RightToLeft);
    // Replaces the whole set of flags, and Qt hides a widget whose flags change, so this belongs
    // before the dialog is shown.
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog->setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
}

void DetachChildren(QObject* window) {
    // The search is recursive, so nested controls are detached too.
    for (QObject* c : window->findChildren<QObject*>()) {
        c->removeEventFilter(window);
        c->disconnect(window);
    }
}

} // namespace tovel
