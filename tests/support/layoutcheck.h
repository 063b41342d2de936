// The layout check of an open window: the captions and field texts that do
// not fit their controls or are drawn too small to read, the texts that run
// onto a frame's border or the window's edge, the sibling controls that lie
// over each other, the enabled controls that a pointer at their centre does
// not reach, and the text boxes that start a Hebrew text at the wrong side.
//
// Each fault is one line of five fields separated by " | ":
//   window | control | kind | subject | numbers
// window   the name given by the caller (the window's object name when none)
// control  the control's object name, else its class and text (QLabel"...")
// kind     "cut"      its text does not fit it (subject: the text, or for a
//                     grid's cells "column <heading>"), or the mark of a
//                     check box or option button is drawn past its edge
//                     (subject: "its mark"), or a control it holds (a sort
//                     mark in a heading) lies over its letters; a text the
//                     control draws itself (platform/drawntext.h; subject:
//                     "drawn <text>") is wider than the room it was given,
//                     leaves the control, lies under a control it holds, or
//                     was cut without the mark. A box, a grid's cell and a
//                     label are also read as they paint (the text runs their
//                     painting draws): a box that scrolled its text, a cell
//                     that painted less than its text, past its side or with
//                     a mark over its letters, and a figure (IsFigure) cut
//                     even with the mark are cut; a text of words a cell or
//                     a label paints as its start and the mark is not
//          "order"    a figure below zero (an amount, -0.01) is painted with
//                     its minus sign at the right of its digits, where it
//                     reads as a dash after the number (subject: "text" for
//                     a box, "column <heading>" for a grid's cells)
//          "small"    its text (a grid's cells: "column <heading>") is drawn
//                     below the legible floor: four fifths of the window's
//                     own text size, and never under 8 pixels; by its
//                     font's size, or by its letters as they are drawn
//                     (their mean height in pixel rows, against the same
//                     letters in the window's own text scaled to the floor)
//          "edge"     its text has no pixel clear between it and the border
//                     line of a frame that holds it (a group box's title:
//                     the border's side lines) or the window's edge, or, a
//                     label's text, of a frame beside it or drawn behind
//                     it (a rule is no frame here) and, a label's figure,
//                     of a box or a button beside it; or a
//                     control a group box holds draws on the box's border
//                     line or beside it (subject: "border of <box>")
//          "overlap"  it lies over a sibling (subject: the sibling; the pair
//                     is named in the order of their names)
//          "covered"  a press at its centre reaches another widget
//                     (subject: that widget)
//          "start"    a right-to-left text box (a line edit, an editable
//                     list box) of a right-to-left window draws a Hebrew
//                     word typed into it at its left, where its pixels are
//                     measured (subject: "Hebrew text")
// numbers  the measurements (sizes in pixels), for a person to read
// The first four fields name the fault (LayoutFaultKey); the numbers may
// change with a control's size or the data shown while the fault stays.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

// The faults of the shown window `window` (a top-level window, or a window
// inside one such as a child of the main window's area), in a stable order.
QStringList LayoutFaults(QWidget* window, const QString& windowName = {});

// True for a figure: a number, an amount (with its currency sign, below zero
// or in parentheses), a date (also a Hebrew date, its day and month in
// letters, with or without its year) or a time. A figure is read whole or not at
// all: a cell cuts a text of words with the mark, never a figure.
bool IsFigure(const QString& text);

// The fields of a fault line that name the fault: all but the numbers.
QString LayoutFaultKey(const QString& line);

// Faults found against the lines a known-faults file lists, compared by key
// as multisets (each found fault takes one listed line): the found faults no
// line lists, and the listed lines no found fault matches any more.
struct KnownFaultMatch {
    QStringList unlisted;
    QStringList gone;
};
KnownFaultMatch MatchKnownFaults(const QStringList& found, QStringList listed);

} // namespace testsupport
