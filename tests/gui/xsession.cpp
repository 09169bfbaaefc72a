/*
 * Runs a private X desktop and drives it with synthetic input. Start launches the server, connects
 * to it, then launches the window manager and returns once that manager has announced itself; a
 * failure on the way gives null, and the destructor stops what was already running. The methods
 * then share the one connection in display_: input methods queue test-extension events, flush them
 * and pause, while the queries ask the server for its present state. Windows belong to other
 * processes and can vanish between two calls, so X errors are swallowed and the window queries
 * report absence through their results.
 */
#include "tests/gui/xsession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <array>
#include <unistd.h>

namespace vnt::test {
namespace {

// The limit for one wait, in milliseconds, not for Start as a whole. The polling loops leave as
// soon as their condition holds.
constexpr int kWaitMs = 30000;

// A window manager following the EWMH convention stores the id of a window of its own in this root
// property, so one item of type WINDOW is taken as the sign that it is up.
bool WindowManagerRunning(Display* d)
{
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Success alone proves nothing: Xlib also returns it for a property that does not exist, with
    // type None. Hence the checks on type and count.
    const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                                          &count, &after, &data) == Success &&
                       type == XA_WINDOW && count == 1;
    if (data)
        XFree(data);
    return found;
}

// A window may be gone by the time it is asked about; that is an answer, not a fault.
int IgnoreXError(Display*, XErrorEvent*)
{
    // Xlib ignores the value returned. What matters is that this replaces the default handler,
    // which would end the test process on the first error.
    return 0;
}

// The frame extents (left, right, top, bottom) the window manager set on a window it framed.
std::optional<std::array<long, 4>> FrameExtents(Display* d, Window w)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Stays empty while the property is missing or malformed, which ClientOrigin reads as "not
    // framed yet".
    std::optional<std::array<long, 4>> extents;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_CARDINAL && count == 4) {
        // Xlib hands out format 32 items as an array of long, even where long has 64 bits, so
        // reading them as 32-bit integers would give wrong values.
        const long* e = reinterpret_cast<const long*>(data);
        extents = std::array<long, 4>{e[0], e[1], e[2], e[3]};
    }
    if (data)
        XFree(data);
    return extents;
}

// A fixed pause, not an acknowledgement. Callers flush first, otherwise the events could still sit
// in Xlib's buffer while this sleeps.
void Settle()
{
    // The X server has taken the events; give the program a moment to see them in order.
    QThread::msleep(30);
}

} // namespace

// Also runs when Start gives up halfway, so the connection and both processes may be unset here.
XSession::~XSession()
{
    // Closed while the server still runs: Xlib treats a lost connection as fatal and would exit
    // the process.
    if (display_)
        XCloseDisplay(display_);
    // The window manager is a client of the server, so it goes first. Each process is asked to end
    // and is killed if it does not do so in time.
    for (QProcess* p : {windowManager_.get(), server_.get()}) {
        if (p && p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(kWaitMs)) {
                p->kill();
                p->waitForFinished(kWaitMs);
            }
        }
    }
}

