// The radio behind the probe: what each operation sends to the part (routine, registers, SPI
// frames on the radio), its results, packets to and from another radio on the air, and how the
// waits end.
#include <algorithm>
#include <string>

#include "boards/probe/qx583helper.h"
#include "sim/chips/chipmodels.h"
#include "tests/boards/probe/probefixture.h"

namespace {

using namespace vnt::probe;
using Frames = std::vector<std::vector<std::uint8_t>>;
namespace radio = vnt::sim::radio;

// Calls the radio operations of an opened board and checks both ends of the path: the probe calls
// that start a helper routine in the part, and the SPI frames that routine sends to the radio
// model. The fixture opens one U probe and then empties the logs, so a test sees its own traffic
// alone. The probe layer's pauses are recorded, not waited, and each one calls onWait if it is
// set. Tests use that to send a packet, cancel or break the probe in the middle of a polling loop.
class Qx583Radio : public vnt::test::SimProbesTest {
protected:
    void SetUp() override
    {
        // Has to come first: it empties the probe registry, which would drop a probe added before
        // it, and it installs the recorded pauses.
        SimProbesTest::SetUp();
        probe = AddProbe(5);
        part = probe->Part();
        CToralEbInfo info = Listed("COM5");
        board = ToralOpenEb(&info);
        // A fatal failure here skips the test body, but TearDown still runs and then deletes a
        // null pointer, which does nothing.
        ASSERT_NE(board, nullptr);
        r = board->GetRadio();
        part->ClearLog();
        probe->ClearCalls();
    }
    void TearDown() override
    {
        // Before the base class, because closing the board still calls the probe, and the base
        // TearDown removes the probes and the pause function.
        delete board;
        SimProbesTest::TearDown();
    }
    std::vector<std::uint16_t> Routines() const
    {
        std::vector<std::uint16_t> out;
        for (const auto& c : part->Routines())
            out.push_back(c.offset);
        return out;
    }
    int Count(const std::string& fn) const
    {
        const auto calls = probe->Calls();
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.function == fn; }));
    }

    std::shared_ptr<vnt::sim::SimProbe> probe;
    vnt::sim::SimQx583Part* part = nullptr;
    CToralEb* board = nullptr;
    CToralRadio* r = nullptr;
};

TEST_F(Qx583Radio, RegisterAccessOnTheWire)
{
    EXPECT_EQ(r->ReadRegister(0x31), 0x00);
    EXPECT_EQ(r->ReadRegister(0x0A), 0x00);
    EXPECT_EQ(r->ReadRegister(0x0E), 0xC4);
    ASSERT_EQ(r->WriteRegister(0x0A, 0x21), 1);
    EXPECT_EQ(part->Radio().Register(0x0A), 0x21);
    // A read sets the top bit of the address, 0x0A becoming 0x8A, and for the status register 0x31
    // the next bit as well, giving 0xF1. A write sends the plain address and then the value.
    EXPECT_EQ(part->SpiFrames(), (Frames{{0xF1, 0}, {0x8A, 0}, {0x8E, 0}, {0x0A, 0x21}}));
    const auto calls = part->Routines();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].offset, kRoutineReadRegister);
    // The header byte is already complete in r12, so it is put together on this side and not by
    // the routine in the part.
    EXPECT_EQ(calls[0].r12, 0xF1);
    EXPECT_EQ(calls[3].offset, kRoutineWriteRegister);
    EXPECT_EQ(calls[3].r12, 0x0A);
    EXPECT_EQ(calls[3].r13, 0x21);

    std::uint8_t values[0x2F] = {};
    // Both ends are included: 0x00 to 0x2E is 0x2F values, the size of the array.
    ASSERT_EQ(r->ReadRegisterRange(0x00, 0x2E, values), 1);
    for (int a = 0; a < 0x2F; ++a)
        EXPECT_EQ(values[a], a == 0x0A ? 0x21 : radio::kResetValues[static_cast<std::size_t>(a)]) << a;
    EXPECT_EQ(part->Routines().back().r13, 0x1E0A) << "through the data buffer";
    EXPECT_EQ(part->Routines().back().r14, 0x2F);

    const std::uint8_t two[2] = {0x55, 0x66};
    ASSERT_EQ(r->WriteRegisterRange(0x04, 0x05, two), 1);
    EXPECT_EQ(part->Radio().Register(0x04), 0x55);
    EXPECT_EQ(part->Radio().Register(0x05), 0x66);

    // Ranges that end before they start, or do not fit the data buffer, never reach the part.
    probe->ClearCalls();
    EXPECT_EQ(r->ReadRegisterRange(5, 4, values), 0);
    EXPECT_EQ(r->WriteRegisterRange(5, 4, two), 0);
    std::vector<std::uint8_t> big(300);
    EXPECT_EQ(r->ReadRegisterRange(0, 299, big.data()), 0);
    EXPECT_TRUE(probe->Calls().empty());
}

