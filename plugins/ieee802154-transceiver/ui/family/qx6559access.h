#pragma once
// The QX6559 window's way to its board: the kit's chip and board access over the EZ-USB board
// library, and the board operations of the family's pages (pins, evaluation module, register
// writes in order). Every call reads the record's board number (vnt::ezusb::CEzUsbAccess), so a
// calculation window or a lost one reaches nothing.
#include <array>
#include <cstdint>
#include <vector>

#include "plugins/ieee802154-transceiver/core/ieee802154/fifo.h"
#include "plugins/ieee802154-transceiver/ezusb/ezusbaccess.h"
#include "plugins/kit/shell/hostaccess.h"

class CPluginMainDlg;

namespace vnt::qx6559 {

// 16-bit registers through QX6559RegAccess; a whole range through the register image. A failed
// image read gives the image of the last good read, so the window's values stay as they were.
class CQx6559ChipAccess final : public CChipAccess {
public:
    explicit CQx6559ChipAccess(const vnt_dlg_data_t* record) : board_(record) {}

    void Reset() override {}
    int WriteRegister(std::uint32_t address, std::uint32_t value) override;
    std::uint32_t ReadRegister(std::uint32_t address) override;
    void WriteRegisterRange(std::uint32_t first, std::uint32_t last, const std::uint32_t* values) override;
    void ReadRegisterRange(std::uint32_t first, std::uint32_t last, std::uint32_t* values) override;
    void WritePaTable(const std::uint8_t*) override {}
    void ReadPaTable(std::uint8_t* table) override;
    void Strobe(std::uint32_t command) override { WriteRegister(command, 0); }
    int ReceivePacketDirect(int, std::uint8_t*, int*, std::uint8_t*) override { return 0; }
    void StartPacketRx(int, std::uint16_t) override {}
    int ReceivePacket(std::uint8_t*, int*, std::uint32_t, std::uint8_t*) override { return 0; }
    void TransmitPacket(const std::uint8_t*, std::uint32_t*, int, std::uint16_t, std::uint16_t) override {}
    int StartPerTest(int, int, const std::uint8_t*) override { return -1; }
    int ConfigPerTest(int, int, int, std::uint8_t, std::uint8_t, std::uint8_t) override { return 0; }
    int GetPerTestStatus(PER_TEST_STATUS*) override { return 0; }
    void WriteTxFifo(const std::uint8_t*, std::uint32_t* length) override;
    void ReadRxFifo(std::uint8_t*, std::uint32_t* length) override;
    int GetCpuState() override { return -1; }
    int SetUnbufferedTx(int) override { return 0; }
    int SetUnbufferedRx(int) override { return 0; }
    bool GetHwVersion(std::uint8_t*) override { return false; }

private:
    ezusb::CEzUsbAccess board_;
    std::array<std::uint16_t, 256> lastImage_{};
};

// The board answers while IsAlive does: the kit's "usable board" rule reads its board type.
class CQx6559BoardAccess final : public CBoardAccess {
public:
    explicit CQx6559BoardAccess(const vnt_dlg_data_t* record) : board_(record) {}

    void SetDisplayText(const char*) override {}
    void SetSpiSpeed(std::uint16_t) override {}
    // 0x6559 while the board answers, else 0.
    std::uint16_t GetBoardType() override;
    void SetBoardMode(std::uint32_t) override {}
    int VendorRequest(std::uint8_t, std::uint16_t, std::uint16_t, std::uint32_t, const void*) override { return 0; }

private:
    ezusb::CEzUsbAccess board_;
};

ezusb::CEzUsbAccess BoardOf(const CPluginMainDlg& window);

// Register writes one by one through the window (no read-back).
void WriteRegisters(CPluginMainDlg& window, const std::vector<ieee802154::RegisterWrite>& writes);
// The TX FIFO bytes as register writes, one call each.
void WriteChipTxFifo(CPluginMainDlg& window, const std::uint8_t* bytes, std::size_t count);
// 64 reads of the RX FIFO, then SFLUSHRX with a refresh.
std::array<std::uint8_t, ieee802154::kFifoSize> ReadChipRxFifo(CPluginMainDlg& window);

// The board's settings the window keeps: the SPI divider (4 or 20) and the pins' bytes.
int SpiDivider(const CPluginMainDlg& window);
// Stores the divider, writes 0x300E = divider | 0xC0 and 0x300D = 0xC0.
void SetSpiDivider(CPluginMainDlg& window, int divider);
// Writes 0x3000 = n | 8.
void WriteEm(CPluginMainDlg& window, int em);
// 0x300E with the divider and the two pin boxes.
void WritePinByte(CPluginMainDlg& window, bool resetN, bool vregEn);

} // namespace vnt::qx6559
