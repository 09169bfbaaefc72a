/*
 * Finds the QX6592 behind a window and runs exchanges with it. A link is a snapshot of plain
 * pointers taken when a command starts and copied into the job, so it owns nothing. Its operations
 * test the chip pointer first and take the board's lock only when there is something to exchange.
 */
#include "plugins/ieee802154-transceiver2/ui/family/qx6592access.h"

#include "boards/chips/qx6592chip.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::qx6592 {

namespace {
// A failed cast gives null at either step, so a null access, a non-USB access and a different chip
// all come out as "no QX6592".
CQx6592Chip* ChipOf(CChipAccess* access)
{
    auto* usb = dynamic_cast<CUsbChipAccess*>(access);
    return usb ? dynamic_cast<CQx6592Chip*>(usb->Chip()) : nullptr;
}
} // namespace

Qx6592Link Qx6592Link::Of(CPluginMainDlg& window)
{
    return {window.GetChipAccess(), ChipOf(window.GetChipAccess()), window.GetBoardAccess()};
}

void Qx6592Link::WriteInstruction(const std::uint8_t* bytes, std::uint8_t count, std::uint8_t headerBytes) const
{
    if (chip) {
        // The chip was found through access, so a set chip implies a set access.
        const auto hold = access->Hold();
        chip->WriteInstruction(bytes, count, headerBytes);
    }
}

void Qx6592Link::ReadInstruction(const std::uint8_t* header, std::uint8_t count, std::uint8_t headerBytes,
                                 std::uint8_t* reply) const
{
    if (chip) {
        const auto hold = access->Hold();
        chip->ReadInstruction(header, count, headerBytes, reply);
    }
}

void Qx6592Link::ReadMemory(std::uint16_t address, std::uint32_t count, std::uint8_t* buffer) const
{
    if (chip) {
        const auto hold = access->Hold();
        chip->ReadMemory(address, count, buffer);
    }
}

void Qx6592Link::WriteMemory(std::uint16_t address, std::uint32_t count, const std::uint8_t* data) const
{
    if (chip) {
        const auto hold = access->Hold();
        chip->WriteMemory(address, count, data);
    }
}

bool HasQx6592(CPluginMainDlg& window)
{
    return ChipOf(window.GetChipAccess()) != nullptr;
}

bool RunQx6592Command(CPluginMainDlg& window, std::function<void(const Qx6592Link&)> exchange, bool readBack,
                      std::function<void()> shown)
{
    const Qx6592Link link = Qx6592Link::Of(window);
    return window.RunRegisterCommand(
        [link, exchange = std::move(exchange)](CChipAccess&) {
            if (exchange)
                exchange(link);
        },
        std::move(shown), readBack);
}

void PowerUpChip(CBoardAccess* board)
{
    if (board) {
        // Reset is held low while the regulator is switched on, so the chip leaves reset only with
        // VREG_EN high.
        board->SetResetPin(0);
        board->SetVregEnPin(1);
        board->SetResetPin(1);
    }
}

} // namespace vnt::qx6592
