// The simulated radio of the QX7318 family, driven through the chip class on two boards of one air:
// registers and identity, strobes, a packet sent from the transmit buffer and fetched from the
// receive buffer, and the packet rules (address check, length filter, autoflush) with the air's
// faults.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "boards/soc/socv1chips.h"
#include "sim/soc/simsoc.h"
#include "sim/soc/socpacketradio.h"
#include "tests/boards/chips/chipfixture.h"

namespace vnt::test {
namespace {

constexpr std::uint32_t kMarcState = 0xDF3B;

struct SocBoard {
    OpenedBoard opened;
    CKoralChip* chip = nullptr;
    CKoralDebugIf* dbg = nullptr;
};

class SocRadioTest : public ChipBoardsTest {
protected:
    void TearDown() override
    {
        sim::DefaultAir().CorruptNext(0);
        sim::DefaultAir().DropNext(0);
        boards_.clear();
        ChipBoardsTest::TearDown();
    }

    SocBoard& Open(std::uint16_t chipId)
    {
        SocBoard b;
        b.opened = ChipBoardsTest::Open(chipId, static_cast<std::uint16_t>(boards_.size() + 1));
        b.chip = b.opened.chip;
        b.dbg = dynamic_cast<CKoralDebugIf*>(b.chip);
        EXPECT_NE(b.dbg, nullptr);
        if (b.dbg) {
            EXPECT_EQ(b.dbg->Reset(1), 1);
        }
        // The radio runs once CLKCON has put the chip on its crystal.
        b.chip->WriteRegister(0xC6, 0x80);
        boards_.push_back(std::move(b));
        return boards_.back();
    }

    static void ArmAndListen(SocBoard& rx)
    {
        std::uint32_t length = 0;
        rx.chip->ReadRxFifo(nullptr, &length);
        rx.chip->Strobe(sim::socradio::SRX);
    }

    static void Send(SocBoard& tx, const std::vector<std::uint8_t>& bytes)
    {
        auto length = static_cast<std::uint32_t>(bytes.size());
        tx.chip->WriteTxFifo(bytes.data(), &length);
        tx.chip->Strobe(sim::socradio::STX);
    }

    static std::vector<std::uint8_t> Fetch(SocBoard& rx)
    {
        std::uint8_t buffer[258] = {};
        std::uint32_t length = sizeof buffer;
        rx.chip->ReadRxFifo(buffer, &length);
        return {buffer, buffer + length};
    }

    std::deque<SocBoard> boards_; // references stay valid as boards are added
};

TEST_F(SocRadioTest, RegistersResetWithTheChipAndStatusRegistersAreReadOnly)
{
    auto& a = Open(0x7318);
    auto& b = Open(0x8241);
    EXPECT_EQ(a.chip->ReadRegister(0xDF37), 0x04u); // VERSION
    EXPECT_EQ(b.chip->ReadRegister(0xDF37), 0x03u);
    EXPECT_EQ(a.chip->ReadRegister(0x00), 0xD3u); // SYNC1 by its offset
    EXPECT_EQ(a.chip->ReadRegister(kMarcState), 1u);

    a.chip->WriteRegister(0xDF09, 0x21);
    a.chip->WriteRegister(0xDF2E, 0xC0); // PA_TABLE0
    a.chip->WriteRegister(0xDF37, 0x55);
    EXPECT_EQ(a.chip->ReadRegister(0xDF09), 0x21u);
    EXPECT_EQ(a.chip->ReadRegister(0xDF37), 0x04u);
    auto* radio = dynamic_cast<sim::SimSocPacketRadio*>(dynamic_cast<sim::SimSoc*>(a.opened.sim->SpiDevice())->Radio());
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->Radio().PaTable()[0], 0xC0);

    a.dbg->Reset(1);
    EXPECT_EQ(a.chip->ReadRegister(0xDF09), 0x5Eu);
    EXPECT_EQ(a.chip->ReadRegister(0xDF2E), 0x00u);

