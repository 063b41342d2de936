// A window's shadowed title: one caption drawn twice, the second copy a few
// twips off the first and over it in another colour, so that the first shows
// as its shadow (or its highlight). Neither copy takes the mouse.
#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <array>

class QLabel;
class QWidget;

namespace tovel {

struct ShadowTitle {
    QString names[2]; // object names: the lower copy, the upper copy
    QString text;
    QFont font;
    QColor colours[2];
    int left[2] = {0, 0}; // twips, within the parent
    int top[2] = {0, 0};
    int width = 0;
    int height = 0;
    Qt::Alignment alignment = Qt::AlignCenter;
    bool wordWrap = false;
    // Shrink the text (both copies alike) when our fonts draw it larger than
    // its box, in either language.
    bool fit = false;
};

// Adds the two copies to the parent, the lower one first. Returns them in
// that order.
std::array<QLabel*, 2> AddShadowTitle(QWidget* parent, const ShadowTitle& title);

} // namespace tovel
