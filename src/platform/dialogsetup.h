// Set-up shared by the program's fixed-size dialogs.
#pragma once

class QDialog;
class QObject;
class QString;

namespace tovel {

// Names the dialog, sets its caption, lays it out right to left, gives it a
// title bar with the system menu and Close only, and fixes its size (twips).
void SetUpFixedDialog(QDialog* dialog, const QString& name, const QString& caption, int widthTwips,
                      int heightTwips);

// For a window's destructor: QWidget destroys the children after the
// window's own part is gone, so their last signals and events (focus
// changes, a list's completer) must no longer reach the window's handlers.
void DetachChildren(QObject* window);

} // namespace tovel
