#pragma once
// A real program of the studio started on the test's X session, with private settings, state,
// data and runtime folders, a simulated kit, and the test agent loaded into it, so that the test
// can ask where a control is and what it shows (agent/guiagent.cpp) while it drives the program
// with real input only.
#include <QLocalSocket>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>

#include "tests/gui/xsession.h"

namespace vnt::test {

class GuiProgram {
public:
    // dirName: the program's settings, state, data and runtime folders, made afresh unless `fresh`
    // is false (a second program of the same user, sharing them).
    GuiProgram(const XSession& x, const QString& program, const QStringList& args, const QString& kit,
               const std::string& dirName, bool fresh = true);
    ~GuiProgram();

    bool Running() const { return process_.state() == QProcess::Running; }
    // Waits for the program to end by itself; its exit code, or nothing when it did not end.
    std::optional<int> WaitForExit(int timeoutMs = 30000);
    QString Errors();

    // One request to the agent (see agent/guiagent.cpp); the reply without its end line, or
    // nothing when the program does not answer.
    std::optional<QString> Ask(const QString& request);
    // Where a control lies on the screen, once the control shows and its window manager has
    // framed its window.
    std::optional<QRect> Rect(const QString& window, const QString& selector);
    QString Text(const QString& window, const QString& selector);
    QString Tip();
    // The titles of the visible windows.
    QStringList Windows();
    // A visible window's frame on the screen (title bar included), once the window manager has
    // framed it.
    std::optional<QRect> Frame(const QString& window);
    // The title the window manager shows for the window, as the X server has it.
    QString ServerTitle(const QString& window);

    // Makes the window as small as it allows (the window manager keeps it within its minimum);
    // false when it did not get there.
    bool Shrink(const QString& window);
    // What shows cut or covered in the window (the agent's "layout" lines); empty when all is whole.
    QStringList LayoutFaults(const QString& window);

private:
    const XSession& x_;
    QProcess process_;
    QLocalSocket socket_;
    QString agentName_;
};

// Waits (up to 30 s of wall time, or limitMs) until `done` holds; returns done().
bool WaitUntil(const std::function<bool()>& done, int limitMs = 30000);

} // namespace vnt::test
