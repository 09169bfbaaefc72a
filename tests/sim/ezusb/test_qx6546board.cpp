// The QX6546 radio on its simulated board through the EZ-USB board library: the state machine by
// strobes, LOCK_STATUS, chip reset, read-only status bits, the FIFO in 16-bit words, whole-image
// transfers that leave 0x60-0x7F alone, the hop generator, the FPGA packet path between two boards,
// bulk reads timed on the simulator's clock and pipe writes held by flow control.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "sim/chips/chipmodels.h"
#include "sim/ezusb/ezusbboard.h"
#include "standin/qxezusb/qxezusb.h"

namespace {

using vnt::sim::SimEzUsbBus;

constexpr std::uint8_t MAIN = 0x00, FSCTRL = 0x01, FSDIV = 0x02, RSSI = 0x06, FREQEST = 0x07, FSMSTATE = 0x0E;
constexpr std::uint8_t FHPRNG = 0x24, FHPRNGV = 0x25, HOPCHANNEL = 0x27, FIFO = 0x70;
constexpr std::uint8_t SXOSCON = 0x60, SFSON = 0x61, SRX = 0x62, STX = 0x63, SRFOFF = 0x64, SXOSCOFF = 0x65,
                       SHOPSTRB = 0x67;

class Qx6546BoardTest : public ::testing::Test {
protected:
    void SetUp() override { board_ = SimEzUsbBus::Instance().Add({3, 0x6546, vnt::sim::EzUsbStage::Ready}); }
    void TearDown() override { SimEzUsbBus::Instance().Clear(); }

    static std::uint16_t Read(std::uint8_t address)
    {
        std::uint16_t v = 0xDEAD;
        EXPECT_EQ(QX6546RegAccess(&v, address, 1, 3), 1);
        return v;
    }
    static void Write(std::uint8_t address, std::uint16_t value)
    {
        EXPECT_EQ(QX6546RegAccess(&value, address, 0, 3), 1);
    }
    static int State() { return Read(FSMSTATE) & 0x1F; }
    static bool Locked() { return (Read(FSCTRL) & 1) != 0; }

