// An X server of the test's own, with no window manager: Xvfb on a display
// it chooses itself (so that tests run side by side never share one), and
// what that server knows of its windows (their stacking order and places),
// read over a connection of our own rather than from Qt.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <cstdint>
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

private:
    xcb_connection_t* c_ = nullptr;
    std::uint32_t root_ = 0;
};

} // namespace nowm
