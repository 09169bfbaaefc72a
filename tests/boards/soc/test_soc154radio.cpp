// The 802.15.4 radios of the QX6583 and QX6593 families through their chip classes and the debug
// port: each mapping's registers, strobes, FIFO and status bits, the clock start-up the radio waits
// for, frames between the two on one air with address filtering, the test carrier and an RX
// overflow.
#include <gtest/gtest.h>

#include <vector>

#include "boards/debug/koraldebugif.h"
#include "sim/ieee802154/socradio154.h"
#include "sim/soc/simsoc.h"
#include "tests/boards/chips/chipfixture.h"

namespace vnt::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// QX6583 (XDATA 0xDF00) and QX6593 (XDATA 0x6180) addresses and strobe codes; the clock SFRs.
namespace {
constexpr std::uint32_t SLEEP = 0xBE, CLKCON = 0xC6;
} // namespace
namespace v1 {
constexpr std::uint32_t MDMCTRL0H = 0xDF02, MDMCTRL0L = 0xDF03, MDMCTRL1L = 0xDF05, RSSIL = 0xDF07, FSCTRLH = 0xDF10,
                        FSCTRLL = 0xDF11, FSMSTATE = 0xDF39, RXFIFOCNT = 0xDF53, CHIPID = 0xDF61, RFSTATUS = 0xDF62;
constexpr std::uint8_t SRXON = 0xE2, STXON = 0xE3, SRFOFF = 0xE5, SFLUSHRX = 0xE6;
} // namespace v1
namespace v2 {
constexpr std::uint32_t FRMFILT0 = 0x6180, FRMCTRL0 = 0x6189, FREQCTRL = 0x618F, FSMSTAT0 = 0x6192, FSMSTAT1 = 0x6193,
                        RSSI = 0x6198, RSSISTAT = 0x6199, RXFIFOCNT = 0x619B, TXFIFOCNT = 0x619C, TXFILTCFG = 0x61FA;
constexpr std::uint8_t SRXON = 0xE3, STXON = 0xE9, SRFOFF = 0xEF;
} // namespace v2

class Soc154Test : public ChipBoardsTest {
protected:
    // After a debug reset, with the radio's clock started as the plug-ins start it, and frame
    // filtering off as their packet RX tests set it.
    OpenedBoard Open(std::uint16_t chipId, bool startClock = true)
    {
        const bool first = chipId == 0x6583 || chipId == 0x6586;
        const auto type = first ? std::uint16_t{0x6583} : KORAL_EBTYPE_VANTREL05EB;
        auto b = ChipBoardsTest::Open(chipId, ++did_, type);
        if (auto* dbg = dynamic_cast<CKoralDebugIf*>(b.chip)) {
            EXPECT_EQ(dbg->Reset(1), 1);
        }
        if (startClock) {
            StartClock(*b.chip);
            if (first)
                b.chip->WriteRegister(v1::MDMCTRL0H, 0x02);
            else
                b.chip->WriteRegister(v2::FRMFILT0, 0x0C);
        }
        return b;
    }

    static void StartClock(CKoralChip& c)
    {
        c.WriteRegister(SLEEP, 0x00);
        c.WriteRegister(CLKCON, 0x80);
        c.WriteRegister(SLEEP, 0x04);
    }

    static sim::ieee802154::SimIeee802154Radio& Radio(const OpenedBoard& b)
    {
        auto& soc = dynamic_cast<sim::SimSoc&>(*b.sim->SpiDevice());
        return dynamic_cast<sim::ieee802154::SimSoc154Radio&>(*soc.Radio()).Radio();
    }

    static void Send(const OpenedBoard& b, Bytes frame, std::uint8_t stxon)
    {
        auto n = static_cast<std::uint32_t>(frame.size());
        b.chip->WriteTxFifo(frame.data(), &n);
        b.chip->Strobe(stxon);
    }

    static Bytes Fetch(const OpenedBoard& b, std::uint32_t countRegister)
    {
        std::uint32_t n = b.chip->ReadRegister(countRegister);
        Bytes out(n);
        b.chip->ReadRxFifo(out.data(), &n);
        out.resize(n);
        return out;
    }

    std::uint16_t did_ = 0;
};

