#include "layout/nowm/xserver.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSize>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace nowm {

QString FindXvfb() {
    const QStringList dirs = QString::fromLocal8Bit(qgetenv("PATH")).split(u':');
    for (const QString& dir : dirs) {
        if (dir.isEmpty()) continue;
        const QFileInfo f(dir + QStringLiteral("/Xvfb"));
        if (f.isFile() && f.isExecutable()) return f.absoluteFilePath();
    }
    return {};
}

XServer::~XServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

std::unique_ptr<XServer> StartTestScreen(const QSize& size, QString* problem, bool* absent) {
    std::unique_ptr<XServer> server;
    const QString xvfb = FindXvfb();
    *absent = xvfb.isEmpty();
    if (*absent) {
        *problem = QStringLiteral("Xvfb is not installed (scripts/setup.sh installs it)");
    } else {
        server = std::make_unique<XServer>();
        if (server->start(xvfb, size, problem))
            qputenv("DISPLAY", server->display());
        else
            server.reset();
    }
    qputenv("QT_QPA_PLATFORM", server ? "xcb" : "offscreen");
    return server;
}

bool XServer::start(const QString& xvfb, const QSize& size, QString* why) {
    int fds[2];
    if (::pipe(fds) != 0) {
        *why = QStringLiteral("no pipe for Xvfb: %1").arg(errno);
        return false;
    }
    const QByteArray program = xvfb.toLocal8Bit();
    const QByteArray screen =
        QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()).toLatin1();
    const QByteArray fd = QByteArray::number(fds[1]);
    pid_ = ::fork();
    if (pid_ < 0) {
        *why = QStringLiteral("could not start Xvfb: %1").arg(errno);
        return false;
    }
    if (pid_ == 0) {
        ::close(fds[0]);
        // The server's own messages would only crowd the test's output.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        // -displayfd: the server picks a free display and writes its number
        // once it takes connections.
        const char* argv[] = {
            program.constData(), "-displayfd", fd.constData(), "-screen",  "0",
            screen.constData(),  "-nolisten",  "tcp",          "-noreset", nullptr};
        ::execv(program.constData(), const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(fds[1]);
    QByteArray number;
    pollfd p{fds[0], POLLIN, 0};
    // A loaded machine may take a while to bring a server up.
    for (int waited = 0; waited < 30000 && !number.endsWith('\n');) {
        const int r = ::poll(&p, 1, 250);
        waited += 250;
        if (r < 0 && errno != EINTR) break;
        if (r <= 0) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                ::close(fds[0]);
                *why = QStringLiteral("Xvfb ended at once (status %1)").arg(status);
                return false;
            }
            continue;
        }
        char buf[16];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, int(n));
    }
    ::close(fds[0]);
    if (!number.endsWith('\n')) {
        *why = QStringLiteral("Xvfb did not report a display within 30 s");
        return false;
    }
    display_ = ':' + number.trimmed();
    return true;
}

XConnection::XConnection() {
    int screenNumber = 0;
    c_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c_)) return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (it.rem) root_ = it.data->root;
}

XConnection::~XConnection() {
    if (c_) xcb_disconnect(c_);
}

bool XConnection::ok() const {
    return c_ && !xcb_connection_has_error(c_) && root_ != 0;
}

QRect XConnection::screen() const {
    return rectOf(root_);
}

QRect XConnection::rectOf(std::uint32_t window) const {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
    if (!g) return {};
    const int border = g->border_width;
    const QSize size(g->width + 2 * border, g->height + 2 * border);
    free(g);
    xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
        c_, xcb_translate_coordinates(c_, window, root_, 0, 0), nullptr);
    if (!t) return {};
    // The origin inside the border; the rectangle takes the border in.
    const QRect r(t->dst_x - border, t->dst_y - border, size.width(), size.height());
    free(t);
    return r;
}

