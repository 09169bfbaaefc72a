#pragma once
// The demonstration board of the word chips QX847 and QX691: its microcontroller (an ATtiny12 with
// 512 flash words, 64 EEPROM bytes, signature and calibration byte) on the evaluation board's
// parallel port, beside the word chip. Data bit 6 high holds the microcontroller in reset, which
// is programming mode; data bit 4 is the serial clock, active low (a 1 -> 0 change of the bit is
// the clock's rising edge, where a bit is taken); data bit 5 carries data to it, inverted; status
// bit 5 carries data from it, inverted; status bit 7 reads set while a board is plugged in.
//
// Instructions are four bytes; after a reset only Programming enable (0xAC 0x53, echoing 0x53 in
// the third byte) is taken, then chip erase, signature and calibration reads, EEPROM and program
// memory reads and writes. A write or an erase keeps the part busy for a while; instructions in that
// time are lost.
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "sim/pport/simpport.h"

namespace vnt::sim {

class SimDemoBoard final : public SimPortDevice {
public:
    static constexpr std::size_t kFlashWords = 512;
    static constexpr std::size_t kEepromBytes = 64;
    static constexpr std::int64_t kEraseBusyNs = 9000000;
    static constexpr std::int64_t kFlashBusyNs = 4500000;
    static constexpr std::int64_t kEepromBusyNs = 9000000;

    explicit SimDemoBoard(SimPortTime* time);

    void OnLines(std::uint8_t data, std::uint8_t control) override;
    std::uint8_t DrivenMask() const override { return present ? 0xA0 : 0x00; }
    std::uint8_t DrivenBits() const override;

    // Test side.
    bool present = true;
    std::uint8_t signature = 0x1E;
    std::uint8_t calibration = 0x5A;
    std::array<std::uint16_t, kFlashWords> flash{};
    std::array<std::uint8_t, kEepromBytes> eeprom{};
    int erases = 0;
    int lost = 0; // instructions that came while the part was busy
    std::vector<std::array<std::uint8_t, 4>> Instructions() const;

private:
    void Execute();
    bool Busy() const { return time_->Now() < busyUntil_; }

    SimPortTime* time_;
    mutable std::mutex mutex_;
    std::uint8_t last_ = 0;
    bool inReset_ = false;
    bool enabled_ = false;
    int bits_ = 0;
    std::array<std::uint8_t, 4> in_{};
    std::uint8_t out_ = 0xFF; // the byte being shifted out, MSB first
    bool outBit_ = true;
    std::int64_t busyUntil_ = 0;
    std::vector<std::array<std::uint8_t, 4>> instructions_;
};

} // namespace vnt::sim
