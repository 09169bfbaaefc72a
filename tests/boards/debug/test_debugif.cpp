// The debug interface contract, its base operations against a simulated system-on-chip, their
// batches on the wire, the trace log and the failure results.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "tests/boards/debug/debugfixture.h"
#include "tests/boards/vtableslot.h"

namespace vnt::test {
namespace {

// Drives the debug interface through its public calls and checks each result from up to three
// sides: the value returned, the bytes in the simulated USB log, and the state of the simulated
// chip. The DebugTest cases open with Start, which supplies dbg, soc and sim; a test that compares
// batches clears the log first, so that only its own traffic is counted. Breakpoints, bank count,
// log file and faults persist from call to call within a test, so the order of lines matters. The
// contract tests need no board and pin the vtable slots and result names.
TEST(DebugContract, OperationsKeepTheirSlots)
{
    using D = CKoralDebugIf;
    using ProgramImage = int (D::*)(CHexImage*, ProgressFunc, BOOL);
    using ProgramFile = int (D::*)(const char*, ProgressFunc, BOOL);
    using ReadLockFlags = BOOL (D::*)(int*, int*, int*);
    using ReadLockByte = BOOL (D::*)(std::uint8_t*);
    using WriteLockFlags = BOOL (D::*)(int, int, int);
    using WriteLockByte = BOOL (D::*)(std::uint8_t);
    // The destructor takes slots 0 and 1.
    EXPECT_EQ(VtableIndex(&D::SetLogFile), 2);
    EXPECT_EQ(VtableIndex(&D::ReadStatus), 9);
    EXPECT_EQ(VtableIndex(&D::GetHwBrkPointConfig), 10);
    EXPECT_EQ(VtableIndex(&D::WriteProgCounter), 18);
    // ProgramFlash is overloaded, so its address alone is ambiguous; the cast picks the signature
    // whose slot is checked. The same holds for the lock bit functions below. A virtual function
    // inserted anywhere but at the end shifts the later slots and fails here.
    EXPECT_EQ(VtableIndex(static_cast<ProgramImage>(&D::ProgramFlash)), 19);
    EXPECT_EQ(VtableIndex(static_cast<ProgramFile>(&D::ProgramFlash)), 20);
    EXPECT_EQ(VtableIndex(&D::ReadXdataMemory), 25);
    EXPECT_EQ(VtableIndex(&D::WriteXdataList), 35);
    EXPECT_EQ(VtableIndex(&D::Reset), 39);
    EXPECT_EQ(VtableIndex(&D::GetEb), 40);
    EXPECT_EQ(VtableIndex(static_cast<ReadLockFlags>(&D::ReadFlashLockBits)), 45);
    EXPECT_EQ(VtableIndex(static_cast<ReadLockByte>(&D::ReadFlashLockBits)), 46);
    EXPECT_EQ(VtableIndex(static_cast<WriteLockFlags>(&D::WriteFlashLockBits)), 47);
    EXPECT_EQ(VtableIndex(static_cast<WriteLockByte>(&D::WriteFlashLockBits)), 48);
    EXPECT_EQ(VtableIndex(&D::GetSfrXdataAddress), 58);
}

TEST(DebugContract, ResultNames)
{
    EXPECT_STREQ(KoralDebugErrorName(DBGERR_SUCCESS), "DBGERR_SUCCESS");
    EXPECT_STREQ(KoralDebugErrorName(-13), "DBGERR_INVALID_ARGUMENT");
    // One below the last named code tested, so the lookup must fall back to a fixed name for codes
    // it does not know.
    EXPECT_STREQ(KoralDebugErrorName(-14), "DBGERR_UNKNOWN");
}

// One operation and the bulk OUT transfers it must cause: one inner Bytes per transfer, in sending
// order. Splitting or merging transfers is therefore a mismatch even when the bytes are the same.
struct WireCase {
    const char* what;
    std::function<void(TestDebugIf&)> call;
    std::vector<Bytes> batches;
};

TEST_F(DebugTest, EachOperationSendsItsBatch)
{
    Start();
    // The cases share one chip and run from top to bottom, so state carries over. The breakpoint
    // case expects entry 3 because nothing before it takes an entry; a new case that sets a
    // breakpoint ahead of it would change the bytes expected there.
    const WireCase cases[] = {
        {"ScanTest", [](TestDebugIf& d) { d.ScanTest(); }, {{0x0E, 0x08}}},
        {"WriteConfig", [](TestDebugIf& d) { d.WriteConfig(0x5A); }, {{0x4C, 0x1D, 0x5A}}},
        {"ReadConfig",
         [](TestDebugIf& d) {
             std::uint8_t c;
             d.ReadConfig(&c);
         },
         {{0x1F, 0x24}}},
        {"ReadStatus",
         [](TestDebugIf& d) {
             std::uint8_t s;
             d.ReadStatus(&s);
         },
         {{0x1F, 0x34}}},
        {"StartCpu", [](TestDebugIf& d) { d.StartCpu(); }, {{0x2E, 0x4C}}},
        {"ReadChipId",
         [](TestDebugIf& d) {
             std::uint8_t a, b;
             d.ReadChipId(&a, &b);
         },
         {{0x3F, 0x68}}},
        {"HaltCpu",
         [](TestDebugIf& d) { d.HaltCpu(); },
         {{0x2E, 0x44}, {0x40, 0x55, 0x00, 0x40, 0x55, 0x00, 0x40, 0x55, 0x00, 0x40, 0x55, 0x00, 0x2E, 0x44}}},
        // Entry 3 (the highest free), enabled, default bank 1; address high byte first.
        {"EnableHwBrkPoint", [](TestDebugIf& d) { d.EnableHwBrkPoint(0x1234, 0); }, {{0xBE, 0x3F, 0x1D, 0x12, 0x34}}},
        {"SingleStep",
         [](TestDebugIf& d) {
             std::uint16_t pc;
             int bank;
             std::uint8_t s;
             d.SingleStep(&pc, &bank, &s);
         },
         {{0x10, 0x5C, 0x40, 0x55, 0x00, 0x3E, 0x28, 0x1E, 0x34, 0x91, 0x56, 0x74}}},
        {"ReadProgCounter",
         [](TestDebugIf& d) {
             std::uint16_t pc;
             int bank;
             d.ReadProgCounter(&pc, &bank);
         },
         {{0x3F, 0x28}}},
        {"WriteProgCounter", [](TestDebugIf& d) { d.WriteProgCounter(0x1234, 0); }, {{0xBE, 0x57, 0x02, 0x12, 0x34}}},
        {"ReadSfrMemory",
         [](TestDebugIf& d) {
             std::uint8_t b[2];
             // Increment 1 over two registers gives addresses 0x90 and 0x91, and both go out in a
             // single batch.
             d.ReadSfrMemory(0x90, 2, b, nullptr, 1);
         },
         {{0x40, 0x55, 0x00, 0x7E, 0x56, 0xE5, 0x90, 0x7F, 0x56, 0xE5, 0x91, 0x90, 0x56, 0x74}}},
        {"WriteSfrMemory",
         [](TestDebugIf& d) {
             const std::uint8_t b = 0xAB;
             d.WriteSfrMemory(0x90, 1, &b, nullptr, 1);
         },
         {{0xBE, 0x57, 0x75, 0x90, 0xAB}}},
        {"ReadXdataMemory",
         [](TestDebugIf& d) {
             std::uint8_t b;
             d.ReadXdataMemory(0xF000, 1, &b, nullptr);
         },
         {{0x40, 0x55, 0x00, 0x72, 0x56, 0xE5, 0x92, 0xBE, 0x57, 0x75, 0x92, 0x00, 0x74, 0x56,
           0xE5, 0x83, 0x76, 0x56, 0xE5, 0x82, 0xBE, 0x57, 0x90, 0xF0, 0x00, 0x4F, 0x55, 0xE0,
           0x5E, 0x55, 0xA3, 0xD4, 0x57, 0x90, 0xC2, 0x57, 0x75, 0x92, 0x90, 0x56, 0x74}}},
        // The bank register first, in an exchange of its own; then one MOVC read with PSW, DPS,
        // DPTR0 and the bank register saved and put back.
        {"ReadCodeMemory",
         [](TestDebugIf& d) {
             std::uint8_t b;
             d.ReadCodeMemory(0x1234, 0, 1, &b, nullptr);
         },
         {{0x40, 0x55, 0x00, 0x7F, 0x56, 0xE5, 0xC7, 0x90, 0x56, 0x74},
          {0x40, 0x55, 0x00, 0x72, 0x56, 0xE5, 0xD0, 0x74, 0x56, 0xE5, 0x92, 0xBE, 0x57, 0x75, 0x92,
           0x00, 0x76, 0x56, 0xE5, 0x83, 0x78, 0x56, 0xE5, 0x82, 0x7A, 0x56, 0xE5, 0xC7, 0xBE, 0x57,
           0x90, 0x12, 0x34, 0x5E, 0x55, 0xE4, 0x4F, 0x55, 0x93, 0x5E, 0x55, 0xA3, 0xCA, 0x57, 0x75,
           0xC7, 0xD6, 0x57, 0x90, 0xC4, 0x57, 0x75, 0x92, 0xC2, 0x57, 0x75, 0xD0, 0x90, 0x56, 0x74}}},
        {"WriteXdataList",
         [](TestDebugIf& d) {
             const std::uint16_t a = 0xE123;
             const std::uint8_t b = 0x42;
             d.WriteXdataList(&a, 1, &b, nullptr);
         },
         {{0x40, 0x55, 0x00, 0x72, 0x56, 0xE5, 0x92, 0xBE, 0x57, 0x75, 0x92, 0x00, 0x74, 0x56,
           0xE5, 0x83, 0x76, 0x56, 0xE5, 0x82, 0xBE, 0x57, 0x90, 0xE1, 0x23, 0x8E, 0x56, 0x74,
           0x42, 0x5E, 0x55, 0xF0, 0xD4, 0x57, 0x90, 0xC2, 0x57, 0x75, 0x92, 0x90, 0x56, 0x74}}},
    };
    // Return values and data read are ignored here; only what was sent counts. The name is added
    // to the message because the byte lists alone do not tell which case failed.
    for (const auto& c : cases) {
        sim->ClearLog();
        c.call(*dbg);
        EXPECT_EQ(Batches(), c.batches) << c.what;
    }
}

TEST_F(DebugTest, ResetTakesThePipesAndPutsTheChipInDebugMode)
{
    // The false argument leaves out the debug reset, so the test can see how the interface behaves
    // before one.
    Start(k32K, false);
    // Before the first debug reset nothing goes to the chip.
    std::uint8_t config = 0x77;
    EXPECT_EQ(dbg->ReadConfig(&config), 0);
    EXPECT_EQ(dbg->WriteConfig(0x01), 0);
    // The value set beforehand is still there: a refused read leaves the caller's variable alone.
    EXPECT_EQ(config, 0x77);
    EXPECT_TRUE(Batches().empty());

    ASSERT_TRUE(dbg->Reset(1));
    EXPECT_TRUE(soc->InDebugMode());
    const auto requests = sim->Requests();
    ASSERT_FALSE(requests.empty());
    // Only the first request is pinned: 0xC9, with index 1 and value 0, must come before any other
    // that Reset issues.
    EXPECT_EQ(requests.front().request, 0xC9);
    EXPECT_EQ(requests.front().index, 1);
    EXPECT_EQ(requests.front().value, 0);
    std::uint8_t id = 0, rev = 0, status = 0;
    ASSERT_TRUE(dbg->ReadChipId(&id, &rev));
    EXPECT_EQ(id, 0x73);
    EXPECT_EQ(rev, 0x01);
    ASSERT_TRUE(dbg->WriteConfig(0x0C));
    ASSERT_TRUE(dbg->ReadConfig(&config));
    EXPECT_EQ(config, 0x0C);
    ASSERT_TRUE(dbg->ReadStatus(&status));
    EXPECT_EQ(status & DBGSTATUS_CPU_HALTED, DBGSTATUS_CPU_HALTED);

    // Here 0 comes back from a call that took effect, as the next line shows. For ReadConfig and
    // WriteConfig above, 0 meant failure.
    EXPECT_EQ(dbg->SetDebugInterfaceSpeed(1), 0);
    EXPECT_TRUE(soc->SlowDebugSpeed());
    ASSERT_TRUE(dbg->Reset(0));
    EXPECT_FALSE(soc->InDebugMode());
}

TEST_F(DebugTest, CpuRunsStepsAndStops)
{
    Start();
    // MOV A,#0x11; INC A; MOV 0x30,A; stop.
    const Bytes program{0x74, 0x11, 0x04, 0xF5, 0x30, 0xA5};
    // The program is put straight into the simulated flash, where offset 0x100 is code address
    // 0x0100, so no flash programming is involved.
    std::copy(program.begin(), program.end(), soc->Flash().begin() + 0x100);
    ASSERT_TRUE(dbg->WriteProgCounter(0x0100, 0));
    std::uint16_t pc = 0;
    int bank = 0;
    std::uint8_t status = 0;
    ASSERT_TRUE(dbg->SingleStep(&pc, &bank, &status));
    // The first instruction is two bytes long, so one step moves the counter from 0x0100 to
    // 0x0102.
    EXPECT_EQ(pc, 0x0102);
    EXPECT_EQ(bank, 1); // no code banks: the default bank
    EXPECT_EQ(status & DBGSTATUS_CPU_HALTED, DBGSTATUS_CPU_HALTED);
    // The step's accumulator is put back: the debugger's own instructions leave no trace.
    EXPECT_EQ(soc->Sfr(0xE0), 0x11);

    ASSERT_TRUE(dbg->StartCpu());
    // The run resumes at 0x0102 with A = 0x11; the increment makes it 0x12, which is stored at
    // 0x30. This also proves that the step restored A in the chip. The run is over by the time
    // StartCpu returns, so no wait is needed.
    EXPECT_EQ(soc->Idata(0x30), 0x12);
    ASSERT_TRUE(dbg->ReadProgCounter(&pc, &bank));
    // The increment takes one byte and the store two, so 0x0102 + 3 = 0x0105, the address of the
    // stop instruction itself and not the one after it.
    EXPECT_EQ(pc, 0x0105);
    ASSERT_TRUE(dbg->HaltCpu());
    EXPECT_TRUE(soc->Halted());

    // With code banks the bank register comes back too.
    dbg->SetCodeBankCount(4);
    // The bank number sits from bit 4 up in this register: 0x20 reads as bank 2.
    soc->SetSfr(0xC7, 0x20);
    ASSERT_TRUE(dbg->ReadProgCounter(&pc, &bank));
    EXPECT_EQ(bank, 2);
    // Bit 7 of the argument says that a bank is given, so 0x83 means bank 3, and the register must
    // then hold 0x30.
    ASSERT_TRUE(dbg->WriteProgCounter(0x9000, 0x83));
    EXPECT_EQ(soc->Pc(), 0x9000);
    EXPECT_EQ(soc->Sfr(0xC7), 0x30);
}

TEST_F(DebugTest, BreakpointTable)
{
    Start();
    // Entries are taken from the highest free one down.
    EXPECT_EQ(dbg->EnableHwBrkPoint(0x0100, 0), DBGERR_SUCCESS);
    EXPECT_EQ(dbg->EnableHwBrkPoint(0x0200, 0), DBGERR_SUCCESS);
    EXPECT_TRUE(soc->Breakpoints()[3].enabled);
    EXPECT_EQ(soc->Breakpoints()[3].address, 0x0100);
    EXPECT_EQ(soc->Breakpoints()[2].address, 0x0200);
    EXPECT_EQ(soc->Breakpoints()[3].bank, 1);
    // The same address and bank again: duplicate, even with entries free.
    EXPECT_EQ(dbg->EnableHwBrkPoint(0x0100, 0x05), DBGERR_BREAKPOINT_DUPLICATE);
    // With code banks, bit 7 selects the bank given.
    dbg->SetCodeBankCount(4);
    // Bank 2 differs from the bank 1 held by entry 3, so the same address is no duplicate and
    // takes entry 1.
    EXPECT_EQ(dbg->EnableHwBrkPoint(0x0100, 0x82), DBGERR_SUCCESS);
    EXPECT_EQ(soc->Breakpoints()[1].bank, 2);
    // This takes entry 0, the last one, so the next request finds the table full.
    EXPECT_EQ(dbg->EnableHwBrkPoint(0x0300, 0), DBGERR_SUCCESS);
    EXPECT_EQ(dbg->EnableHwBrkPoint(0x0400, 0), DBGERR_NO_FREE_BREAKPOINTS);
    // Freeing entries 1 and 3 makes 3 the next one used.
    EXPECT_EQ(dbg->DisableHwBrkPoint(0x0100, 0x82), DBGERR_SUCCESS);
    // Without bit 7 the bank is still default 1, even with code banks set, so this frees entry 3
    // and not the bank 2 entry.
    EXPECT_EQ(dbg->DisableHwBrkPoint(0x0100, 0), DBGERR_SUCCESS);
    EXPECT_EQ(dbg->DisableHwBrkPoint(0x0100, 0), DBGERR_BREAKPOINT_NOT_FOUND);
    EXPECT_FALSE(soc->Breakpoints()[3].enabled);
    EXPECT_EQ(dbg->EnableHwBrkPoint(0x0500, 0), DBGERR_SUCCESS);
    EXPECT_EQ(soc->Breakpoints()[3].address, 0x0500);

    EXPECT_TRUE(dbg->DisableAllHwBrkPoints());
    for (const auto& b : soc->Breakpoints())
        EXPECT_FALSE(b.enabled);
    sim->ClearLog();
    EXPECT_TRUE(dbg->DisableAllHwBrkPoints());
    // With no entry enabled there is nothing to disable: the call succeeds without any transfer.
    EXPECT_TRUE(Batches().empty());

    // A debug reset forgets them on both sides.
    EXPECT_EQ(dbg->EnableHwBrkPoint(0x0600, 0), DBGERR_SUCCESS);
    ASSERT_TRUE(dbg->Reset(1));
    // The interface's own table must be emptied by the reset. Otherwise it would hold an entry
    // that the chip no longer has.
    EXPECT_EQ(dbg->DisableHwBrkPoint(0x0600, 0), DBGERR_BREAKPOINT_NOT_FOUND);
}

TEST_F(DebugTest, BreakpointStopsARunningCpu)
{
    Start();
    // SJMP to itself after a few NOPs: runs forever unless stopped.
    const Bytes program{0x00, 0x00, 0x00, 0x80, 0xFE};
    // The jump lies at 0x0003 and its offset 0xFE is -2, counted from the next address: 0x0005 - 2
    // = 0x0003, the jump itself.
    std::copy(program.begin(), program.end(), soc->Flash().begin());
    ASSERT_EQ(dbg->EnableHwBrkPoint(0x0002, 0), DBGERR_SUCCESS);
    ASSERT_TRUE(dbg->StartCpu());
    EXPECT_TRUE(soc->Halted());
    // The CPU stops with the counter on the breakpoint address, before it moves past that
    // instruction.
    EXPECT_EQ(soc->Pc(), 0x0002);
}

TEST_F(DebugTest, ChipEraseWaitsForTheChipAndLiftsTheLock)
{
    Start();
    // Erased flash reads 0xFF, so a zero byte is planted to make the erase visible.
    soc->Flash()[0x10] = 0x00;
    soc->SetEraseTime(5);
    EXPECT_TRUE(dbg->EraseFlash());
    EXPECT_EQ(soc->Flash()[0x10], 0xFF);
    EXPECT_EQ(soc->ChipErases(), 1);

    soc->SetEraseTime(-1);
    // With an erase time of -1 the call must return failure instead of waiting forever.
    EXPECT_FALSE(dbg->EraseFlash());

    // A locked chip: the erase clears the lock byte and the interface resets the chip itself.
    soc->SetEraseTime(1);
    soc->InfoPage()[1] = 0xFE;
    // The changed lock byte is followed by a debug reset, and the lock is asserted before the
    // erase, so the test cannot pass on a chip that was never locked.
    ASSERT_TRUE(dbg->Reset(1));
    ASSERT_TRUE(soc->DebugLocked());
    const std::string log = TracePath("erase-lock");
    dbg->SetLogFile(log.c_str());
    // Start and the Reset above count as well, so the check is on the difference: exactly one more
    // reset, made by EraseFlash.
    const int resets = soc->DebugResets();
    EXPECT_TRUE(dbg->EraseFlash());
    EXPECT_EQ(soc->DebugResets(), resets + 1);
    EXPECT_FALSE(soc->DebugLocked());
    dbg->SetLogFile(nullptr);
    const auto lines = TraceLines(log);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "EraseFlash() = 1"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "EraseFlash() -> need to remove debug interface lock"),
              lines.end());
}

