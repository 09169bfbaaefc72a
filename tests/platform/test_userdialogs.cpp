/*
 * Checks the dialog functions and the starting of programs. While a Script object lives, dialogs
 * return its prepared answers and are recorded in it; without one the real dialogs open and a
 * timer has to close them. Programs go through a replaceable starter, so a test can look at the
 * arguments without running anything.
 */
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "platform/process.h"
#include "platform/userdialogs.h"

using namespace vnt::ui;

TEST(UserDialogs, ScriptRecordsTextsAndGivesAnswers)
{
    Script script;
    // One answer serves one dialog, so the next message box is already unanswered.
    script.AnswerMessage(IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Update firmware?", "Vantrel Studio", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Done", {}, MB_OK), IDOK) << "unanswered: first button";
    EXPECT_EQ(MessageBox(nullptr, "Save?", {}, MB_YESNOCANCEL), IDYES);
    MessageBeep();
    script.AnswerFile(QString("/tmp/a.txt"));
    EXPECT_EQ(GetSaveFileName(nullptr, "Save", {}, "Text files (*.txt)"), QString("/tmp/a.txt"));
    EXPECT_FALSE(GetOpenFileName(nullptr, "Open", {}, "*")) << "unanswered file dialog is cancelled";

    EXPECT_EQ(script.Messages(), (QStringList{"Update firmware?", "Done", "Save?"}));
    EXPECT_EQ(script.Beeps(), 1);
    // Three message boxes, a beep and two file dialogs; the save dialog is therefore entry 4.
    ASSERT_EQ(script.shown().size(), 6u);
    EXPECT_EQ(script.shown()[0].type, unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(script.shown()[4].kind, Shown::SaveFile);
}

TEST(UserDialogs, ScriptsNest)
{
    Script outer;
    {
        Script inner;
        MessageBox(nullptr, "inner");
        // The innermost script takes the call, and the outer one takes over again when it ends.
        EXPECT_EQ(inner.Messages().size(), 1);
    }
    MessageBox(nullptr, "outer");
    EXPECT_EQ(outer.Messages(), QStringList{"outer"});
}

// The real dialogs (no script): with a parent each blocks only the parent's window, as the other
// windows of the program share its thread; without one it blocks the whole program.
TEST(UserDialogs, RealDialogsAreModalToTheirOwnWindowOnly)
{
    QWidget window;
    window.show();
    const struct {
        const char* what;
        std::function<void(QWidget*)> show;
    } cases[] = {
        {"message box", [](QWidget* parent) { MessageBox(parent, "Done"); }},
        {"open file", [](QWidget* parent) { GetOpenFileName(parent, "Open", {}, "*"); }},
        {"save file", [](QWidget* parent) { GetSaveFileName(parent, "Save", {}, "*"); }},
        {"folder", [](QWidget* parent) { GetExistingDirectory(parent, "Folder"); }},
    };
    for (const auto& c : cases) {
        for (QWidget* parent : {&window, static_cast<QWidget*>(nullptr)}) {
            SCOPED_TRACE(std::string(c.what) + (parent ? " with a parent" : " without"));
            // Stays empty if no dialog ever showed, which then fails the comparison.
            std::optional<Qt::WindowModality> seen;
            QTimer poll;
            // The call that shows the dialog does not return until it closes, so the timer looks
            // at it from inside the dialog's own event loop.
            QObject::connect(&poll, &QTimer::timeout, [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible()) {
                        seen = d->windowModality();
                        // Ends the dialog, and with it the blocking call below.
                        d->reject();
                    }
            });
            // Has to run before the dialog opens, as nothing after that call is reached until it
            // closes.
            poll.start(10);
            c.show(parent);
            EXPECT_EQ(seen, parent ? Qt::WindowModal : Qt::ApplicationModal);
        }
    }
}

TEST(Process, StarterSeesProgramAndArgumentList)
{
    QString program;
    QStringList args;
    vnt::SetProcessStarter([&](const QString& p, const QStringList& a, const QString&) {
        program = p;
        args = a;
        return true;
    });
    EXPECT_TRUE(vnt::StartProcess("tornelLauncher", {"/chipid", "8217", "/dname", "a; rm -rf /"}));
    // The starter refers to local variables, so it must be removed before they go; the last check
    // then uses the real one.
    vnt::SetProcessStarter({});
    EXPECT_EQ(program, "tornelLauncher");
    EXPECT_EQ(args.size(), 4);
    // Each argument arrives as one list entry, with no shell to split it at the semicolon.
    EXPECT_EQ(args[3], "a; rm -rf /");
    EXPECT_FALSE(vnt::StartProcess("/nonexistent/program", {}));
}
