// The four 802.15.4 families on one air, each through its real access path (the EZ-USB library for
// the QX6559, the chip classes for the QX6583, QX6593 and QX6592): a frame from each reaches every
// other kind on its frequency, none on the next channel nor a reference radio; and two boards
// sending to each other from two threads never deadlock.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "boards/debug/koraldebugif.h"
#include "sim/ezusb/ezusbboard.h"
#include "standin/qxezusb/qxezusb.h"
#include "tests/boards/chips/chipfixture.h"

namespace vnt::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kEzBoard = 3;

// One radio as its plug-in reaches it.
struct Node {
    const char* name;
    std::function<void()> listen;
    std::function<void(const Bytes&)> send;
    std::function<Bytes()> fetch;  // everything in the RX FIFO
    std::function<void(int)> tune; // channel 11-26
};

void Qx6559Write(std::uint8_t address, std::uint16_t value)
{
    EXPECT_EQ(QX6559RegAccess(&value, address, 0, kEzBoard), 1);
}

Node Qx6559Node()
{
    Node n{"QX6559", {}, {}, {}, {}};
    n.listen = [] {
        Qx6559Write(0x01, 0);      // SXOSCON
        Qx6559Write(0x11, 0x02E2); // MDMCTRL0: address decoding off, as the packet tests set it
        Qx6559Write(0x03, 0);      // SRXON
    };
    n.send = [](const Bytes& b) {
        for (std::size_t i = 0; i + 1 < b.size(); i += 2)
            Qx6559Write(0x3E, static_cast<std::uint16_t>(b[i] << 8 | b[i + 1]));
        if (b.size() % 2)
            Qx6559Write(0x00, static_cast<std::uint16_t>(0x3E00 | b.back()));
        Qx6559Write(0x04, 0); // STXON
    };
    n.fetch = [] {
        Bytes out;
        for (;;) {
            std::uint8_t pins = 0;
            QX6559ReadMemMap(&pins, 0x300D, 1, kEzBoard);
            if (!(pins & 0x08)) // FIFO
                return out;
            std::uint16_t w = 0;
            QX6559RegAccess(&w, 0x3F, 1, kEzBoard);
            out.push_back(static_cast<std::uint8_t>(w >> 8));
            out.push_back(static_cast<std::uint8_t>(w));
        }
    };
    n.tune = [](int k) { Qx6559Write(0x18, static_cast<std::uint16_t>(0x4000 | (357 + 5 * (k - 11)))); };
    return n;
}

// A SoC or the QX6592 through its chip class.
Node ChipNode(const char* name, CKoralChip* c, std::uint8_t srxon, std::uint8_t stxon, std::uint32_t rxfifocnt,
              std::function<void(CKoralChip*, int)> tune)
{
    Node n{name, {}, {}, {}, {}};
    n.listen = [c, srxon] { c->Strobe(srxon); };
    n.send = [c, stxon](const Bytes& b) {
        auto length = static_cast<std::uint32_t>(b.size());
        c->WriteTxFifo(b.data(), &length);
        c->Strobe(stxon);
    };
    n.fetch = [c, rxfifocnt] {
        std::uint32_t length = c->ReadRegister(rxfifocnt);
        Bytes out(length);
        c->ReadRxFifo(out.data(), &length);
        out.resize(length);
        return out;
    };
    n.tune = [c, tune](int k) { tune(c, k); };
    return n;
}

class Air154BoardsTest : public ChipBoardsTest {
protected:
    void SetUp() override
    {
        ChipBoardsTest::SetUp();
        sim::SimEzUsbBus::Instance().Clear();
        sim::SimEzUsbBus::Instance().Add({kEzBoard, 0x6559, sim::EzUsbStage::Ready});
    }
    void TearDown() override
    {
        sim::SimEzUsbBus::Instance().Clear();
        boards_.clear();
        ChipBoardsTest::TearDown();
    }

    // Reset, with the SoC's clock started and address filtering off, as the packet tests set them.
    CKoralChip* OpenChip(std::uint16_t chipId, std::uint16_t type)
    {
        boards_.push_back(Open(chipId, static_cast<std::uint16_t>(boards_.size() + 1), type));
        CKoralChip* chip = boards_.back().chip;
        if (auto* dbg = dynamic_cast<CKoralDebugIf*>(chip)) {
            EXPECT_EQ(dbg->Reset(1), 1);
            for (const auto& [sfr, value] : {std::pair{0xBE, 0x00}, {0xC6, 0x80}, {0xBE, 0x04}})
                chip->WriteRegister(static_cast<std::uint32_t>(sfr), static_cast<std::uint32_t>(value));
        }
        switch (chipId) {
        case 0x6583: chip->WriteRegister(0xDF02, 0x02); break; // MDMCTRL0H
        case 0x6593: chip->WriteRegister(0x6180, 0x0C); break; // FRMFILT0
        case 0x6592: chip->WriteRegister(0x00, 0x0C); break;   // FRMFILT0
        default: break;
        }
        return chip;
    }