TEST_F(DebugTest, TraceLog)
{
    Start();
    const std::string first = TracePath("trace-a");
    const std::string second = TracePath("trace-b");
    dbg->SetLogFile(""); // opens nothing
    dbg->SetLogFile(first.c_str());
    dbg->SetLogFile(second.c_str()); // ignored while the first is open
    std::uint8_t status = 0;
    dbg->ReadStatus(&status);
    dbg->EnableHwBrkPoint(0x0ABC, 0);
    dbg->SetCodeBankCount(2);
    // Bit 7 with bank 1 names the same bank that the default gave when the breakpoint was set, so
    // the entry is found although the two arguments differ.
    dbg->DisableHwBrkPoint(0x0ABC, 0x81);
    dbg->Reset(1);
    // The file is read while the log is still open, so each line must reach it as it is traced.
    // The text is matched exactly, down to the bank being decimal when enabling and hexadecimal
    // when disabling.
    EXPECT_EQ(TraceLines(first),
              (std::vector<std::string>{"ReadStatus(*pStatus=0x20) = 1",
                                        "EnableHwBrkPoint(address=0x0ABC, bank=1, brkpointnum=3) = DBGERR_SUCCESS",
                                        "SetCodeBankCount(count=2)",
                                        "DisableHwBrkPoint(address=0x0ABC, bank=0x01, brkpointnum=3) = DBGERR_SUCCESS",
                                        "Reset(resetForDebug=1)"}));
    EXPECT_FALSE(std::filesystem::exists(second));

    // Closed, then opened again: truncated. A percent sign in a traced text stays as it is.
    dbg->SetLogFile(nullptr);
    dbg->SetLogFile(first.c_str());
    // The name contains %d: if the finished text were used as a printf format again, the line
    // compared below would come out different.
    const std::string hex = (FreshDir("trace-pct") / "100%d.hex").string();
    dbg->ProgramFlash(hex.c_str(), nullptr, 0); // unreadable: no line
    {
        std::FILE* f = std::fopen(hex.c_str(), "w");
        // Intel HEX: one data byte 0x55 at address 0, then the end record. The checksum makes the
        // record sum to zero: 01 + 55 + AA = 100 hex, whose low byte is 0.
        std::fputs(":0100000055AA\n:00000001FF\n", f);
        std::fclose(f);
    }
    EXPECT_EQ(dbg->ProgramFlash(hex.c_str(), nullptr, 0), DBGERR_SUCCESS);
    const auto lines = TraceLines(first);
    ASSERT_FALSE(lines.empty());
    // The call is traced after it has finished, so its line is the last. Its result appears as a
    // number, not as a name as with the breakpoint calls.
    EXPECT_EQ(lines.back(), "ProgramFlash(*pHexFileName=" + hex + ", *ProgressFunc=..., append=0) = 0");
    EXPECT_TRUE(lines.front().rfind("ReadStatus(", 0) == 0);
}

