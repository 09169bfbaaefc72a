/*
 * Carries the family's commands to the board by two routes: register writes go through the
 * window's chip access, while FIFO reads and one-byte memory-map writes go through the board
 * access. The SPI divider is kept as a property on the window, and SetSpiDivider has to store it
 * before WritePinByte can build a control byte from it; until then 4 is used.
 */
#include "plugins/ieee802154-transceiver/ui/family/qx6559access.h"

#include <QVariant>

#include "devmgr/devicerecord.h"
#include "plugins/ieee802154-transceiver/core/calc/qx6559calc.h"
#include "plugins/ieee802154-transceiver/core/regtable/qx6559regtable.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::qx6559 {

ezusb::CEzUsbAccess BoardOf(const CPluginMainDlg& window)
{
    return ezusb::CEzUsbAccess(window.Record());
}

void WriteRegisters(CChipAccess& chip, const std::vector<ieee802154::RegisterWrite>& writes)
{
    for (const auto& w : writes)
        chip.WriteRegister(w.address, w.value);
}

void WriteRegisters(CPluginMainDlg& window, const std::vector<ieee802154::RegisterWrite>& writes)
{
    // Without chip access the whole list is dropped silently.
    if (CChipAccess* chip = window.GetChipAccess())
        WriteRegisters(*chip, writes);
}

void WriteChipTxFifo(CPluginMainDlg& window, const std::uint8_t* bytes, std::size_t count)
{
    WriteRegisters(window, ieee802154::TxFifoWrites({bytes, count}));
}

std::array<std::uint8_t, ieee802154::kFifoSize> ReadChipRxFifo(CChipAccess& chip, const ezusb::CEzUsbAccess& board)
{
    std::array<std::uint16_t, ieee802154::kRxFifoReads> words{};
    for (auto& w : words)
        board.Qx6559ReadRegister(ieee802154::kRxFifoRegister, &w);
    // The flush comes after the last read, as it would discard bytes still waiting in the FIFO.
    chip.WriteRegister(STROBE_SFLUSHRX, 0);
    return ieee802154::RxFifoBytes(words);
}

void ReadRegisterImage(CChipAccess& chip)
{
    std::uint32_t image[256] = {};
    chip.ReadRegisterRange(0x00, 0xFF, image);
}

namespace {
constexpr const char* kSpiDividerProperty = "vntSpiDivider";

// One-byte memory-map writes in order: at once (the window's start), or as a user's command on the
// window job.
void WriteMapBytes(CPluginMainDlg& window, std::vector<std::pair<std::uint16_t, std::uint8_t>> bytes, bool onJob)
{
    // The list is captured by value because a window job can run after this function has returned.
    const auto write = [bytes](const ezusb::CEzUsbAccess& board) {
        for (const auto& [address, value] : bytes)
            board.Qx6559WriteMemMap(&value, address, 1);
    };
    if (!onJob) {
        write(BoardOf(window));
        return;
    }
    // A calculation window reaches no board, and says nothing about it.
    if (window.GetChipAccess())
        RunBoardCommand(
            window, [write](CChipAccess&, const ezusb::CEzUsbAccess& board) { write(board); }, {}, false);
}
} // namespace

int SpiDivider(const CPluginMainDlg& window)
{
    const QVariant v = window.property(kSpiDividerProperty);
    return v.isValid() ? v.toInt() : 4;
}

void SetSpiDivider(CPluginMainDlg& window, int divider, bool onJob)
{
    window.setProperty(kSpiDividerProperty, divider);
    // The low six bits carry the divider and the top two are set: 4 gives 0xC4, 20 gives 0xD4.
    const auto control = static_cast<std::uint8_t>((divider & 0x3F) | 0xC0);
    WriteMapBytes(window, {{kMapControl, control}, {kMapPins, kPinsWrite}}, onJob);
}

void WriteEm(CPluginMainDlg& window, int em, bool onJob)
{
    WriteMapBytes(window, {{kMapEm, EmByte(em)}}, onJob);
}

void WritePinByte(CPluginMainDlg& window, bool resetN, bool vregEn, bool onJob)
{
    // Takes the stored divider, so changing a pin keeps the clock setting; both share the
    // kMapControl byte.
    WriteMapBytes(window, {{kMapControl, PinByte(SpiDivider(window), resetN, vregEn)}}, onJob);
}

} // namespace vnt::qx6559