    std::shared_ptr<vnt::sim::SimEzUsbBoard> board_;
};

TEST_F(Qx6546BoardTest, StrobesDriveTheStateMachineAndLock)
{
    EXPECT_EQ(State(), 0);
    Write(SRX, 0); // no synthesizer yet
    EXPECT_EQ(State(), 0);
    const struct {
        std::uint8_t strobe;
        int state;
        bool locked;
    } steps[] = {
        {SXOSCON, 1, false}, {SFSON, 15, true},  {SRX, 16, true},      {STX, 17, true},
        {SFSON, 15, true},   {SRFOFF, 1, false}, {SXOSCOFF, 0, false},
    };
    for (const auto& s : steps) {
        Write(s.strobe, 0);
        EXPECT_EQ(State(), s.state) << int(s.strobe);
        EXPECT_EQ(Locked(), s.locked) << int(s.strobe);
    }
    EXPECT_EQ(board_->Qx6546Strobes().size(), 8u);
}

TEST_F(Qx6546BoardTest, ResetAndReadOnlyBits)
{
    Write(FSDIV, 0x0980);
    Write(SXOSCON, 0);
    Write(SFSON, 0);
    Write(FIFO, 0x1122);
    board_->SetRegister(RSSI, 0x8000);
    board_->SetRegister(FREQEST, 0xFF00);
    Write(RSSI, 0x7F03); // RSSI_VAL is measured; the threshold and filter bits are the host's
    EXPECT_EQ(Read(RSSI), 0x8003);
    Write(FREQEST, 0);
    EXPECT_EQ(Read(FREQEST), 0xFF00);
    Write(FSCTRL, 0x0030); // LOCK_STATUS stays the chip's
    EXPECT_EQ(Read(FSCTRL), 0x0031);

    Write(MAIN, 0x0000);
    EXPECT_EQ(Read(FSDIV), 0x0961);
    EXPECT_EQ(State(), 0);
    EXPECT_FALSE(Locked());
    EXPECT_EQ(board_->Qx6546FifoBytes(), 0u);
    Write(MAIN, 0x8000);
    EXPECT_EQ(Read(MAIN), 0x8000);
}

TEST_F(Qx6546BoardTest, FifoWordsHighByteFirst)
{
    Write(FIFO, 0x0011);
    Write(FIFO, 0x2233);
    EXPECT_EQ(board_->Qx6546FifoBytes(), 4u);
    EXPECT_EQ(Read(FIFO), 0x0011);
    EXPECT_EQ(Read(FIFO), 0x2233);
    EXPECT_EQ(Read(FIFO), 0x0000); // empty reads give zeros
    for (int i = 0; i < 20; ++i)
        Write(FIFO, 0xABCD);
    EXPECT_EQ(board_->Qx6546FifoBytes(), 32u); // full: the rest is dropped
}

TEST_F(Qx6546BoardTest, WholeImageLeavesStrobesAndFifoAlone)
{
    Write(SXOSCON, 0);
    Write(FIFO, 0x1234);
    std::uint16_t image[256];
    ASSERT_EQ(QX6546ReadAllRegs(image, 3), 1);
    for (int a = 0x60; a < 0x80; ++a)
        EXPECT_EQ(image[a], 0) << a;
    EXPECT_EQ(image[FSDIV], 0x0961);
    EXPECT_EQ(board_->Qx6546FifoBytes(), 2u);
    image[FSDIV] = 0x0990;
    for (int a = 0x60; a < 0x80; ++a)
        image[a] = 0;
    ASSERT_EQ(QX6546WriteAllRegs(image, 3), 1);
    EXPECT_EQ(Read(FSDIV), 0x0990);
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(board_->Qx6546Strobes().size(), 1u);
    EXPECT_EQ(board_->Qx6546FifoBytes(), 2u);
}

TEST_F(Qx6546BoardTest, HopGeneratorWalksOnePeriod)
{
    const struct {
        int order;
        unsigned count;
        unsigned spacing;
        std::uint16_t start;
    } cases[] = {{2, 80, 1, 42}, {5, 80, 1, 42}, {12, 80, 2, 42}, {7, 100, 1, 1}};
    for (const auto& c : cases) {
        Write(FHPRNG, static_cast<std::uint16_t>(c.count | (c.spacing - 1) * 0x80 | c.order * 0x400));
        Write(FHPRNGV, c.start);
        const unsigned period = (1u << c.order) - 1;
        std::vector<int> channels;
        for (unsigned i = 0; i < period + 1; ++i) {
            Write(SHOPSTRB, 0);
            const std::uint16_t w = Read(HOPCHANNEL);
            EXPECT_EQ(w & 0xFF, 0);
            channels.push_back(w >> 8);
        }
        // The sequence repeats after one generator period and stays on the channel grid.
        EXPECT_EQ(channels.front(), channels.back()) << c.order;
        for (int ch : channels) {
            EXPECT_LT(ch, static_cast<int>(c.count * c.spacing)) << c.order;
            EXPECT_EQ(ch % static_cast<int>(c.spacing), 0) << c.order;
        }
        if (c.order >= 5) {
            EXPECT_GT(std::set<int>(channels.begin(), channels.end()).size(), 10u) << c.order;
        }
    }
    // A start value of 0 keeps every hop on channel 0.
    Write(FHPRNGV, 0);
    for (int i = 0; i < 5; ++i) {
        Write(SHOPSTRB, 0);
        EXPECT_EQ(Read(HOPCHANNEL), 0);
    }
}

TEST_F(Qx6546BoardTest, StatusReportShowsEveryNodeAbsent)
{
    std::uint8_t report[36] = {};
    ASSERT_NE(Execute(0xC9, true, report, 0, 0, sizeof report, 3), 0);
    for (std::uint8_t b : report)
        EXPECT_EQ(b, 0xFF);
    board_->SetExecuteReply(0xC9, std::vector<std::uint8_t>(36, 0x01));
    ASSERT_NE(Execute(0xC9, true, report, 0, 0, sizeof report, 3), 0);
    EXPECT_EQ(report[35], 0x01);
}

} // namespace