TEST_F(Soc154Test, Qx6583RegistersStrobesAndStatus)
{
    for (std::uint16_t id : {0x6583, 0x6586}) {
        SCOPED_TRACE(id);
        auto b = Open(id);
        CKoralChip& c = *b.chip;
        // The table's reset values show after the debug reset, FSMSTATE 46 among them.
        EXPECT_EQ(c.ReadRegister(v1::CHIPID), 0x85u);
        EXPECT_EQ(c.ReadRegister(v1::MDMCTRL0L), 0xE2u);
        EXPECT_EQ(c.ReadRegister(v1::FSMSTATE), 0x2Eu);
        EXPECT_EQ(c.ReadRegister(v1::FSCTRLH), 0x65u);
        EXPECT_EQ(c.ReadRegister(0x03), 0xE2u); // the chip class's short form of the radio registers
        // Listening: RX_SFD_SEARCH, the noise floor with the offset of -45, CCA clear, lock.
        c.Strobe(v1::SRXON);
        EXPECT_EQ(c.ReadRegister(v1::FSMSTATE), 6u);
        EXPECT_EQ(static_cast<std::int8_t>(c.ReadRegister(v1::RSSIL)), -110 + 45);
        EXPECT_EQ(c.ReadRegister(v1::RFSTATUS), 0x01u);
        EXPECT_EQ(c.ReadRegister(v1::FSCTRLH), 0x65u);
        c.Strobe(v1::SRFOFF);
        EXPECT_EQ(c.ReadRegister(v1::FSMSTATE), 1u);
        EXPECT_EQ(c.ReadRegister(v1::RSSIL), 0x80u);
        EXPECT_EQ(c.ReadRegister(v1::FSCTRLH), 0x61u);
        // A status register takes no write; a setting does.
        c.WriteRegister(v1::RXFIFOCNT, 5);
        EXPECT_EQ(c.ReadRegister(v1::RXFIFOCNT), 0u);
        c.WriteRegister(v1::FSCTRLL, 0x6A);
        EXPECT_EQ(Radio(b).FrequencyMhz(), 2410);
    }
}

// The radio does nothing after a reset until the crystal oscillator is powered (SLEEP) and chosen
// as the system clock (CLKCON), in either order; powering the crystal down first undoes it.
TEST_F(Soc154Test, RadioWaitsForItsClock)
{
    struct Case {
        std::uint16_t chipId;
        std::uint8_t srxon;
    };
    for (const Case& c : {Case{0x6583, v1::SRXON}, Case{0x6586, v1::SRXON}, Case{0x6593, v2::SRXON}}) {
        SCOPED_TRACE(c.chipId);
        auto b = Open(c.chipId, false);
        auto* dbg = dynamic_cast<CKoralDebugIf*>(b.chip);
        ASSERT_NE(dbg, nullptr);
        auto listens = [&] {
            b.chip->Strobe(c.srxon);
            return Radio(b).State() == sim::ieee802154::RadioState::Rx;
        };
        EXPECT_FALSE(listens());
        b.chip->WriteRegister(SLEEP, 0x00);
        EXPECT_FALSE(listens());
        b.chip->WriteRegister(CLKCON, 0x80);
        EXPECT_TRUE(listens());
        // A reset stops it again; CLKCON first, then SLEEP, as the Normal View starts it.
        EXPECT_EQ(dbg->Reset(1), 1);
        EXPECT_FALSE(listens());
        b.chip->WriteRegister(CLKCON, 0x00);
        EXPECT_FALSE(listens());
        b.chip->WriteRegister(SLEEP, 0x00);
        EXPECT_TRUE(listens());
        // OSC_PD before the crystal is chosen powers it down.
        EXPECT_EQ(dbg->Reset(1), 1);
        b.chip->WriteRegister(SLEEP, 0x00);
        b.chip->WriteRegister(SLEEP, 0x04);
        b.chip->WriteRegister(CLKCON, 0x80);
        EXPECT_FALSE(listens());
        // Without its clock the radio takes nothing into its TX FIFO either.
        const Bytes some{3, 1, 2};
        std::uint32_t n = 3;
        b.chip->WriteTxFifo(some.data(), &n);
        EXPECT_TRUE(Radio(b).TxFifo().empty());
    }
}

TEST_F(Soc154Test, Qx6593RegistersStrobesAndStatus)
{
    auto b = Open(0x6593);
    CKoralChip& c = *b.chip;
    EXPECT_EQ(c.ReadRegister(v2::FSMSTAT0), 0u);
    EXPECT_EQ(c.ReadRegister(v2::RSSISTAT), 0u);
    EXPECT_EQ(c.ReadRegister(v2::TXFILTCFG), 0x0Fu);
    c.WriteRegister(v2::TXFILTCFG, 0x09);
    EXPECT_EQ(c.ReadRegister(v2::TXFILTCFG), 0x09u);
    std::uint32_t block[0x40] = {};
    c.ReadRegisterRange(0x6180, 0x61BF, block);
    EXPECT_EQ(block[0x0F], 0x0Bu); // FREQCTRL: channel 11
    c.Strobe(v2::SRXON);
    EXPECT_EQ(c.ReadRegister(v2::FSMSTAT0), 6u);
    EXPECT_EQ(c.ReadRegister(v2::FSMSTAT1), 0x15u); // CCA, lock, RX active
    EXPECT_EQ(c.ReadRegister(v2::RSSISTAT), 1u);
    EXPECT_EQ(static_cast<std::int8_t>(c.ReadRegister(v2::RSSI)), -110 + 73);
    const Bytes some{1, 2, 3};
    std::uint32_t n = 3;
    c.WriteTxFifo(some.data(), &n);
    EXPECT_EQ(c.ReadRegister(v2::TXFIFOCNT), 3u);
}