TEST_F(DebugTest, FailedTransfersAreFailures)
{
    Start();
    // The reply never comes.
    sim->AddFault({sim::FaultWhere::Bulk, 0x82, 0, 1, sim::FaultAction::Timeout, usb::kErrTimeout});
    std::uint8_t status = 0x55;
    EXPECT_FALSE(dbg->ReadStatus(&status));
    // The send fails: the breakpoint table stays as it was.
    sim->AddFault({sim::FaultWhere::Bulk, 0x02, 0, 1, sim::FaultAction::Error, usb::kErrRequestFailed});
    EXPECT_EQ(dbg->EnableHwBrkPoint(0x0100, 0), DBGERR_COMM_FAILURE);
    // Not found proves that the failed enable left no entry behind.
    EXPECT_EQ(dbg->DisableHwBrkPoint(0x0100, 0), DBGERR_BREAKPOINT_NOT_FOUND);
    // Disabling all stops at the first failed send; the rest stay enabled.
    ASSERT_EQ(dbg->EnableHwBrkPoint(0x0100, 0), DBGERR_SUCCESS);
    ASSERT_EQ(dbg->EnableHwBrkPoint(0x0200, 0), DBGERR_SUCCESS);
    sim->AddFault({sim::FaultWhere::Bulk, 0x02, 0, 1, sim::FaultAction::Error, usb::kErrRequestFailed});
    EXPECT_FALSE(dbg->DisableAllHwBrkPoints());
    // The fault covers a single send. Had the call gone on after the failure, the other entry
    // would have been freed and one of these two lines would report not found.
    EXPECT_EQ(dbg->DisableHwBrkPoint(0x0200, 0), DBGERR_SUCCESS);
    EXPECT_EQ(dbg->DisableHwBrkPoint(0x0100, 0), DBGERR_SUCCESS);
    // A reply shorter than the batch asked for is not taken for the whole.
    std::uint8_t data[4] = {};
    soc->DropReplyBytes(1);
    // Three of the four bytes arrive, yet the result is 0, not 3: a short reply fails the whole
    // read.
    EXPECT_EQ(dbg->ReadXdataMemory(0xE000, 4, data, nullptr), 0);
    soc->DropReplyBytes(1);
    std::uint8_t id = 0, rev = 0;
    EXPECT_FALSE(dbg->ReadChipId(&id, &rev));
    // A chip out of debug mode does not answer.
    ASSERT_TRUE(dbg->Reset(0));
    EXPECT_FALSE(dbg->ReadStatus(&status));
    EXPECT_FALSE(dbg->IsEraseDone());
}

