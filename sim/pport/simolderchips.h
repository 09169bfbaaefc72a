#pragma once
// The older chips of the older studio, wired to a simulated parallel port. Each decodes the
// bit-banged frames of its interface from the port's data and control lines, keeps its registers,
// logs every complete frame with the virtual time it ended at, and drives its status bits: the PLL
// lock output on status bit 4 (low = locked), read data on status bit 7 (bit 4 for the adapter).
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "sim/pport/simpport.h"

namespace vnt::sim {

struct SimFrame {
    enum Kind { Write, Read, SelectPulse, ResetPulse, AdapterReset };
    std::int64_t timeNs = 0; // virtual time when the frame ended
    Kind kind = Write;
    std::uint32_t header = 0;  // the address byte as sent (the whole frame for a word chip)
    std::uint32_t address = 0; // the register the frame reached
    std::uint32_t value = 0;   // the value written or answered
};

// What every older chip has: its frame log, the lock and absent knobs.
class SimOlderChip : public SimPortDevice {
public:
    explicit SimOlderChip(SimPortTime* time) : time_(time) {}

    // Test side.
    bool locked = true;  // the PLL lock output
    bool absent = false; // an absent chip decodes nothing and drives no line
    std::vector<SimFrame> Frames() const;
    void ClearFrames();

    std::uint8_t DrivenMask() const override { return absent ? 0 : static_cast<std::uint8_t>(0x10 | DataMask()); }
    std::uint8_t DrivenBits() const override;

protected:
    // The read-data bit this chip drives besides the lock output (0 for none) and its level.
    virtual std::uint8_t DataMask() const { return 0; }
    virtual bool DataLevel() const { return false; }
    void Log(SimFrame::Kind kind, std::uint32_t header, std::uint32_t address, std::uint32_t value);

    SimPortTime* time_;

private:
    mutable std::mutex mutex_;
    std::vector<SimFrame> frames_;
};

// QX847, QX691: 16-bit frames (register number in bits 15-13) shifted in on falling clock edges
// (data bit 1) from data bit 2, latched by the rise of the load strobe (data bit 3).
class SimWordChip final : public SimOlderChip {
public:
    using SimOlderChip::SimOlderChip;
    void OnLines(std::uint8_t data, std::uint8_t control) override;
    std::array<std::uint32_t, 8> words{};

private:
    std::uint8_t last_ = 0;
    std::uint32_t shift_ = 0;
    int bits_ = 0;
};

// QX9327, QX9372: address latch (data bit 3) low during the address byte (address x 2 + write
// flag), then a data byte; bits taken on falling clock edges, read data shown on status bit 7 from
// the first falling edge after the latch rises.
class SimThreeWireChip final : public SimOlderChip {
public:
    using SimOlderChip::SimOlderChip;
    void OnLines(std::uint8_t data, std::uint8_t control) override;
    std::array<std::uint8_t, 128> registers{};

protected:
    std::uint8_t DataMask() const override { return 0x80; }
    bool DataLevel() const override { return out_; }

private:
    enum Phase { Idle, Address, WriteData, ReadData };
    std::uint8_t last_ = 0;
    Phase phase_ = Idle;
    std::uint32_t shift_ = 0;
    int bits_ = 0;
    std::uint32_t header_ = 0;
    std::uint8_t answer_ = 0;
    bool out_ = false;
};

// QX9356, QX9361, QX9383: a frame runs while select (data bit 3) is low; bits taken on rising
// clock edges, address byte (address x 2 + write flag), then data; read data on status bit 7,
// each bit before the rising edge that moves to the next. A select pulse without clock edges and a
// pulse of the reset line (control bit 0) are logged.
class SimFourWireChip final : public SimOlderChip {
public:
    using SimOlderChip::SimOlderChip;
    void OnLines(std::uint8_t data, std::uint8_t control) override;
    // Configuration 0x00-0x20 and status 0x40-0x4B (the chip version in bits 7-5 of 0x46).
    std::array<std::uint8_t, 128> registers{};
    // Samples RSS (0x42), AFC (0x43) and GAUSS_FILTER (0x44) answer in turn, one per read.
    std::array<std::deque<std::uint8_t>, 3> samples;
    // A tone at the image frequency: while on, RSS with no sample queued reads
    // floor + (dp^2 + dg^2) / 16 (at most 255), where dp and dg are the distances of the signed
    // PHASE_COMP (0x1E) and GAIN_COMP (0x1F) from the pair that rejects the image best.
    struct ImageTone {
        bool on = false;
        int phase = 0;
        int gain = 0;
        int floor = 20;
    };
    ImageTone imageTone;

protected:
    std::uint8_t DataMask() const override { return 0x80; }
    bool DataLevel() const override { return out_; }

private:
    std::uint8_t Answer(std::uint32_t address);
    enum Phase { Idle, Address, WriteData, ReadData, Done };
    std::uint8_t last_ = 0x08;
    std::uint8_t lastControl_ = 0;
    bool resetLow_ = false;
    Phase phase_ = Idle;
    std::uint32_t shift_ = 0;
    int bits_ = 0;
    int edges_ = 0;
    std::uint32_t header_ = 0;
    std::uint8_t answer_ = 0;
    bool out_ = false;
};

// The adapter program on the QX9345's own 8051, reached while the chip runs (data bit 7 high or
// the adapter unpowered) and is not held in reset (data bit 6): bits taken on rising edges of
// control bit 0 from data bit 2, data bit 1 marking a frame's first bit; the address byte carries
// the write flag in bit 7 and the low bits of an SFR address (0x80-0xFF); read data on status bit
// 4. SFR 0xE4 (LOCK) answers the lock knob in bit 0, 0xB5/0xB6 (ERRCNTH/L) the error count the
// test sets. Tied to a chip, the program runs only while the chip's flash holds the simulator's
// adapter image and the chip is out of programming mode; a reset or a programming run restarts it.
class SimQx9345Adapter final : public SimOlderChip {
public:
    static constexpr std::uint8_t kLockSfr = 0xE4;
    static constexpr std::uint8_t kErrCntHSfr = 0xB5;
    static constexpr std::uint8_t kErrCntLSfr = 0xB6;
    using SimOlderChip::SimOlderChip;
    // The chip whose flash must hold the image; without one the program always runs.
    void SetChip(const SimQx9345* chip) { chip_ = chip; }
    void OnLines(std::uint8_t data, std::uint8_t control) override;
    std::uint8_t DrivenMask() const override { return absent || !Running() ? 0 : 0x10; }
    std::uint8_t DrivenBits() const override { return out_ ? 0x10 : 0x00; }
    std::array<std::uint8_t, 256> sfr{};
    std::uint16_t errorCount = 0; // the estimator's count of wrong bits

private:
    bool Running() const;
    void Restart();
    std::uint8_t Sfr(std::uint32_t address) const;
    const SimQx9345* chip_ = nullptr;
    bool wasRunning_ = false;
    std::uint8_t lastControl_ = 0;
    bool inReset_ = false;
    bool framing_ = false;
    int bits_ = 0;
    std::uint32_t header_ = 0;
    std::uint32_t shift_ = 0;
    std::uint8_t answer_ = 0;
    bool out_ = false;
};

// The model number of an older chip kit name ("847" -> 0x847, ...); 0 for none.
int OlderChipModel(std::string_view name);
// Wires the chip of a model number to a port; null for an unknown model.
SimOlderChip* AttachOlderChip(SimParallelPort* port, int model);

} // namespace vnt::sim
