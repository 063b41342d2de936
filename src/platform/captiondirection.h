// Captions in Hebrew read from the right in every control, also in a window
// laid out left to right (a name from the data, an option the language table
// leaves in Hebrew): "ומשפ'" keeps its mark, "בנו של....." its dots at the
// left end.
//
// Labels and boxes already read a text in its own direction (Qt takes it
// from the text's first letter of a fixed direction). Buttons, check boxes,
// option buttons and frames draw their captions through the style, which
// lays them out left to right whatever the control's direction; turning a
// control right to left would not mend that and would move its box, circle
// or title. So only the caption's reading order is taken from its text: the
// control and the caption's place in it stay as they are.
#pragma once
#include <QString>

class QWidget;

namespace tovel {

// Flags for drawing `text` with QPainter::drawText: right to left for a text
// whose first letter of a fixed direction is Hebrew, otherwise none (the
// painter's own direction).
int CaptionDirectionFlags(const QString& text);

// Has each button, check box, option button and frame of the window draw a
// caption whose first letter of a fixed direction is Hebrew right to left,
// now and after its caption changes; a caption in English is drawn as
// before. A control with a style or style sheet of its own is left alone.
void ReadCaptionsInTheirOwnDirection(QWidget* window);

} // namespace tovel
