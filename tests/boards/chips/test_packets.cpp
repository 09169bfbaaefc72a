// Board-run packets and PER between simulated boards, FIFO limits, and what the chip makes of
// short, failed or malformed answers.
#include <algorithm>
#include <atomic>
#include <deque>
#include <numeric>
#include <thread>

#include "boards/chips/qx7302chip.h"
#include "platform/clock.h"
#include "sim/chips/packetradiodata.h"
#include "tests/boards/chips/chipfixture.h"

namespace vnt::test {
namespace {

using sim::radio::State;

class PacketTest : public ChipBoardsTest {};

std::vector<std::uint8_t> Payload(std::size_t n, std::uint8_t first = 1)
{
    std::vector<std::uint8_t> p(n);
    std::iota(p.begin(), p.end(), first);
    return p;
}

TEST_F(PacketTest, PacketSentByOneBoardIsReceivedByAnother)
{
    auto tx = Open(0x7302, 1);
    auto rx = Open(0x7302, 2);
    rx.board->SetEbMode(1);
    tx.board->SetEbMode(1);
    ASSERT_EQ(rx.chip->StartPacketRx(3, 0xFFFF), 0);

    auto payload = Payload(10);
    std::uint32_t n = 10;
    tx.chip->TransmitPacket(payload.data(), &n, 3, 0, 0);

    std::uint8_t buffer[256] = {};
    std::uint32_t length = sizeof buffer;
    std::uint8_t status = 0;
    EXPECT_EQ(rx.chip->ReceivePacket(buffer, &length, 100, &status), 3);
    ASSERT_EQ(length, 10u);
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), buffer));
    // PATABLE's reset value 0xC6 is the QX7302's "-12" dBm.
    EXPECT_EQ(status, rx.PacketModel().Radio().Air().LinkRssi(-12));

    // Nothing more has come: the next attempt times out with nothing.
    length = sizeof buffer;
    EXPECT_EQ(rx.chip->ReceivePacket(buffer, &length, 100, &status), 0);
    EXPECT_EQ(length, 0u);

    // A packet on another channel is not heard.
    tx.chip->TransmitPacket(payload.data(), &n, 4, 0, 0);
    length = sizeof buffer;
    EXPECT_EQ(rx.chip->ReceivePacket(buffer, &length, 100, &status), 0);
}

// A TX worker and an RX worker on two boards at once, as two plug-in windows run them. However
// the threads interleave, every frame read is whole and in order, and the last packet arrives:
// the receiver stops only after a time-out that began once the sender was done, when everything
// sent is already queued on the receiving board.
TEST_F(PacketTest, WorkersOnTwoBoardsExchangeWholePackets)
{
    auto tx = Open(0x7302, 1);
    auto rx = Open(0x7302, 2);
    rx.chip->StartPacketRx(2, 0xFFFF);
    constexpr int kPackets = 200;
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        for (int i = 0; i < kPackets; ++i) {
            std::vector<std::uint8_t> p(8, static_cast<std::uint8_t>(i));
            std::uint32_t n = 8;
            tx.chip->TransmitPacket(p.data(), &n, 2, 0, 0);
        }
        sent = true;
    });
    std::vector<int> seen;
    for (;;) {
        const bool senderDone = sent.load();
        std::uint8_t buffer[64];
        std::uint32_t length = sizeof buffer;
        std::uint8_t status = 0;
        const int rc = rx.chip->ReceivePacket(buffer, &length, 5, &status);
        if (rc == 3) {
            EXPECT_EQ(length, 8u);
            EXPECT_EQ(std::count(buffer, buffer + 8, buffer[0]), 8);
            seen.push_back(buffer[0]);
            continue;
        }
        EXPECT_EQ(rc, 0);
        if (senderDone || rc != 0)
            break;
    }
    sender.join();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), kPackets - 1);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

TEST_F(PacketTest, ReceivedFrameCases)
{
    auto tx = Open(0x7302, 1);
    auto rx = Open(0x7302, 2);
    rx.chip->StartPacketRx(0, 0xFFFF);
    auto payload = Payload(10);
    std::uint32_t n = 10;
    std::uint8_t status = 0;

    // Caller's buffer shorter than the packet: what fits is copied, the packet's length reported.
    tx.chip->TransmitPacket(payload.data(), &n, 0, 0, 0);
    std::uint8_t small[6] = {0, 0, 0, 0, 0xEE, 0xEE};
    std::uint32_t length = 4;
    EXPECT_EQ(rx.chip->ReceivePacket(small, &length, 100, &status), 3);
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(std::vector<std::uint8_t>(small, small + 6), (std::vector<std::uint8_t>{1, 2, 3, 4, 0xEE, 0xEE}));

    // CRC error on the way: result 2 with the length.
    rx.PacketModel().Radio().Air().CorruptNext(1);
    tx.chip->TransmitPacket(payload.data(), &n, 0, 0, 0);
    std::uint8_t buffer[256];
    length = sizeof buffer;
    EXPECT_EQ(rx.chip->ReceivePacket(buffer, &length, 100, &status), 2);
    EXPECT_EQ(length, 10u);

    // Nothing sent: the wait passes on the simulator's clock and nothing is reported.
    const auto before = sim::clock::NowMs();
    length = sizeof buffer;
    EXPECT_EQ(rx.chip->ReceivePacket(buffer, &length, 1100, &status), 0);
    EXPECT_EQ(length, 0u);
    EXPECT_GE(sim::clock::NowMs() - before, 1100u);
}

