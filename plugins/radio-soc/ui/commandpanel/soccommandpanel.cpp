/*
 * Supplies the radio-SoC variant of the shared command panel: its strobe buttons, captions, help
 * texts and a host for PATABLE access. CreateSocCommandPanel builds the panel from the description
 * and the host, then adds help to the four buffer controls. During a command the host passes
 * PATABLE transfers to the register loops in radioaccess, through the window's current chip.
 */
#include "plugins/radio-soc/ui/commandpanel/soccommandpanel.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <array>
#include <memory>

#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/radio-soc/ui/family/radioaccess.h"
#include "plugins/subghz/ui/commandpanel/commandpanelhost.h"
#include "plugins/subghz/ui/simpletests/panelhelptips.h"

namespace vnt::radiosoc {
namespace {

using vnt::commandpanel::PollingQuestion;

// The third value is the strobe code, and the & in a caption marks its shortcut letter. In the SRX
// help, \xAE is the registered sign in Latin-1 and not valid UTF-8 by itself, so the text must be
// decoded as Latin-1. The space after it ends the escape; a hex digit there would be taken into
// it.
const std::array<vnt::commandpanel::StrobeButton, 7> kSocStrobeButtons{{
    {6067, "S&FSTXON", 0,
     "Enable and calibrate frequency synthesizer (if uncalibrated), go from\r\nRX / TX to a wait state where only the "
     "synthesizer is running if in\r\nRX / TX (for quick RX/TX turnaround).",
     PollingQuestion::None},
    {6068, "S&CAL", 1, "Calibrate frequency synthesizer and turn it off. (Enables quick starts).",
     PollingQuestion::None},
    {6057, "S&RX", 2,
     "Enable RX. Perform FS calibration first if necessary.\r\nIn conjunction with this strobe command Vantrel\xAE "
     "Studio will also arm the QX7318/8238/7319/8241 DMA to support buffered RX.",
     PollingQuestion::None},
    {6069, "S&TX", 3,
     "Enable TX. Perform FS calibration first if necessary.\r\nIf in RX state and CCA is enabled, only go to TX if "
     "channel is clear.",
     PollingQuestion::None},
    {6070, "S&IDLE", 4, "Exit RX/TX, turn off frequency synthesizer and exit\r\nWake-On-Radio mode if applicable.",
     PollingQuestion::None},
    {6157, "S&AFC", 5, "Perform AFC adjustment of the frequency synthesizer as outlined in section 22.1.",
     PollingQuestion::None},
    {6075, "S&NOP", 6, "No operation.\r\nMay be used to pad strobe commands to two bytes for simpler software.",
     PollingQuestion::None},
}};

// The PATABLE is eight radio registers, PA_TABLE0 at the highest address.
class CSocCommandPanelHost final : public CWindowCommandPanelHost {
public:
    using CWindowCommandPanelHost::CWindowCommandPanelHost;

    // Both run inside a command's exchange, off the GUI thread: the chip only.
    void WritePaTable(const std::uint8_t table[8]) override
    {
        // The chip is asked for on each call, since a window may have none; the write is then
        // skipped.
        if (CChipAccess* chip = window_->GetChipAccess())
            vnt::radiosoc::WritePaTableOn(*chip, table);
    }
    void ReadPaTable(std::uint8_t table[8]) override
    {
        // Without a chip the caller's bytes stay as they were.
        if (CChipAccess* chip = window_->GetChipAccess())
            vnt::radiosoc::ReadPaTableOn(*chip, table);
    }
    bool PaTableIsRegisters() const override { return true; }
};

} // namespace

// Constants at namespace scope are private to their file by default; the extern declarations in
// the header make this one and kSocCommandPanel visible outside.
const char kBufferNote[] =
    "Note that QX8238/7318/7319/8241 has no built-in RF FIFO, so buffered\r\nmode is implemented by allocating a "
    "buffer inside the QX8238/7318/7319/8241\r\nMCU memory and then associating this (by DMA) with a "
    "dedicated\r\nQX8238/7318/7319/8241 RF register.";

// Filled by position, so the values must keep the order of the description's members.
const vnt::commandpanel::CommandPanelDescription kSocCommandPanel{
    kSocStrobeButtons, 4, true, true, 2, true, "Write TX Buffer", "Read RX Buffer", "TX buffer"};

CCommandPanel* CreateSocCommandPanel(CPluginMainDlg* window, QWidget* parent)
{
    // The panel takes over the host, which keeps a plain pointer to the window.
    auto* panel = new CCommandPanel(std::make_unique<CSocCommandPanelHost>(window), parent, kSocCommandPanel);
    // The buffer controls' help ends with the note on the chip's buffers.
    const struct {
        QWidget* control;
        const char* text;
    } buffers[] = {
        {panel->ReadRxButton(), "Read n bytes from the RX FIFO.\r\n"},
        {panel->WriteTxButton(), "Write n bytes to the TX buffer.\r\nThe byte count is updated automatically as you "
                                 "type.\r\n"},
        {panel->RxDataEdit(), "The content of the RX buffer.\r\n"},
        {panel->TxDataEdit(), "Edit TX buffer.\r\n"},
    };
    // Runs after construction because the controls must exist. Each text ends with a line break,
    // so the note starts on a line of its own.
    for (const auto& b : buffers)
        panel->HelpTips()->Add(b.control, QString::fromLatin1(b.text) + QString::fromLatin1(kBufferNote));
    return panel;
}

} // namespace vnt::radiosoc
