// What the three source files of the page editor share: its size, the
// colour buttons' faces, the number a box holds and the boxes it asks
// through. editply_layout.cpp builds the window, editply_store.cpp loads
// and saves the pages, editply.cpp answers the user's actions.
#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QPushButton;
class QWidget;

namespace tovel::display::editor {

constexpr int kWidth = 5205;
constexpr int kHeight = 8775;
constexpr int kInner = 5085; // the client width the controls are placed in
constexpr long kWhite = 0xFFFFFF;

// A colour as a classic colour value.
long toVb(const QColor& c);

// The face of a colour button, and the colour it shows.
void setFace(QPushButton* b, long colour);
long faceOf(const QPushButton* b);

// The whole number a box's text begins with (0 for none).
int numberOf(const QString& text);

// The colour, font and picture boxes (or the stand-ins tests install).
std::optional<long> chooseColour(long initial, QWidget* parent);
std::optional<QFont> chooseFont(const QFont& initial, QWidget* parent);
QString choosePicture(const QString& title, QWidget* parent);

} // namespace tovel::display::editor
