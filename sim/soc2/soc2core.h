#pragma once
// The second-generation 8051 radio system-on-chip as the debug port sees it: SRAM with the
// internal data memory at its top, special function registers (also visible in XDATA at 0x7000),
// the radio and flash controller registers in XDATA 0x6000-0x62FF, the flash information page at
// XDATA 0x7800, the flash in code space and in the XDATA window from 0x8000, two DMA channels, the
// CRC engine and the CPU that runs loaded routines (the radio plugs into the SoC model, SimSoc2). The chip's own
// numbers (DMA descriptors) are big-endian.
#include <cstdint>
#include <deque>
#include <vector>

#include "sim/soc2/cpu8051.h"

namespace vnt::sim {

class SimAir;

struct Soc2Config {
    std::uint8_t version = 0x21; // chip version byte (XDATA 0x6249)
    std::uint8_t info0 = 0x40;   // chip information bytes (XDATA 0x6276, 0x6277)
    std::uint8_t info1 = 0x07;
    std::uint32_t flashBytes = 256 * 1024;
    std::uint32_t pageSize = 2048;
    std::uint32_t sramBytes = 8192;
    std::uint32_t wordSize = 4;
    bool oldBankNumbering = false;   // bank n is selected by the value n - 1 (first revisions)
    std::uint8_t memCtrlAtReset = 0; // memory control after a reset (first revisions: size bits)
    SimAir* air = nullptr;           // the radio's air; null: the default air
};

// XDATA addresses and SFRs of the chip.
namespace soc2 {
inline constexpr std::uint16_t kFlashControl = 0x6270;
inline constexpr std::uint16_t kFlashAddrLow = 0x6271;
inline constexpr std::uint16_t kFlashAddrHigh = 0x6272;
inline constexpr std::uint16_t kFlashData = 0x6273;
inline constexpr std::uint16_t kFlashTiming = 0x6274;
inline constexpr std::uint16_t kDebugData = 0x6260;
inline constexpr std::uint16_t kChipVersion = 0x6249;
inline constexpr std::uint16_t kChipInfo0 = 0x6276;
inline constexpr std::uint16_t kChipInfo1 = 0x6277;
inline constexpr std::uint16_t kSfrXdataBase = 0x7000;
inline constexpr std::uint16_t kInfoPage = 0x7800;
inline constexpr std::uint32_t kInfoPageBytes = 2048;
inline constexpr std::uint8_t kSfrCrcLow = 0xBC;
inline constexpr std::uint8_t kSfrCrcHigh = 0xBD;
inline constexpr std::uint8_t kSfrMemCtrl = 0xC7;
inline constexpr std::uint8_t kSfrCodeBank = 0x9F;
inline constexpr std::uint8_t kSfrXdataPage = 0x93;
inline constexpr std::uint8_t kSfrDma1CfgLow = 0xD2;
inline constexpr std::uint8_t kSfrDma1CfgHigh = 0xD3;
inline constexpr std::uint8_t kSfrDma0CfgLow = 0xD4;
inline constexpr std::uint8_t kSfrDma0CfgHigh = 0xD5;
inline constexpr std::uint8_t kSfrDmaArm = 0xD6;
inline constexpr std::uint8_t kSfrDmaRequest = 0xD7;
// DMA triggers (descriptor byte 6, bits 4-0).
inline constexpr std::uint8_t kTriggerManual = 0x00;
inline constexpr std::uint8_t kTriggerFlash = 0x12;
inline constexpr std::uint8_t kTriggerDebugData = 0x1F;
// Instructions a started CPU may run before the model calls it a runaway.
inline constexpr std::uint32_t kRunStepLimit = 1'000'000;
} // namespace soc2

// One DMA descriptor as the chip reads it: source, destination and length high byte first.
struct DmaDescriptor {
    std::uint16_t source = 0;
    std::uint16_t destination = 0;
    std::uint16_t length = 0;
    std::uint8_t trigger = 0;
    int sourceStep = 0;
    int destinationStep = 0;

    static DmaDescriptor Parse(const std::uint8_t bytes[8]);
};

// CRC-16 with the polynomial 0x8005, most significant bit first, no reflection, no final XOR.
std::uint16_t Crc16Update(std::uint16_t crc, std::uint8_t byte);

class SimSoc2Core : public Cpu8051Memory {
public:
    explicit SimSoc2Core(const Soc2Config& config = {});

