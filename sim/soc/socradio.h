#pragma once
// Where a radio plugs into a simulated system-on-chip. The SoC asks the radio first for every SFR
// and XDATA access its map makes; the radio answers for the registers it owns and leaves the rest
// to the SoC. Through the host the radio starts the DMA transfers its data register requests.
//
//   soc.AttachRadio(std::make_unique<MyRadio>(...));
//
// Packets reach a radio from other boards' threads: the SoC holds the radio's lock while it runs a
// batch, a vendor request or a reset, and the radio holds it while a packet comes in.
#include <cstdint>
#include <mutex>

namespace vnt::sim {

class SimSocRadioHost {
public:
    // Runs the armed DMA transfer whose descriptor has this trigger (one request of the radio).
    virtual void TriggerDma(std::uint8_t trigger) = 0;
    // The simulator clock, milliseconds.
    virtual std::uint64_t NowMs() const = 0;

protected:
    ~SimSocRadioHost() = default;
};

class SimSocRadio {
public:
    virtual ~SimSocRadio() = default;

    // Called once when plugged in; the host outlives the radio.
    virtual void Attached(SimSocRadioHost& host) = 0;
    virtual std::recursive_mutex& Lock() = 0;

    // SFR access by the core, the debugger or DMA (through the SFR images in XDATA). True when the
    // SFR is the radio's: a read filled `value`, a write was taken and the SoC keeps nothing.
    virtual bool ReadSfr(std::uint8_t /*address*/, std::uint8_t& /*value*/) { return false; }
    virtual bool WriteSfr(std::uint8_t /*address*/, std::uint8_t /*value*/) { return false; }
    // The radio's register window in XDATA; the same rule.
    virtual bool ReadXdata(std::uint16_t /*address*/, std::uint8_t& /*value*/) { return false; }
    virtual bool WriteXdata(std::uint16_t /*address*/, std::uint8_t /*value*/) { return false; }

    // Chip reset (debug reset, run reset, board restart): back to the reset values.
    virtual void ChipReset() {}
};

} // namespace vnt::sim
