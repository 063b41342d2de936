// An X server of the test's own, with no window manager: Xvfb on a display
// it chooses itself (so that tests run side by side never share one), and
// what that server knows of its windows (their stacking order and places),
// read over a connection of our own rather than from Qt.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <sys/types.h>

struct xcb_connection_t;

namespace nowm {

// The path of Xvfb on PATH, empty when it is not installed.
QString FindXvfb();

class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    // Stops the server.
    ~XServer();

    // Starts `xvfb` with one screen of `size` at 24 bits and waits until it
    // takes connections; false, with the reason in *why, when it does not.
    bool start(const QString& xvfb, const QSize& size, QString* why);
    // ":N".
    QByteArray display() const { return display_; }

private:
    pid_t pid_ = -1;
    QByteArray display_;
};

// The test program's own screen: starts Xvfb at `size` and points DISPLAY
// at it, and sets QT_QPA_PLATFORM to xcb, or to offscreen when there is no
// server, so that a run without one still starts and each test can say why
// it did not run: *problem says so then, and *absent is set when Xvfb is not
// installed at all. Call it before the QApplication is made.
std::unique_ptr<XServer> StartTestScreen(const QSize& size, QString* problem, bool* absent);

// A top-level window as the server has it.
struct XWindow {
    std::uint32_t id = 0;
    QRect rect;            // on the root window, border included
    bool viewable = false; // mapped, with its parents
};

// A connection to the server on $DISPLAY.
class XConnection {
public:
    XConnection();
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    bool ok() const;

    // The root window's size.
    QRect screen() const;
    // The root window's children from the bottom of the stack to its top.
    QList<XWindow> stack() const;
    // The child of the root that holds `window` (the window itself when no
    // window manager framed it).
    std::uint32_t topOf(std::uint32_t window) const;
    // Where `window` lies on the root window.
    QRect rectOf(std::uint32_t window) const;
    // The window that has the keyboard (0 for none, 1 for the pointer's).
    std::uint32_t focus() const;
    // Gives `window` the keyboard, as a click of the user's into it does.
    void giveFocus(std::uint32_t window) const;

private:
    xcb_connection_t* c_ = nullptr;
    std::uint32_t root_ = 0;
};

// openbox on the server of $DISPLAY, for tests that need a window manager.
class WindowManager {
public:
    WindowManager() = default;
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    // Stops it; the windows it framed go back to the root window.
    ~WindowManager();
    // The path of openbox on PATH, empty when it is not installed.
    static QString find();
    // Starts it and waits until it manages the screen; false, with the reason
    // in *why, when it does not.
    bool start(QString* why);

private:
    pid_t pid_ = -1;
};

// A second application on the server of $DISPLAY: a plain X client with one
// window of its own that takes the keyboard, as another program a user
// switches to does. It is this test program started again with
// kHoldKeyboard, so that it is a process of its own.
inline constexpr const char* kHoldKeyboard = "--hold-keyboard";
// The second process's body: makes the window, takes the keyboard, writes
// the window's number on a line of standard output, and takes the keyboard
// again on each line read from standard input until that closes. Under a
// window manager (`managed`) it also asks the manager for the keyboard, as a
// pager does for a user's click.
int HoldKeyboard(bool managed);

} // namespace nowm