// Two boards on one air: the sender's FPGA packet reaches a receiver listening 1 MHz below with the
// same sync word and size, in RX with the receive running; each packet is fetched once with 0xC6.
class Qx6546PacketPathTest : public Qx6546BoardTest {
protected:
    void SetUp() override
    {
        Qx6546BoardTest::SetUp();
        rx_ = SimEzUsbBus::Instance().Add({4, 0x6546, vnt::sim::EzUsbStage::Ready});
    }
    static void WriteOn(int board, std::uint8_t address, std::uint16_t value)
    {
        EXPECT_EQ(QX6546RegAccess(&value, address, 0, board), 1);
    }
    static void Map(int board, std::uint16_t address, std::uint8_t value)
    {
        EXPECT_EQ(QX6546WriteMemMap(&value, address, 1, board), 1);
    }
    void Receive(std::uint16_t fsdiv, std::uint16_t grmdm, std::uint16_t grdec = kGrdec)
    {
        WriteOn(4, FSDIV, fsdiv);
        WriteOn(4, GRMDM, grmdm);
        WriteOn(4, GRDEC, grdec);
        for (std::uint8_t s : {SXOSCON, SFSON, SRX})
            WriteOn(4, s, 0);
        Map(4, 0x3002, 0x60);
    }
    // Sends one packet of `payload` with counter `n` from board 3 on FSDIV 2433.
    void Send(std::uint16_t n, const std::vector<std::uint8_t>& payload, std::uint16_t grmdm = 0x0DF0)
    {
        WriteOn(3, FSDIV, 2433);
        WriteOn(3, GRMDM, grmdm);
        WriteOn(3, GRDEC, kGrdec);
        std::vector<std::uint8_t> tx = {static_cast<std::uint8_t>(payload.size() + 3),
                                        static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
        tx.insert(tx.end(), payload.begin(), payload.end());
        ASSERT_EQ(QX6546WriteMemMap(tx.data(), 0x3A00, static_cast<std::uint16_t>(tx.size()), 3), 1);
        for (std::uint8_t s : {SXOSCON, SFSON})
            WriteOn(3, s, 0);
        Map(3, 0x3002, 0xB0);
        Map(3, 0x3002, 0xF0);
        WriteOn(3, STX, 0);
    }
    static int Fetch(std::vector<std::uint8_t>* packet = nullptr)
    {
        std::uint8_t flag = 0xAA;
        EXPECT_EQ(Execute(0xC6, true, &flag, 0, 0, 1, 4), 1);
        if (flag != 0 && packet) {
            packet->assign(255, 0);
            EXPECT_EQ(QX6546ReadMemMap(packet->data(), 0x3800, 255, 4), 1);
        }
        return flag;
    }
    static std::uint16_t PktStatus()
    {
        std::uint16_t v = 0;
        QX6546RegAccess(&v, 0x22, 1, 4);
        return v;
    }

    static constexpr std::uint8_t GRMDM = 0x20, GRDEC = 0x21, SYNCL = 0x2C;
    // 250 kbps: the decimation of the Normal View's second preset, not the reset value.
    static constexpr std::uint16_t kGrdec = 0x0003;
    std::shared_ptr<vnt::sim::SimEzUsbBoard> rx_;
};

TEST_F(Qx6546PacketPathTest, ReachesAMatchingReceiverOncePerPacket)
{
    Receive(2432, 0x0DF0);
    Send(7, {'a', 'b', 'c'});
    std::vector<std::uint8_t> p;
    ASSERT_NE(Fetch(&p), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(p.begin(), p.begin() + 6), (std::vector<std::uint8_t>{6, 0, 7, 'a', 'b', 'c'}));
    EXPECT_EQ(PktStatus(), 0x0600); // SYNC_WORD_RECEIVED and CRC_OK
    EXPECT_EQ(Fetch(), 0);

    // Injected faults on the air: a CRC error, then a lost packet.
    vnt::sim::DefaultAir().CorruptNext(1);
    Send(8, {1});
    ASSERT_NE(Fetch(), 0);
    EXPECT_EQ(PktStatus(), 0x0400);
    vnt::sim::DefaultAir().DropNext(1);
    Send(9, {1});
    EXPECT_EQ(Fetch(), 0);
}

TEST_F(Qx6546PacketPathTest, MismatchedReceiversHearNothing)
{
    const struct {
        const char* what;
        std::uint16_t fsdiv;
        std::uint16_t grmdm;
        std::uint16_t senderGrmdm;
        bool rxRunning;
        std::uint16_t grdec = kGrdec;
    } cases[] = {
        {"same FSDIV as the sender", 2433, 0x0DF0, 0x0DF0, true},
        {"other sync word size", 2432, 0x0DD0, 0x0DF0, true},
        {"receive not running", 2432, 0x0DF0, 0x0DF0, false},
        {"CRC off at the receiver", 2432, 0x0DE0, 0x0DF0, true},
        {"CRC off at the sender", 2432, 0x0DF0, 0x0DE0, true},
        {"unbuffered receiver", 2432, 0x05F0, 0x0DF0, true},
        {"receiver not in packet mode", 2432, 0x09F0, 0x0DF0, true},
        {"Manchester receiver", 2432, 0x0DF4, 0x0DF0, true},
        {"OOK receiver", 2432, 0x0DF2, 0x0DF0, true},
        {"1 Mbps receiver", 2432, 0x0DF0, 0x0DF0, true, 0x0000},
        {"10 kbps receiver", 2432, 0x0DF0, 0x0DF0, true, 0x0131},
    };
    for (const auto& c : cases) {
        Receive(c.fsdiv, c.grmdm, c.grdec);
        if (!c.rxRunning)
            Map(4, 0x3002, 0x20);
        Send(1, {1, 2}, c.senderGrmdm);
        EXPECT_EQ(Fetch(), 0) << c.what;
        EXPECT_EQ(rx_->Qx6546PacketsWaiting(), 0u) << c.what;
    }
    // Without the send bit STX sends nothing.
    Receive(2432, 0x0DF0);
    Map(3, 0x3002, 0xB0);
    WriteOn(3, STX, 0);
    EXPECT_EQ(Fetch(), 0);
}

// Only the sync word's bytes its size names must match; the receiver's RSSI follows the level on
// the air while it listens (RSSI_VAL = dBm + 54), and a shaped (GFSK) sender is still heard.
TEST_F(Qx6546PacketPathTest, SyncWordSizeAndRssiFollowTheAir)
{
    WriteOn(3, SYNCL, 0x1111);
    WriteOn(4, SYNCL, 0x2222);
    Receive(2432, 0x0DB0); // 16 MSB
    auto rssi = [] {
        std::uint16_t v = 0;
        EXPECT_EQ(QX6546RegAccess(&v, RSSI, 1, 4), 1);
        return static_cast<std::int8_t>(v >> 8);
    };
    EXPECT_EQ(rssi(), -110 + 54);
    for (const int dbm : {-37, -81}) {
        vnt::sim::DefaultAir().SetLevelDbm(dbm);
        Send(1, {5}, 0x0DB1);
        ASSERT_NE(Fetch(), 0) << dbm;
        EXPECT_EQ(rssi(), dbm + 54);
    }
    vnt::sim::DefaultAir().SetLevelDbm(-50);
    Receive(2432, 0x0DF0); // all 32 bits: the other SYNCL is no longer taken
    Send(2, {5});
    EXPECT_EQ(Fetch(), 0);
}

// Without SXOSCON neither end leaves the oscillator-off state: a receiver so set hears nothing, a
// sender so set sends nothing.
TEST_F(Qx6546PacketPathTest, NeitherEndWorksBeforeItsOscillatorRuns)
{
    WriteOn(4, FSDIV, 2432);
    WriteOn(4, GRMDM, 0x0DF0);
    WriteOn(4, GRDEC, kGrdec);
    for (std::uint8_t s : {SFSON, SRX})
        WriteOn(4, s, 0);
    Map(4, 0x3002, 0x60);
    Send(1, {5});
    EXPECT_EQ(Fetch(), 0);
    EXPECT_EQ(rx_->Qx6546PacketsWaiting(), 0u);

    Receive(2432, 0x0DF0);
    WriteOn(3, SXOSCOFF, 0);
    const std::uint8_t tx[] = {4, 0, 2, 5};
    ASSERT_EQ(QX6546WriteMemMap(tx, 0x3A00, sizeof tx, 3), 1);
    for (std::uint8_t s : {SFSON, STX})
        WriteOn(3, s, 0);
    Map(3, 0x3002, 0xF0);
    WriteOn(3, STX, 0);
    EXPECT_EQ(Fetch(), 0);
    // Started, the same sender is heard.
    Send(3, {5});
    EXPECT_NE(Fetch(), 0);
}

// The receiver hears a packet as far above the air's level as the sender's FREND PA_LEVEL sends
// above 0 dBm ("0" at 7 down to "-25" at 0), in whole dB.
TEST_F(Qx6546PacketPathTest, RssiFollowsTheSendersPaLevel)
{
    vnt::sim::DefaultAir().SetLevelDbm(-44);
    Receive(2432, 0x0DF0);
    const struct {
        std::uint16_t frend; // PA_DIFF set or not, which leaves the power alone
        int dbm;
    } cases[] = {{0x000F, 0}, {0x0005, -3}, {0x000A, -10}, {0x0001, -15}, {0x0008, -25}, {0x0006, -2}};
    for (const auto& c : cases) {
        WriteOn(3, 0x05, c.frend);
        Send(1, {5});
        ASSERT_NE(Fetch(), 0) << c.frend;
        std::uint16_t v = 0;
        EXPECT_EQ(QX6546RegAccess(&v, RSSI, 1, 4), 1);
        EXPECT_EQ(static_cast<std::int8_t>(v >> 8), -44 + c.dbm + 54) << c.frend;
    }
    vnt::sim::DefaultAir().SetLevelDbm(-50);
}

TEST_F(Qx6546BoardTest, BulkReadTimesOutOnTheSimulatorsClock)
{
    vnt::sim::clock::UseVirtualTime(true);
    std::atomic<std::uint32_t> result{99};
    std::thread reader([&] {
        std::uint8_t buffer[64];
        result = ReadBulk(5, buffer, sizeof buffer, 3, 1);
    });
    ASSERT_TRUE([&] {
        for (int i = 0; i < 30000 && board_->PendingReads() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return board_->PendingReads() == 1;
    }());
    vnt::sim::clock::Advance(999);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(board_->PendingReads(), 1); // a second of the simulator's time has not passed
    vnt::sim::clock::Advance(1);
    reader.join();
    EXPECT_EQ(result.load(), 0u);
    vnt::sim::clock::UseVirtualTime(false);
}

TEST_F(Qx6546BoardTest, HeldPipeBlocksAWriteUntilAborted)
{
    board_->HoldPipe(4, true);
    std::atomic<std::uint32_t> result{99};
    std::thread writer([&] {
        const std::uint8_t frame[64] = {1};
        result = WriteBulk(4, frame, sizeof frame, 3, 1);
    });
    for (int i = 0; i < 30000 && board_->PendingWrites() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(board_->PendingWrites(), 1);
    EXPECT_EQ(AbortPipe(4, 3), 1);
    writer.join();
    EXPECT_EQ(result.load(), 0u);
    EXPECT_TRUE(board_->TakeBulkOut(4).empty());

    board_->HoldPipe(4, false);
    const std::uint8_t frame[64] = {2};
    EXPECT_EQ(WriteBulk(4, frame, sizeof frame, 3, 1), 64u);
}