// On failure a reason is written through `why`, which must therefore point to a string. Returning
// null destroys the half-built session and so cleans up after it.
std::unique_ptr<XSession> XSession::Start(QString* why)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty()) {
        *why = QStringLiteral("Xvfb or openbox is not installed (scripts/setup.sh installs them)");
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<XSession> s(new XSession);
    // A display number no other server holds: the server itself refuses one whose lock exists.
    for (int n = 40 + static_cast<int>(getpid() % 400), tries = 0; tries < 20 && !s->display_; ++n, ++tries) {
        // The process id spreads the starting numbers of test programs running side by side.
        // Process 1234 starts at 40 + 34 = 74 and tries 74 to 93; a number skipped for its lock
        // file uses up a try too.
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            continue;
        auto server = std::make_unique<QProcess>();
        server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server->setStandardOutputFile(QProcess::nullDevice());
        server->start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server->waitForStarted(kWaitMs))
            continue;
        const QByteArray name = QStringLiteral(":%1").arg(n).toLatin1();
        QElapsedTimer t;
        t.start();
        // A started server is not yet a listening one, so the connection is retried every 50 ms.
        while (!s->display_ && server->state() == QProcess::Running && t.elapsed() < kWaitMs) {
            s->display_ = XOpenDisplay(name.constData());
            if (!s->display_)
                QThread::msleep(50);
        }
        if (s->display_) {
            s->number_ = n;
            // From here the session owns the process and its destructor stops it. A server that
            // could not be reached is killed below before the next number is tried.
            s->server_ = std::move(server);
        } else {
            server->kill();
            server->waitForFinished(kWaitMs);
        }
    }
    if (!s->display_) {
        *why = QStringLiteral("no virtual X server could be started");
        return nullptr;
    }
    // The handler applies to the whole process, not just this connection, and stays installed
    // after the session ends.
    XSetErrorHandler(IgnoreXError);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(s->display_, &event, &error, &major, &minor)) {
        *why = QStringLiteral("the X server has no test extension");
        return nullptr;
    }
    s->windowManager_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DISPLAY is how openbox finds this server instead of the desktop the tests were started from.
    env.insert(QStringLiteral("DISPLAY"), s->DisplayName());
    s->windowManager_->setProcessEnvironment(env);
    s->windowManager_->setStandardOutputFile(QProcess::nullDevice());
    s->windowManager_->setStandardErrorFile(QProcess::nullDevice());
    s->windowManager_->start(openbox, {QStringLiteral("--sm-disable")});
    QElapsedTimer t;
    t.start();
    while (!WindowManagerRunning(s->display_) && t.elapsed() < kWaitMs)
        QThread::msleep(50);
    // Asked once more because the loop also ends when time runs out.
    if (!WindowManagerRunning(s->display_)) {
        *why = QStringLiteral("the window manager did not start");
        return nullptr;
    }
    return s;
}

// Coordinates are those of the root window; screen -1 means the one the pointer is on. The last
// argument of the XTest calls is a delay, and CurrentTime is 0, so events go out at once.
void XSession::MoveTo(QPoint p)
{
    XTestFakeMotionEvent(display_, -1, p.x(), p.y(), CurrentTime);
    XFlush(display_);
    Settle();
}

void XSession::GlideTo(QPoint p)
{
    const QPoint from = Pointer();
    // Multiplying before dividing makes the fourth step land exactly on p. From (100,100) to
    // (300,140) the stops are (150,110), (200,120), (250,130) and (300,140), with a pause after
    // each.
    for (int i = 1; i <= 4; ++i)
        MoveTo(from + (p - from) * i / 4);
}

void XSession::Click(int button)
{
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
    XFlush(display_);
    Settle();
}

// The four events go out in one flush. Calling Click twice would put a pause between the clicks.
void XSession::DoubleClick()
{
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    }
    XFlush(display_);
    Settle();
}

void XSession::Drag(QPoint from, QPoint to)
{
    GlideTo(from);
    // The press is flushed and given time by itself, so the program sees it at `from` before the
    // motion begins. GlideTo pauses after its last step, so the release comes at `to`.
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XFlush(display_);
    Settle();
    GlideTo(to);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
    Settle();
}

void XSession::Wheel(int notches)
{
    // X reports the wheel as buttons: 4 is up, 5 is down. With -3, button 5 is pressed and
    // released three times; 0 sends no event.
    const unsigned button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
    }
    XFlush(display_);
    Settle();
}