TEST_F(Qx583Radio, EveryRunIsPreparedAndStopsAtTheBreakpoint)
{
    ASSERT_EQ(r->Strobe(0x36), 1);
    std::vector<std::string> seq;
    for (const auto& c : probe->Calls()) {
        std::string s = c.function;
        for (long a : c.args)
            s += " " + std::to_string(a);
        seq.push_back(s);
    }
    // The log holds decimal numbers: 8192 is 0x2000, 348 is 0x015C, 7680 is 0x1E00 and 7682 is
    // 0x1E02. Registers are set while the part is stopped, and the breakpoint is armed before the
    // run, as otherwise nothing would halt the part behind the stub. The closing Tornel_State 0 is
    // the poll that finds it stopped.
    const std::vector<std::string> want = {
        "Tornel_State 1",                   // stop
        "Tornel_Register 8192 1 0",         // R1 = stack (0x2000)
        "Tornel_Register 0 2 0",            // R2 = 0
        "Tornel_Memory 348 2 0",            // watchdog held
        "Tornel_Register 57794 15 0",       // R15 = routine 450 (0xE1C2)
        "Tornel_Register 7680 0 0",         // R0 = stub
        "Tornel_Register 54 12 0",          // the command
        "Tornel_EEM_Write_Register 0 7682", // breakpoint behind the stub
        "Tornel_EEM_Write_Register 2 0",
        "Tornel_EEM_Write_Register 4 0",
        "Tornel_EEM_Write_Register 6 1",
        "Tornel_EEM_Write_Register 128 1",
        "Tornel_Run 3 0",
        "Tornel_State 0",
    };
    EXPECT_EQ(seq, want);
    EXPECT_EQ(part->SpiFrames(), (Frames{{0x36}}));

    ASSERT_EQ(r->ResetChip(), 1);
    EXPECT_EQ(part->SpiFrames().back(), (std::vector<std::uint8_t>{0x3D}));
    // One run is from the strobe at the start, the other two from ResetChip, whose last frame is
    // 0x3D.
    EXPECT_EQ(Routines(), (std::vector<std::uint16_t>{kRoutineStrobe, kRoutineStrobe, kRoutineStrobe}));

    waits.clear();
    EXPECT_EQ(r->Reset(), 0);
    EXPECT_EQ(waits, (std::vector<int>{100}));
    long state = -1;
    EXPECT_EQ(r->HaltCpu(&state), 1);
}

TEST_F(Qx583Radio, APartThatNeverStopsTimesOut)
{
    ASSERT_TRUE(part->Erase(0xE000, 2)); // the helper is damaged: the part runs off
    probe->ClearCalls();
    // Failure is -1 here because 0 is a valid register value; Strobe and WriteRegister report it
    // as 0.
    EXPECT_EQ(r->ReadRegister(0x0A), -1);
    EXPECT_EQ(Count("Tornel_State"), 1 + 1000) << "the stop, then at most 1000 polls";
    EXPECT_EQ(r->Strobe(0x36), 0);

    probe->FailCall("Tornel_Register", 2);
    EXPECT_EQ(r->WriteRegister(0, 0), 0);
}

