#include "sim/soc/socpacketradio.h"

#include <array>

#include "boards/soc/socv1dma.h"
#include "sim/chips/chipmodels.h"

namespace vnt::sim {

namespace socradio {

namespace {

using radio::kNoRegister;

// Reset values of 0xDF00-0xDF31 (0xDF20-0xDF22 and 0xDF26 are not registers and read 0).
constexpr std::array<std::uint8_t, 0x32> kResetValues = {
    0xD3, 0x91, 0xFF, 0x04, 0x45, 0x00, 0x00, 0x0F, 0x00, 0x5E, 0xC4, 0xEC, 0x8C, 0x22, 0x02, 0x22, 0xF8,
    0x47, 0x07, 0x30, 0x04, 0x76, 0x6C, 0x03, 0x40, 0x91, 0x56, 0x10, 0xA9, 0x0A, 0x00, 0x0D, 0x00, 0x00,
    0x00, 0x88, 0x11, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// PARTNUM and VERSION per chip: the 2.4 GHz chips answer VERSION 0x04, the sub-GHz ones 0x03.
constexpr std::array<radio::Identity, 4> kIdentities = {{
    {0x7318, 0x81, 0x04, false},
    {0x7319, 0x91, 0x04, false},
    {0x8238, 0x01, 0x03, false},
    {0x8241, 0x11, 0x03, false},
}};

} // namespace

constexpr radio::Layout kLayout = {
    static_cast<std::uint8_t>(kResetValues.size()),
    kResetValues,
    SYNC1,
    SYNC0,
    PKTLEN,
    PKTCTRL1,
    PKTCTRL0,
    ADDR,
    CHANNR,
    FREQ2,
    FREQ1,
    FREQ0,
    MCSM1,
    FSCAL1,
    MDMCFG4,
    PARTNUM,
    VCO_VC_DAC,
    PARTNUM,
    VERSION,
    LQI,
    RSSI,
    MARCSTATE,
    PKTSTATUS,
    VCO_VC_DAC,
    kNoRegister, // no FIFO byte counts
    kNoRegister,
    {kNoRegister, SFSTXON, kNoRegister, SCAL, SRX, STX, SIDLE, SAFC, kNoRegister, kNoRegister, kNoRegister, kNoRegister,
     kNoRegister, SNOP},
    // No FIFO: the data register holds what the DMA moves, a whole transfer at most.
    0x2000,
    PA_TABLE0,
    kIdentities,
    FREND0,
};

} // namespace socradio

using namespace socradio;

SimSocPacketRadio::SimSocPacketRadio(std::uint16_t chipId, SimAir* air)
    : radio_(chipId, air != nullptr ? air : &DefaultAir(), kLayout)
{
    radio_.SetReceiveListener([this] { Received(); });
    radio_.SetClockRunning(false);
}

void SimSocPacketRadio::ChipReset()
{
    radio_.ChipReset();
    radio_.SetClockRunning(false);
}

bool SimSocPacketRadio::ReadSfr(std::uint8_t address, std::uint8_t& value)
{
    if (address != kDataSfr)
        return false;
    value = radio_.ReadRxByte();
    return true;
}

bool SimSocPacketRadio::WriteSfr(std::uint8_t address, std::uint8_t value)
{
    if (address == kClkconSfr) {
        // The radio runs on the high-speed crystal: once CLKCON's OSC bit picks it as the system
        // clock, not while the chip runs on its RC oscillator (after every reset).
        radio_.SetClockRunning((value & kClkconRcOsc) == 0);
        return false; // the SoC keeps CLKCON
    }
    if (address == kDataSfr) {
        radio_.WriteTxFifo(&value, 1);
        return true;
    }
    if (address != kStrobeSfr)
        return false;
    // The radio asks for its packet's bytes as it starts sending.
    if ((value & 0x3F) == STX && host_ != nullptr) {
        const auto s = radio_.MarcState();
        if (s == radio::State::Idle || s == radio::State::FsTxOn || s == radio::State::Rx)
            host_->TriggerDma(soc::v1dma::kTriggerRadio);
    }
    radio_.DoStrobe(value);
    return true;
}

bool SimSocPacketRadio::ReadXdata(std::uint16_t address, std::uint8_t& value)
{
    if (address < kXdataBase || address > kXdataLast)
        return false;
    value = radio_.Register(static_cast<std::uint8_t>(address - kXdataBase));
    return true;
}

bool SimSocPacketRadio::WriteXdata(std::uint16_t address, std::uint8_t value)
{
    if (address < kXdataBase || address > kXdataLast)
        return false;
    radio_.SetRegister(static_cast<std::uint8_t>(address - kXdataBase), value); // status registers keep theirs
    return true;
}

void SimSocPacketRadio::Received()
{
    if (host_ != nullptr)
        host_->TriggerDma(soc::v1dma::kTriggerRadio);
    if (radio_.RxBytes() > 0)
        radio_.OverflowRx();
}

} // namespace vnt::sim