void XSession::Type(const QString& text)
{
    for (const QChar c : text) {
        QByteArray name;
        // Letters and digits are their own keysym names, but punctuation and the space go by
        // words.
        if (c == u'.')
            name = "period";
        else if (c == u' ')
            name = "space";
        else
            name = QString(c).toLatin1();
        const KeySym sym = XStringToKeysym(name.constData());
        const KeyCode code = XKeysymToKeycode(display_, sym);
        // 'a' and 'A' share a key, so the keycode does not carry the case and Shift must be held.
        // "Ab" becomes Shift down, A key, Shift up, B key.
        const bool shift = c.isUpper();
        const KeyCode shiftCode = XKeysymToKeycode(display_, XK_Shift_L);
        if (shift)
            XTestFakeKeyEvent(display_, shiftCode, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (shift)
            XTestFakeKeyEvent(display_, shiftCode, False, CurrentTime);
    }
    XFlush(display_);
    Settle();
}

// Control goes down before the key and up after it, so it does not stay held for later input.
// Unlike Type, this adds no Shift for a capital letter.
void XSession::Key(const char* name, bool control)
{
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(name));
    const KeyCode ctrl = XKeysymToKeycode(display_, XK_Control_L);
    if (control)
        XTestFakeKeyEvent(display_, ctrl, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (control)
        XTestFakeKeyEvent(display_, ctrl, False, CurrentTime);
    XFlush(display_);
    Settle();
}

QPoint XSession::Pointer() const
{
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &wx, &wy, &mask);
    return QPoint(x, y);
}

// Returns without a pause and before the new size is known to apply, so a caller must wait for it.
// The size must not be negative: the casts would turn -1 into a huge number.
void XSession::Resize(unsigned long window, QSize size) const
{
    XResizeWindow(display_, window, static_cast<unsigned>(size.width()), static_cast<unsigned>(size.height()));
    XFlush(display_);
}

std::optional<QPoint> XSession::ClientOrigin(unsigned long window) const
{
    XWindowAttributes a;
    // With errors swallowed, a window that is gone shows up here as a zero return. IsViewable also
    // requires its ancestors to be mapped.
    if (!XGetWindowAttributes(display_, window, &a) || a.map_state != IsViewable || !FrameExtents(display_, window))
        return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    // The x and y attributes are relative to the parent, which may be the window manager's frame,
    // so the client's own corner is translated to root coordinates instead.
    if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
        return std::nullopt;
    return QPoint(x, y);
}

std::optional<QRect> XSession::Frame(unsigned long window) const
{
    const std::optional<QPoint> origin = ClientOrigin(window);
    const std::optional<std::array<long, 4>> e = FrameExtents(display_, window);
    XWindowAttributes a;
    if (!origin || !e || !XGetWindowAttributes(display_, window, &a))
        return std::nullopt;
    const auto [left, right, top, bottom] = *e;
    // A 400x300 client at (105,124) with extents 5, 5, 24, 5 (left, right, top, bottom) gives a
    // frame at (100,100) of 410x329.
    return QRect(origin->x() - static_cast<int>(left), origin->y() - static_cast<int>(top),
                 a.width + static_cast<int>(left + right), a.height + static_cast<int>(top + bottom));
}

QString XSession::Title(unsigned long window) const
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString title;
    // The length counts 32-bit units, so at most 4096 bytes are read and a longer title is cut. A
    // missing property gives an empty string.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display_, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    if (data)
        XFree(data);
    return title;
}

QRect XSession::ScreenRect() const
{
    XWindowAttributes a;
    XGetWindowAttributes(display_, DefaultRootWindow(display_), &a);
    return QRect(0, 0, a.width, a.height);
}

QImage XSession::Screenshot() const
{
    const Window root = DefaultRootWindow(display_);
    XWindowAttributes a;
    XGetWindowAttributes(display_, root, &a);
    XImage* img = XGetImage(display_, root, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
    if (!img)
        return QImage();
    QImage out(a.width, a.height, QImage::Format_RGB32);
    // XGetPixel deals with the byte order and row padding of the image. The top byte is set
    // because RGB32 expects it to be 0xFF: 0x00336699 becomes 0xFF336699.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            out.setPixel(x, y, static_cast<QRgb>(XGetPixel(img, x, y)) | 0xFF000000u);
    XDestroyImage(img);
    return out;
}

} // namespace vnt::test
