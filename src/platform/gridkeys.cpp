/*
 * Turns off the view's own Tab navigation; a null grid is ignored.
 */
#include "platform/gridkeys.h"

#include <QAbstractItemView>

namespace tovel {

void UseGridKeys(QAbstractItemView* grid) {
    if (grid) grid->setTabKeyNavigation(false);
}

} // namespace tovel
