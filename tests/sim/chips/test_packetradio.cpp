// The reference packet radio on its own, in its SPI and system-on-chip forms: a packet passes from
// one radio to another only when the receiver is set to take what the sender sends, and the
// systems-on-chip's radio does nothing before its chip runs on the crystal; what it hears is as
// strong as the sender's output power.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "sim/chips/packetradio.h"
#include "sim/soc/socpacketradio.h"

namespace vnt::test {
namespace {

using namespace vnt::sim;
using radio::State;

struct Write {
    std::uint8_t address;
    std::uint8_t value;
};

// About 868.4 MHz on a 26 MHz crystal (FREQ 0x2160E1 and 3 channels of 199.95 kHz), 38.4 kBaud GFSK,
// 16/16 sync word 0x5A3C, whitening, CRC and variable length up to 61 bytes: none of it a reset
// value.
const Write kLink[] = {
    {0x0D, 0x21}, {0x0E, 0x60}, {0x0F, 0xE1}, {0x0A, 0x03}, {0x13, 0x22}, {0x14, 0xF8}, {0x10, 0xCA},
    {0x11, 0x83}, {0x12, 0x12}, {0x04, 0x5A}, {0x05, 0x3C}, {0x08, 0x45}, {0x06, 0x3D}, {0x07, 0x04},
};

void Tune(SimPacketRadio& r)
{
    for (const Write& w : kLink)
        r.SetRegister(w.address, w.value);
}

// Sends one variable-length packet of three bytes; true when the receiver's FIFO took it.
bool Exchange(SimPacketRadio& tx, SimPacketRadio& rx)
{
    rx.DoStrobe(radio::SFRX);
    rx.DoStrobe(radio::SRX);
    const std::uint8_t packet[] = {3, 0x11, 0x22, 0x33};
    tx.WriteTxFifo(packet, sizeof packet);
    tx.DoStrobe(radio::STX);
    return rx.RxBytes() > 0;
}

TEST(SimPacketRadioLink, ReceiverTakesOnlyWhatItIsSetFor)
{
    SimAir air;
    SimPacketRadio tx(0x8214, &air);
    SimPacketRadio rx(0x8214, &air);
    Tune(tx);
    Tune(rx);
    ASSERT_TRUE(Exchange(tx, rx));
    EXPECT_EQ(rx.RxBytes(), 6u); // length, three bytes, RSSI and LQI
    EXPECT_EQ(rx.ReadRxByte(), 3);

    // One setting of the receiver's otherwise: nothing arrives.
    const struct {
        const char* what;
        Write change;
    } cases[] = {
        {"FREQ0", {0x0F, 0xE2}},
        {"CHANNR", {0x0A, 0x04}},
        {"CHANSPC_E", {0x13, 0x23}},
        {"CHANSPC_M", {0x14, 0xF9}},
        {"DRATE_E", {0x10, 0xCB}},
        {"DRATE_M", {0x11, 0x84}},
        {"MOD_FORMAT 2-FSK", {0x12, 0x02}},
        {"MANCHESTER_EN", {0x12, 0x1A}},
        {"SYNC_MODE none", {0x12, 0x10}},
        {"SYNC_MODE 30/32", {0x12, 0x13}},
        {"SYNC1", {0x04, 0x5B}},
        {"SYNC0", {0x05, 0x3D}},
        {"FEC_EN", {0x13, 0xA2}},
        {"WHITE_DATA off", {0x08, 0x05}},
        {"CRC_EN off", {0x08, 0x41}},
        {"fixed length", {0x08, 0x44}},
    };
    for (const auto& c : cases) {
        Tune(rx);
        rx.SetRegister(c.change.address, c.change.value);
        EXPECT_FALSE(Exchange(tx, rx)) << c.what;
    }

    // Settings that frame nothing differently leave the link: 15/16 sync detection, another
    // channel bandwidth, and the same carrier reached with another FREQ and channel.
    const struct {
        const char* what;
        std::vector<Write> changes;
    } same[] = {
        {"SYNC_MODE 15/16", {{0x12, 0x11}}},
        {"CHANBW", {{0x10, 0x5A}}},
        // 3 channels of (256 + 0xF8) * 2^2 / 4 = 504 FREQ steps.
        {"FREQ + 3 channels", {{0x0D, 0x21}, {0x0E, 0x66}, {0x0F, 0xC9}, {0x0A, 0x00}}},
    };
    for (const auto& c : same) {
        Tune(rx);
        for (const Write& w : c.changes)
            rx.SetRegister(w.address, w.value);
        EXPECT_TRUE(Exchange(tx, rx)) << c.what;
        while (rx.RxBytes() > 0)
            rx.ReadRxByte();
    }
}

TEST(SimPacketRadioLink, SocRadioWaitsForTheCrystal)
{
    SimAir air;
    SimPacketRadio tx(0x8214, &air);
    SimSocPacketRadio soc(0x8241, &air);
    auto strobe = [&](std::uint8_t code) { soc.WriteSfr(socradio::kStrobeSfr, code); };
    // The SoC layout's registers for the same link.
    const Write link[] = {
        {socradio::FREQ2, 0x21},
        {socradio::FREQ1, 0x60},
        {socradio::FREQ0, 0xE1},
        {socradio::CHANNR, 0x03},
        {0x0F, 0x22},
        {0x10, 0xF8},
        {0x0C, 0xCA},
        {0x0D, 0x83},
        {0x0E, 0x12},
        {socradio::SYNC1, 0x5A},
        {socradio::SYNC0, 0x3C},
        {socradio::PKTCTRL0, 0x45},
        {socradio::PKTLEN, 0x3D},
        {socradio::PKTCTRL1, 0x04},
    };
    auto tune = [&] {
        for (const Write& w : link)
            soc.WriteXdata(static_cast<std::uint16_t>(socradio::kXdataBase + w.address), w.value);
    };
    Tune(tx);
    tune();
    auto listens = [&] { return soc.Radio().MarcState() == State::Rx; };
    // No DMA transfer is armed, so a packet that arrives leaves the radio in RX_OVERFLOW.
    auto heard = [&] { return soc.Radio().MarcState() == State::RxOverflow; };

    // On the RC oscillator (after power-up and every reset) no strobe takes the radio anywhere.
    for (std::uint8_t code : {socradio::SRX, socradio::STX, socradio::SFSTXON}) {
        strobe(code);
        EXPECT_EQ(soc.Radio().MarcState(), State::Idle) << int{code};
    }
    const std::uint8_t packet[] = {3, 1, 2, 3};
    tx.WriteTxFifo(packet, sizeof packet);
    tx.DoStrobe(radio::STX);
    EXPECT_FALSE(heard());

    // CLKCON picks the crystal: the radio listens and hears.
    EXPECT_FALSE(soc.WriteSfr(socradio::kClkconSfr, 0x80)); // the SoC keeps CLKCON itself
    strobe(socradio::SRX);
    ASSERT_TRUE(listens());
    tx.WriteTxFifo(packet, sizeof packet);
    tx.DoStrobe(radio::STX);
    EXPECT_TRUE(heard());
    strobe(socradio::SIDLE);
    strobe(socradio::SRX);
    ASSERT_TRUE(listens());

    // Back on the RC oscillator the radio stops listening; a chip reset also leaves it without its
    // clock.
    soc.WriteSfr(socradio::kClkconSfr, 0xC0);
    EXPECT_EQ(soc.Radio().MarcState(), State::Idle);
    strobe(socradio::SRX);
    EXPECT_FALSE(listens());
    soc.WriteSfr(socradio::kClkconSfr, 0x00);
    soc.ChipReset();
    tune();
    strobe(socradio::SRX);
    EXPECT_FALSE(listens());
}

// A packet is heard as far above the air's level as its sender's PA sends above 0 dBm: the PATABLE
// entry FREND0's PA_POWER names, at the power the chip's output-power table gives that byte in the
// band of the carrier (with ramping, the step whose ramp ends there). The receiver's RSSI byte is
// (dBm + 74) in half-dB steps.
TEST(SimPacketRadioLink, RssiFollowsTheSendersOutputPower)
{
    using Table = std::array<std::uint8_t, radio::kPaTableSize>;
    struct Power {
        Table paTable;
        std::uint8_t paPower;
        int dbm;
    };
    struct Case {
        const char* name;
        std::uint16_t chipId;
        const radio::Layout& layout;
        std::uint32_t freq; // FREQ2..FREQ0, 26 MHz crystal
        Power high, low;
    } cases[] = {
        // 868.4 MHz: "+7" without ramping, "-15" ramped to PATABLE[3].
        {"QX8214", 0x8214, radio::kSpiLayout, 0x2160E1, {{0xCB}, 0, 7}, {{0x00, 0x03, 0x0F, 0x1E}, 3, -15}},
        // 433.6 MHz: the 400-750 MHz band's "+5" and "-20".
        {"QX8203", 0x8203, radio::kSpiLayout, 0x10A7BB, {{0x85}, 0, 5}, {{0x17}, 0, -20}},
        // The radio SoC's registers: "+10" and "-5" ramped to PATABLE[6].
        {"QX8238",
         0x8238,
         socradio::kLayout,
         0x2160E1,
         {{0xC2}, 0, 10},
         {{0x00, 0x03, 0x0E, 0x1E, 0x25, 0x6D, 0x8F}, 6, -5}},
        // "-10" ramps to 0x34 at PATABLE[5], not to its value without ramping (0x26).
        {"QX8255", 0x8255, radio::kSpiLayout, 0x2160E1, {{0x8A}, 0, 3}, {{0x00, 0x30, 0x31, 0x32, 0x33, 0x34}, 5, -10}},
        // 2433.6 MHz.
        {"QX7372", 0x7372, radio::kSpiLayout, 0x5D93B1, {{0xFF}, 0, 1}, {{0x43}, 0, -26}},
        {"QX7302", 0x7302, radio::kSpiLayout, 0x5D93B1, {{0xFE}, 0, 0}, {{0x55}, 0, -16}},
    };
    // 38.4 kBaud GFSK, sync word 0x5A3C, CRC and variable length on channel 3 of 199.95 kHz.
    auto tune = [](SimPacketRadio& r, std::uint32_t freq) {
        const radio::Layout& l = r.RegisterLayout();
        const Write writes[] = {
            {l.freq2, static_cast<std::uint8_t>(freq >> 16)},
            {l.freq1, static_cast<std::uint8_t>(freq >> 8)},
            {l.freq0, static_cast<std::uint8_t>(freq)},
            {l.channr, 0x03},
            {static_cast<std::uint8_t>(l.mdmcfg4 + 3), 0x22},
            {static_cast<std::uint8_t>(l.mdmcfg4 + 4), 0xF8},
            {l.mdmcfg4, 0xCA},
            {static_cast<std::uint8_t>(l.mdmcfg4 + 1), 0x83},
            {static_cast<std::uint8_t>(l.mdmcfg4 + 2), 0x12},
            {l.sync1, 0x5A},
            {l.sync0, 0x3C},
            {l.pktctrl0, 0x45},
            {l.pktlen, 0x3D},
            {l.pktctrl1, 0x04},
        };
        for (const Write& w : writes)
            r.SetRegister(w.address, w.value);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimAir air;
        air.SetLevelDbm(-60);
        SimPacketRadio tx(c.chipId, &air, c.layout);
        SimPacketRadio rx(0x8214, &air);
        tune(tx, c.freq);
        tune(rx, c.freq);
        auto heard = [&](const Power& p) {
            if (c.layout.paTable0 == radio::kNoRegister) {
                tx.Select();
                tx.Exchange(0x40 | radio::PATABLE);
                for (std::uint8_t b : p.paTable)
                    tx.Exchange(b);
                tx.Deselect();
            } else {
                for (std::size_t i = 0; i < p.paTable.size(); ++i)
                    tx.SetRegister(static_cast<std::uint8_t>(c.layout.paTable0 - i), p.paTable[i]);
            }
            EXPECT_EQ(tx.PaTable(), p.paTable);
            tx.SetRegister(c.layout.frend0, static_cast<std::uint8_t>(0x10 | p.paPower));
            rx.DoStrobe(radio::SFRX);
            rx.DoStrobe(radio::SRX);
            EXPECT_TRUE(tx.TransmitStream({3, 0x11, 0x22, 0x33}));
            std::vector<std::uint8_t> got;
            while (rx.RxBytes() > 0)
                got.push_back(rx.ReadRxByte());
            return got.size() == 6 ? static_cast<std::int8_t>(got[4]) : -128;
        };
        EXPECT_EQ(heard(c.high), 2 * (-60 + c.high.dbm + 74));
        EXPECT_EQ(heard(c.low), 2 * (-60 + c.low.dbm + 74));
        EXPECT_EQ(rx.Register(radio::RSSI), static_cast<std::uint8_t>(2 * (-60 + c.low.dbm + 74)));
    }

    // A byte the band does not list sends at 0 dBm: 0x17 is "-20" only from 400 to 750 MHz.
    SimAir air;
    air.SetLevelDbm(-60);
    SimPacketRadio tx(0x8203, &air), rx(0x8214, &air);
    tune(tx, 0x2160E1);
    tune(rx, 0x2160E1);
    tx.Select();
    tx.Exchange(radio::PATABLE);
    tx.Exchange(0x17);
    tx.Deselect();
    rx.DoStrobe(radio::SRX);
    ASSERT_TRUE(tx.TransmitStream({3, 0x11, 0x22, 0x33}));
    EXPECT_EQ(rx.Register(radio::RSSI), 2 * (-60 + 74));
}

} // namespace
} // namespace vnt::test
