#pragma once
// A simulated 8051 system-on-chip behind the board firmware's debug command batches: the batch
// interpreter with its result variables, the chip's debug port (configuration, status, chip
// erase, breakpoints, CPU control, instruction execution), an 8051 core, its memory spaces, and
// the flash controller, DMA channel and CRC engine that the flash routines use.
//
// A test attaches one to a simulated board and reaches its memories through it:
//   auto soc = std::make_unique<SimSoc>(SimSocConfig{...});
//   SimSoc* chip = soc.get();
//   board->AttachSpiDevice(std::move(soc));
//
// The memory map (where XDATA shows the registers, IDATA, RAM and the flash) belongs to a
// generation: the virtual map functions here give the first generation's; a later generation
// derives and replaces them.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "boards/soc/socv1dma.h"
#include "sim/simspi.h"
#include "sim/soc/socradio.h"

namespace vnt::sim {

struct SimSocConfig {
    std::uint16_t chipId = 0x7318; // the board's chip id
    std::uint8_t idByte = 0x73;    // answer of the chip id command
    std::uint8_t revision = 0x01;
    int pageShift = 10; // flash page = 1 << pageShift bytes
    int pageCount = 32;
    int wordSize = 2; // bytes per flash write word
    int breakpoints = 4;
};

// First generation register addresses (SFR space).
namespace soc1 {
inline constexpr std::uint8_t kDpl0 = 0x82, kDph0 = 0x83, kDpl1 = 0x84, kDph1 = 0x85, kSp = 0x81, kDps = 0x92;
inline constexpr std::uint8_t kIe = 0xA8, kFwt = 0xAB, kFaddrl = 0xAC, kFaddrh = 0xAD, kFctl = 0xAE, kFwdata = 0xAF;
inline constexpr std::uint8_t kCrcl = 0xBC, kCrch = 0xBD, kClkcon = 0xC6, kMemctr = 0xC7, kPsw = 0xD0;
inline constexpr std::uint8_t kDma0CfgL = soc::v1dma::kCfgLowSfr, kDma0CfgH = soc::v1dma::kCfgHighSfr;
inline constexpr std::uint8_t kDmaArm = soc::v1dma::kArmSfr, kDmaReq = soc::v1dma::kRequestSfr, kAcc = 0xE0;
inline constexpr std::uint8_t kB = 0xF0;
// XDATA: radio registers and SFR images from 0xDF00, RAM from 0xE000 with IDATA at 0xFF00; below
// 0xD800 a read-only view of the flash (the lower 32 KB, then bank 1).
inline constexpr std::uint16_t kSfrImage = 0xDF00;
inline constexpr std::uint16_t kRamStart = 0xE000;
inline constexpr std::uint16_t kIdataImage = 0xFF00;
inline constexpr std::uint16_t kFlashViewEnd = 0xD800;
} // namespace soc1

class SimSoc : public SimSpiDevice, private SimSocRadioHost {
public:
    explicit SimSoc(const SimSocConfig& config = {});
    ~SimSoc() override;

    const SimSocConfig& Config() const { return config_; }

    // The chip's radio (socradio.h); at most one, plugged in before the board is used.
    void AttachRadio(std::unique_ptr<SimSocRadio> radio);
    SimSocRadio* Radio() const { return radio_.get(); }

    // --- the board side ---
    void Transfer(const std::uint8_t* out, std::uint8_t* in, std::size_t length) override;
    bool VendorRequest(const SimRequest& req, std::uint8_t* data, std::uint32_t* length,
                       std::uint32_t* result) override;
    std::uint32_t BulkOut(std::uint8_t endpoint, const std::uint8_t* data, std::uint32_t length) override;
    std::uint32_t BulkIn(std::uint8_t endpoint, std::uint8_t* data, std::uint32_t* length,
                         std::uint32_t timeoutMs) override;
    void BoardModeChanged(std::uint32_t mode) override { boardMode_ = mode; }
    void BoardRestarted() override;

