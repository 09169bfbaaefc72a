#pragma once
// A simulated second-generation 8051 system-on-chip on its board: the debug port, batches and core
// of SimSoc with this generation's memory map and peripherals (SimSoc2Core: SRAM with IDATA at its
// top, the register block at XDATA 0x6000, SFR images at 0x7000, the information page at 0x7800, the
// banked flash window, DMA, CRC engine, flash controller), the 802.15.4 radio (registers at XDATA
// 0x6180-0x61FF, strobes on SFR 0xE1, FIFOs through SFR 0xD9) and the board's record stream on its
// single IN pipe while the chip runs out of debug mode.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "sim/soc/simsoc.h"
#include "sim/soc2/soc2core.h"

namespace vnt::sim {

class SimSoc2 : public SimSoc {
public:
    static constexpr std::uint16_t kRadioXdata = 0x6180;
    // The radio's own extended address, PAN ID and short address.
    static constexpr std::uint16_t kLocalAddressXdata = 0x616A;

    explicit SimSoc2(const SimSocConfig& config, const Soc2Config& soc2 = {});

    SimSoc2Core& Core() { return core_; }

    // The record stream: bytes the board sends on its single IN pipe, in order.
    void QueueRecordBytes(const std::vector<std::uint8_t>& bytes);
    // One record: type, little-endian body length, body.
    static std::vector<std::uint8_t> Record(std::uint8_t type, const std::vector<std::uint8_t>& body);
    bool Streaming() const { return streaming_; }
    // Data of the last configuration request per selector.
    std::vector<std::uint8_t> StreamConfig(std::uint8_t selector) const;
    int StreamStarts() const { return starts_; }

    bool VendorRequest(const SimRequest& req, std::uint8_t* data, std::uint32_t* length,
                       std::uint32_t* result) override;
    std::uint32_t BulkIn(std::uint8_t endpoint, std::uint8_t* data, std::uint32_t* length,
                         std::uint32_t timeoutMs) override;

protected:
    std::uint8_t XdataRead(std::uint16_t address, bool effects) override;
    void XdataWrite(std::uint16_t address, std::uint8_t value, bool effects) override;
    std::uint8_t SfrRead(std::uint8_t address) override;
    void SfrWrite(std::uint8_t address, std::uint8_t value) override;
    std::uint8_t CodeRead(std::uint16_t address) override;
    void BurstWrite(const std::uint8_t* data, std::uint32_t count) override;
    void ResetChip(bool debug) override;
    std::uint8_t MovxRiHigh() override { return core_.ReadSfr(soc2::kSfrXdataPage); }

private:
    // SFRs the peripherals of this generation answer; the others are plain core registers.
    static bool Peripheral(std::uint8_t address);
    bool InIdata(std::uint16_t address) const;
    void Sync() { core_.SetDebugConfig(debugConfig_); }

    SimSoc2Core core_;
    std::deque<std::uint8_t> records_;
    bool streaming_ = false;
    int starts_ = 0;
    std::vector<std::vector<std::uint8_t>> configs_;
};

// The QX6593 or QX6597 on the default air, with its flash; null for another chip id.
std::unique_ptr<SimSpiDevice> SimCreateSoc2Model(std::uint16_t chipId);

} // namespace vnt::sim