// A packet IN pipe that gives scripted answers, for frames the firmware model never makes.
class ScriptedPipeDevice : public sim::SimSpiDevice {
public:
    struct Answer {
        std::uint32_t result;
        std::vector<std::uint8_t> frame;
    };
    std::deque<Answer> answers;

    void Transfer(const std::uint8_t*, std::uint8_t* in, std::size_t length) override
    {
        if (in != nullptr)
            std::fill(in, in + length, 0);
    }
    std::uint32_t BulkIn(std::uint8_t, std::uint8_t* data, std::uint32_t* length, std::uint32_t) override
    {
        if (answers.empty()) {
            *length = 0;
            return usb::kErrTimeout;
        }
        Answer a = answers.front();
        answers.pop_front();
        *length = std::min<std::uint32_t>(*length, static_cast<std::uint32_t>(a.frame.size()));
        std::copy_n(a.frame.begin(), *length, data);
        return a.result;
    }
};

std::vector<std::uint8_t> Frame(std::uint32_t code, const std::vector<std::uint8_t>& data, std::uint8_t rssi,
                                std::uint8_t crc)
{
    std::vector<std::uint8_t> f;
    for (int shift = 24; shift >= 0; shift -= 8)
        f.push_back(static_cast<std::uint8_t>(code >> shift));
    f.push_back(static_cast<std::uint8_t>(data.size()));
    for (auto b : data)
        f.push_back(b);
    f.push_back(rssi);
    f.push_back(crc);
    return f;
}