    // After the reset the chip runs on its RC oscillator again: the radio takes no strobe until
    // CLKCON puts it back on the crystal.
    a.chip->Strobe(sim::socradio::SRX);
    EXPECT_EQ(a.chip->ReadRegister(kMarcState), 1u);
    a.chip->WriteRegister(0xC6, 0x80);
    a.chip->Strobe(sim::socradio::SRX);
    EXPECT_EQ(a.chip->ReadRegister(kMarcState), 13u);
}

TEST_F(SocRadioTest, APacketGoesFromOneBoardsTransmitBufferToTheOthersReceiveBuffer)
{
    auto& rx = Open(0x7318);
    auto& tx = Open(0x7319);
    ArmAndListen(rx);
    EXPECT_EQ(rx.chip->ReadRegister(kMarcState), 13u);
    EXPECT_TRUE(Fetch(rx).empty()); // still armed: nothing yet

    Send(tx, {3, 1, 2, 3});
    EXPECT_EQ(tx.chip->ReadRegister(kMarcState), 1u); // TXOFF_MODE: back to IDLE
    const auto got = Fetch(rx);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(std::vector<std::uint8_t>(got.begin(), got.begin() + 4), (std::vector<std::uint8_t>{3, 1, 2, 3}));
    EXPECT_EQ(got[4], sim::DefaultAir().LinkRssi(-55));     // PA_TABLE0 at reset, 0x00, sends at "-55" dBm
    EXPECT_EQ(got[5] & 0x80, 0x80);                         // CRC OK
    EXPECT_EQ(rx.chip->ReadRegister(0xDF39) & 0x80, 0x80u); // LQI
    EXPECT_EQ(rx.chip->ReadRegister(0xDF3C) & 0x80, 0x80u); // PKTSTATUS CRC_OK
    EXPECT_EQ(rx.chip->ReadRegister(kMarcState), 1u);       // RXOFF_MODE: IDLE
}

TEST_F(SocRadioTest, WithoutAnArmedTransferThePacketsOverflowAndWithoutBytesTheTransmitterUnderflows)
{
    auto& rx = Open(0x8238);
    auto& tx = Open(0x8241);
    rx.chip->Strobe(sim::socradio::SRX);
    Send(tx, {2, 7, 8});
    EXPECT_EQ(rx.chip->ReadRegister(kMarcState), 17u); // RX_OVERFLOW
    rx.chip->Strobe(sim::socradio::SIDLE);
    EXPECT_EQ(rx.chip->ReadRegister(kMarcState), 1u);

    tx.chip->Strobe(sim::socradio::STX);               // the transfer was taken by the last packet
    EXPECT_EQ(tx.chip->ReadRegister(kMarcState), 22u); // TX_UNDERFLOW
}

struct RuleCase {
    const char* name;
    std::uint8_t rxPktctrl1; // ADR_CHK in bits 1:0, CRC_AUTOFLUSH bit 3, APPEND_STATUS bit 2
    std::uint8_t rxPktlen;
    std::vector<std::uint8_t> packet;
    int corrupt; // the air spoils the next packet
    int drop;    // the air loses the next packet
    bool received;
    bool crcOk;
};

TEST_F(SocRadioTest, PacketRulesAndAirFaults)
{
    const RuleCase cases[] = {
        {"address matches", 0x05, 0xFF, {2, 0x42, 9}, 0, 0, true, true},
        {"other address", 0x05, 0xFF, {2, 0x41, 9}, 0, 0, false, false},
        {"broadcast 0 taken", 0x06, 0xFF, {2, 0x00, 9}, 0, 0, true, true},
        {"broadcast 0 refused", 0x05, 0xFF, {2, 0x00, 9}, 0, 0, false, false},
        {"broadcast 255 taken", 0x07, 0xFF, {2, 0xFF, 9}, 0, 0, true, true},
        {"longer than PKTLEN", 0x04, 2, {3, 1, 2, 3}, 0, 0, false, false},
        {"as long as PKTLEN", 0x04, 3, {3, 1, 2, 3}, 0, 0, true, true},
        {"CRC error kept", 0x04, 0xFF, {1, 5}, 1, 0, true, false},
        {"CRC error flushed", 0x0C, 0xFF, {1, 5}, 1, 0, false, false},
        {"lost on the air", 0x04, 0xFF, {1, 5}, 0, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boards_.clear();
        sim::SimBus::Instance().Clear();
        auto& rx = Open(0x7318);
        auto& tx = Open(0x7318);
        rx.chip->WriteRegister(0xDF03, c.rxPktctrl1);
        rx.chip->WriteRegister(0xDF02, c.rxPktlen);
        rx.chip->WriteRegister(0xDF05, 0x42);
        ArmAndListen(rx);
        sim::DefaultAir().CorruptNext(static_cast<unsigned>(c.corrupt));
        sim::DefaultAir().DropNext(static_cast<unsigned>(c.drop));
        Send(tx, c.packet);
        const auto got = Fetch(rx);
        EXPECT_EQ(!got.empty(), c.received);
        if (c.received) {
            ASSERT_EQ(got.size(), c.packet.size() + 2);
            EXPECT_EQ(std::vector<std::uint8_t>(got.begin(), got.end() - 2), c.packet);
            EXPECT_EQ((got.back() & 0x80) != 0, c.crcOk);
        } else {
            EXPECT_EQ(rx.chip->ReadRegister(kMarcState), 13u); // still listening
        }
    }
}

} // namespace
} // namespace vnt::test
