// Message boxes with the classic button/icon/default-button style value.
// Every box of the program goes through MsgBox so that texts read right to
// left and tests can answer boxes without a user.
#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace vb {
// Buttons.
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbAbortRetryIgnore = 2;
constexpr int vbYesNoCancel = 3;
constexpr int vbYesNo = 4;
constexpr int vbRetryCancel = 5;
// Icons.
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
// Default button.
constexpr int vbDefaultButton1 = 0;
constexpr int vbDefaultButton2 = 256;
constexpr int vbDefaultButton3 = 512;
// Right-aligned text and right-to-left reading.
constexpr int vbMsgBoxRight = 524288;
constexpr int vbMsgBoxRtlReading = 1048576;
// Answers.
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbAbort = 3;
constexpr int vbRetry = 4;
constexpr int vbIgnore = 5;
constexpr int vbYes = 6;
constexpr int vbNo = 7;
} // namespace vb

// The shared style value: right-aligned text plus right-to-left reading.
constexpr int kMsgStyleDefault = 1572864;

// The program's own style bit, for a question whose answer deletes or
// overwrites: it is answered only by pressing one of its buttons (with the
// pointer, or Enter or Space on the button that holds the focus), never by a
// letter key, so that a letter typed as the box comes up answers nothing.
constexpr int kMsgButtonsOnly = 16777216;

namespace tovel {

struct MsgBoxCall {
    QString prompt;
    int style = 0;
    QString title;
};

// While on, every box reads left to right whatever its style: the icon on
// the left, the text left-aligned, as an English reader expects. The program
// turns it on while its windows speak English.
void setMsgBoxesLeftToRight(bool on);
bool msgBoxesLeftToRight();

// Shows a modal message box and returns the answer (vb::vbOK, vb::vbYes, ...).
// style = buttons + icon + default button + kMsgStyleDefault bits. An empty
// title shows the application title (src/platform/apptitle.h). Escape and the
// window's close button answer Cancel where the box has one (or OK on a box
// with only OK); a box without either can only be answered by its buttons.
int MsgBox(const QString& prompt, int style = vb::vbOKOnly, const QString& title = QString(),
           QWidget* parent = nullptr);

// True while a message box is up (answered by the user or by a test's
// handler).
bool MsgBoxUp();

// Tests install a handler that answers instead of the user; it receives each
// box and returns the answer. An empty handler restores the real boxes.
using MsgBoxHandler = std::function<int(const MsgBoxCall&)>;
void setMsgBoxHandler(MsgBoxHandler handler);

} // namespace tovel
