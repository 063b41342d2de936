// Captions in Hebrew read from the right in every window, also in English,
// where the program's direction is left to right (a name from the data, an
// option the language table or a Hebrew-only window leaves in Hebrew):
// "ומשפ'" keeps its mark, "בנו של....." its dots at the left end.
//
// Labels and boxes already read a text in its own direction (Qt takes it
// from the text's first letter of a fixed direction). Buttons, check boxes,
// option buttons, frames and the like draw their captions through the style,
// which lays them out in the program's direction whatever the text; turning
// the control right to left would move its box, circle or title. So the
// caption's reading order is taken from its text, and the control and the
// caption's place in it stay as they are. English captions are drawn as
// before.
#pragma once
#include <QString>

namespace tovel {

// Puts the program's style under one that draws each caption whose first
// letter of a fixed direction is Hebrew right to left (at the place the
// caption had), and whose question and input boxes have buttons with words
// only. Call once, after the application object is made and before any
// window opens.
void UseCaptionDirectionStyle();

// Flags for drawing `text` with QPainter::drawText: right to left for a text
// whose first letter of a fixed direction is Hebrew, otherwise none (the
// painter's own direction).
int CaptionDirectionFlags(const QString& text);

} // namespace tovel
