// What every chip operation sends to the board: request, wValue, wIndex and data.
#include <functional>
#include <numeric>
#include <string>

#include "boards/chips/qx6546chip.h"
#include "boards/chips/qx6592chip.h"
#include "boards/chips/qx7302chip.h"
#include "tests/boards/chips/chipfixture.h"
#include "tests/boards/vtableslot.h"

namespace vnt::test {
namespace {

// One operation and the exact requests it must cause, in order. An empty list means that the
// operation sends nothing.
struct WireCase {
    std::string name;
    std::function<void(CKoralChip&)> op;
    std::vector<Wire> wire;
};

class ChipWireTest : public ChipBoardsTest {
protected:
    // All cases of a list run on one opened board, so chip state carries over from case to case.
    // Only the log is cleared in between, which leaves each case with its own requests.
    void Check(std::uint16_t chipId, const std::vector<WireCase>& cases)
    {
        auto b = Open(chipId);
        // The cases dereference the chip, so without one the check ends here.
        ASSERT_NE(b.chip, nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            b.ClearLog();
            c.op(*b.chip);
            EXPECT_EQ(b.Requests(), c.wire);
        }
    }
};

// A cast to a reference throws std::bad_cast when the chip is of another class, so a wrong class
// fails the test and yields no null pointer.
CQx7302Chip& Packet(CKoralChip& c)
{
    return dynamic_cast<CQx7302Chip&>(c);
}
CQx6592Chip& Qx6592(CKoralChip& c)
{
    return dynamic_cast<CQx6592Chip&>(c);
}

// StartPacketRx puts the packet count in wValue and the channel in the high byte of wIndex, where
// -1 becomes 0xFF. The low byte is 0x10 for one packet without a channel, 0x15 for many on a
// channel and 0x1D for no end. ConfigPerTest sends its first argument by request 0xC5 and the rest
// by 0xCE. There the data begins with 1 for a master and 2 for a slave, and the slave's 16 and 9
// appear nowhere in it.
TEST_F(ChipWireTest, PacketRadioRegisterFifoAndTableOperations)
{
    const std::uint8_t pa[8] = {0xC0, 0xC8, 0x85, 0x51, 0x3A, 0x06, 0x1C, 0x6C};
    // The middle value is wider than a register on purpose: of 0x162 only 0x62 may reach the wire.
    const std::uint32_t three[3] = {0x21, 0x162, 0x76};
    // The address byte is the register number in its low 6 bits, plus 0x40 for burst and 0x80 for
    // read. So 0x4D is written as 0x0D, a read of 0x35 goes out as 0xF5, a burst write from 0x0D
    // starts with 0x4D, and strobe 0x76 becomes 0x36.
    Check(0x7302,
          {
              {"Reset", [](CKoralChip& c) { c.Reset(); }, {Out(0xCA, 1, 0, {0x30})}},
              {"WriteRegister masks address and value",
               [](CKoralChip& c) { c.WriteRegister(0x4D, 0x1AB); },
               {Out(0xCA, 5, 0, {0x0D, 0xAB})}},
              {"ReadRegister sets read and burst", [](CKoralChip& c) { c.ReadRegister(0x35); }, {In(0xCB, 5, 0xF5, 1)}},
              {"WriteRegisterRange is one burst",
               [&](CKoralChip& c) { c.WriteRegisterRange(0x0D, 0x0F, three); },
               {Out(0xCA, 1, 0, {0x4D, 0x21, 0x62, 0x76})}},
              {"ReadRegisterRange across the status boundary",
               [](CKoralChip& c) {
                   // Registers from 0x30 on are read with wValue 5 and those below with 1, so this
                   // range is split in two: 0x2E and 0x2F first, then 0x30 and 0x31.
                   std::uint32_t v[4];
                   c.ReadRegisterRange(0x2E, 0x31, v);
               },
               {In(0xCB, 1, 0xEE, 2), In(0xCB, 5, 0xF0, 2)}},
              {"ReadRegisterRange of configuration registers only",
               [](CKoralChip& c) {
                   std::uint32_t v[3];
                   c.ReadRegisterRange(0x00, 0x02, v);
               },
               {In(0xCB, 1, 0xC0, 3)}},
              {"ReadRegisterRange of status registers only",
               [](CKoralChip& c) {
                   std::uint32_t v[2];
                   c.ReadRegisterRange(0x34, 0x35, v);
               },
               {In(0xCB, 5, 0xF4, 2)}},
              {"Strobe", [](CKoralChip& c) { c.Strobe(0x76); }, {Out(0xCA, 1, 0, {0x36})}},
              {"WriteTxFifo asks TXBYTES first",
               [](CKoralChip& c) {
                   // The first request reads register 0x3A (0xFA with the read and burst bits).
                   // The data then follows 0x7F, which is address 0x3F with the burst bit, in one
                   // write.
                   const std::uint8_t d[3] = {1, 2, 3};
                   std::uint32_t n = 3;
                   c.WriteTxFifo(d, &n);
               },
               {In(0xCB, 5, 0xFA, 1), Out(0xCA, 1, 0, {0x7F, 1, 2, 3})}},
              {"WritePaTable",
               [&](CKoralChip& c) { Packet(c).WritePaTable(pa); },
               {Out(0xCA, 1, 0, {0x7E, 0xC0, 0xC8, 0x85, 0x51, 0x3A, 0x06, 0x1C, 0x6C})}},
              {"ReadPaTable",
               [](CKoralChip& c) {
                   // All eight entries come in one burst read from 0x3E, sent as 0xFE.
                   std::uint8_t t[8];
                   Packet(c).ReadPaTable(t);
               },
               {In(0xCB, 1, 0xFE, 8)}},
              {"StartPacketRx without end on a channel",
               [](CKoralChip& c) { c.StartPacketRx(5, 0xFFFF); },
               {Out(0xCD, 0xFFFF, 0x051D)}},
              {"StartPacketRx of many packets",
               [](CKoralChip& c) { c.StartPacketRx(3, 5000); },
               {Out(0xCD, 5000, 0x0315)}},
              {"StartPacketRx of one packet, no channel",
               [](CKoralChip& c) { c.StartPacketRx(-1, 1); },
               {Out(0xCD, 1, 0xFF10)}},
              {"ReadPerPresets",
               [](CKoralChip& c) {
                   std::uint8_t t[476];
                   c.ReadPerPresets(t);
               },
               {In(0xC2, 0, 0x1D, 476)}},
              {"ConfigPerTest as master",
               [](CKoralChip& c) { EXPECT_EQ(c.ConfigPerTest(3, 6, 1, 2, 61, 10), 1); },
               {Out(0xC5, 0, 3), Out(0xCE, 0, 0, {1, 6, 2, 61, 10, 3, 1})}},
              {"ConfigPerTest as slave ignores length, count and preset",
               [](CKoralChip& c) { EXPECT_EQ(c.ConfigPerTest(3, 1, 0, 5, 16, 9), 1); },
               {Out(0xC5, 0, 3), Out(0xCE, 0, 0, {2, 1, 5, 0x40, 6, 2, 0})}},
              {"ranges that end before they start send nothing",
               [&](CKoralChip& c) {
                   // The 7 is a marker: it must still be there after a read that asks for no
                   // register.
                   std::uint32_t v[1] = {7};
                   c.WriteRegisterRange(0x05, 0x04, three);
                   c.ReadRegisterRange(0x05, 0x04, v);
                   EXPECT_EQ(v[0], 7u);
               },
               {}},
              {"ConfigPerTest out of range sends nothing",
               [](CKoralChip& c) {
                   // Each of these calls goes out of range in one argument: 4 as the first, 7 as
                   // the second, 21 as the last. ConfigPerTest answers 0 and WritePerPreset -2,
                   // and not even the 0xC5 request may go out.
                   EXPECT_EQ(c.ConfigPerTest(4, 0, 1, 0, 16, 1), 0);
                   EXPECT_EQ(c.ConfigPerTest(3, 7, 1, 0, 16, 1), 0);
                   EXPECT_EQ(c.ConfigPerTest(3, 0, 1, 0, 16, 21), 0);
                   EXPECT_EQ(c.WritePerPreset(1, 0, nullptr), -2);
                   EXPECT_EQ(c.WritePerPreset(3, 7, nullptr), -2);
               },
               {}},
          });
}

// A frame is a flag byte, the words that are not 0 with the high byte first, the channel unless it
// is -1, the length and the data. The flag byte starts at 0x01; a channel adds 0x30, word A 0x02
// and word B 0x0C. Channel 7 with word A 0x1234 thus gives 0x33, 0x12, 0x34, 7, 3 and the three
// data bytes.
TEST_F(ChipWireTest, PacketFramesOnTheOutPipe)
{
    auto b = Open(0x7302);
    const std::uint8_t d[3] = {0xA1, 0xB2, 0xC3};
    struct Case {
        int channel;
        std::uint16_t wordA, wordB;
        std::vector<std::uint8_t> frame;
    };
    const Case cases[] = {
        {-1, 0, 0, {0x01, 3, 0xA1, 0xB2, 0xC3}},
        {7, 0, 0, {0x31, 7, 3, 0xA1, 0xB2, 0xC3}},
        {7, 0x1234, 0, {0x33, 0x12, 0x34, 7, 3, 0xA1, 0xB2, 0xC3}},
        {-1, 0x1234, 0xABCD, {0x0F, 0x12, 0x34, 0xAB, 0xCD, 3, 0xA1, 0xB2, 0xC3}},
    };
    for (const auto& c : cases) {
        // Each case expects exactly one bulk transfer, so what the case before it sent must be
        // gone.
        b.ClearLog();
        std::uint32_t n = 3;
        b.chip->TransmitPacket(d, &n, c.channel, c.wordA, c.wordB);
        const auto bulk = b.sim->BulkLog();
        // Must stop the test on failure, since the lines below index the first entry.
        ASSERT_EQ(bulk.size(), 1u);
        EXPECT_EQ(bulk[0].endpoint, 0x02);
        EXPECT_EQ(bulk[0].data, c.frame);
    }

    // The frame's length is one byte: a longer packet is cut to what that byte can announce.
    std::vector<std::uint8_t> big(300, 0x77);
    // 300 does not fit in a byte, and its low byte alone would be 44. The wanted frame holds the
    // flag byte, the length 255 and 255 data bytes, 257 in all.
    std::uint32_t n = 300;
    b.ClearLog();
    b.chip->TransmitPacket(big.data(), &n, -1, 0, 0);
    const auto bulk = b.sim->BulkLog();
    ASSERT_EQ(bulk.size(), 1u);
    ASSERT_EQ(bulk[0].data.size(), 2u + 255u);
    EXPECT_EQ(bulk[0].data[1], 255);
}

// Registers here are 16 bits wide and travel high byte first, so 0xABCD is sent as 0xAB, 0xCD.
// Addresses keep 7 bits (0x85 becomes 0x05) and a read adds 0x80 (0x1E becomes 0x9E). A range
// write repeats the address before every value, where the packet radios send it once. Reset is
// three register writes whose order is part of the check.
TEST_F(ChipWireTest, Qx6546SixteenBitRegisters)
{
    const std::uint32_t two[2] = {0x0961, 0x0040};
    Check(0x6546, {
                      {"Reset",
                       [](CKoralChip& c) { c.Reset(); },
                       {Out(0xCA, 9, 0, {0x00, 0x00, 0x10}), Out(0xCA, 9, 0, {0x00, 0x80, 0x00}),
                        Out(0xCA, 9, 0, {0x08, 0x7F, 0xF8})}},
                      {"WriteRegister",
                       [](CKoralChip& c) { c.WriteRegister(0x85, 0xABCD); },
                       {Out(0xCA, 9, 0, {0x05, 0xAB, 0xCD})}},
                      {"ReadRegister", [](CKoralChip& c) { c.ReadRegister(0x1E); }, {In(0xCB, 9, 0x9E, 2)}},
                      {"WriteRegisterRange as items",
                       [&](CKoralChip& c) { c.WriteRegisterRange(0x02, 0x03, two); },
                       {Out(0xCA, 9, 0, {0x02, 0x09, 0x61, 0x03, 0x00, 0x40})}},
                      {"ReadRegisterRange",
                       [](CKoralChip& c) {
                           // Two registers of two bytes each make the length 4.
                           std::uint32_t v[2];
                           c.ReadRegisterRange(0x1E, 0x1F, v);
                       },
                       {In(0xCB, 9, 0x9E, 4)}},
                      {"Strobe", [](CKoralChip& c) { c.Strobe(0x93); }, {Out(0xCA, 1, 0, {0x13})}},
                  });
}

// Register and memory access put a two-byte header in front, high byte first: the address plus
// 0x2000 for a write and 0x1000 for a read. Writing 0x123 therefore starts with 0x21, 0x23, and
// reading from 0x180 uses wIndex 0x1180. Data is one byte per register, so 0x1C5 is sent as 0xC5.
TEST_F(ChipWireTest, Qx6592Instructions)
{
    const std::uint32_t two[2] = {1, 0x102};
    Check(0x6592, {
                      {"Reset", [](CKoralChip& c) { c.Reset(); }, {Out(0xCA, 0, 0, {0x0F, 0x00})}},
                      {"WriteRegister",
                       [](CKoralChip& c) { c.WriteRegister(0x123, 0x1C5); },
                       {Out(0xCA, 2, 0, {0x21, 0x23, 0xC5})}},
                      {"ReadRegister", [](CKoralChip& c) { c.ReadRegister(0x1123); }, {In(0xCB, 6, 0x1123, 1)}},
                      {"WriteRegisterRange",
                       [&](CKoralChip& c) { c.WriteRegisterRange(0x180, 0x181, two); },
                       {Out(0xCA, 2, 0, {0x21, 0x80, 0x01, 0x02})}},
                      {"ReadRegisterRange",
                       [](CKoralChip& c) {
                           // Three registers come back as three bytes in a single request.
                           std::uint32_t v[3];
                           c.ReadRegisterRange(0x180, 0x182, v);
                       },
                       {In(0xCB, 2, 0x1180, 3)}},
                      {"Strobe", [](CKoralChip& c) { c.Strobe(0x42); }, {Out(0xCA, 0, 0, {0x42})}},
                      {"WriteTxFifo",
                       [](CKoralChip& c) {
                           // One instruction byte, 0x3A, goes ahead of the data.
                           const std::uint8_t d[2] = {5, 6};
                           std::uint32_t n = 2;
                           c.WriteTxFifo(d, &n);
                       },
                       {Out(0xCA, 0, 0, {0x3A, 5, 6})}},
                      {"ReadRxFifo",
                       [](CKoralChip& c) {
                           std::uint8_t d[4];
                           std::uint32_t n = 4;
                           c.ReadRxFifo(d, &n);
                       },
                       {In(0xCB, 1, 0x30, 4)}},
                      {"ReadRequestD3", [](CKoralChip& c) { Qx6592(c).ReadRequestD3(); }, {In(0xD3, 0, 0, 1)}},
                      {"WriteRequestD4", [](CKoralChip& c) { Qx6592(c).WriteRequestD4(0x7E); }, {Out(0xD4, 0x7E, 0)}},
                      {"WriteInstruction",
                       [](CKoralChip& c) {
                           const std::uint8_t i[2] = {0x02, 0x55};
                           Qx6592(c).WriteInstruction(i, 2, 0);
                       },
                       {Out(0xCA, 0, 0, {0x02, 0x55})}},
                      {"ReadInstruction with one and two header bytes",
                       [](CKoralChip& c) {
                           // The header bytes form wIndex, high byte first, and their number is
                           // wValue. Both bytes give 0x1080 with 2, the first alone gives 0x10
                           // with 1. The second argument is the number of bytes to read back.
                           const std::uint8_t h[2] = {0x10, 0x80};
                           std::uint8_t buf[4];
                           Qx6592(c).ReadInstruction(h, 4, 2, buf);
                           Qx6592(c).ReadInstruction(h, 3, 1, buf);
                       },
                       {In(0xCB, 2, 0x1080, 4), In(0xCB, 1, 0x10, 3)}},
                      {"ReadMemory",
                       [](CKoralChip& c) {
                           std::uint8_t buf[16];
                           Qx6592(c).ReadMemory(0x100, 16, buf);
                       },
                       {In(0xCB, 2, 0x1100, 16)}},
                      {"WriteMemory",
                       [](CKoralChip& c) {
                           // Memory writes use the same header as registers: 0x100 plus 0x2000
                           // gives 0x21, 0x00.
                           const std::uint8_t d[2] = {0x0A, 0x0B};
                           Qx6592(c).WriteMemory(0x100, 2, d);
                       },
                       {Out(0xCA, 2, 0, {0x21, 0x00, 0x0A, 0x0B})}},
                  });
}

// Operations a chip class does not support answer with fixed results and touch no board.
TEST_F(ChipWireTest, UnsupportedOperationsGiveFixedResultsAndSendNothing)
{
    // The fixed result each call must give for one chip id. The two classes differ: a receive
    // answers 2 on the QX6546 and 0 on the QX6592.
    struct Expect {
        std::uint16_t chipId;
        int receiveNow, receive, readPresets, writePreset, config, status;
    };
    for (const Expect e : {Expect{0x6546, 2, 2, 0, -1, 0, 0}, Expect{0x6592, 0, 0, 0, 0, 0, 0}}) {
        SCOPED_TRACE(e.chipId);
        // Open picks a board by its device id, so every board added within a test gets an id of
        // its own.
        auto b = Open(e.chipId, e.chipId == 0x6546 ? 1 : 2);
        CKoralChip& c = *b.chip;
        std::uint8_t buf[476] = {};
        std::uint32_t n = 4;
        PER_TEST_STATUS st{};
        c.TransmitPacket(buf, &n, 1, 0, 0);
        EXPECT_EQ(c.ReceivePacketNow(buf, &n, 1, 1, buf), e.receiveNow);
        EXPECT_EQ(c.ReceivePacket(buf, &n, 10, buf), e.receive);
        EXPECT_EQ(c.StartPacketRx(1, 1), 0);
        EXPECT_EQ(c.ReadPerPresets(buf), e.readPresets);
        EXPECT_EQ(c.WritePerPreset(3, 0, buf), e.writePreset);
        EXPECT_EQ(c.ConfigPerTest(3, 0, 1, 0, 16, 1), e.config);
        EXPECT_EQ(c.GetPerTestStatus(&st), e.status);
        // These two return nothing that is looked at; the empty logs below are their check.
        c.OpenPacketPipes();
        c.OpenPerPipe();
        EXPECT_EQ(c.ReservedA(), 0);
        // Both logs are needed: a transmitted packet would show among the bulk transfers and not
        // among the requests.
        EXPECT_TRUE(b.Requests().empty());
        EXPECT_TRUE(b.sim->BulkLog().empty());
    }
    // The FIFO calls are tried on the QX6546 alone, because the QX6592 supports them and does send
    // requests.
    auto b = Open(0x6546, 3);
    std::uint8_t d[4] = {1, 2, 3, 4};
    std::uint32_t n = 4;
    EXPECT_EQ(b.chip->WriteTxFifo(d, &n), 0);
    // The count must be set to 0, so that a caller who looks only at it sees that no byte was
    // moved.
    EXPECT_EQ(n, 0u);
    // Set again so that the 0 left by the write cannot pass for the result of the read.
    n = 4;
    EXPECT_EQ(b.chip->ReadRxFifo(d, &n), 0);
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(b.Requests().empty());
}

TEST_F(ChipWireTest, FactoryMakesTheClassOfEachChipIdOnItsBoard)
{
    // One board serves for every row, which shows that the class follows from the id passed in and
    // not from the board's own chip.
    auto b = Open(0x7302);
    struct Row {
        std::uint16_t chipId;
        // Comparing typeid through the base pointer demands the exact class, where a dynamic_cast
        // would let a derived class pass. Three ids, 0x8203, 0x8209 and 0x8214, share one class.
        std::function<bool(CKoralChip*)> isClass;
    };
    const Row rows[] = {
        {0x7302, [](CKoralChip* c) { return typeid(*c) == typeid(CQx7302Chip); }},
        {0x7372, [](CKoralChip* c) { return typeid(*c) == typeid(CQx7372Chip); }},
        {0x8255, [](CKoralChip* c) { return typeid(*c) == typeid(CQx8255Chip); }},
        {0x8257, [](CKoralChip* c) { return typeid(*c) == typeid(CQx8257Chip); }},
        {0x8203, [](CKoralChip* c) { return typeid(*c) == typeid(CQx8203Chip); }},
        {0x8214, [](CKoralChip* c) { return typeid(*c) == typeid(CQx8203Chip); }},
        {0x8209, [](CKoralChip* c) { return typeid(*c) == typeid(CQx8203Chip); }},
        {0x6546, [](CKoralChip* c) { return typeid(*c) == typeid(CQx6546Chip); }},
        {0x6592, [](CKoralChip* c) { return typeid(*c) == typeid(CQx6592Chip); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.chipId);
        // The test owns the chip it asked for and deletes it before the next row.
        std::unique_ptr<CKoralChip> chip(KoralCreateChip(r.chipId, b.board.get()));
        ASSERT_NE(chip, nullptr);
        EXPECT_TRUE(r.isClass(chip.get()));
        EXPECT_EQ(chip->GetEb(), b.board.get());
    }
    // An id without a chip class gives null, and so does 0x6559, although it is the number of a
    // known board kind.
    EXPECT_EQ(KoralCreateChip(0x6559, b.board.get()), nullptr);
    EXPECT_EQ(KoralCreateChip(1, b.board.get()), nullptr);
    // The board made its own chip interface for its chip id.
    EXPECT_EQ(typeid(*b.chip), typeid(CQx7302Chip));
    EXPECT_EQ(b.chip->GetEb(), b.board.get());
    // The QX6592 is its own debug channel, without a debug interface: it cannot be programmed.
    auto qx6592 = Open(0x6592, 2);
    CKoralDebugChannel* channel = dynamic_cast<CQx6592Chip&>(*qx6592.chip).GetDebugChannel();
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->GetDebugIf(), nullptr);
    EXPECT_EQ(channel->GetEb(), qx6592.board.get());
    // With nothing to program through, the call answers 0 even for null arguments.
    EXPECT_EQ(channel->ProgramIfChanged(nullptr, nullptr), 0);
}

TEST_F(ChipWireTest, ChipIdsByClassAndByVersionRegister)
{
    struct Row {
        std::uint16_t boardChip;
        std::uint16_t reported;
        // How often GetChipId must read the version register before it can answer. Classes that
        // stand for one chip need no read; of the shared class, 0x8214 is settled after one and
        // 0x8209 and 0x8203 after two.
        std::size_t versionReads;
    };
    const Row rows[] = {{0x7302, 0x7302, 0}, {0x7372, 0x7372, 0}, {0x8255, 0x8255, 0},
                        {0x8257, 0x8257, 0}, {0x8214, 0x8214, 1}, {0x8209, 0x8209, 2},
                        {0x8203, 0x8203, 2}, {0x6546, 0x6546, 0}, {0x6592, 0x6592, 0}};
    std::uint16_t did = 1;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.boardChip);
        // The post-increment gives each row's board a fresh device id. Open clears the log, so the
        // requests made while opening are not counted below.
        auto b = Open(r.boardChip, did++);
        EXPECT_EQ(b.chip->GetChipId(), r.reported);
        // Round brackets make this a list of versionReads equal requests, and 0 makes it empty.
        // The request reads register 0x31, sent as 0xF1 with the read and burst bits.
        EXPECT_EQ(b.Requests(), std::vector<Wire>(r.versionReads, In(0xCB, 5, 0xF1, 1)));
    }
}

