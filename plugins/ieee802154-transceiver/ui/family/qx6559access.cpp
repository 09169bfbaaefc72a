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

void WriteRegisters(CPluginMainDlg& window, const std::vector<ieee802154::RegisterWrite>& writes)
{
    for (const auto& w : writes)
        window.WriteRegister(w.address, w.value);
}

void WriteChipTxFifo(CPluginMainDlg& window, const std::uint8_t* bytes, std::size_t count)
{
    WriteRegisters(window, ieee802154::TxFifoWrites({bytes, count}));
}

std::array<std::uint8_t, ieee802154::kFifoSize> ReadChipRxFifo(CPluginMainDlg& window)
{
    std::array<std::uint16_t, ieee802154::kRxFifoReads> words{};
    const auto board = BoardOf(window);
    for (auto& w : words)
        board.Qx6559ReadRegister(ieee802154::kRxFifoRegister, &w);
    window.WriteRegisterAndRefresh(STROBE_SFLUSHRX, 0);
    return ieee802154::RxFifoBytes(words);
}

namespace {
constexpr const char* kSpiDividerProperty = "vntSpiDivider";
} // namespace

int SpiDivider(const CPluginMainDlg& window)
{
    const QVariant v = window.property(kSpiDividerProperty);
    return v.isValid() ? v.toInt() : 4;
}

void SetSpiDivider(CPluginMainDlg& window, int divider)
{
    window.setProperty(kSpiDividerProperty, divider);
    const auto board = BoardOf(window);
    const std::uint8_t control = static_cast<std::uint8_t>((divider & 0x3F) | 0xC0);
    board.Qx6559WriteMemMap(&control, kMapControl, 1);
    board.Qx6559WriteMemMap(&kPinsWrite, kMapPins, 1);
}

void WriteEm(CPluginMainDlg& window, int em)
{
    const std::uint8_t value = EmByte(em);
    BoardOf(window).Qx6559WriteMemMap(&value, kMapEm, 1);
}

void WritePinByte(CPluginMainDlg& window, bool resetN, bool vregEn)
{
    const std::uint8_t value = PinByte(SpiDivider(window), resetN, vregEn);
    BoardOf(window).Qx6559WriteMemMap(&value, kMapControl, 1);
}

} // namespace vnt::qx6559
