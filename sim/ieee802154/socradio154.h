#pragma once
// The 802.15.4 radio core inside a simulated system-on-chip, through the SoC's radio attachment
// point: its registers in a 128-byte XDATA window (0xDF00 on the QX6583/QX6586, 0x6180 on the
// QX6593/QX6597), command strobes written to SFR 0xE1, the FIFOs through the radio data SFR 0xD9
// (a write goes to the TX FIFO, a read takes a byte from the RX FIFO).
//
// On a chip that needs its clock started the radio does nothing from a reset until the crystal
// oscillator is powered (SLEEP 0xBE written with OSC_PD clear) and chosen as the system clock
// (CLKCON 0xC6 written with OSC clear); the SoC keeps both SFRs as ever.
#include <cstdint>
#include <vector>

#include "sim/boundedlog.h"
#include "sim/ieee802154/radio154.h"
#include "sim/soc/socradio.h"

namespace vnt::sim::ieee802154 {

struct Soc154Options {
    bool clockStartUp = false;
    // Where the 12 bytes of the radio's own addresses (Profile::localAddress, in RAM) sit in XDATA;
    // 0: not in XDATA.
    std::uint16_t localAddressXdata = 0;
};

class SimSoc154Radio : public SimSocRadio {
public:
    static constexpr std::uint8_t kStrobeSfr = 0xE1;
    static constexpr std::uint8_t kDataSfr = 0xD9;

    static constexpr std::uint8_t kSleepSfr = 0xBE;
    static constexpr std::uint8_t kClkconSfr = 0xC6;

    // air null: DefaultAir().
    SimSoc154Radio(const Profile& profile, std::uint16_t xdataBase, SimAir* air = nullptr, Soc154Options options = {});

    SimIeee802154Radio& Radio() { return radio_; }
    // Every code written to the strobe SFR, in order.
    std::vector<std::uint8_t> Strobes() const;

    void Attached(SimSocRadioHost&) override {}
    std::recursive_mutex& Lock() override { return radio_.Air().Lock(); }
    bool ReadSfr(std::uint8_t address, std::uint8_t& value) override;
    bool WriteSfr(std::uint8_t address, std::uint8_t value) override;
    bool ReadXdata(std::uint16_t address, std::uint8_t& value) override;
    bool WriteXdata(std::uint16_t address, std::uint8_t value) override;
    void ChipReset() override;

private:
    bool InWindow(std::uint16_t address) const { return address >= base_ && address < base_ + kRegisterCount; }
    // The RAM index of a local address byte at this XDATA address, or -1.
    int LocalAddressAt(std::uint16_t address) const;
    void ClockSfrWritten(std::uint8_t address, std::uint8_t value);

    SimIeee802154Radio radio_;
    const std::uint16_t base_;
    const Soc154Options options_;
    // Under the air's lock.
    bool crystalPowered_ = false;
    bool crystalChosen_ = false;
    BoundedLog<std::uint8_t> strobes_{true}; // under the air's lock
};

} // namespace vnt::sim::ieee802154
