// The wire form of the QX7306 primitives and register operations, transfer failures and the trace.
#include <functional>

#include "tests/boards/cmdset/cmdsetfixture.h"
#include "tests/boards/vtableslot.h"

namespace vnt::test {
namespace {

using Op = std::function<void(CQx7306Chip&)>;

// One row of the wire table. The outer vector holds separate transfers in the order sent, so an
// operation that splits or joins its transfers fails the comparison even when the bytes are the
// same end to end.
struct WireCase {
    const char* name;
    Op op;
    std::vector<Bytes> batches;
};

TEST_F(CmdSetTest, EachOperationSendsItsBatch)
{
    // The rows capture these locals by reference, so they have to be declared before the table and
    // outlive the loop that runs it.
    std::uint16_t st = 0;
    std::uint8_t buf[64] = {};
    const std::uint8_t data[3] = {0x11, 0x22, 0x33};
    // Only the low 16 bits of a value reach a register: 0xFFFFABCD goes out as 0xAB 0xCD, high
    // byte first.
    const std::uint32_t values[2] = {0x1234, 0xFFFFABCD};
    // Two byte orders meet in these rows. Register addresses and data go high byte first, while
    // counts and times go low byte first: 5000 is 0x1388 and is sent as 88 13 00 00. Asking for a
    // status word changes the header, as with SetAddr, where 0x20 becomes 0x40. CmdReq adds its
    // request number to 0xC0, so request 7 appears as 0xC7.
    const WireCase cases[] = {
        {"WriteRegister",
         [](CQx7306Chip& c) { c.WriteRegister(0x9234u, 0xABCDu); },
         {{0x20, 0x12, 0x34, 0x21, 0x02, 0x00, 0x80, 0x02, 0xAB, 0xCD}}},
        {"WriteRegister8",
         [](CQx7306Chip& c) { c.WriteRegister(0x0011u, std::uint8_t{0x5A}); },
         {{0x20, 0x00, 0x11, 0x21, 0x01, 0x00, 0x80, 0x01, 0x5A}}},
        {"ReadRegister",
         [](CQx7306Chip& c) { c.ReadRegister(0x0010); },
         {{0x20, 0x00, 0x10, 0x62, 0x02, 0x00, 0x90, 0x02}}},
        {"ReadRegister8",
         [](CQx7306Chip& c) { c.ReadRegister8(0x0013); },
         {{0x20, 0x00, 0x13, 0x62, 0x01, 0x00, 0x90, 0x01}}},
        {"WriteRegisterRange",
         [&](CQx7306Chip& c) { c.WriteRegisterRange(0x0101, 0x0103, values); },
         {{0x20, 0x01, 0x00, 0x21, 0x04, 0x00, 0x80, 0x04, 0x12, 0x34, 0xAB, 0xCD}}},
        {"ReadRegisterRange",
         [](CQx7306Chip& c) {
             // Both ends of the range are included and registers are two bytes apart, so 0x0020 to
             // 0x0024 is three registers, and the batch asks for 6 bytes.
             std::uint32_t v[3];
             c.ReadRegisterRange(0x0020, 0x0024, v);
         },
         {{0x20, 0x00, 0x20, 0x62, 0x06, 0x00, 0x90, 0x06}}},
        {"SetAddr with status", [&](CQx7306Chip& c) { c.SetAddr(0x7000, &st); }, {{0x40, 0x70, 0x00}}},
        {"SetAddr masks bit 15", [](CQx7306Chip& c) { c.SetAddr(0x8123, nullptr); }, {{0x20, 0x01, 0x23}}},
        {"Write",
         [&](CQx7306Chip& c) { c.Write(data, 3, nullptr); },
         {{0x21, 0x03, 0x00, 0x80, 0x03, 0x11, 0x22, 0x33}}},
        {"Write with status", [&](CQx7306Chip& c) { c.Write(data, 1, &st); }, {{0x41, 0x01, 0x00, 0x80, 0x01, 0x11}}},
        {"Read", [&](CQx7306Chip& c) { c.Read(buf, 4, &st); }, {{0x42, 0x04, 0x00, 0x90, 0x04}}},
        {"Read of nothing", [&](CQx7306Chip& c) { c.Read(buf, 0, nullptr); }, {{0x22, 0x00, 0x00, 0x90, 0x00}}},
        {"Readbc",
         [&](CQx7306Chip& c) {
             // The count goes in as the number of bytes wanted and comes back changed, so it is a
             // fresh local and not one shared with other rows.
             int n = 3;
             c.Readbc(buf, &n, &st);
         },
         {{0x43, 0x03, 0x00, 0xA0, 0x00}}},
        {"CmdReq",
         [&](CQx7306Chip& c) { c.CmdReq(7, data, 2, nullptr); },
         {{0x21, 0x02, 0x00, 0xC7, 0x02, 0x11, 0x22}}},
        {"Nop", [&](CQx7306Chip& c) { c.Nop(&st); }, {{0x40, 0x80, 0x00}}},
        {"WaitReady", [](CQx7306Chip& c) { c.WaitReady(5000); }, {{0x3D, 0x88, 0x13, 0x00, 0x00}}},
        {"Timeout", [](CQx7306Chip& c) { c.Timeout(25000); }, {{0x3F, 0xA8, 0x61}}},
        {"Reset", [](CQx7306Chip& c) { c.Reset(1, 0); }, {{0x3E, 0x01, 0x00}}},
        {"GetChipId",
         [](CQx7306Chip& c) { c.GetChipId(0x0102, nullptr); },
         {{0x3D, 0x88, 0x13, 0x00, 0x00, 0x21, 0x02, 0x00, 0xDF, 0x02, 0x01,
           0x02, 0x3D, 0x88, 0x13, 0x00, 0x00, 0x62, 0x24, 0x00, 0x90, 0x24}}},
        {"ExcCode",
         [](CQx7306Chip& c) {
             // Code words are 32 bits wide and sent high byte first, so one word makes a 4-byte
             // write between the address batch and the closing request that carries 0x6005.
             const std::uint32_t code[1] = {0x01020304};
             c.ExcCode(0x6000, code, 1, 0x6005);
         },
         {{0x20, 0x60, 0x00},
          {0x21, 0x04, 0x00, 0x80, 0x04, 0x01, 0x02, 0x03, 0x04},
          {0x21, 0x02, 0x00, 0xC1, 0x02, 0x60, 0x05}}},
    };
    // Operations fail until a reset has given the chip its pipes, so this has to come before the
    // first row.
    ResetChip();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log gathers everything since it was last cleared. Without this, each row would also
        // see the batches of the rows before it.
        b.ClearLog();
        c.op(*chip);
        EXPECT_EQ(Batches(), c.batches);
    }
    // A read of nothing without a status word waits for no reply.
    b.ClearLog();
    EXPECT_EQ(chip->Read(buf, 0, nullptr), 1);
    EXPECT_EQ(Reads(), 0);
}

// The slow setting adds 0x80 to each command header and nothing else: 0x20 becomes 0xA0, 0x21
// becomes 0xA1 and 0x3F becomes 0xBF, while addresses, counts and data keep their values.
TEST_F(CmdSetTest, SlowSpiSetsBit7OfEveryHeader)
{
    ResetChip();
    b.board->SetSpiSpeed(KORAL_SPI_SLOW);
    chip->WriteRegister(0x0002u, 0x0102u);
    chip->Timeout(1);
    const std::vector<Bytes> expected = {{0xA0, 0x00, 0x02, 0xA1, 0x02, 0x00, 0x80, 0x02, 0x01, 0x02},
                                         {0xBF, 0x01, 0x00}};
    // The log is not cleared in this test, so the exact match also relies on ResetChip leaving no
    // batches behind.
    EXPECT_EQ(Batches(), expected);
}

TEST_F(CmdSetTest, ResetTakesTheBulkPipesAndSetsCommandSetMode)
{
    // Reset is called directly here because its own requests and first transfer are what the test
    // looks at.
    EXPECT_EQ(chip->Reset(), 1);
    // The mode request may stand anywhere among the control requests; its position is not checked.
    bool mode6 = false;
    for (const auto& r : b.Requests())
        mode6 = mode6 || (r.request == KORAL_REQ_SET_MODE && r.index == 6);
    EXPECT_TRUE(mode6);
    // Bit 7 of the endpoint is clear, so the first bulk transfer goes from host to device. With an
    // empty log, at() throws and fails the test instead of reading past the end.
    EXPECT_EQ(b.sim->BulkLog().at(0).endpoint, 0x02);
}

TEST_F(CmdSetTest, RegistersRoundTripThroughTheChip)
{
    ResetChip();
    EXPECT_EQ(chip->WriteRegister(0x0100u, 0xBEEFu), 1);
    EXPECT_EQ(chip->ReadRegister(0x0100), 0xBEEFu);
    EXPECT_EQ(model->Memory(0x0100), 0xBE); // high byte first
    // The type of the second argument picks the overload: a std::uint8_t writes a single byte,
    // which may sit at an odd address.
    EXPECT_EQ(chip->WriteRegister(0x0103u, std::uint8_t{0x7C}), 1);
    EXPECT_EQ(chip->ReadRegister8(0x0103), 0x7C);
    const std::uint32_t values[3] = {0x1111, 0x2222, 0x3333};
    chip->WriteRegisterRange(0x0201, 0x0205, values); // odd addresses round down to the register
    std::uint32_t back[3] = {};
    chip->ReadRegisterRange(0x0200, 0x0204, back);
    EXPECT_EQ(back[0], 0x1111u);
    EXPECT_EQ(back[1], 0x2222u);
    EXPECT_EQ(back[2], 0x3333u);
}

// The count passed to Readbc has two meanings: on entry it is the room in the buffer, on return
// the number of bytes the chip had. Here 16 are asked for and 10 are reported.
TEST_F(CmdSetTest, ReadbcCopiesTheAskedCountAndReportsTheChipsCount)
{
    model->InstallFirmware(0x25250001, 0x100);
    ASSERT_EQ(chip->ExecGreset(), 1);
    model->SetRxFifo({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ASSERT_EQ(chip->CmdReq(0x25, nullptr, 0, nullptr), 1);
    std::uint8_t buf[16];
    // The filler differs from the padding, so a zero in buf[15] proves that the byte was written
    // and not just left alone.
    std::memset(buf, 0xAA, sizeof buf);
    int n = 16;
    std::uint16_t status = 0;
    EXPECT_EQ(chip->Readbc(buf, &n, &status), 1);
    EXPECT_EQ(n, 10);
    EXPECT_EQ(buf[9], 10);
    EXPECT_EQ(buf[15], 0); // the 16 bytes asked for came, the chip padding the rest
}

// Pairs an injected transfer fault with the line the trace must show for it.
struct FailCase {
    const char* name;
    sim::SimFault fault;
    const char* traceLine;
};

TEST_F(CmdSetTest, FailedTransfersFailTheOperationAndAreTraced)
{
    const FailCase cases[] = {
        {"send time-out",
         {sim::FaultWhere::Bulk, 0x02, 0, 1, sim::FaultAction::Timeout, usb::kErrTimeout},
         "    !!! Send operation timeout !!!"},
        {"receive time-out",
         {sim::FaultWhere::Bulk, 0x82, 0, 1, sim::FaultAction::Timeout, usb::kErrTimeout},
         "    !!! Receive operation timeout !!!"},
        // last: the board stays gone
        {"unplugged before the reply",
         {sim::FaultWhere::Bulk, 0x82, 0, 1, sim::FaultAction::Unplug, 0},
         "    !!! Receive operation timeout !!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetChip();
        const auto path = TracePath();
        // The trace is opened after the reset, so the file holds nothing but the lines of the
        // failing Nop.
        chip->SetLogFile(path.c_str());
        // Added after the reset for the same reason: the fault has to hit the transfer of Nop, not
        // one made by the reset.
        b.sim->AddFault(c.fault);
        // A recognisable value shows that a failed operation leaves the caller's status word
        // untouched. Passing a status word also makes Nop wait for a reply, which the receive
        // cases need.
        std::uint16_t status = 0xAAAA;
        EXPECT_EQ(chip->Nop(&status), 0);
        EXPECT_EQ(status, 0xAAAA);
        // Closing matters for the next round too, since a new path is ignored while a file is
        // open.
        chip->SetLogFile(nullptr);
        // The trace prints a pointer as eight hex digits, so the expected text cuts the address to
        // its low 32 bits in the same way.
        char first[64];
        std::snprintf(first, sizeof first, "Nop(pStatus=0x%08X) -> ?\n",
                      static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&status)));
        EXPECT_EQ(ReadText(path), std::string(first) + c.traceLine + "\n");
        b.sim->ClearFaults();
    }
}

// A reply must have exactly the expected length. One that is too short or too long counts as a
// failure, and register reads then return 0xFFFF.
TEST_F(CmdSetTest, ShortOrLongRepliesAreFailures)
{
    ResetChip();
    ASSERT_EQ(chip->WriteRegister(0x0010u, 0x1234u), 1);
    model->CutNextReply(1);
    EXPECT_EQ(chip->ReadRegister(0x0010), 0xFFFFu);
    model->PadNextReply(2);
    EXPECT_EQ(chip->ReadRegister(0x0010), 0xFFFFu);
    std::uint8_t id[36];
    int n = 36;
    model->CutNextReply(4);
    const std::uint8_t offset[2] = {0, 0};
    EXPECT_EQ(chip->SpiTransaction(2, 0x1F, nullptr, offset, 2, id, &n), 0);
    std::uint32_t values[2] = {};
    // Half of the 4-byte reply still arrives, yet both values must become 0xFFFF: a partial reply
    // is not used for the registers it does cover.
    model->CutNextReply(2);
    chip->ReadRegisterRange(0x0010, 0x0012, values);
    EXPECT_EQ(values[0], 0xFFFFu);
    EXPECT_EQ(values[1], 0xFFFFu);
    EXPECT_EQ(chip->ReadRegister(0x0010), 0x1234u); // the next exchange is clean again
}

// A batch may hold 4096 bytes. A write puts 5 bytes in front of its data, so 4091 data bytes just
// fit and 4092 do not.
TEST_F(CmdSetTest, BatchesPastTheBoardsLimitsAreRefusedUnsent)
{
    ResetChip();
    std::vector<std::uint8_t> big(4096, 0);
    EXPECT_EQ(chip->Write(big.data(), 4092, nullptr), 0);
    // This is far below the batch size, but 256 is one more than a single count byte can hold.
    EXPECT_EQ(chip->CmdReq(1, big.data(), 256, nullptr), 0);
    const std::uint8_t p[1] = {0};
    int n = 0x1000;
    EXPECT_EQ(chip->SpiTransaction(2, 0x2C, nullptr, p, 1, big.data(), &n), 0);
    n = 4093; // fits the SPI word, but not the reply with its status and count words
    // With two bytes each for the status and the count, the reply would be 4093 + 4 = 4097 bytes,
    // one over 4096.
    std::uint16_t status;
    EXPECT_EQ(chip->SpiTransaction(3, 0x2B, &status, p, 1, big.data(), &n), 0);
    EXPECT_EQ(chip->SpiTransaction(4, 0x20, nullptr, p, 1, nullptr, nullptr), 0);
    EXPECT_TRUE(Batches().empty());
    // The accepted write comes last because it does send a batch, which would spoil the check that
    // nothing was sent.
    EXPECT_EQ(chip->Write(big.data(), 4091, nullptr), 1);
}

TEST_F(CmdSetTest, OperationsBeforeResetFailWithoutPipes)
{
    EXPECT_EQ(chip->Nop(nullptr), 0);
    EXPECT_EQ(chip->ReadRegister(0), 0xFFFFu);
}

TEST_F(CmdSetTest, TraceFileKeepsTheFirstPathUntilClosed)
{
    ResetChip();
    const auto dir = FreshDir("cmdset_logs");
    const auto first = (dir / "a.log").string(), second = (dir / "b.log").string();
    {
        // The inner block closes the stream, so the old text is on disk before the trace opens the
        // file. Its absence later shows that opening a trace replaces the contents.
        std::ofstream old(first);
        old << "old contents\n";
    }
    chip->SetLogFile(first.c_str());
    chip->SetLogFile(second.c_str()); // ignored while a file is open
    chip->WriteRegister(0x0010u, 0x00ABu);
    chip->ReadRegister(0x0010);
    // Each line is flushed: the text is there while the file is still open.
    EXPECT_EQ(ReadText(first), "WriteRegister(address=0x0010, data=0x00AB)\n"
                               "ReadRegister(address=0x0010)\n"
                               "    -> data=0x00AB\n");
    EXPECT_FALSE(std::filesystem::exists(second));
    chip->SetLogFile(nullptr);
    chip->SetLogFile(second.c_str());
    chip->SetAddr(0x0004, nullptr);
    chip->SetLogFile(nullptr);
    EXPECT_EQ(ReadText(second), "SetAddr(address=0x0004, pStatus=0x00000000) -> ?\n    OK: SetAddr()\n");
    chip->SetLogFile(""); // an empty path opens nothing
    chip->Nop(nullptr);
    EXPECT_EQ(ReadText(second), "SetAddr(address=0x0004, pStatus=0x00000000) -> ?\n    OK: SetAddr()\n");
}

// Fixes the virtual table layout. The last slot of the base class is 24, so the chip class starts
// at 25, and a virtual function added or moved ahead of these shifts the numbers after it.
TEST(CmdSetChipClass, FactoryMakesItAndTheSlotOrderHolds)
{
    CQx7306Chip probe(nullptr);
    EXPECT_EQ(probe.GetChipId(), 0x7306);
    EXPECT_EQ(VtableIndex(&CQx7306Chip::SetLogFile), 25);
    // Overloaded members need the cast to say which one is meant.
    EXPECT_EQ(VtableIndex(static_cast<int (CQx7306Chip::*)(int, int)>(&CQx7306Chip::Reset)), 26);
    EXPECT_EQ(VtableIndex(static_cast<int (CQx7306Chip::*)(std::uint16_t, QX7306_CHIP_ID*)>(&CQx7306Chip::GetChipId)),
              31);
    EXPECT_EQ(VtableIndex(static_cast<int (CQx7306Chip::*)(std::uint32_t, std::uint8_t)>(&CQx7306Chip::WriteRegister)),
              32);
    EXPECT_EQ(VtableIndex(&CQx7306Chip::SpiTransaction), 45);
    EXPECT_EQ(VtableIndex(&CQx7306Chip::ExecGwcfg), 46);
    EXPECT_EQ(VtableIndex(&CQx7306Chip::ExecGchipid), 86);
    EXPECT_EQ(VtableIndex(&CKoralChip::OpenPerPipe), 24);
}

// The chip made while opening the board must be the QX7306 class and point back to the board
// object that was opened.
TEST_F(CmdSetTest, BoardOpensWithTheChipClass)
{
    EXPECT_EQ(b.chip->GetChipId(), 0x7306);
    EXPECT_EQ(b.chip->GetEb(), b.board.get());
    EXPECT_EQ(b.chip->Strobe(1), 0);
}

} // namespace
} // namespace vnt::test