TEST_F(Qx583Radio, PaTableAndFifos)
{
    const std::uint8_t table[8] = {0x03, 0x0F, 0x1E, 0x27, 0x50, 0x81, 0xCB, 0xC2};
    ASSERT_EQ(r->WritePaTable(table), 1);
    EXPECT_EQ(part->Radio().PaTable()[5], 0x81);
    std::uint8_t back[8] = {};
    ASSERT_EQ(r->ReadPaTable(back), 1);
    EXPECT_TRUE(std::equal(back, back + 8, table));
    // One write and one read make three runs, since reading the table first runs the prepare
    // routine, with 3 in r12.
    EXPECT_EQ(Routines(),
              (std::vector<std::uint16_t>{kRoutineWritePaTable, kRoutinePreparePacket, kRoutineReadPaTable}));
    EXPECT_EQ(part->Routines()[1].r12, 3);

    const std::uint8_t bytes[3] = {1, 2, 3};
    long n = 3;
    ASSERT_EQ(r->WriteTxFifo(bytes, &n), 1);
    EXPECT_EQ(part->Radio().TxBytes(), 3u);
    n = 300;
    EXPECT_EQ(r->WriteTxFifo(bytes, &n), 0) << "more than the data buffer holds";

    std::uint8_t fifo[16] = {};
    n = 16;
    // The count goes in as the room available and comes back as the bytes read, so it falls from
    // 16 to 0.
    EXPECT_EQ(r->ReadRxFifo(fifo, &n), 0) << "nothing received";
    EXPECT_EQ(n, 0);
}

TEST_F(Qx583Radio, PacketsToAndFromAnotherRadio)
{
    // Sharing the default air is what lets the two radios hear each other. The peer must be
    // receiving before the packet is sent.
    vnt::sim::SimPacketRadio peer(0x7302, &vnt::sim::DefaultAir());
    peer.DoStrobe(radio::SRX);
    const std::uint8_t payload[4] = {0xA1, 0xA2, 0xA3, 0xA4};
    ASSERT_EQ(r->TransmitPacket(payload, 4, 7), 1);
    // Five bytes go to the part: the length byte and four of payload. The peer ends up with seven,
    // as two status bytes are appended on reception.
    EXPECT_EQ(part->Routines().back().r13, 5);
    EXPECT_EQ(part->Routines().back().r14, 7);
    EXPECT_EQ(peer.RxBytes(), 1u + 4u + 2u);

    // Started reception: nothing yet, then the peer's packet is fetched as [length][data][rssi][lqi].
    ASSERT_EQ(r->StartPacketRx(0), 1);
    std::uint8_t frame[256] = {};
    long length = -1;
    // An empty fetch is a success with length 0, so a caller has to look at the length and not
    // just at the result.
    ASSERT_EQ(r->FetchPacket(frame, &length), 1);
    EXPECT_EQ(length, 0);
    ASSERT_EQ(r->StartPacketRx(0), 1);
    peer.DoStrobe(radio::SIDLE);
    ASSERT_TRUE(peer.TransmitStream({3, 0x10, 0x20, 0x30}));
    ASSERT_EQ(r->FetchPacket(frame, &length), 1);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(frame[1], 0x10);
    EXPECT_EQ(frame[3], 0x30);
    // With three data bytes after the length, the rssi is at index 4 and the lqi at 5; the top bit
    // of the lqi byte is the CRC result.
    EXPECT_NE(frame[5] & 0x80, 0) << "CRC OK";

    // Receive and wait: the packet comes while the part is polled.
    onWait = [&] {
        peer.TransmitStream({2, 0x44, 0x55});
        // Clearing the callback makes the packet go out once, at the first pause. It stands last
        // because it discards the function being run.
        onWait = nullptr;
    };
    length = 256;
    ASSERT_EQ(r->ReceivePacketNow(0, frame, &length), 1);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(frame[2], 0x55);

    // A frame exactly as large as the buffer is refused.
    onWait = [&] {
        peer.TransmitStream({2, 0x44, 0x55});
        onWait = nullptr;
    };
    // The frame takes 1 + 2 + 2 = 5 bytes with its length and status bytes, so the buffer must
    // hold at least 6.
    length = 5;
    EXPECT_EQ(r->ReceivePacketNow(0, frame, &length), 0);
    EXPECT_EQ(length, 0);

    // Filled in from the RX FIFO directly.
    ASSERT_EQ(r->StartPacketRx(0), 1);
    peer.TransmitStream({1, 0x77});
    long n = 16;
    ASSERT_EQ(r->ReadRxFifo(frame, &n), 1);
    // The raw FIFO count includes the length byte and the two status bytes: 1 + 1 + 2 = 4.
    // FetchPacket and ReceivePacketNow report the payload alone.
    EXPECT_EQ(n, 4);
    EXPECT_EQ(frame[1], 0x77);
}