// Plug-ins call a chip only through its virtual table: the common operations, then the output
// power table of the packet radios or the instruction operations of the QX6592.
TEST(ChipVtable, OperationsStayInTheirPlaces)
{
    // The list is in table order. Putting a virtual function in between, or swapping two, moves
    // those behind it, and a plug-in built against the old order would then call the wrong
    // operation.
    const std::vector<std::ptrdiff_t> common = {
        VtableIndex(&CKoralChip::GetEb),
        VtableIndex(&CKoralChip::GetChipId),
        VtableIndex(&CKoralChip::Reset),
        VtableIndex(&CKoralChip::WriteRegister),
        VtableIndex(&CKoralChip::ReadRegister),
        VtableIndex(&CKoralChip::WriteRegisterRange),
        VtableIndex(&CKoralChip::ReadRegisterRange),
        VtableIndex(&CKoralChip::Strobe),
        VtableIndex(&CKoralChip::WriteTxFifo),
        VtableIndex(&CKoralChip::ReadRxFifo),
        VtableIndex(&CKoralChip::ReservedA),
        VtableIndex(&CKoralChip::ReservedB),
        VtableIndex(&CKoralChip::ReservedC),
        VtableIndex(&CKoralChip::TransmitPacket),
        VtableIndex(&CKoralChip::ReceivePacketNow),
        VtableIndex(&CKoralChip::StartPacketRx),
        VtableIndex(&CKoralChip::ReceivePacket),
        VtableIndex(&CKoralChip::ReadPerPresets),
        VtableIndex(&CKoralChip::WritePerPreset),
        VtableIndex(&CKoralChip::ConfigPerTest),
        VtableIndex(&CKoralChip::GetPerTestStatus),
        VtableIndex(&CKoralChip::OpenPacketPipes),
        VtableIndex(&CKoralChip::OpenPerPipe),
    };
    // The wanted places are consecutive: 23 operations starting at 2 end at 24.
    std::vector<std::ptrdiff_t> want(common.size());
    std::iota(want.begin(), want.end(), 2); // 0 and 1: the destructor
    EXPECT_EQ(common, want);

    // The operations a derived class adds begin at 25, right behind the common ones, so one more
    // common operation would move them all.
    EXPECT_EQ(VtableIndex(&CQx7302Chip::WritePaTable), 25);
    EXPECT_EQ(VtableIndex(&CQx7302Chip::ReadPaTable), 26);
    // These take the same places from 25 on as the power table calls of the packet radios, so a
    // caller must know the chip's class before using them.
    const std::vector<std::ptrdiff_t> qx6592 = {
        VtableIndex(&CQx6592Chip::ReadRequestD3),    VtableIndex(&CQx6592Chip::WriteRequestD4),
        VtableIndex(&CQx6592Chip::WriteInstruction), VtableIndex(&CQx6592Chip::ReadInstruction),
        VtableIndex(&CQx6592Chip::ReadMemory),       VtableIndex(&CQx6592Chip::WriteMemory),
    };
    // The extra brackets keep the commas of the list from being taken as separate macro arguments.
    EXPECT_EQ(qx6592, (std::vector<std::ptrdiff_t>{25, 26, 27, 28, 29, 30}));
}

} // namespace
} // namespace vnt::test
