// The synagogue's logo, kept in the settings row (field לוגו, as PNG): the
// settings window and the receipt design window choose and clear it through
// the one routine here, and the main menu shows it.
#pragma once
#include <QPixmap>
#include <QSqlDatabase>
#include <QString>

class QLabel;
class QWidget;

namespace tovel {

// The stored logo; a null pixmap when none is stored.
QPixmap StoredLogo(QSqlDatabase db);

// Button `index` of a logo frame: 0 asks for a picture file (the dialog
// "בחר קובץ לוגו לבית הכנסת"), 1 clears the logo. The new logo is stored at
// once and shown in `box` and in the child "logo" of `mainMenu` (either may
// be null). A cancelled dialog, a missing file or a file that is no picture
// changes nothing. False when nothing changed; *error then tells why when
// the write itself failed.
bool ChooseLogo(int index, QWidget* parent, QLabel* box, QWidget* mainMenu,
                QString* error = nullptr);

} // namespace tovel
