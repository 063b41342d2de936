// A row of push buttons of one size along one top edge.
#pragma once
#include <QList>
#include <QString>
#include <initializer_list>

class QFont;
class QPushButton;
class QWidget;

namespace tovel {

struct RowButton {
    QString name;     // object name
    const char* text; // caption (UTF-8)
    int left;         // twips
    const char* tip;  // tooltip (UTF-8)
};

// Adds one button per entry to the parent, each at its left, all at `top`,
// `width` by `height` (twips), in `font`; none becomes the default button
// when Enter is pressed. Returns them in the entries' order.
QList<QPushButton*> AddButtonRow(QWidget* parent, std::initializer_list<RowButton> buttons, int top,
                                 int width, int height, const QFont& font);

} // namespace tovel
