/*
 * Turns a test's settings into ordered lists of memory-map bytes and register values, and sends
 * such lists to the board one entry at a time. The list builders only compute and touch neither
 * window nor board, so a list can be made in one place and sent in another. Order within a list is
 * part of the result: some addresses appear twice on purpose.
 */
#include "plugins/transceiver-24ghz/ui/family/qx6546board.h"

#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/transceiver-24ghz/core/regtable/qx6546regtable.h"

namespace vnt::qx6546 {

ezusb::CEzUsbAccess BoardOf(const CPluginMainDlg& window)
{
    return ezusb::CEzUsbAccess(window.Record());
}

// Entries are not merged into longer writes, because the lists repeat addresses and do not run in
// ascending order.
void WriteMapBytes(const ezusb::CEzUsbAccess& board, const std::vector<MapByte>& bytes)
{
    for (const MapByte& b : bytes)
        board.Qx6546WriteMemMap(&b.value, b.address, 1);
}

void WriteRegisters(const ezusb::CEzUsbAccess& board, const std::vector<RegisterWrite>& writes)
{
    for (const RegisterWrite& w : writes)
        board.Qx6546WriteRegister(w.address, w.value);
}

std::vector<MapByte> SimpleTestSetup(bool tx, std::uint32_t em, std::uint32_t spiDivider)
{
    // MAP_3006 is written on both sides of MAP_3007, so the repeat belongs to the sequence. The
    // casts keep only the low byte: an em of 0x101 would be sent as 0x01.
    return {{MAP_3006, 0},
            {MAP_3007, 0},
            {MAP_3006, 0},
            {MAP_EM, static_cast<std::uint8_t>(em)},
            {MAP_MODE, 0},
            {MAP_3003, 0},
            {MAP_TEST_PORTS, 0x10},
            {MAP_HSSD, 0},
            {MAP_300A, 0},
            {MAP_SMA, static_cast<std::uint8_t>(tx ? 0x21 : 0x11)},
            // RX: DIO pulled up as an input; TX: DIO an output.
            {MAP_PINS, static_cast<std::uint8_t>(tx ? 0x00 : 0x20)},
            {MAP_SPI, static_cast<std::uint8_t>(spiDivider)}};
}

// Covers the same addresses as SimpleTestSetup, but the 3006, 3007, 3006 group comes last and
// MAP_3007 gets 15 instead of 0.
std::vector<MapByte> PacketTestSetup(std::uint8_t mode, std::uint32_t em, std::uint32_t spiDivider)
{
    return {{MAP_EM, static_cast<std::uint8_t>(em)},
            {MAP_MODE, mode},
            {MAP_3003, 0},
            {MAP_TEST_PORTS, 0x10},
            {MAP_HSSD, 0},
            {MAP_300A, 0},
            {MAP_SMA, 0},
            {MAP_PINS, 0x40}, // the FPGA's buffered mode
            {MAP_SPI, static_cast<std::uint8_t>(spiDivider)},
            {MAP_3006, 0},
            {MAP_3007, 15},
            {MAP_3006, 0}};
}

std::vector<RegisterWrite> ChipReset()
{
    return {{REG_MAIN, kMainReset}, {REG_MAIN, kMainRun}};
}

std::vector<RegisterWrite> TestRegisterWrites(const NormalViewBlock& b, std::uint16_t panelGrmdm)
{
    // The OR can add panel bits but never clear one the block has set: 0x0010 with panel bits
    // 0x0400 gives 0x0410.
    return {{REG_FSDIV, b.fsdiv},
            {REG_FREND, b.frend},
            {REG_FSMTC, b.fsmtc},
            {REG_MANAND, b.manand},
            {REG_MDMCTRL, b.mdmctrl},
            {REG_LMTST, b.lmtst},
            {REG_MDMTST0, b.mdmtst0},
            {REG_MDMTST1, b.mdmtst1},
            {REG_GRMDM, static_cast<std::uint16_t>(b.grmdm | panelGrmdm)},
            {REG_GRDEC, b.grdec},
            {REG_IOCFG, b.iocfg}};
}

std::vector<RegisterWrite> NormalViewWrites(const NormalViewBlock& b, std::uint16_t grmdm)
{
    return {{REG_FSDIV, b.fsdiv}, {REG_MDMCTRL, b.mdmctrl}, {REG_MDMTST0, b.mdmtst0}, {REG_MDMTST1, b.mdmtst1},
            {REG_FSMTC, b.fsmtc}, {REG_MANAND, b.manand},   {REG_LMTST, b.lmtst},     {REG_FREND, b.frend},
            {REG_IOCFG, b.iocfg}, {REG_GRMDM, grmdm},       {REG_GRDEC, b.grdec}};
}

std::vector<RegisterWrite> PacketPanelWrites(const PacketCheck& check, std::uint16_t grmdm)
{
    // The mask keeps the check's bits out of the low four, which stay as passed in: grmdm 0x0001
    // with bits 0x1234 gives 0x1231.
    return {{REG_GRMDM, static_cast<std::uint16_t>(grmdm | (check.grmdmBits & 0xFFF0))}, {REG_INT, check.intValue}};
}

} // namespace vnt::qx6546
