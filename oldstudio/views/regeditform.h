#pragma once
// The controls every register view shares: the two-digit register edit (centred, two characters,
// upper case as typed), the `.eep` file dialogs and the read-back message box. What an edit holds
// is taken over with TakeHexEdit (core/regedit.h).
#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "oldstudio/bus/chipbus.h"
#include "oldstudio/views/vantrelview.h"

class QLineEdit;
class QWidget;

namespace vnt::old {

QLineEdit* MakeRegisterEdit(QWidget* parent, int id);

// "Print registers to file": the save dialog, then the text written whole; a file that cannot be
// written is reported.
void PrintEepFile(QWidget* parent, const std::string& text);
// "Load register from file": the open dialog, then `read` over the whole file. False when the
// dialog is cancelled, the file cannot be opened (silently) or `read` refuses it as too short
// (with a message; `read` must then have changed nothing).
bool LoadEepFile(QWidget* parent, const std::function<bool(std::span<const std::uint8_t>)>& read);

// A listing of registers read back, in a box with the application's title.
void ShowListing(QWidget* parent, const std::string& text);

// The base of the register views that edit byte registers in two-digit edits: their own copy of
// the values and their own bus, and the commands they share.
class CRegisterEditView : public CVantrelView {
    Q_OBJECT
public:
    CRegisterEditView(CVantrelDoc* doc, int device, std::size_t slots, QWidget* parent = nullptr);

    // Document updates do not reload the view's values.
    void OnUpdate(CVantrelView* sender) override;
    bool OnCommand(int id) override;
    bool HandlesCommand(int id) const override;

    // Enter: the edits taken over and shown again.
    virtual void ApplyEdits() = 0;
    virtual void OnUpdateDevice() = 0;
    virtual void OnPrintRegisters() = 0;
    virtual void OnLoadRegisters() = 0;

    std::span<const std::uint32_t> RegisterValues() const { return registerValues; }

protected:
    std::vector<std::uint32_t> registerValues;
    std::vector<QLineEdit*> edits_;
    CChipBus chipBus;
};

} // namespace vnt::old
