// The program's file dialogs: Qt's own dialog, laid out in the windows'
// reading order, with the boxes that hold a path (the folder looked in and
// the file name) reading left to right, so that "/home/shul/Tovel.dat" never
// shows as "home/shul/Tovel.dat/". Like the message boxes it draws an edge of
// its own.
#pragma once
#include <QString>

class QFileDialog;
class QWidget;

namespace tovel {

// Sets up a dialog made by the caller, before it is shown.
void SetUpFileDialog(QFileDialog* dialog);

// An existing file to open, or a file name to save under ("" when the user
// cancels). `start` is the folder or file the dialog opens on. With a
// suffix ("pdf"), a file name to save under that does not end in "." and
// the suffix gets them, before the dialog asks whether to replace a file
// of that name.
QString OpenFileName(QWidget* parent, const QString& title, const QString& filter,
                     const QString& start = QString());
QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                     const QString& start = QString(), const QString& suffix = QString());

} // namespace tovel