TEST_F(Qx583Radio, AWaitWithoutLimitEndsOnCancelOrALostProbe)
{
    std::uint8_t frame[64] = {};
    long length = 64;
    int polls = 0;
    onWait = [&] {
        if (++polls == 50)
            r->CancelReceive();
    };
    EXPECT_EQ(r->ReceivePacketNow(0, frame, &length), 0);
    EXPECT_EQ(length, 0);
    // Exactly 50 means that the cancel takes effect before another pause is made.
    EXPECT_EQ(polls, 50);
    long state = -1;
    ASSERT_EQ(r->HaltCpu(&state), 1);
    EXPECT_EQ(state, 0) << "the cancelled run was stopped";

    polls = 0;
    onWait = [&] {
        // From the fifth pause on the probe calls fail, and a failing poll has to end the wait, as
        // no packet or cancel will.
        if (++polls == 5)
            probe->FailCall("*");
    };
    length = 64;
    EXPECT_EQ(r->ReceivePacketNow(0, frame, &length), 0);
    EXPECT_EQ(length, 0);
    // Preset to a value other than 0, so that the check below shows the output being cleared on
    // failure.
    std::uint8_t v = 0xEE;
    EXPECT_EQ(r->GetHwVersion(&v), 0);
    EXPECT_EQ(v, 0);
}

TEST_F(Qx583Radio, PinSetUp)
{
    struct Case {
        int (CToralRadio::*op)();
        std::vector<std::pair<std::uint16_t, std::uint8_t>> bits;
        std::uint8_t map6, map7;
    } cases[] = {
        {&CToralRadio::SetTxPinsA, {{0x0203, 0x01}, {0x0205, 0x01}, {0x020B, 0x40}}, 0x17, 0x00},
        {&CToralRadio::SetTxPinsB, {{0x0205, 0x80}, {0x020B, 0xC0}}, 0x17, 0x19},
        {&CToralRadio::SetRxPinsA, {{0x0205, 0x40}, {0x020B, 0x40}}, 0x17, 0x00},
        {&CToralRadio::SetRxPinsB, {{0x0205, 0xC0}, {0x020B, 0xC0}}, 0x17, 0x19},
    };
    std::uint8_t v = 0;
    ASSERT_EQ(r->GetHwVersion(&v), 1);
    EXPECT_EQ(v, 0x02);
    for (const auto& c : cases) {
        // Fresh part memory for each case: clear the bytes the cases touch.
        const std::uint8_t zero[16] = {};
        long key = 0x2D52;
        // The key is stored low byte first: 0x52, then 0x2D.
        std::uint8_t keyBytes[2] = {static_cast<std::uint8_t>(key & 0xFF), static_cast<std::uint8_t>(key >> 8)};
        // Nine bytes from 0x0203 reach 0x020B, the highest address in the cases.
        part->WriteMemory(0x0203, zero, 9);
        // The mapping bytes take writes between the key and the zero written to this address.
        // Without unlocking, the clearing would have no effect and the previous case's mapping
        // would remain.
        part->WriteMemory(0x01C0, keyBytes, 2);
        part->WriteMemory(0x01D6, zero, 2);
        part->WriteMemory(0x01C0, zero, 2);
        part->WriteMemory(0x0205, std::vector<std::uint8_t>{0x02}.data(), 1); // kept by read-modify-write
        ASSERT_EQ((r->*c.op)(), 1);
        for (const auto& [address, mask] : c.bits)
            EXPECT_EQ(part->Peek(address) & mask, mask) << std::hex << address;
        EXPECT_EQ(part->Peek(0x0205) & 0x02, 0x02);
        EXPECT_EQ(part->Peek(0x01D6), c.map6);
        EXPECT_EQ(part->Peek(0x01D7), c.map7);
        EXPECT_EQ(part->Peek(0x01C0), 0) << "locked again";
        std::uint8_t later = 0x55;
        part->WriteMemory(0x01D6, &later, 1);
        EXPECT_EQ(part->Peek(0x01D6), c.map6) << "the mapping is locked";
    }
}

} // namespace