    std::vector<Node> AllKinds()
    {
        auto freq6583 = [](CKoralChip* c, int k) {
            const int f = 357 + 5 * (k - 11);
            c->WriteRegister(0xDF10, static_cast<std::uint32_t>(0x40 | f >> 8));
            c->WriteRegister(0xDF11, static_cast<std::uint32_t>(f & 0xFF));
        };
        auto freq6593 = [](CKoralChip* c, int k) {
            c->WriteRegister(0x618F, static_cast<std::uint32_t>(11 + 5 * (k - 11)));
        };
        auto freq6592 = [](CKoralChip* c, int k) {
            c->WriteRegister(0x2E, static_cast<std::uint32_t>(11 + 5 * (k - 11)));
        };
        return {Qx6559Node(), ChipNode("QX6583", OpenChip(0x6583, 0x6583), 0xE2, 0xE3, 0xDF53, freq6583),
                ChipNode("QX6593", OpenChip(0x6593, KORAL_EBTYPE_VANTREL05EB), 0xE3, 0xE9, 0x619B, freq6593),
                ChipNode("QX6592", OpenChip(0x6592, KORAL_EBTYPE_VANTREL05EB), 0x42, 0x43, 0x3E, freq6592)};
    }

    std::vector<OpenedBoard> boards_;
};

TEST_F(Air154BoardsTest, EachKindReachesEveryOtherOnItsFrequencyOnly)
{
    auto nodes = AllKinds();
    // A reference radio listening, and one of each kind one channel up.
    CKoralChip* reference = OpenChip(0x7302, KORAL_EBTYPE_VANTREL04EB);
    reference->Strobe(0x34); // SRX
    Node away =
        ChipNode("QX6592 on channel 12", OpenChip(0x6592, KORAL_EBTYPE_VANTREL05EB), 0x42, 0x43, 0x3E,
                 [](CKoralChip* c, int k) { c->WriteRegister(0x2E, static_cast<std::uint32_t>(11 + 5 * (k - 11))); });
    away.tune(12);
    away.listen();
    for (auto& n : nodes)
        n.listen();

    std::uint8_t sequence = 0;
    for (auto& from : nodes) {
        SCOPED_TRACE(from.name);
        from.send({5, 0x41, 0x88, ++sequence});
        for (auto& to : nodes) {
            if (&to == &from)
                continue;
            const Bytes got = to.fetch();
            ASSERT_EQ(got.size(), 6u) << to.name;
            EXPECT_EQ(Bytes(got.begin(), got.begin() + 4), (Bytes{5, 0x41, 0x88, sequence})) << to.name;
            EXPECT_EQ(got[5] & 0x80, 0x80) << to.name;
        }
        EXPECT_TRUE(away.fetch().empty());
        EXPECT_EQ(reference->ReadRegister(0x3B), 0u); // RXBYTES
    }

    // Moved to channel 12 together, they hear each other there and the one left behind hears nothing.
    for (std::size_t i = 1; i < nodes.size(); ++i)
        nodes[i].tune(12);
    nodes[1].send({5, 0x41, 0x88, 0x77});
    EXPECT_EQ(away.fetch().size(), 6u);
    EXPECT_EQ(nodes[3].fetch().size(), 6u);
    EXPECT_TRUE(nodes[0].fetch().empty());
}

TEST_F(Air154BoardsTest, TwoBoardsSendingToEachOtherFromTwoThreads)
{
    auto nodes = AllKinds();
    // The QX6559 captures what it receives: its board queues the records under the air's lock.
    Node& ez = nodes[0];
    Node& soc = nodes[1];
    ez.listen();
    soc.listen();
    std::uint8_t channel[2] = {11, 0};
    ASSERT_EQ(Execute(0xCB, false, channel, 0, 0, 2, kEzBoard), 1);
    constexpr int kFrames = 200;
    std::thread a([&] {
        for (int i = 0; i < kFrames; ++i)
            ez.send({4, 0x01, static_cast<std::uint8_t>(i)});
    });
    std::thread b([&] {
        for (int i = 0; i < kFrames; ++i) {
            soc.send({4, 0x02, static_cast<std::uint8_t>(i)});
            soc.fetch();
        }
    });
    a.join();
    b.join();
    // Every frame of the SoC reached the QX6559's capture, three records each (the SoC's RX FIFO
    // overflowed on the way, which does not stop its transmitter).
    int records = 0;
    std::uint8_t record[45];
    while (records < 3 * kFrames && ReadBulk(4, record, 45, kEzBoard, 30) == 45)
        ++records;
    EXPECT_EQ(records, 3 * kFrames);
}

} // namespace
} // namespace vnt::test
