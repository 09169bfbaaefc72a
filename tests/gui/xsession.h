#pragma once
// A person's desktop for the tests: a virtual X server (Xvfb) with a small window manager
// (openbox), real input through the X server's test extension (pointer moves, clicks, keys,
// the wheel), and screenshots. The programs under test run on it as separate processes.
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

typedef struct _XDisplay Display;

namespace vnt::test {

class XSession {
public:
    ~XSession();

    // Starts the server and the window manager; null with `why` set when no X server can start
    // here (no Xvfb, no openbox, or neither comes up).
    static std::unique_ptr<XSession> Start(QString* why);

    QString DisplayName() const { return QStringLiteral(":%1").arg(number_); }

    void MoveTo(QPoint screen);
    // Moves there in a few steps, as a hand does, then rests.
    void GlideTo(QPoint screen);
    void Click(int button = 1);
    void DoubleClick();
    // Presses the left button here, moves with it held and lets go there (a drag).
    void Drag(QPoint from, QPoint to);
    void Wheel(int notches); // positive: away from the user (up)
    // Types plain text (letters, digits, '.', ' ').
    void Type(const QString& text);
    // Presses and releases a key by its X name ("Return", "Tab", "Escape"), with Control held
    // when `control` is set.
    void Key(const char* name, bool control = false);
    QPoint Pointer() const;
    // Asks for the X window `window` to be `size` large, as a person dragging its corner does; the
    // window manager keeps it within the sizes the window allows.
    void Resize(unsigned long window, QSize size) const;
    // Where the X window `window` lies on the screen now, as the server has it: its frame (title
    // bar and borders the window manager drew around it) and the origin of its client area.
    // Nothing until the window manager has framed the window and it shows (or once it is gone).
    std::optional<QRect> Frame(unsigned long window) const;
    std::optional<QPoint> ClientOrigin(unsigned long window) const;
    // The title the window manager shows for the X window (its _NET_WM_NAME).
    QString Title(unsigned long window) const;
    QRect ScreenRect() const;

    QImage Screenshot() const;

private:
    XSession() = default;
    int number_ = 0;
    Display* display_ = nullptr;
    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> windowManager_;
};

} // namespace vnt::test
