#pragma once
// The simulated QX7306 command-set transceiver behind the board firmware that runs its SPI
// transaction batches: batches arrive on any bulk OUT endpoint, each batch's reply bytes wait for the
// next bulk IN read. The chip keeps a 32 KiB processor memory (code at 0x6000, page buffer at
// 0x7000), its NVM (main block 0x8000-0xFFFF, information page at 0x10000), a ROM loader of either
// revision and, when the NVM carries it, a radio firmware that logs the commands it takes.
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "sim/simspi.h"

namespace vnt::sim {

class SimQx7306 : public SimSpiDevice {
public:
    SimQx7306();

    void Transfer(const std::uint8_t*, std::uint8_t*, std::size_t) override {}
    std::uint32_t BulkOut(std::uint8_t endpoint, const std::uint8_t* data, std::uint32_t length) override;
    std::uint32_t BulkIn(std::uint8_t endpoint, std::uint8_t* data, std::uint32_t* length,
                         std::uint32_t timeoutMs) override;

    // A command the radio firmware took: its type and parameter bytes, and the data written after it.
    struct FwCommand {
        std::uint8_t type = 0;
        std::vector<std::uint8_t> params;
        std::vector<std::uint8_t> data;
    };

    // --- set-up and inspection for tests ---
    void SetRomRev(std::uint32_t romRev) { romRev_ = romRev; }
    void SetChipId(std::uint16_t chipId) { chipId_ = chipId; }
    // Writes NVM bytes at flat addresses 0x8000-0x103FF as they are.
    void SetNvm(std::uint32_t address, const std::vector<std::uint8_t>& bytes);
    std::vector<std::uint8_t> Nvm(std::uint32_t address, std::uint32_t count) const;
    // An NVM with a firmware header: revision and size at 0x8020 / 0x801C.
    void InstallFirmware(std::uint32_t nvmRev, std::uint32_t nvmSize);
    bool InLoader() const { return loader_; }
    std::uint8_t Memory(std::uint16_t address) const { return ram_[address & 0x7FFF]; }
    void SetMemory(std::uint16_t address, std::uint8_t value) { ram_[address & 0x7FFF] = value; }
    // Status words that report CRC busy before the CRC is done.
    void SetCrcBusyPolls(int polls) { crcBusyPolls_ = polls; }
    // -1: the RAM test passes; else the failing 2 KiB block.
    void SetRamFailBlock(int block) { ramFailBlock_ = block; }
    // The bytes a firmware command of `type` gives to the read that follows it.
    void SetResponse(std::uint8_t type, const std::vector<std::uint8_t>& bytes) { responses_[type] = bytes; }
    void SetRxFifo(const std::vector<std::uint8_t>& bytes) { rxFifo_ = bytes; }
    const std::vector<std::uint8_t>& TxFifo() const { return txFifo_; }
    std::uint8_t FwMemory(std::uint32_t address) const { return fwMem_[address & 0x1FFF]; }
    const std::vector<FwCommand>& FwCommands() const { return fwLog_; }
    const std::vector<std::uint32_t>& RamBistPatterns() const { return bistPatterns_; }
    void ClearFwCommands() { fwLog_.clear(); }
    // Reply faults: the next reply loses its last `bytes`, or gains `bytes` of padding.
    void CutNextReply(std::uint32_t bytes) { cut_ = bytes; }
    void PadNextReply(std::uint32_t bytes) { pad_ = bytes; }
    int Batches() const { return batches_; }

    static std::uint32_t Crc32(const std::uint8_t* data, std::size_t length);

private:
    // Runs one batch into `reply`; false when the batch is malformed.
    bool RunBatch(const std::uint8_t* data, std::uint32_t length, std::vector<std::uint8_t>& reply);
    std::uint16_t ClockStatus();
    void Command(std::uint8_t type, const std::uint8_t* params, std::uint32_t count);
    bool LoaderCommand(std::uint8_t type, const std::uint8_t* params, std::uint32_t count);
    void FirmwareCommand(std::uint8_t type, const std::uint8_t* params, std::uint32_t count);
    void WriteData(const std::uint8_t* data, std::uint32_t count);
    std::vector<std::uint8_t> ReadData(std::uint32_t count);
    std::vector<std::uint8_t> IdRecord() const;
    bool FirmwarePresent() const;
    void ProgramNvm(std::uint32_t dest, const std::uint8_t* src, std::uint32_t count);
    std::uint8_t NvmByte(std::uint32_t address) const;
    std::uint16_t LoaderRev() const { return static_cast<std::uint16_t>(romRev_ & 0xFFFF); }

    enum class Sink { Memory, FwMemory, TxFifo };

    std::vector<std::uint8_t> ram_;
    std::vector<std::uint8_t> nvm_; // 0x8000 main bytes and the information page
    std::vector<std::uint8_t> fwMem_;
    std::uint32_t romRev_;
    std::uint16_t chipId_;
    std::uint16_t address_ = 0;
    std::uint16_t state_ = 0;
    bool loaderArmed_ = false;
    bool loader_ = false;
    int crcBusyPolls_ = 0;
    int crcBusyLeft_ = 0;
    int ramFailBlock_ = -1;
    bool hasResponse_ = false;
    std::vector<std::uint8_t> response_;
    Sink sink_ = Sink::Memory;
    std::uint32_t sinkAddress_ = 0;
    std::map<std::uint8_t, std::vector<std::uint8_t>> responses_;
    std::vector<std::uint8_t> rxFifo_;
    std::vector<std::uint8_t> txFifo_;
    std::vector<std::uint16_t> rfRegs_;
    std::vector<FwCommand> fwLog_;
    std::vector<std::uint32_t> bistPatterns_;
    std::deque<std::vector<std::uint8_t>> replies_;
    std::uint32_t cut_ = 0;
    std::uint32_t pad_ = 0;
    int batches_ = 0;
};

} // namespace vnt::sim