TEST_F(PacketTest, MalformedEmptyAndFailedFramesReportNoData)
{
    auto b = Open(0x7302);
    auto device = std::make_unique<ScriptedPipeDevice>();
    auto* script = device.get();
    b.sim->AttachSpiDevice(std::move(device));

    auto truncated = Frame(3, Payload(10), 0x30, 0x80);
    truncated.resize(truncated.size() - 3); // length byte says 10, 9 data bytes came
    auto noStatus = Frame(3, Payload(5), 0x30, 0x80);
    noStatus.resize(noStatus.size() - 2);
    struct Case {
        const char* name;
        ScriptedPipeDevice::Answer answer;
        int result;
        std::uint32_t length;
    };
    const Case cases[] = {
        {"good frame", {usb::kSuccess, Frame(3, Payload(5), 0x30, 0xAD)}, 3, 5},
        {"result code above 3", {usb::kSuccess, Frame(9, Payload(5), 0x30, 0xAD)}, 3, 5},
        {"result code 1", {usb::kSuccess, Frame(1, Payload(5), 0x30, 0xAD)}, 1, 5},
        {"CRC bit clear", {usb::kSuccess, Frame(3, Payload(5), 0x30, 0x2D)}, 2, 5},
        {"empty read", {usb::kSuccess, {}}, 1, 0},
        {"shorter than the frame header", {usb::kSuccess, {0, 0, 0}}, 2, 0},
        {"fewer data bytes than announced", {usb::kSuccess, truncated}, 2, 0},
        {"RSSI and status bytes missing", {usb::kSuccess, noStatus}, 2, 0},
        {"pipe error", {usb::kErrRequestFailed, {}}, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script->answers = {c.answer};
        std::uint8_t buffer[256];
        std::uint32_t length = sizeof buffer;
        std::uint8_t status = 0;
        EXPECT_EQ(b.chip->ReceivePacket(buffer, &length, 10, &status), c.result);
        EXPECT_EQ(length, c.length);
    }
}

TEST_F(PacketTest, RxFifoReadNeverExceedsTheFifoOnOverflow)
{
    auto tx = Open(0x7302, 1);
    auto rx = Open(0x7302, 2);
    // The receiver stays in RX after each packet and nobody drains its FIFO.
    rx.chip->WriteRegister(0x17, 0x0C);
    rx.chip->Strobe(0x34);
    auto payload = Payload(30);
    for (int i = 0; i < 3; ++i) {
        std::uint32_t n = 30;
        tx.chip->TransmitPacket(payload.data(), &n, -1, 0, 0);
    }
    ASSERT_EQ(rx.chip->ReadRegister(0x3B), 0xC0u); // overflow flag with 64 bytes

    rx.ClearLog();
    std::uint8_t buffer[200];
    std::uint32_t length = sizeof buffer;
    EXPECT_EQ(rx.chip->ReadRxFifo(buffer, &length), 0);
    EXPECT_EQ(length, 64u);
    EXPECT_EQ(rx.Requests(), (std::vector<Wire>{In(0xCB, 5, 0xFB, 1), In(0xCB, 1, 0xFF, 64)}));
    EXPECT_EQ(buffer[0], 30); // the first packet's length byte
}

TEST_F(PacketTest, TxFifoTakesWhatFits)
{
    auto b = Open(0x7302);
    auto data = Payload(70);
    std::uint32_t n = 70;
    b.chip->WriteTxFifo(data.data(), &n);
    EXPECT_EQ(n, 64u);
    EXPECT_EQ(b.chip->ReadRegister(0x3A), 64u);
    n = 5;
    b.chip->WriteTxFifo(data.data(), &n);
    EXPECT_EQ(n, 0u);

    // After an underflow the room is negative: nothing is sent until SFTX.
    b.chip->Strobe(0x3B);
    const std::uint8_t partial[3] = {10, 1, 2}; // the length byte announces more than follows
    n = 3;
    b.chip->WriteTxFifo(partial, &n);
    b.chip->Strobe(0x35);
    ASSERT_EQ(b.chip->ReadRegister(0x35), 22u);
    ASSERT_EQ(b.chip->ReadRegister(0x3A), 0x83u);
    b.ClearLog();
    n = 5;
    b.chip->WriteTxFifo(data.data(), &n);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(b.Requests(), (std::vector<Wire>{In(0xCB, 5, 0xFA, 1)}));
    b.chip->Strobe(0x3B);
    n = 5;
    b.chip->WriteTxFifo(data.data(), &n);
    EXPECT_EQ(n, 5u);
}

TEST_F(PacketTest, FailedReadsGiveDefinedValuesAndNoCounts)
{
    auto b = Open(0x7302, 1);
    auto q = Open(0x6546, 2);
    for (auto* s : {b.sim.get(), q.sim.get()})
        s->AddFault({sim::FaultWhere::Control, 0xCB, 0, -1, sim::FaultAction::Error, usb::kErrRequestFailed});

    EXPECT_EQ(b.chip->ReadRegister(0x00), 0xFFu);
    std::uint32_t v[4] = {1, 2, 3, 4};
    b.chip->ReadRegisterRange(0x2E, 0x31, v);
    EXPECT_EQ(std::vector<std::uint32_t>(v, v + 4), std::vector<std::uint32_t>(4, 0xFF));
    std::uint8_t pa[8] = {};
    dynamic_cast<CQx7302Chip&>(*b.chip).ReadPaTable(pa);
    EXPECT_EQ(std::count(pa, pa + 8, 0xFF), 8);

    std::uint8_t buffer[64];
    std::uint32_t n = sizeof buffer;
    EXPECT_NE(b.chip->ReadRxFifo(buffer, &n), 0);
    EXPECT_EQ(n, 0u);
    b.ClearLog();
    n = 10;
    EXPECT_NE(b.chip->WriteTxFifo(buffer, &n), 0);
    EXPECT_EQ(n, 0u);
    for (const auto& w : b.Requests())
        EXPECT_NE(w.request, 0xCA); // no FIFO write after the failed TXBYTES read

    EXPECT_EQ(q.chip->ReadRegister(0x1E), 0xFFFFu);
    q.chip->ReadRegisterRange(0x1E, 0x1F, v);
    EXPECT_EQ(v[0], 0xFFFFu);
    EXPECT_EQ(v[1], 0xFFFFu);
}

class PerPresetTest : public ChipBoardsTest {
protected:
    void SetUp() override
    {
        ChipBoardsTest::SetUp();
        b = Open(0x7302);
        page.resize(512);
        std::iota(page.begin(), page.end(), 0);
        b.sim->SetFlashPage(0x1D, page);
        b.board->SetEbMode(1);
        b.ClearLog();
        for (int i = 0; i < 34; ++i)
            settings[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    OpenedBoard b;
    std::vector<std::uint8_t> page;
    std::uint8_t settings[34];
};

TEST_F(PerPresetTest, WritesTheRecordIntoThePageAndRestoresTheMode)
{
    EXPECT_EQ(b.chip->WritePerPreset(3, 0, settings), 3); // preset 3, band 0: record 1
    auto expected = page;
    std::copy(settings, settings + 34, expected.begin() + 34);
    EXPECT_EQ(b.sim->FlashPage(0x1D), expected);
    EXPECT_EQ(b.sim->Mode(), 1u);
    std::vector<Wire> wire{In(0xC6, 0, 0, 1), Out(0xC5, 0, 0xFFFF), In(0xC2, 0, 0x1D, 512),
                           Out(0xC1, 0, 0x1D, expected), Out(0xC5, 0, 1)};
    EXPECT_EQ(b.Requests(), wire);

    // The same record again: no page write.
    b.ClearLog();
    EXPECT_EQ(b.chip->WritePerPreset(3, 0, settings), 3);
    wire = {In(0xC6, 0, 0, 1), Out(0xC5, 0, 0xFFFF), In(0xC2, 0, 0x1D, 512), Out(0xC5, 0, 1)};
    EXPECT_EQ(b.Requests(), wire);

    // Preset 2 of band 6 is the last record.
    EXPECT_EQ(b.chip->WritePerPreset(2, 6, settings), 2);
    EXPECT_TRUE(std::equal(settings, settings + 34, b.sim->FlashPage(0x1D).begin() + 12 * 34));
}

TEST_F(PerPresetTest, AFailedPageReadOrWriteStillRestoresTheMode)
{
    for (std::uint8_t failing : {0xC2, 0xC1}) {
        SCOPED_TRACE(int(failing));
        b.sim->ClearFaults();
        b.sim->AddFault({sim::FaultWhere::Control, failing, 0, 1, sim::FaultAction::Error, usb::kErrRequestFailed});
        b.ClearLog();
        EXPECT_EQ(b.chip->WritePerPreset(3, 1, settings), -1);
        EXPECT_EQ(b.sim->Mode(), 1u);
        EXPECT_EQ(b.Requests().back(), Out(0xC5, 0, 1));
    }
    EXPECT_EQ(b.sim->FlashPage(0x1D), page);
}

TEST_F(PerPresetTest, PresetTableReadsTheFirst476BytesOfThePage)
{
    std::uint8_t table[476] = {};
    EXPECT_EQ(b.chip->ReadPerPresets(table), 1);
    EXPECT_TRUE(std::equal(table, table + 476, page.begin()));
    b.sim->AddFault({sim::FaultWhere::Control, 0xC2, 0, 1, sim::FaultAction::Error, usb::kErrRequestFailed});
    EXPECT_EQ(b.chip->ReadPerPresets(table), 0);
}

TEST_F(PacketTest, BoardRunPerBetweenMasterAndSlave)
{
    auto master = Open(0x7302, 1);
    auto slave = Open(0x7302, 2);
    PER_TEST_STATUS st{};

    ASSERT_EQ(master.chip->ConfigPerTest(3, 6, 1, 4, 16, 9), 1); // 1024 packets of 16 bytes, unit 4
    // No slave yet: no report.
    EXPECT_EQ(master.chip->GetPerTestStatus(&st), -5);

    ASSERT_EQ(slave.chip->ConfigPerTest(3, 6, 0, 4, 64, 6), 1);
    int polls = 0;
    do {
        ASSERT_EQ(master.chip->GetPerTestStatus(&st), 0);
        ASSERT_LT(++polls, 100);
    } while (st.expected != 0);
    EXPECT_GT(polls, 1); // the run reports while it goes
    // The report is a packed record: its fields are compared as values (unary +), never bound to
    // the references the comparison takes, which would be misaligned.
    EXPECT_EQ(st.state, 16);
    EXPECT_EQ(+st.msSent, 1024u);
    EXPECT_EQ(+st.msReceived, 1024u);
    EXPECT_EQ(+st.smSent, 1024u);
    EXPECT_EQ(+st.smReceived, 1024u);
    EXPECT_EQ(st.msCrcErrors + st.smCrcErrors, 0u);

    PER_TEST_STATUS slaveStatus{};
    EXPECT_EQ(slave.chip->GetPerTestStatus(&slaveStatus), 0);
    EXPECT_EQ(+slaveStatus.msReceived, 1024u);
}

TEST_F(PacketTest, PerReportOfAnotherLengthIsRejected)
{
    auto b = Open(0x7302);
    auto device = std::make_unique<ScriptedPipeDevice>();
    device->answers = {{usb::kSuccess, std::vector<std::uint8_t>(30)}, {usb::kErrRequestFailed, {}}};
    b.sim->AttachSpiDevice(std::move(device));
    PER_TEST_STATUS st{};
    EXPECT_EQ(b.chip->GetPerTestStatus(&st), -6);
    EXPECT_EQ(b.chip->GetPerTestStatus(&st), -3);
    EXPECT_EQ(b.chip->GetPerTestStatus(&st), -5);
}

} // namespace
} // namespace vnt::test
