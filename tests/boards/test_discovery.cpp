/*
 * Lists, opens and releases simulated boards through the Koral functions, and checks both the
 * results and what is left behind: logged requests, open handles and the claim on a board. A
 * normal open holds a named lock for the board's type and device id until the object is deleted,
 * and ClaimIsFree probes that lock by name. A typical test puts boards on SimBus, sets a fault if
 * it needs one, then enumerates or opens. The last two tests start a helper process whose
 * simulated boards come from an environment variable.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <cstring>

#include "boards/koraleb.h"
#include "platform/namedlock.h"
#include "platform/paths.h"
#include "platform/usb/usbdevice.h"
#include "tests/boards/simfixture.h"

namespace {

using vnt::sim::FaultAction;
using vnt::sim::FaultWhere;
using vnt::sim::SimBus;
using vnt::sim::SimFault;

using Discovery = vnt::test::SimBoardsTest;

// Type and device id are what a board is looked up by; a test that needs a chip interface sets
// chipId itself.
CKoralEbInfo InfoOf(std::uint16_t type, std::uint16_t did)
{
    CKoralEbInfo info;
    info.ebType = type;
    info.deviceId = did;
    return info;
}

// The name must match the one KoralOpenEb locks, with four hexadecimal digits each, such as
// KORAL_MUTEX_EB7302_DID0001. A successful probe gives the lock back on return, so a board can be
// opened right after it.
bool ClaimIsFree(std::uint16_t type, std::uint16_t did)
{
    char name[64];
    std::snprintf(name, sizeof name, "KORAL_MUTEX_EB%04X_DID%04X", type, did);
    vnt::NamedLock lock(name);
    return lock.TryClaim();
}

TEST_F(Discovery, FindsBoardsInTableOrderWithTheirBoardInformation)
{
    // Added as 8241, 7302, 0005 and listed as 7302, 0005, 8241: the order of plugging in does not
    // decide the order of the list across types.
    AddBoard(0x8241, 0x8241, 3, 0x0500, 7);
    AddBoard(0x7302, 0x7302, 1, 0x0400, 0x12);
    AddBoard(0x0005, 0x6593, 2, 0x0500, 4);
    CKoralEbInfo infos[16];
    int count = 16;
    ASSERT_EQ(KoralEnumEbs(infos, &count, KORAL_EBTYPE_ALL), 1);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(infos[0].ebType, 0x7302);
    EXPECT_STREQ(infos[0].ebName, "Vantrel04EB");
    EXPECT_EQ(infos[0].chipId, 0x7302);
    EXPECT_EQ(infos[0].fwId, 0x0400);
    EXPECT_EQ(infos[0].fwRev, 0x12);
    EXPECT_EQ(infos[0].deviceId, 1);
    // Listing leaves a board unconfigured; this field turns 1 once the board is opened.
    EXPECT_EQ(infos[0].configured, 0u);
    EXPECT_STREQ(infos[0].chipName, "QX7302");
    EXPECT_STREQ(infos[0].usbString, "Vantrel04EB");
    EXPECT_EQ(infos[1].ebType, 0x0005);
    EXPECT_STREQ(infos[1].ebName, "Vantrel05EB");
    EXPECT_EQ(infos[1].chipId, 0x6593);
    EXPECT_EQ(infos[2].ebType, 0x8241);
    EXPECT_STREQ(infos[2].ebName, "QX8241 USB Dongle");
    EXPECT_EQ(infos[2].fwRev, 7);

    // The board information request asks for 256 bytes on the 04 family, 8 elsewhere.
    for (const auto& b : SimBus::Instance().Boards()) {
        const auto log = b->Requests();
        // One request a board is all that listing costs, and the handle it needed is closed again.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].request, 0xC0);
        EXPECT_EQ(log[0].length, b->BoardType() == 0x7302 ? 256u : 8u);
    }
    EXPECT_EQ(SimBus::Instance().OpenHandles(), 0);
}

TEST_F(Discovery, CapacityFilterAndOrder)
{
    AddBoard(0x0005, 0x6593, 1);
    AddBoard(0x7302, 0x7302, 2);
    AddBoard(0x7302, 0x7302, 3);
    CKoralEbInfo infos[4];

    // On entry count is the room in the array, on return the number of boards written, so it must
    // be set anew before each call. With no room the boards are not even asked for their
    // information.
    int count = 0;
    EXPECT_EQ(KoralEnumEbs(infos, &count, KORAL_EBTYPE_ALL), 0);
    EXPECT_EQ(count, 0);
    for (const auto& b : SimBus::Instance().Boards())
        EXPECT_TRUE(b->Requests().empty());

    // The two 7302 boards fill the room, and the 0005 board, though plugged in first, is cut off.
    count = 2;
    EXPECT_EQ(KoralEnumEbs(infos, &count, KORAL_EBTYPE_ALL), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(infos[0].deviceId, 2);
    EXPECT_EQ(infos[1].deviceId, 3);

    count = 4;
    EXPECT_EQ(KoralEnumEbs(infos, &count, 0x0005), 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(infos[0].ebType, 0x0005);

    count = 4;
    // The result is 0 when nothing is found, just as count is.
    EXPECT_EQ(KoralEnumEbs(infos, &count, 0x8241), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(Discovery, FailedBoardInformationListsTheBoardWithZeros)
{
    auto b = AddBoard(0x7302, 0x7302, 9, 0x0400, 5);
    b->AddFault({FaultWhere::Control, 0xC0, 0, 1, FaultAction::Error, vnt::usb::kErrRequestFailed});
    CKoralEbInfo info;
    // The fields are filled beforehand so that the zeros below prove they were overwritten. The
    // device id survives because it does not come from the failed request.
    info.chipId = info.fwId = info.fwRev = 0xEEEE;
    info.chipRev = 0xEEEE;
    int count = 1;
    ASSERT_EQ(KoralEnumEbs(&info, &count, KORAL_EBTYPE_ALL), 1);
    EXPECT_EQ(info.deviceId, 9);
    EXPECT_EQ(info.chipId, 0);
    EXPECT_EQ(info.fwId, 0);
    EXPECT_EQ(info.fwRev, 0);
    EXPECT_EQ(info.chipRev, 0u);
}

TEST_F(Discovery, BoardLeavingWhileItIsReadIsNotListedAndTheNextOneIs)
{
    // Gone during its board information read, as a board restarting into its boot loader is.
    auto gone = AddBoard(0x7302, 0x7302, 1, 0x0400, 5);
    AddBoard(0x7302, 0x7302, 2, 0x0400, 5);
    gone->AddFault({FaultWhere::Control, 0xC0, 0, 1, FaultAction::Unplug, 0});
    CKoralEbInfo infos[2];
    int count = 2;
    // A failed information request keeps a board in the list with zeros, but a board that vanishes
    // during the request is left out. Its entry goes to the next board, which brings its own
    // firmware data.
    ASSERT_EQ(KoralEnumEbs(infos, &count, KORAL_EBTYPE_ALL), 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(infos[0].deviceId, 2);
    EXPECT_EQ(infos[0].fwId, 0x0400);
    EXPECT_EQ(infos[0].fwRev, 5);
}

// A board whose device node this user may not open is reported apart, by what the system tells
// of it, and the boards after it are still listed and opened.
TEST_F(Discovery, BoardWithoutPermissionIsReportedApartAndTheNextOneIsListed)
{
    auto denied = AddBoard(0x7302, 0x7302, 1);
    AddBoard(0x7302, 0x7302, 2);
    AddBoard(0x0005, 0x6593, 3, 0x0500);
    // This fault has to last: the three enumerations and the open below all meet the denied board
    // again.
    denied->AddFault({FaultWhere::Open, -1, 0, -1, FaultAction::Error, vnt::usb::kErrAccessDenied});
    CKoralEbInfo infos[4];
    KoralDeniedEb refused[4];
    int count = 4;
    int refusedCount = 4;
    // Refused boards go to an array of their own with its own room and count, and take no place in
    // infos.
    ASSERT_EQ(KoralEnumEbsEx(infos, &count, KORAL_EBTYPE_ALL, refused, &refusedCount), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(infos[0].deviceId, 2);
    EXPECT_EQ(infos[1].deviceId, 3);
    ASSERT_EQ(refusedCount, 1);
    EXPECT_EQ(refused[0].ebType, KORAL_EBTYPE_VANTREL04EB);
    EXPECT_EQ(refused[0].deviceId, 1);
    EXPECT_EQ(std::string(refused[0].devicePath), denied->DevicePath());

    count = 4;
    EXPECT_EQ(KoralEnumEbs(infos, &count, KORAL_EBTYPE_ALL), 1) << "the plain call lists the same boards";
    EXPECT_EQ(count, 2);
    std::unique_ptr<CKoralEb> second(KoralOpenEb(&infos[0], 0));
    EXPECT_NE(second, nullptr) << "the lookup passes over the board it may not open";

    refusedCount = 0;
    count = 4;
    KoralEnumEbsEx(infos, &count, KORAL_EBTYPE_ALL, refused, &refusedCount);
    EXPECT_EQ(count, 2) << "no room for refused boards does not cut the list";
    EXPECT_EQ(refusedCount, 0);
}

TEST_F(Discovery, Qx6546BoardIsListedFromItsDeviceIdButNotOpened)
{
    AddBoard(0x6546, 0x6546, 0x0102);
    AddBoard(0x6546, 0x6546, 0x0103);
    CKoralEbInfo infos[2];
    int count = 2;
    ASSERT_EQ(KoralEnumEbs(infos, &count, 0x6546), 1);
    ASSERT_EQ(count, 2);
    // As no request is sent, chip id and revision are derived from the device id: 0x0102 gives
    // 6546, and 0x0103 gives 6559 with revision 1.
    EXPECT_EQ(infos[0].chipId, 0x6546);
    EXPECT_EQ(infos[1].chipId, 0x6559);
    EXPECT_EQ(infos[1].chipRev, 1u);
    EXPECT_EQ(infos[1].fwId, 0);
    EXPECT_STREQ(infos[1].chipName, "");
    EXPECT_STREQ(infos[1].ebName, "QX6546EB");
    for (const auto& b : SimBus::Instance().Boards())
        EXPECT_TRUE(b->Requests().empty());
    EXPECT_EQ(KoralOpenEb(&infos[0], 0), nullptr);
}

TEST_F(Discovery, AListThatCannotBeBuiltSkipsItsBoards)
{
    AddBoard(0x7302, 0x7302, 1);
    SimBus::Instance().SetListFailure(true);
    CKoralEbInfo info;
    int count = 1;
    EXPECT_EQ(KoralEnumEbs(&info, &count, KORAL_EBTYPE_ALL), 0);
    EXPECT_EQ(count, 0);
    CKoralEbInfo wanted = InfoOf(0x7302, 1);
    // An open that cannot find its board must also give up its claim, or the board would stay
    // blocked for this and other processes.
    EXPECT_EQ(KoralOpenEb(&wanted, 0), nullptr);
    EXPECT_TRUE(ClaimIsFree(0x7302, 1));
}

TEST_F(Discovery, PresenceFollowsTheBus)
{
    // Presence is judged by type and device id against the bus at the moment of the call, so the
    // same info gives 1, 0 and 1 again as the board is pulled and plugged back.
    auto b = AddBoard(0x0005, 0x6593, 4);
    const CKoralEbInfo info = InfoOf(0x0005, 4);
    EXPECT_EQ(KoralIsEbPresent(&info), 1);
    const CKoralEbInfo other = InfoOf(0x0005, 5);
    EXPECT_EQ(KoralIsEbPresent(&other), 0);
    b->Unplug();
    EXPECT_EQ(KoralIsEbPresent(&info), 0);
    b->Plug();
    EXPECT_EQ(KoralIsEbPresent(&info), 1);
    EXPECT_EQ(KoralIsEbPresent(nullptr), 0);
}

TEST_F(Discovery, OpenClaimsTheBoardUntilTheObjectIsDeleted)
{
    AddBoard(0x7302, 0x7302, 1);
    CKoralEbInfo info = InfoOf(0x7302, 1);
    info.chipId = 0x7302;
    CKoralEb* board = KoralOpenEb(&info, 0);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetEbType(), 0x7302);
    EXPECT_EQ(board->GetEbInfo().configured, 1u);
    EXPECT_NE(board->GetChip(), nullptr);
    EXPECT_FALSE(ClaimIsFree(0x7302, 1));
    // The claim also holds within one process: a second normal open is refused while the first
    // object lives.
    EXPECT_EQ(KoralOpenEb(&info, 0), nullptr);
    // Deleting the object releases both the claim and the USB handle, so the caller must delete
    // every board it was given.
    delete board;
    EXPECT_TRUE(ClaimIsFree(0x7302, 1));
    board = KoralOpenEb(&info, 0);
    EXPECT_NE(board, nullptr);
    delete board;
    EXPECT_EQ(SimBus::Instance().OpenHandles(), 0);
}

// A second argument other than 0 is an override: it becomes the chip id, is written back into the
// caller's info and makes the open ignore an existing claim.
TEST_F(Discovery, OverrideOpenHoldsNoClaimAndChangesTheCallersChipId)
{
    AddBoard(0x0005, 0x6593, 2);
    CKoralEbInfo info = InfoOf(0x0005, 2);
    info.chipId = 0x6593;
    CKoralEb* normal = KoralOpenEb(&info, 0);
    ASSERT_NE(normal, nullptr);

    // In use elsewhere: the override open is handed out all the same, without chip interface.
    CKoralEb* busy = KoralOpenEb(&info, 1);
    ASSERT_NE(busy, nullptr);
    // The caller's info has changed, so a later open with it no longer carries 0x6593.
    EXPECT_EQ(info.chipId, 1);
    EXPECT_EQ(busy->IsInUse(), 1u);
    EXPECT_EQ(busy->GetChip(), nullptr);
    delete busy;
    delete normal;

    // Free: the override open leaves it free for a normal open.
    CKoralEb* overridden = KoralOpenEb(&info, 0x7302);
    ASSERT_NE(overridden, nullptr);
    EXPECT_EQ(info.chipId, 0x7302);
    EXPECT_EQ(overridden->GetEbInfo().chipId, 0x7302);
    EXPECT_TRUE(ClaimIsFree(0x0005, 2));
    // This normal open succeeds while the overridden object still lives, because that one took no
    // claim.
    CKoralEb* later = KoralOpenEb(&info, 0);
    EXPECT_NE(later, nullptr);
    delete later;
    delete overridden;
}

TEST_F(Discovery, TwoBoardsWithOneDeviceIdOpenTheFirst)
{
    auto first = AddBoard(0x8241, 0x8241, 7);
    auto second = AddBoard(0x8241, 0x8241, 7);
    CKoralEbInfo info = InfoOf(0x8241, 7);
    CKoralEb* board = KoralOpenEb(&info, 0);
    ASSERT_NE(board, nullptr);
    // Both boards match, so the configured state is what tells which one was opened: the one
    // plugged in first.
    EXPECT_TRUE(first->IsConfigured());
    EXPECT_FALSE(second->IsConfigured());
    delete board;
}

TEST_F(Discovery, BadRequestsGiveNull)
{
    AddBoard(0x7302, 0x7302, 1);
    EXPECT_EQ(KoralOpenEb(nullptr, 0), nullptr);
    CKoralEbInfo unknown = InfoOf(0x1234, 1);
    EXPECT_EQ(KoralOpenEb(&unknown, 0), nullptr);
    CKoralEbInfo absent = InfoOf(0x7302, 2);
    EXPECT_EQ(KoralOpenEb(&absent, 0), nullptr);
    int count = 5;
    // Without an array the room given in count does not matter: it is set to 0. A null count is
    // accepted as well.
    EXPECT_EQ(KoralEnumEbs(nullptr, &count, KORAL_EBTYPE_ALL), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(KoralEnumEbs(nullptr, nullptr, KORAL_EBTYPE_ALL), 0);
}

TEST_F(Discovery, UnpluggedBeforeOrWhileOpeningGivesNullAndLeavesNothingBehind)
{
    struct Case {
        const char* what;
        SimFault fault;
    };
    // Each fault strikes one stage later in the open. Whichever stage fails, the handle must be
    // closed and the claim released.
    const Case cases[] = {
        {"between enumeration and open", {FaultWhere::Open, -1, 0, 1, FaultAction::Unplug, 0}},
        {"while selecting the configuration", {FaultWhere::Configure, -1, 0, 1, FaultAction::Unplug, 0}},
        {"during the socket set-up", {FaultWhere::Control, 0xC8, 3, 1, FaultAction::Unplug, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = AddBoard(0x7302, 0x7302, 1);
        CKoralEbInfo info;
        int count = 1;
        ASSERT_EQ(KoralEnumEbs(&info, &count, 0x7302), 1);
        // Set after the enumeration, which opens the board too and would otherwise use up the
        // first fault.
        b->AddFault(c.fault);
        EXPECT_EQ(KoralOpenEb(&info, 0), nullptr);
        EXPECT_EQ(SimBus::Instance().OpenHandles(), 0);
        EXPECT_TRUE(ClaimIsFree(0x7302, 1));
        // Each turn adds a board of the same type and device id, so the old one has to go first.
        SimBus::Instance().Clear();
    }
}

TEST_F(Discovery, ConfigurationRetryAndInterfaceFromThePath)
{
    // This board is built by hand because its interface number is 2, so its logging is switched on
    // by hand too.
    vnt::sim::SimBoardConfig c;
    c.boardType = 0x0005;
    c.chipId = 0x6593;
    c.deviceId = 3;
    c.interfaceNumber = 2;
    auto b05 = SimBus::Instance().Add(c);
    b05->SetLogging(true);
    auto b04 = AddBoard(0x7302, 0x7302, 3);

    // Someone else has both boards configured.
    auto holdConfig = [](std::uint16_t product) {
        auto list = vnt::usb::Backend().CreateDeviceList({{0x5654, product}});
        auto dev = list->Open(0);
        EXPECT_EQ(dev->SetConfiguration(0, {{0, 0, 4096}}), vnt::usb::kSuccess);
        return dev;
    };
    auto d05 = holdConfig(0x0005);
    auto d04 = holdConfig(0x7302);
    // Cleared after the set-up so that the logs hold just the attempts of KoralOpenEb.
    b05->ClearLog();
    b04->ClearLog();

    CKoralEbInfo info = InfoOf(0x0005, 3);
    CKoralEb* eb05 = KoralOpenEb(&info, 0);
    ASSERT_NE(eb05, nullptr);
    const auto log05 = b05->ConfigLog();
    // The three entries are the refused attempt, the release of the configuration and the second
    // attempt, which succeeds. The interface index is the 2 given to the board above.
    ASSERT_EQ(log05.size(), 3u);
    EXPECT_EQ(log05[0].result, vnt::usb::kErrAlreadyConfigured);
    EXPECT_FALSE(log05[1].configure);
    EXPECT_EQ(log05[2].result, vnt::usb::kSuccess);
    ASSERT_EQ(log05[2].ifaces.size(), 1u);
    EXPECT_EQ(log05[2].ifaces[0].interfaceIndex, 2);
    EXPECT_EQ(log05[2].ifaces[0].maxTransferSize, 4096u);

    info = InfoOf(0x7302, 3);
    CKoralEb* eb04 = KoralOpenEb(&info, 0);
    ASSERT_NE(eb04, nullptr);
    const auto log04 = b04->ConfigLog();
    ASSERT_EQ(log04.size(), 1u); // no retry on the 04 family
    // The 04 board is handed out after its single attempt, even though its configuration was held
    // elsewhere.
    EXPECT_EQ(log04[0].ifaces[0].interfaceIndex, 0);
    delete eb05;
    delete eb04;
}

// A second process sees the claim of this one, and this one the claim of the second.
TEST_F(Discovery, ClaimHoldsAcrossProcesses)
{
    AddBoard(0x7302, 0x7302, 0x0021);
    const QString helper = QString::fromStdString((vnt::paths::ProgramDir() / "boards_helper").string());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The helper builds its own simulated board from this text: type, chip and, after #, the
    // device id in hexadecimal, so 21 is the 0x0021 above. The two processes share no simulated
    // bus; what connects them is the named lock.
    env.insert("VANTREL_SIM", "7302/7302#21");

    // Runs the helper to its end and returns its exit code: 0 if it could open the board, 3 if the
    // board was claimed.
    auto run = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(helper, args);
        EXPECT_TRUE(p.waitForFinished(10000));
        return p.exitCode();
    };

    CKoralEbInfo info = InfoOf(0x7302, 0x21);
    CKoralEb* board = KoralOpenEb(&info, 0);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(run({"open", "7302", "21"}), 3);
    delete board;
    EXPECT_EQ(run({"open", "7302", "21"}), 0);

    QProcess holder;
    holder.setProcessEnvironment(env);
    holder.start(helper, {"hold", "7302", "21"});
    // The helper reports "opened" once it has the board. Trying before that could win the claim
    // and make the test fail by chance.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    EXPECT_EQ(holder.readAll().trimmed(), "opened");
    EXPECT_EQ(KoralOpenEb(&info, 0), nullptr);
    // The end of its input lets the helper finish. Its exit is awaited before the next open,
    // because the claim is free only then.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    board = KoralOpenEb(&info, 0);
    EXPECT_NE(board, nullptr);
    delete board;
}

TEST_F(Discovery, SimulatedKitFromTheEnvironment)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The chip defaults to the type, as in the last entry. A device id set with # counts on from
    // there, so 5 is followed by 6 and 7. The value after @ is the last column, which is 1 when
    // left out.
    env.insert("VANTREL_SIM", "7302/8203#5,5/6593@1A,8241");
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString((vnt::paths::ProgramDir() / "boards_helper").string()), {"list"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(QString::fromLatin1(p.readAllStandardOutput()), "7302 8203 0005 0001\n"
                                                              "0005 6593 0006 001A\n"
                                                              "8241 8241 0007 0001\n");
}

} // namespace
