#pragma once
// The plug-in kit's chip and board access for a chip on an EZ-USB board: its 16-bit registers
// through the board library's calls for that chip (EzUsbChipCalls), by the record's board number at
// every call. A whole range goes through the register image; a failed image read gives the image of
// the last good read, so the window's values stay as they were. The board is usable while IsAlive
// answers. What the kit asks of packet, PER and FIFO operations these boards do not offer gives the
// kit's fixed values.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "plugins/ezusb/ezusbaccess.h"
#include "plugins/kit/shell/hostaccess.h"

class IPluginWindow;

namespace vnt::ezusb {

// The library calls of one chip kind, and the board type the kit sees while the board answers.
struct EzUsbChipCalls {
    int (CEzUsbAccess::*readRegister)(std::uint8_t, std::uint16_t*) const;
    int (CEzUsbAccess::*writeRegister)(std::uint8_t, std::uint16_t) const;
    int (CEzUsbAccess::*readAll)(std::uint16_t*) const;
    int (CEzUsbAccess::*writeAll)(const std::uint16_t*) const;
    std::uint16_t boardType;
};
extern const EzUsbChipCalls kQx6546Calls;
extern const EzUsbChipCalls kQx6559Calls;

class CEzUsbChipAccess final : public CChipAccess {
public:
    CEzUsbChipAccess(const vnt_dlg_data_t* record, const EzUsbChipCalls& calls) : board_(record), calls_(calls) {}

    void Reset() override {}
    int WriteRegister(std::uint32_t address, std::uint32_t value) override;
    std::uint32_t ReadRegister(std::uint32_t address) override;
    // Registers outside the range go as zeros: the library writes the whole image.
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
    void WriteTxFifo(const std::uint8_t*, std::uint32_t* length) override { *length = 0; }
    void ReadRxFifo(std::uint8_t*, std::uint32_t* length) override { *length = 0; }
    int GetCpuState() override { return -1; }
    int SetUnbufferedTx(int) override { return 0; }
    int SetUnbufferedRx(int) override { return 0; }
    bool GetHwVersion(std::uint8_t*) override { return false; }

private:
    CEzUsbAccess board_;
    const EzUsbChipCalls& calls_;
    std::array<std::uint16_t, 256> lastImage_{};
};

class CEzUsbBoardAccess final : public CBoardAccess {
public:
    CEzUsbBoardAccess(const vnt_dlg_data_t* record, const EzUsbChipCalls& calls) : board_(record), calls_(calls) {}

    void SetDisplayText(const char*) override {}
    void SetSpiSpeed(std::uint16_t) override {}
    // The chip kind's board type while the board answers, else 0. While another thread has the
    // board's lock, by the board's last answer, without waiting.
    std::uint16_t GetBoardType() override;
    void SetBoardMode(std::uint32_t) override {}
    int VendorRequest(std::uint8_t, std::uint16_t, std::uint16_t, std::uint32_t, const void*) override { return 0; }

private:
    CEzUsbAccess board_;
    const EzUsbChipCalls& calls_;
    // The board answered when last asked; a board is handed over answering.
    std::atomic<bool> alive_{true};
};

// The kit's attach rule for a board reached by the record's board number: both access objects over
// one lock; none in a calculation window.
void AttachEzUsbBoard(vnt_dlg_data_t& record, const EzUsbChipCalls& calls, std::unique_ptr<CChipAccess>& chip,
                      std::unique_ptr<CBoardAccess>& board);

// A user's command on the board, run on the window job (IPluginWindow::RunRegisterCommand) so that
// a board that does not answer holds only its own window: `exchange` gets the chip and the board
// number the window has now, with the board's lock held throughout, and touches no widget; then,
// when `readBack`, the registers are read and shown, and `shown` runs on the window's thread. False
// (a beep) when nothing was started.
using BoardExchange = std::function<void(CChipAccess& chip, const CEzUsbAccess& board)>;
bool RunBoardCommand(IPluginWindow& window, BoardExchange exchange, std::function<void()> shown = {},
                     bool readBack = true);

} // namespace vnt::ezusb