    // --- state a test reads and sets ---
    bool InDebugMode() const { return debugMode_; }
    bool Halted() const { return halted_; }
    bool DebugLocked() const { return locked_; }
    std::uint8_t Status() const;
    std::uint8_t DebugConfig() const { return debugConfig_; }
    bool SlowDebugSpeed() const { return slow_; }
    std::uint32_t BoardMode() const { return boardMode_; }
    std::uint16_t Pc() const { return pc_; }
    void SetPc(std::uint16_t pc) { pc_ = pc; }
    std::uint8_t Sfr(std::uint8_t address) const { return sfr_[address & 0x7F]; }
    void SetSfr(std::uint8_t address, std::uint8_t value) { sfr_[address & 0x7F] = value; }
    std::uint8_t Idata(std::uint8_t address) const { return idata_[address]; }
    void SetIdata(std::uint8_t address, std::uint8_t value) { idata_[address] = value; }
    // XDATA through the generation's map, without side effects of register writes.
    std::uint8_t Xdata(std::uint16_t address) { return XdataRead(address, false); }
    void SetXdata(std::uint16_t address, std::uint8_t value) { XdataWrite(address, value, false); }
    // The flash by flat address, and the information page by offset.
    std::vector<std::uint8_t>& Flash() { return flash_; }
    std::vector<std::uint8_t>& InfoPage() { return infoPage_; }
    std::uint32_t PageSize() const { return 1u << config_.pageShift; }
    struct Breakpoint {
        bool enabled = false;
        std::uint16_t address = 0;
        int bank = 0;
    };
    const std::vector<Breakpoint>& Breakpoints() const { return breakpoints_; }
    // Counters: batches executed, debug resets, chip erases, page erases, words programmed.
    int BatchCount() const { return batches_; }
    int DebugResets() const { return debugResets_; }
    int ChipErases() const { return chipErases_; }
    int PageErases() const { return pageErases_; }
    int WordsWritten() const { return wordsWritten_; }
    // Instructions the core ran on its own (StartCpu, SingleStep).
    std::uint64_t InstructionsRun() const { return instructionsRun_; }

    // --- faults ---
    // Status polls after a chip erase before it reports done (-1: never).
    void SetEraseTime(int polls) { eraseTime_ = polls; }
    // The flash controller stays busy: page writes and erases never finish.
    void SetFlashStuckBusy(bool stuck) { flashStuck_ = stuck; }
    // The next reply transfers give this many bytes fewer than the board gathered (once).
    void DropReplyBytes(int bytes) { dropReply_ = bytes; }
    // The core never reaches the halt opcode (a routine that runs away).
    void SetNeverHalts(bool never) { neverHalts_ = never; }
    // Reads of CLKCON show the clock change still pending this many times.
    void SetClockChangeDelay(int reads) { clockDelay_ = reads; }

protected:
    // The generation's memory map. `effects` is false for a test's direct access.
    virtual std::uint8_t XdataRead(std::uint16_t address, bool effects);
    virtual void XdataWrite(std::uint16_t address, std::uint8_t value, bool effects);
    virtual std::uint8_t SfrRead(std::uint8_t address);
    virtual void SfrWrite(std::uint8_t address, std::uint8_t value);
    // Code space as the core and MOVC see it.
    virtual std::uint8_t CodeRead(std::uint16_t address);
    // A burst write of a data entry.
    virtual void BurstWrite(const std::uint8_t* data, std::uint32_t count);
    // High address byte of MOVX through R0/R1 (port 2 on the first generation).
    virtual std::uint8_t MovxRiHigh() { return SfrRead(0xA0); }
    // Resets the chip's registers (debug reset and board restart), the radio's too.
    virtual void ResetChip(bool debug);

    // The radio's part of a generation's map: true when the radio owns the address.
    bool RadioSfrRead(std::uint8_t address, std::uint8_t& value);
    bool RadioSfrWrite(std::uint8_t address, std::uint8_t value);
    bool RadioXdataRead(std::uint16_t address, std::uint8_t& value);
    bool RadioXdataWrite(std::uint16_t address, std::uint8_t value);
    // Held while the board side runs: packets from other threads wait for it. No lock without a radio.
    std::unique_lock<std::recursive_mutex> LockRadio();

