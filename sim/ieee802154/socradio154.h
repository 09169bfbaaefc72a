#pragma once
// The 802.15.4 radio core inside a simulated system-on-chip, through the SoC's radio attachment
// point: its registers in a 128-byte XDATA window (0xDF00 on the QX6583/QX6586, 0x6180 on the
// QX6593/QX6597), command strobes written to SFR 0xE1, the FIFOs through the radio data SFR 0xD9
// (a write goes to the TX FIFO, a read takes a byte from the RX FIFO).
#include <cstdint>
#include <vector>

#include "sim/boundedlog.h"
#include "sim/ieee802154/radio154.h"
#include "sim/soc/socradio.h"

namespace vnt::sim::ieee802154 {

class SimSoc154Radio : public SimSocRadio {
public:
    static constexpr std::uint8_t kStrobeSfr = 0xE1;
    static constexpr std::uint8_t kDataSfr = 0xD9;

    // air null: DefaultAir().
    SimSoc154Radio(const Profile& profile, std::uint16_t xdataBase, SimAir* air = nullptr);

    SimIeee802154Radio& Radio() { return radio_; }
    // Every code written to the strobe SFR, in order.
    std::vector<std::uint8_t> Strobes() const;

    void Attached(SimSocRadioHost&) override {}
    std::recursive_mutex& Lock() override { return radio_.Air().Lock(); }
    bool ReadSfr(std::uint8_t address, std::uint8_t& value) override;
    bool WriteSfr(std::uint8_t address, std::uint8_t value) override;
    bool ReadXdata(std::uint16_t address, std::uint8_t& value) override;
    bool WriteXdata(std::uint16_t address, std::uint8_t value) override;
    void ChipReset() override { radio_.Reset(); }

private:
    bool InWindow(std::uint16_t address) const { return address >= base_ && address < base_ + kRegisterCount; }

    SimIeee802154Radio radio_;
    const std::uint16_t base_;
    BoundedLog<std::uint8_t> strobes_{true}; // under the air's lock
};

} // namespace vnt::sim::ieee802154