QList<XWindow> XConnection::stack() const {
    QList<XWindow> out;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
    if (!tree) return out;
    const xcb_window_t* kids = xcb_query_tree_children(tree);
    const int n = xcb_query_tree_children_length(tree);
    for (int i = 0; i < n; ++i) {
        XWindow w;
        w.id = kids[i];
        w.rect = rectOf(kids[i]);
        if (xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
                c_, xcb_get_window_attributes(c_, kids[i]), nullptr)) {
            w.viewable = a->map_state == XCB_MAP_STATE_VIEWABLE;
            free(a);
        }
        out << w;
    }
    free(tree);
    return out;
}

std::uint32_t XConnection::topOf(std::uint32_t window) const {
    std::uint32_t w = window;
    for (int depth = 0; depth < 32; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr);
        if (!tree) return 0;
        const std::uint32_t parent = tree->parent;
        free(tree);
        if (parent == root_ || parent == 0) return w;
        w = parent;
    }
    return 0;
}

std::uint32_t XConnection::focus() const {
    xcb_get_input_focus_reply_t* f =
        xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
    if (!f) return 0;
    const std::uint32_t w = f->focus;
    free(f);
    return w;
}

void XConnection::giveFocus(std::uint32_t window) const {
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(c_);
}

WindowManager::~WindowManager() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

QString WindowManager::find() {
    const QStringList dirs = QString::fromLocal8Bit(qgetenv("PATH")).split(u':');
    for (const QString& dir : dirs) {
        if (dir.isEmpty()) continue;
        const QFileInfo f(dir + QStringLiteral("/openbox"));
        if (f.isFile() && f.isExecutable()) return f.absoluteFilePath();
    }
    return {};
}

namespace {
// True once a window manager has said on the root window that it runs.
bool Managed(xcb_connection_t* c, xcb_window_t root) {
    static const char kName[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), nullptr);
    if (!atom) return false;
    const xcb_atom_t a = atom->atom;
    free(atom);
    if (a == XCB_ATOM_NONE) return false;
    xcb_get_property_reply_t* p =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, a, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (!p) return false;
    const bool set = xcb_get_property_value_length(p) > 0;
    free(p);
    return set;
}
} // namespace

bool WindowManager::start(QString* why) {
    const QByteArray program = find().toLocal8Bit();
    if (program.isEmpty()) {
        *why = QStringLiteral("openbox is not installed (scripts/setup.sh installs it)");
        return false;
    }
    pid_ = ::fork();
    if (pid_ < 0) {
        *why = QStringLiteral("could not start openbox: %1").arg(errno);
        return false;
    }
    if (pid_ == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        const char* argv[] = {program.constData(), "--sm-disable", nullptr};
        ::execv(program.constData(), const_cast<char* const*>(argv));
        ::_exit(127);
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    bool up = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        for (int waited = 0; waited < 20000 && !up; waited += 50) {
            up = Managed(c, root);
            if (!up) ::usleep(50 * 1000);
        }
    }
    xcb_disconnect(c);
    if (!up) *why = QStringLiteral("openbox did not take the screen within 20 s");
    return up;
}

int HoldKeyboard(bool managed) {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) return 2;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->white_pixel,
                                    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_FOCUS_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 600, 450, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    static const char kTitle[] = "another application";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof kTitle - 1, kTitle);
    xcb_map_window(c, w);
    xcb_flush(c);
    // The keyboard goes to a window that is shown.
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const bool exposed = (e->response_type & 0x7f) == XCB_EXPOSE;
        free(e);
        if (exposed) break;
    }
    // A window manager is asked as a pager asks it, for a click of the
    // user's; without one the window takes the keyboard itself.
    static const char kActive[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kActive - 1, kActive), nullptr);
    const xcb_atom_t active = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(atom);
    auto take = [&] {
        if (managed) {
            xcb_client_message_event_t m{};
            m.response_type = XCB_CLIENT_MESSAGE;
            m.format = 32;
            m.window = w;
            m.type = active;
            m.data.data32[0] = 2; // from the user
            m.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(c, 0, screen->root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&m));
        }
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        xcb_flush(c);
        xcb_get_input_focus_reply_t* f =
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        free(f);
    };
    take();
    std::printf("%u\n", unsigned(w));
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        take();
        std::printf("%u\n", unsigned(w));
        std::fflush(stdout);
    }
    xcb_disconnect(c);
    return 0;
}

} // namespace nowm