    // The flat flash address of a code address above 0x8000 in the bank the memory control selects.
    std::uint32_t BankedFlat(std::uint16_t address) const;
    // Flash controller: feeds one byte written to the flash data register.
    void FlashDataByte(std::uint8_t value);
    void FlashControlWrite(std::uint8_t value);
    // DMA channel 0: runs the transfer the descriptor at DMA0 config names.
    void RunDma(int trigger);
    void CrcByte(std::uint8_t value);

    // One debug command; inputs as the entry gave them; returns the output bytes.
    int DebugCommand(std::uint8_t command, const std::uint8_t* in, int inCount, std::uint8_t* out);
    // Executes one instruction at the PC from code space; returns false on the halt opcode.
    bool Step();
    // Executes an instruction given by the debugger; jumps move the PC, nothing else does.
    void ExecuteDebugInstr(const std::uint8_t* bytes, int count);
    void Execute(const std::uint8_t* bytes, std::uint16_t next);
    void RunUntilHalt();

    // Registers of the core, as SFRs.
    std::uint8_t& Acc() { return sfr_[soc1::kAcc & 0x7F]; }
    std::uint16_t Dptr() const;
    void SetDptr(std::uint16_t value);
    std::uint8_t& Reg(int n);
    std::uint8_t DirectRead(std::uint8_t address);
    void DirectWrite(std::uint8_t address, std::uint8_t value);
    bool BitRead(std::uint8_t bit);
    void BitWrite(std::uint8_t bit, bool value);

    SimSocConfig config_;
    std::vector<std::uint8_t> flash_;
    std::vector<std::uint8_t> infoPage_;
    std::array<std::uint8_t, 256> idata_{};
    std::array<std::uint8_t, 128> sfr_{};
    std::vector<std::uint8_t> xram_;            // RAM from kRamStart
    std::array<std::uint8_t, 128> radioRegs_{}; // XDATA 0xDF00-0xDF7F where no radio answers
    std::unique_ptr<SimSocRadio> radio_;
    std::vector<Breakpoint> breakpoints_;

    bool debugMode_ = false;
    bool halted_ = false;
    bool locked_ = false;
    bool slow_ = false;
    std::uint8_t debugConfig_ = 0;
    std::uint16_t pc_ = 0;
    std::uint32_t boardMode_ = 0;
    int eraseLeft_ = 0; // status polls until the chip erase is done; -1: running forever
    bool eraseDone_ = false;

    // Flash controller.
    bool writeMode_ = false;
    std::vector<std::uint8_t> word_;
    std::uint32_t wordAddress_ = 0;
    std::uint16_t crc_ = 0xFFFF;

    // Batch interpreter.
    std::array<std::uint8_t, 7> vars_{};
    std::vector<std::uint8_t> gathered_;
    std::deque<std::vector<std::uint8_t>> replies_;

    int eraseTime_ = 2;
    bool flashStuck_ = false;
    int dropReply_ = 0;
    bool neverHalts_ = false;
    int clockDelay_ = 0;

    // Tests read the counters while a window's worker drives the chip.
    std::atomic<int> batches_ = 0;
    std::atomic<int> debugResets_ = 0;
    std::atomic<int> chipErases_ = 0;
    std::atomic<int> pageErases_ = 0;
    std::atomic<int> wordsWritten_ = 0;
    std::uint64_t instructionsRun_ = 0;

    static constexpr std::uint64_t kRunLimit = 2'000'000;

private:
    void RunBatch(const std::uint8_t* data, std::uint32_t length);
    void TriggerDma(std::uint8_t trigger) override { RunDma(trigger); }
    std::uint64_t NowMs() const override;
};

// The first-generation chip model for a chip id, with the chip's flash geometry; null for an id
// of another kind.
std::unique_ptr<SimSpiDevice> SimCreateSocModel(std::uint16_t chipId);

} // namespace vnt::sim