    const Soc2Config& Config() const { return config_; }
    Cpu8051& Cpu() { return cpu_; }

    // Debug port state the board firmware keeps.
    std::uint8_t DebugConfig() const { return debugConfig_; }
    void SetDebugConfig(std::uint8_t v) { debugConfig_ = v; }
    bool Halted() const { return halted_; }
    void SetHalted(bool halted) { halted_ = halted; }
    // Starts the CPU at its program counter; it runs until the halt instruction or the step limit.
    void StartCpu();
    // The burst-write data of the debug port lands in the debug data register, byte by byte.
    void DebugBurstWrite(const std::uint8_t* data, std::size_t count);
    // Chip erase: the whole flash and the information page back to 0xFF.
    void EraseAll();

    // Flash contents by flat address; the information page separately.
    std::vector<std::uint8_t>& Flash() { return *flash_; }
    std::vector<std::uint8_t>& InfoPage() { return *info_; }
    // Keeps the flash and information page in the caller's vectors (a board model that owns them).
    void UseStorage(std::vector<std::uint8_t>* flash, std::vector<std::uint8_t>* info);
    std::vector<std::uint8_t>& Sram() { return sram_; }
    std::uint8_t Sfr(std::uint8_t a) const { return sfr_[a]; }
    void SetSfr(std::uint8_t a, std::uint8_t v) { sfr_[a] = v; }
    std::uint8_t XdataRegister(std::uint16_t a) const { return regs_[a & 0x3FF]; }

    // Faults: the flash controller stays busy; a manual DMA request never finishes.
    void SetFlashStuckBusy(bool stuck) { flashStuckBusy_ = stuck; }
    void SetDmaStuck(bool stuck) { dmaStuck_ = stuck; }
    // Reads of the flash control register that still show busy after an erase or write.
    void SetFlashBusyReads(int reads) { busyReads_ = reads; }
    // Flash control values written, in order (erase and write starts).
    const std::vector<std::uint8_t>& FlashCommands() const { return flashCommands_; }
    // Flash words programmed (flat word addresses), and words programmed over bits already 0.
    int WordsWritten() const { return wordsWritten_; }

    // Cpu8051Memory
    std::uint8_t ReadSfr(std::uint8_t address) override;
    void WriteSfr(std::uint8_t address, std::uint8_t value) override;
    std::uint8_t ReadIdata(std::uint8_t address) override;
    void WriteIdata(std::uint8_t address, std::uint8_t value) override;
    std::uint8_t ReadXdata(std::uint16_t address) override;
    void WriteXdata(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t ReadCode(std::uint16_t address) override;

private:
    struct Channel {
        bool armed = false;
        DmaDescriptor d;
        std::uint16_t src = 0;
        std::uint16_t dst = 0;
        std::uint32_t left = 0;
    };
    std::uint16_t ChannelConfig(int ch) const;
    void Arm(int ch);
    // Moves one byte of an armed channel; true when its transfer is complete.
    bool DmaStep(int ch);
    void RunChannel(int ch);
    void FlashControlWrite(std::uint8_t v);
    void FlashDataWrite(std::uint8_t v);
    std::uint8_t FlashControlRead();
    std::uint32_t BankBase(std::uint8_t field) const;
    std::vector<std::uint8_t>& FlashTarget(std::uint32_t* size);

    Soc2Config config_;
    Cpu8051 cpu_;
    std::vector<std::uint8_t> ownFlash_;
    std::vector<std::uint8_t> ownInfo_;
    std::vector<std::uint8_t>* flash_;
    std::vector<std::uint8_t>* info_;
    std::vector<std::uint8_t> sram_;
    std::uint8_t sfr_[256] = {};
    std::uint8_t regs_[0x400] = {};
    std::uint8_t debugConfig_ = 0;
    bool halted_ = true;
    Channel ch_[2];
    std::uint8_t dmaRequest_ = 0;
    bool dmaStuck_ = false;
    std::uint16_t crc_ = 0;
    // Flash controller.
    std::uint8_t flashCtl_ = 0;
    bool writeMode_ = false;
    int busyLeft_ = 0;
    int busyReads_ = 1;
    bool flashStuckBusy_ = false;
    std::uint8_t wordBuf_[4] = {};
    std::uint32_t wordFill_ = 0;
    std::vector<std::uint8_t> flashCommands_;
    int wordsWritten_ = 0;
};

} // namespace vnt::sim
