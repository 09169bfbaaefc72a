#pragma once
// The radio of the simulated QX7318, QX7319, QX8238 and QX8241: the packet radio of the SPI chips
// (its packet rules, states and air) with the registers in XDATA 0xDF00-0xDF3D, strobe codes 0-6
// on SFR 0xE1, and no FIFO of its own: bytes go in and out through the data register SFR 0xD9,
// which the SoC's DMA serves on the radio's trigger. STX first lets the armed transfer fill the
// packet; a received packet is handed to the armed transfer at once, and what no transfer takes
// leaves the radio in RX_OVERFLOW. After a chip reset the radio does nothing until CLKCON puts the
// chip on its crystal.
#include <cstdint>

#include "sim/chips/packetradio.h"
#include "sim/soc/socradio.h"

namespace vnt::sim {

namespace socradio {

inline constexpr std::uint16_t kXdataBase = 0xDF00;
inline constexpr std::uint16_t kXdataLast = 0xDF3D;
inline constexpr std::uint8_t kStrobeSfr = 0xE1;
inline constexpr std::uint8_t kDataSfr = 0xD9;
inline constexpr std::uint8_t kClkconSfr = 0xC6;
inline constexpr std::uint8_t kClkconRcOsc = 0x40; // CLKCON's OSC bit: the system clock from the RC oscillator

// Register offsets from 0xDF00 (the same numbers as the plug-in's register table).
enum Reg : std::uint8_t {
    SYNC1 = 0x00,
    SYNC0 = 0x01,
    PKTLEN = 0x02,
    PKTCTRL1 = 0x03,
    PKTCTRL0 = 0x04,
    ADDR = 0x05,
    CHANNR = 0x06,
    FREQ2 = 0x09,
    FREQ1 = 0x0A,
    FREQ0 = 0x0B,
    MDMCFG4 = 0x0C,
    MCSM1 = 0x13,
    FREND0 = 0x1B,
    FSCAL1 = 0x1E,
    PA_TABLE0 = 0x2E,
    PARTNUM = 0x36,
    VERSION = 0x37,
    FREQEST = 0x38,
    LQI = 0x39,
    RSSI = 0x3A,
    MARCSTATE = 0x3B,
    PKTSTATUS = 0x3C,
    VCO_VC_DAC = 0x3D,
};

// Strobe codes written to SFR 0xE1.
enum Strobe : std::uint8_t { SFSTXON = 0, SCAL = 1, SRX = 2, STX = 3, SIDLE = 4, SAFC = 5, SNOP = 6 };

extern const radio::Layout kLayout;

} // namespace socradio

class SimSocPacketRadio : public SimSocRadio {
public:
    // chipId picks PARTNUM and VERSION; air null = DefaultAir().
    explicit SimSocPacketRadio(std::uint16_t chipId, SimAir* air = nullptr);

    SimPacketRadio& Radio() { return radio_; }

    void Attached(SimSocRadioHost& host) override { host_ = &host; }
    std::recursive_mutex& Lock() override { return radio_.Air().Lock(); }
    bool ReadSfr(std::uint8_t address, std::uint8_t& value) override;
    bool WriteSfr(std::uint8_t address, std::uint8_t value) override;
    bool ReadXdata(std::uint16_t address, std::uint8_t& value) override;
    bool WriteXdata(std::uint16_t address, std::uint8_t value) override;
    void ChipReset() override;

private:
    void Received();

    SimPacketRadio radio_;
    SimSocRadioHost* host_ = nullptr;
};

} // namespace vnt::sim
