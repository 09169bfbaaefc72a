// Opening a probe board: the in-use claim, the connect, the helper program loaded once, the part
// names that get a radio, and the probe firmware update.
#include <algorithm>
#include <cstring>

#include "boards/probe/qx583helper.h"
#include "tests/boards/probe/probefixture.h"

namespace {

using namespace vnt::probe;

// Opens boards through ToralOpenEb from a listed descriptor and checks what the open leaves behind
// in the simulated part, in the probe's call log and in the port's claim. A successful open holds
// the claim until the board is deleted, and a failed one has to give it back. The helper program
// stays in the part's memory between opens, so the tests compare running totals of written bytes.
// The firmware update works on an open probe, which is why a probe with old firmware can be opened
// as well.
class ProbeOpen : public vnt::test::SimProbesTest {};

TEST_F(ProbeOpen, OpensClaimsAndLoadsTheHelperOnce)
{
    auto probe = AddProbe(5);
    auto* part = probe->Part();
    CToralEbInfo info = Listed("COM5");
    CToralEb* board = ToralOpenEb(&info);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->GetRadio(), nullptr);
    EXPECT_EQ(board->IsChipPresent(), 1);
    EXPECT_STREQ(board->GetPortName(), "COM5");
    EXPECT_EQ(ToralIsPortInUse(5), 1);
    EXPECT_EQ(ToralOpenEb(&info), nullptr) << "a second open in the same process";

    // Helper image, the routine behind the vectors, the vectors, the stub and the held watchdog.
    EXPECT_EQ(part->ProgramBytesWritten(), kHelperSize + kHelperIsrSize + 4);
    for (std::size_t i = 0; i < kHelperSize; ++i)
        ASSERT_EQ(part->Peek(static_cast<std::uint16_t>(0xE000 + i)), kHelperImage[i]) << i;
    EXPECT_EQ(part->Peek(0xFFEA), 0x00);
    // Words are stored low byte first: 0x00 here and 0xE8 above it make the vector 0xE800.
    EXPECT_EQ(part->Peek(0xFFEB), 0xE8);
    EXPECT_EQ(part->Peek(0x1E00), 0x8F);
    // The word at 0x2000, where register 1 points, is 0x1E02, two bytes past the start of the stub
    // at 0x1E00.
    EXPECT_EQ(part->Peek(0x2000) | part->Peek(0x2001) << 8, 0x1E02);
    EXPECT_EQ(part->Peek(0x015C) | part->Peek(0x015D) << 8, 0x5A80);
    EXPECT_EQ(part->Register(1), 0x2000);
    delete board;
    EXPECT_EQ(ToralIsPortInUse(5), 0);
    const auto calls = probe->Calls();
    EXPECT_EQ(calls.back().function, "Tornel_Close");

    // Opened again: the helper is there already and is not rewritten; the connect set 3300 mV.
    board = ToralOpenEb(&info);
    ASSERT_NE(board, nullptr);
    // The counter runs on across opens, so the same total as before means that the second open
    // wrote nothing.
    EXPECT_EQ(part->ProgramBytesWritten(), kHelperSize + kHelperIsrSize + 4);
    EXPECT_EQ(probe->vccMillivolts, 3300);
    EXPECT_EQ(board->GetRadio()->ReadRegister(0x0A), 0x00);
    delete board;
}

TEST_F(ProbeOpen, OnlyThePartNamesGetARadio)
{
    vnt::sim::SimProbeConfig family;
    family.comNumber = 5;
    family.part->name = "QX583Px07x"; // the family name, not a part's
    AddProbe(family);
    CToralEbInfo info = Listed("COM5");
    EXPECT_EQ(ToralCreateRadio(&info, nullptr), nullptr);
    EXPECT_EQ(ToralOpenEb(&info), nullptr);
    EXPECT_EQ(ToralIsPortInUse(5), 0) << "the failed open let go of its claim";

    // With the flag set, the same descriptor opens but has no radio, so a caller has to check
    // GetRadio() for null before using it.
    info.needsFwUpdate = 1;
    CToralEb* board = ToralOpenEb(&info);
    ASSERT_NE(board, nullptr) << "opened for the firmware update";
    EXPECT_EQ(board->GetRadio(), nullptr);
    EXPECT_EQ(board->IsChipPresent(), 0);
    delete board;
}

TEST_F(ProbeOpen, ConnectFailuresReturnNoBoard)
{
    auto probe = AddProbe(5);
    CToralEbInfo info = Listed("COM5");
    for (const char* fn : {"Tornel_Initialize", "Tornel_Configure", "Tornel_VCC"}) {
        SCOPED_TRACE(fn);
        probe->FailCall(fn);
        // Each round depends on the one before having released the claim; a port still in use
        // would be refused before the call under test is reached.
        EXPECT_EQ(ToralOpenEb(&info), nullptr);
        EXPECT_STREQ(ToralGetLastError(), "The probe did not answer");
        EXPECT_EQ(ToralIsPortInUse(5), 0);
    }
    CToralEbInfo gone = info;
    std::strcpy(gone.portName, "COM9");
    gone.comNumber = 9;
    // Built directly because ToralOpenEb answers a failure with null, whereas ToralConnect gives
    // the code: 5 for a port without a probe.
    CToralEb board(gone);
    EXPECT_EQ(ToralConnect(&board, &gone), 5);
    EXPECT_EQ(board.probeOpen, 0u);
}

// An E probe lists no code start; the helper goes where the part's own record says.
TEST_F(ProbeOpen, EProbeLoadsTheHelperAtThePartsCodeStart)
{
    auto probe = AddProbe(6, 'E');
    CToralEbInfo info = Listed("COM6");
    ASSERT_EQ(info.codeStart, 0);
    CToralEb* board = ToralOpenEb(&info);
    ASSERT_NE(board, nullptr);
    // The caller's descriptor listed 0, so the start address has to come from the connect.
    EXPECT_EQ(ToralGetCurrentInfo().codeStart, 0xE000);
    EXPECT_EQ(probe->Part()->Peek(0xE000), kHelperImage[0]);
    EXPECT_EQ(board->GetRadio()->ReadRegister(0x31), 0x00);
    EXPECT_EQ(board->GetRadio()->ReadRegister(0x02), 0x3F);
    delete board;
}

TEST_F(ProbeOpen, ProbeFirmwareUpdate)
{
    vnt::sim::SimProbeConfig old;
    old.comNumber = 4;
    old.oldFirmware = true;
    auto probe = AddProbe(old);
    CToralEbInfo info = Listed("COM4");
    ASSERT_EQ(info.needsFwUpdate, 1u);
    CToralEb* board = ToralOpenEb(&info);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->probeOpen, 1u);

    // Static so that the lambda can reach it without a capture; a lambda without captures can
    // convert to a plain function pointer.
    static unsigned long last = 0;
    auto cb = [](unsigned, unsigned long, unsigned long value2, long) { last = value2; };
    EXPECT_EQ(ToralUpdateProbeFirmware(cb, 0), 0);
    EXPECT_EQ(last, 100u);
    delete board;
    // The descriptor is a snapshot, so the cleared flag shows up only in a new listing.
    info = Listed("COM4");
    EXPECT_EQ(info.needsFwUpdate, 0u);
    EXPECT_STREQ(info.deviceName, "QX583P2071");

    probe->FailFirmwareUpdate(true);
    board = ToralOpenEb(&info);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(ToralUpdateProbeFirmware(nullptr, 0), 11);
    delete board;
    EXPECT_EQ(ToralUpdateProbeFirmware(nullptr, 0), 11) << "no probe open";
}

} // namespace
