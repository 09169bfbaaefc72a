#pragma once
// The few user dialogs the system shows: message boxes with fixed texts, beeps, file names.
// Production routes them to Qt; tests install a Script that records what was shown and answers.
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

namespace vnt::ui {

// Buttons and icons of a message box, and its answers, with the values callers compare.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Runs a dialog modally for its own window only: a dialog with a parent blocks that parent's
// window (the other windows of the program, which share its thread, still take input); one
// without blocks the whole program. Returns exec()'s result.
int RunModal(QDialog& dialog);

// Shows a message box; returns the answer (IDOK, IDYES, ...).
int MessageBox(QWidget* parent, const QString& text, const QString& caption = QString(), unsigned type = MB_OK);

// The system's short warning sound.
void MessageBeep(unsigned type = 0);

// Asks for a file to open or save. `filter` is in Qt's form ("Text files (*.txt);;All files (*)").
// Returns the chosen path, or nothing when the user cancels.
std::optional<QString> GetOpenFileName(QWidget* parent, const QString& title, const QString& dir,
                                       const QString& filter);
std::optional<QString> GetSaveFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter,
                                       const QString& defaultSuffix = QString());

// Asks for an existing folder (the shell's folder browser). Returns it, or nothing when the user
// cancels. Tests answer it like a file dialog.
std::optional<QString> GetExistingDirectory(QWidget* parent, const QString& title);

// What a dialog showed, for tests.
struct Shown {
    enum Kind { Message, Beep, OpenFile, SaveFile, Folder } kind;
    QString text;    // message text, or the file dialog's title
    QString caption; // message caption, or the file filter
    unsigned type = 0;
    const QWidget* window = nullptr; // the window it belonged to (blocked); null: the whole program
};

// Replaces the real dialogs while it lives (tests). Answers are taken in order; when none is
// queued a message box answers its first button (IDOK, IDYES, IDABORT or IDRETRY) and a file
// dialog is cancelled.
class Script {
public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    void AnswerMessage(int answer) { messageAnswers_.push_back(answer); }
    void AnswerFile(std::optional<QString> path) { fileAnswers_.push_back(std::move(path)); }

    const std::vector<Shown>& shown() const { return shown_; }
    QStringList Messages() const; // texts of the message boxes shown, in order
    int Beeps() const;
    void Clear() { shown_.clear(); }

    // Used by the dialog layer.
    int TakeMessage(const QString& text, const QString& caption, unsigned type, const QWidget* window);
    void TakeBeep(unsigned type);
    std::optional<QString> TakeFile(bool save, const QString& title, const QString& filter, const QWidget* window);
    std::optional<QString> TakeFolder(const QString& title, const QWidget* window);

private:
    std::optional<QString> NextFileAnswer();

    std::deque<int> messageAnswers_;
    std::deque<std::optional<QString>> fileAnswers_;
    std::vector<Shown> shown_;
    Script* previous_;
};

} // namespace vnt::ui
