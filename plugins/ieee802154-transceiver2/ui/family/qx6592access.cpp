#include "plugins/ieee802154-transceiver2/ui/family/qx6592access.h"

#include "boards/chips/qx6592chip.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::qx6592 {

namespace {
CQx6592Chip* ChipOf(CPluginMainDlg& window)
{
    auto* usb = dynamic_cast<CUsbChipAccess*>(window.GetChipAccess());
    return usb ? dynamic_cast<CQx6592Chip*>(usb->Chip()) : nullptr;
}
} // namespace

bool HasQx6592(CPluginMainDlg& window)
{
    return ChipOf(window) != nullptr;
}

void WriteInstruction(CPluginMainDlg& window, const std::uint8_t* bytes, std::uint8_t count, std::uint8_t headerBytes)
{
    if (CQx6592Chip* chip = ChipOf(window)) {
        const auto hold = window.GetChipAccess()->Hold();
        chip->WriteInstruction(bytes, count, headerBytes);
    }
}

void ReadInstruction(CPluginMainDlg& window, const std::uint8_t* header, std::uint8_t count, std::uint8_t headerBytes,
                     std::uint8_t* reply)
{
    if (CQx6592Chip* chip = ChipOf(window)) {
        const auto hold = window.GetChipAccess()->Hold();
        chip->ReadInstruction(header, count, headerBytes, reply);
    }
}

void ReadMemory(CPluginMainDlg& window, std::uint16_t address, std::uint32_t count, std::uint8_t* buffer)
{
    if (CQx6592Chip* chip = ChipOf(window)) {
        const auto hold = window.GetChipAccess()->Hold();
        chip->ReadMemory(address, count, buffer);
    }
}

void WriteMemory(CPluginMainDlg& window, std::uint16_t address, std::uint32_t count, const std::uint8_t* data)
{
    if (CQx6592Chip* chip = ChipOf(window)) {
        const auto hold = window.GetChipAccess()->Hold();
        chip->WriteMemory(address, count, data);
    }
}

void PowerUpChip(CPluginMainDlg& window)
{
    PowerUpChip(window.GetBoardAccess());
}

void PowerUpChip(CBoardAccess* board)
{
    if (board) {
        board->SetResetPin(0);
        board->SetVregEnPin(1);
        board->SetResetPin(1);
    }
}

} // namespace vnt::qx6592
