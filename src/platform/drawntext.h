// Texts a control draws on its own surface rather than as a child control's
// caption (the display player's status bar and page lines). Such a control
// keeps the texts it drew last on itself, each with the room it gave it, so
// that the layout check measures them as it measures captions: a text fits
// its room, or is cut with the mark (kDrawnCutMark) after what is left.
#pragma once
#include <QFont>
#include <QRect>
#include <QString>
#include <QVector>

class QWidget;

namespace tovel {

// The mark a drawn text that was cut ends with.
inline const QString kDrawnCutMark = QStringLiteral("…");

struct DrawnText {
    QString whole; // what it was to show
    QString shown; // what it drew: the whole text, or its start and the mark
    QFont font;    // the font it was drawn in
    QRect room;    // the room it was given, in the control's pixels
};

// Keeps the texts the control drew last, in place of those it drew before.
void SetDrawnTexts(QWidget* control, const QVector<DrawnText>& texts);
// The texts the control drew last (none for a control that draws none).
QVector<DrawnText> DrawnTexts(const QWidget* control);

} // namespace tovel
