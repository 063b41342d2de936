// A drawn edge round a small window that stands over another (a message
// box, an input box). Without a window manager nobody frames such a window:
// its grey face on a grey window reads as part of the window beneath, and the
// texts it covers seem cut. The edge marks where the box ends.
#pragma once

class QWidget;

namespace tovel {

// Draws a dark line along the window's edges after each paint of it.
void DrawWindowEdge(QWidget* window);

// The width of that line, in pixels.
constexpr int kWindowEdgeWidth = 2;

} // namespace tovel