TEST_F(Soc154Test, FramesBetweenBothGenerations)
{
    auto first = Open(0x6583);
    auto second = Open(0x6597);
    sim::DefaultAir().SetLevelDbm(-50);
    first.chip->Strobe(v1::SRXON);
    second.chip->Strobe(v2::SRXON);

    Send(second, {6, 0x41, 0x88, 0x01, 0x10}, v2::STXON);
    EXPECT_EQ(Fetch(first, v1::RXFIFOCNT), (Bytes{6, 0x41, 0x88, 0x01, 0x10, 0xFB, 0x80 | 0x6C})); // -50 + 45

    Send(first, {5, 0x41, 0x88, 0x02}, v1::STXON);
    EXPECT_EQ(Fetch(second, v2::RXFIFOCNT), (Bytes{5, 0x41, 0x88, 0x02, 0x17, 0x80 | 0x6C})); // -50 + 73

    // One channel up nothing arrives.
    second.chip->WriteRegister(v2::FREQCTRL, 0x10);
    Send(first, {5, 0x41, 0x88, 0x03}, v1::STXON);
    EXPECT_EQ(second.chip->ReadRegister(v2::RXFIFOCNT), 0u);
}

// With address filtering on (its reset value) a radio takes the frames for the PAN ID and short
// address set in its XDATA (the QX6583's PANIDH/L and SHORTADDRH/L registers, the QX6593's
// PAN_ID and SHORT_ADDR at 0x6172) and no other.
TEST_F(Soc154Test, AddressFilteringUsesTheAddressesInXdata)
{
    struct Case {
        std::uint16_t chipId;
        std::uint32_t panL, panH, shortL, shortH, filter;
        std::uint8_t filterOn, srxon, stxon;
    };
    const Case cases[] = {{0x6583, 0xDF4C, 0xDF4B, 0xDF4E, 0xDF4D, v1::MDMCTRL0H, 0x0A, v1::SRXON, v1::STXON},
                          {0x6593, 0x6172, 0x6173, 0x6174, 0x6175, v2::FRMFILT0, 0x0D, v2::SRXON, v2::STXON}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chipId);
        auto rx = Open(c.chipId);
        auto tx = Open(c.chipId == 0x6583 ? 0x6593 : 0x6583);
        const std::uint8_t txStxon = c.chipId == 0x6583 ? v2::STXON : v1::STXON;
        rx.chip->WriteRegister(c.filter, c.filterOn);
        rx.chip->WriteRegister(c.panL, 0x2B);
        rx.chip->WriteRegister(c.panH, 0x1A);
        rx.chip->WriteRegister(c.shortL, 0x4D);
        rx.chip->WriteRegister(c.shortH, 0x3C);
        rx.chip->Strobe(c.srxon);
        Send(tx, {10, 0x41, 0x88, 0x01, 0x2B, 0x1A, 0x4E, 0x3C, 0x55}, txStxon);
        EXPECT_TRUE(Radio(rx).RxFifo().empty());
        Send(tx, {10, 0x41, 0x88, 0x02, 0x2B, 0x1A, 0x4D, 0x3C, 0x55}, txStxon);
        EXPECT_EQ(Radio(rx).RxFifo().size(), 11u);
    }
}

TEST_F(Soc154Test, CarrierAndOverflowAsTheStatusRegistersShowThem)
{
    auto rx = Open(0x6583);
    auto tx = Open(0x6593);
    rx.chip->Strobe(v1::SRXON);
    tx.chip->WriteRegister(v2::FRMCTRL0, 0x43);
    tx.chip->Strobe(v2::STXON);
    EXPECT_EQ(tx.chip->ReadRegister(v2::FSMSTAT1) & 0x02u, 0x02u); // TX active
    EXPECT_EQ(rx.chip->ReadRegister(v1::RFSTATUS) & 0x01u, 0u);    // CCA busy
    EXPECT_EQ(static_cast<std::int8_t>(rx.chip->ReadRegister(v1::RSSIL)), sim::DefaultAir().LevelDbm() + 45);
    tx.chip->Strobe(v2::SRFOFF);
    EXPECT_EQ(rx.chip->ReadRegister(v1::RFSTATUS) & 0x01u, 1u);

    // RX overflow: FIFOP without FIFO until SFLUSHRX.
    tx.chip->WriteRegister(v2::FRMCTRL0, 0x40);
    Radio(rx).OverflowNext();
    Send(tx, {5, 1, 2, 3}, v2::STXON);
    EXPECT_EQ(rx.chip->ReadRegister(v1::RFSTATUS) & 0x0Cu, 0x04u);
    EXPECT_EQ(rx.chip->ReadRegister(v1::FSMSTATE), 17u);
    rx.chip->Strobe(v1::SFLUSHRX);
    EXPECT_EQ(rx.chip->ReadRegister(v1::RFSTATUS) & 0x0Cu, 0u);
    EXPECT_EQ(rx.chip->ReadRegister(v1::FSMSTATE), 6u);
}

} // namespace
} // namespace vnt::test