TEST_F(DebugTest, UnplugDuringAnOperation)
{
    Start();
    // The board leaves the bus on the third bulk transfer of the read.
    sim->AddFault({sim::FaultWhere::Bulk, -1, 2, -1, sim::FaultAction::Unplug, usb::kErrDeviceGone});
    std::vector<std::uint8_t> data(300);
    // The read runs in exchanges of 128, 128 and 44 bytes, so the board vanishes midway. The
    // result is 0, not a count of the bytes received by then.
    EXPECT_EQ(dbg->ReadXdataMemory(0xE000, 300, data.data(), nullptr), 0);
    std::uint8_t status = 0;
    EXPECT_FALSE(dbg->ReadStatus(&status));
    EXPECT_EQ(dbg->EnableHwBrkPoint(0x0100, 0), DBGERR_COMM_FAILURE);
    // Null result pointers are passed on purpose: the failing step must return without writing
    // through them.
    EXPECT_FALSE(dbg->SingleStep(nullptr, nullptr, nullptr));
}

} // namespace
} // namespace vnt::test

namespace vnt::test {
namespace {

// Adds a simulated board for each chip id and looks at what sits on its SPI side: a system-on-chip
// with the right flash size, 32 KB or 128 KB, or for the last board none.
TEST_F(DebugTest, BoardsOfTheFirstGenerationCarryTheirChip)
{
    const std::pair<std::uint16_t, std::uint32_t> chips[] = {{0x7318, 0x8000}, {0x8241, 0x8000}, {0x6583, 0x20000}};
    std::uint16_t device = 1;
    for (const auto& [chipId, flashSize] : chips) {
        // Each board gets its own device id. The variable b keeps the board, and with it the chip
        // behind the raw pointer, alive for the checks.
        auto b = AddBoard(KORAL_EBTYPE_QX6583DB, chipId, device++);
        auto* chip = dynamic_cast<sim::SimSoc*>(b->SpiDevice());
        ASSERT_NE(chip, nullptr) << std::hex << chipId;
        EXPECT_EQ(chip->Flash().size(), flashSize);
    }
    // The cast gives null both for a device of another type and for no device at all, so this only
    // says that the board carries no simulated system-on-chip.
    EXPECT_EQ(dynamic_cast<sim::SimSoc*>(AddBoard(KORAL_EBTYPE_VANTREL04EB, 0x7302, device)->SpiDevice()), nullptr);
}

} // namespace
} // namespace vnt::test
