// Classic colour values (red + 256 * green + 65536 * blue, as the data files
// and the window designs store them) as Qt colours.
#pragma once

#include <QColor>

class QWidget;

namespace tovel {

QColor vbColor(long value);

// Sets the colour a control draws its text in (labels, check boxes, buttons,
// boxes).
void setTextColor(QWidget* w, long value);

} // namespace tovel
