#pragma once
// What the 802.15.4 SoC pages need to know of a chip, as data: where its radio registers and SFRs
// lie, its strobe codes, its clock start-up, its RSSI offset and its output power lists. The
// QX6583/QX6586 fill one; a chip family with the same radio at other addresses fills its own.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vnt::ieee802154soc {

struct PowerEntry {
    std::string_view text; // dBm as shown in the list
    std::uint8_t txctrll;
};

struct PowerList {
    const PowerEntry* entries;
    int count;
    int defaultEntry;
};

// One write of a chip's clock start-up and the pause after it.
struct ClockStep {
    std::uint16_t address;
    std::uint8_t value;
    int pauseMs;
};

// Range extender in front of the chip.
enum RangeExtender : int { EXTENDER_NONE = 0, EXTENDER_QX7385 = 1, EXTENDER_QX7386 = 2 };

struct SocRadio {
    // Radio registers (XDATA).
    std::uint16_t registerBase;
    std::uint16_t lastRegister;
    std::uint16_t mdmctrl0h, mdmctrl0l, mdmctrl1h, mdmctrl1l;
    std::uint16_t rssil;
    std::uint16_t txctrll;
    std::uint16_t rxctrl0h, rxctrl0l, rxctrl1h, rxctrl1l;
    std::uint16_t fsctrlh, fsctrll;
    std::uint16_t rfpwr;
    std::uint16_t manandh, manandl;
    std::uint16_t fstst1l, fstst2h;
    std::uint16_t fsmstate;
    std::uint16_t dacth, dactl;
    std::uint16_t rxfifocnt;
    std::uint16_t fsmtc1;
    std::uint16_t rfstatus;
    // SFRs: the clock start-up's two, port 1 and its direction.
    std::uint16_t clkcon, sleepSfr, p1, p1dir;
    // Clock start-up: both SFRs to 0, a pause, then CLKCON and the sleep SFR to these.
    std::uint8_t clkconRun, sleepRun;
    int clockPauseMs;
    // Strobes by name: the code written to the strobe SFR.
    std::uint8_t strobeStxcal, strobeSrxon, strobeStxon, strobeStxoncca, strobeSrfoff, strobeSflushrx, strobeSflushtx,
        strobeSack, strobeSackpend;
    // RSSI in dBm = RSSI_VAL + rssiOffset.
    int rssiOffset;
    // The chip's name pair in texts ("QX6583/QX6586").
    std::string_view chips;
    std::array<PowerList, 3> powerLists; // by RangeExtender
    // The clock start-up the window runs when it opens, after a chip reset and before "write all".
    std::span<const ClockStep> clockStartup;
    // What the FIFO panel's length byte counts beyond the bytes written (the FCS the radio adds).
    int txLengthExtra = 0;
};

const SocRadio& Qx6583Radio();

} // namespace vnt::ieee802154soc
