#pragma once
// The controls every register view shares: the two-digit register edit (centred, two characters,
// upper case as typed), the `.eep` file dialogs and the read-back message box. What an edit holds
// is taken over with TakeHexEdit (core/regedit.h).
#include <QString>
#include <optional>
#include <string>

class QLineEdit;
class QWidget;

namespace vnt::old {

QLineEdit* MakeRegisterEdit(QWidget* parent, int id);

// The dialogs of "Print registers to file" and "Load register from file".
std::optional<QString> AskEepSavePath(QWidget* parent);
std::optional<QString> AskEepLoadPath(QWidget* parent);
// Writes the records whole; a file that cannot be written is reported.
void SaveEepFile(QWidget* parent, const QString& path, const std::string& text);
// The message of a file too short to hold its records: the register values are left as they were.
void ReportShortEepFile(QWidget* parent, const QString& path);

// A listing of registers read back, in a box with the application's title.
void ShowListing(QWidget* parent, const std::string& text);

} // namespace vnt::old
