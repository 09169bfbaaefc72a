/*
 * Shows message boxes and file dialogs, or lets a Script answer in their place. Each entry point
 * first asks for the current Script; if there is one, the call is recorded, a queued answer is
 * returned and no window opens. Otherwise a Qt dialog runs modally and its result is turned into a
 * button id or a path. Scripts nest: each remembers the one before it and puts it back on
 * destruction.
 */
#include "platform/userdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <mutex>

namespace vnt::ui {
namespace {

// Covers the pointer alone. CurrentScript lets go of it before the Script is used, so a Script
// must not be destroyed while another thread is inside a dialog call.
std::mutex g_scriptMutex;
Script* g_script = nullptr;

Script* CurrentScript()
{
    std::lock_guard lock(g_scriptMutex);
    return g_script;
}

// The answer for a message without a queued one. It has to agree with the first entry of each
// button list in MessageBox, which is the default button there.
int FirstButton(unsigned type)
{
    switch (type & 0xF) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
    }
}

const QWidget* WindowOf(const QWidget* parent)
{
    return parent ? parent->window() : nullptr;
}

} // namespace

// Blocks in a nested event loop until the dialog closes, so timers and other events still run
// meanwhile. With a parent only that window and those above it are blocked; without one the whole
// application is.
int RunModal(QDialog& dialog)
{
    dialog.setWindowModality(dialog.parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    return dialog.exec();
}

Script::Script()
{
    std::lock_guard lock(g_scriptMutex);
    previous_ = g_script;
    g_script = this;
}

// Scripts must end in the reverse order of their creation; otherwise this would put back a pointer
// to one that is already gone.
Script::~Script()
{
    std::lock_guard lock(g_scriptMutex);
    g_script = previous_;
}

QStringList Script::Messages() const
{
    QStringList out;
    for (const Shown& s : shown_)
        if (s.kind == Shown::Message)
            out << s.text;
    return out;
}

int Script::Beeps() const
{
    int n = 0;
    for (const Shown& s : shown_)
        n += s.kind == Shown::Beep;
    return n;
}

// Recorded before the answer is chosen, so messages without a queued answer appear in Messages()
// too.
int Script::TakeMessage(const QString& text, const QString& caption, unsigned type, const QWidget* window)
{
    shown_.push_back({Shown::Message, text, caption, type, window});
    if (messageAnswers_.empty())
        return FirstButton(type);
    const int a = messageAnswers_.front();
    messageAnswers_.pop_front();
    return a;
}

void Script::TakeBeep(unsigned type)
{
    shown_.push_back({Shown::Beep, {}, {}, type, nullptr});
}

// One queue serves open, save and folder requests, so answers are used in the order of the calls,
// whatever their kind. An empty queue gives nullopt, the same as a cancelled dialog.
std::optional<QString> Script::NextFileAnswer()
{
    if (fileAnswers_.empty())
        return std::nullopt;
    auto a = fileAnswers_.front();
    fileAnswers_.pop_front();
    return a;
}

std::optional<QString> Script::TakeFile(bool save, const QString& title, const QString& filter, const QWidget* window)
{
    shown_.push_back({save ? Shown::SaveFile : Shown::OpenFile, title, filter, 0, window});
    return NextFileAnswer();
}

std::optional<QString> Script::TakeFolder(const QString& title, const QWidget* window)
{
    shown_.push_back({Shown::Folder, title, QString(), 0, window});
    return NextFileAnswer();
}

int MessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned type)
{
    if (Script* s = CurrentScript())
        return s->TakeMessage(text, caption, type, WindowOf(parent));

    QMessageBox box(parent);
    box.setText(text);
    box.setWindowTitle(caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
    // `type` packs two choices: bits 4 to 7 pick the icon and bits 0 to 3 the button set, so
    // MB_YESNO | MB_ICONQUESTION is split by the two masks.
    switch (type & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // Pairs each Qt button with the id callers expect, so that one list serves both to build the
    // box and to translate its result.
    struct Button {
        QMessageBox::StandardButton button;
        int id;
    };
    std::vector<Button> buttons;
    switch (type & 0xF) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const Button& b : buttons)
        set |= b.button;
    box.setStandardButtons(set);
    box.setDefaultButton(buttons.front().button);
    const auto chosen = static_cast<QMessageBox::StandardButton>(RunModal(box));
    for (const Button& b : buttons)
        if (b.button == chosen)
            return b.id;
    // Closed with Escape or the window's close button.
    return (type & 0xF) == MB_OK ? IDOK : (type & 0xF) == MB_YESNO ? IDNO : IDCANCEL;
}

void MessageBeep(unsigned type)
{
    if (Script* s = CurrentScript()) {
        s->TakeBeep(type);
        return;
    }
    QApplication::beep();
}

std::optional<QString> GetOpenFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter)
{
    if (Script* s = CurrentScript())
        return s->TakeFile(false, title, filter, WindowOf(parent));
    QFileDialog dlg(parent, title, dir, filter);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog and an accepted one without a selection look the same to the caller:
    // nullopt, not an empty string.
    if (RunModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().front();
}

std::optional<QString> GetSaveFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter,
                                       const QString& defaultSuffix)
{
    // The script receives neither `dir` nor `defaultSuffix`, so a scripted answer has to bring its
    // own extension.
    if (Script* s = CurrentScript())
        return s->TakeFile(true, title, filter, WindowOf(parent));
    QFileDialog dlg(parent, title, dir, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // Qt adds the suffix to a typed name that has none.
    if (!defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(defaultSuffix);
    if (RunModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().front();
}

std::optional<QString> GetExistingDirectory(QWidget* parent, const QString& title)
{
    if (Script* s = CurrentScript())
        return s->TakeFolder(title, WindowOf(parent));
    QFileDialog dlg(parent, title);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    if (RunModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().front();
}

} // namespace vnt::ui
