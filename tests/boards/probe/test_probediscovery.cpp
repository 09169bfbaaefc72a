// Listing the probes: each probe's outcome in its entry, the overall result, chip names, and the
// in-use claim seen across processes.
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/paths.h"
#include "tests/boards/probe/probefixture.h"

namespace {

using vnt::sim::SimProbeConfig;

// Runs ToralEnumEbs against simulated probes in this process and, for the claim test, against a
// helper process with probes of its own. A test attaches probes, lists them into an array, then
// checks the entries, the overall result and the calls the simulated probe logged. The count
// variable carries the array's capacity in and the number of entries out, so it is set again
// before each listing. The simulated probes live in one process-wide registry, which the fixture
// empties before and after each test. The ProbeNames tests need no probe and use no fixture.
class ProbeDiscovery : public vnt::test::SimProbesTest {};

int CountCalls(const vnt::sim::SimProbe& p, const std::string& fn)
{
    // Kept in a local so that begin() and end() belong to the same container, even if the log is
    // returned by value.
    const auto calls = p.Calls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.function == fn; }));
}

TEST_F(ProbeDiscovery, EachProbeGetsItsOutcome)
{
    AddProbe(5);             // U probe, part on interface 2
    AddProbe(6, 'E');        // E probe
    SimProbeConfig fallback; // U probe whose part answers on interface 1 only
    fallback.comNumber = 7;
    fallback.part->interfaces = 0x1;
    AddProbe(fallback);
    SimProbeConfig none; // nothing behind the probe
    none.comNumber = 8;
    none.part.reset();
    AddProbe(none);
    SimProbeConfig odd; // hardware of another kind
    odd.comNumber = 9;
    odd.hwKind = 'X';
    AddProbe(odd);
    auto elsewhere = AddProbe(10);
    elsewhere->SetInUseElsewhere(true);

    CToralEbInfo infos[16];
    int count = 16;
    const int result = ToralEnumEbs(&count, infos);
    ASSERT_EQ(count, 6);
    EXPECT_EQ(result, 12) << "the status of the last entry";

    // A status other than 0 does not mean that nothing is known: COM8 has no part behind it but
    // still reports its probe kind, while COM9 and COM10 leave the kind at 0.
    struct Want {
        const char* port;
        std::uint32_t comNumber, status, probeKind;
        const char* name;
        std::uint32_t deviceId;
    } wants[] = {
        {"COM5", 5, 0, 1, "QX583P2071", 0x5831},
        {"COM6", 6, 0, 2, "QX583P2071", 0xFFFFFFFF}, // E probes leave the id unread
        {"COM7", 7, 0, 1, "QX583P2071", 0x5831},
        {"COM8", 8, 10, 1, "Could not find device (or device not supported)", 0},
        {"COM9", 9, 4, 0, "Unknown Device", 0xFFFFFFFF},
        {"COM10", 10, 12, 0, "", 0},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(wants[i].port);
        EXPECT_STREQ(infos[i].portName, wants[i].port);
        EXPECT_EQ(infos[i].comNumber, wants[i].comNumber);
        EXPECT_EQ(infos[i].status, wants[i].status);
        EXPECT_EQ(infos[i].probeKind, wants[i].probeKind);
        EXPECT_STREQ(infos[i].deviceName, wants[i].name);
        EXPECT_EQ(infos[i].deviceId, wants[i].deviceId);
        EXPECT_EQ(infos[i].needsFwUpdate, 0u);
    }
    EXPECT_EQ(infos[0].codeStart, 0xE000);
    EXPECT_EQ(infos[0].ramStart, 0x1E00);
    EXPECT_EQ(infos[0].identWord, 0x0583);
    EXPECT_EQ(infos[1].codeStart, 0) << "E probes read no code start when listing";
    EXPECT_EQ(infos[1].ramStart, 0x1E00);
    EXPECT_EQ(CountCalls(*elsewhere, "Tornel_Initialize"), 0) << "a probe in use elsewhere is not initialised";
    EXPECT_EQ(CountCalls(*elsewhere, "Tornel_Close"), 0);

    // The fallback probe: interface 2 with 2800 mV, then interface 1.
    const auto calls = vnt::sim::SimProbes::Instance().Find("COM7")->Calls();
    // Name and last argument are enough to tell the two attempts apart: interface 2 becomes
    // "Tornel_Configure 2", interface 1 "Tornel_Configure 1". A call without arguments stays a
    // bare name.
    std::vector<std::string> seq;
    for (const auto& c : calls)
        seq.push_back(c.function + (c.args.empty() ? "" : " " + std::to_string(c.args.back())));
    // Comparing the whole sequence also shows what is not repeated: the second attempt neither
    // initialises the probe again nor sets the voltage again.
    EXPECT_EQ(seq, (std::vector<std::string>{"Tornel_Initialize", "Tornel_FET_GetHwVersion", "Tornel_Configure 2",
                                             "Tornel_VCC 2800", "Tornel_Identify 0", "Tornel_Configure 1",
                                             "Tornel_Identify 0", "Tornel_Close 1"}));
}

TEST_F(ProbeDiscovery, ResultsOfTheWholeListing)
{
    CToralEbInfo infos[16];
    int count = 16;
    EXPECT_EQ(ToralEnumEbs(&count, infos), 0);
    EXPECT_EQ(count, 0);

    AddProbe(5);
    AddProbe(6);
    AddProbe(7);
    // Three probes with room for two: the result is 3 and the count drops to 0, so a caller gets
    // no partial list.
    count = 2;
    EXPECT_EQ(ToralEnumEbs(&count, infos), 3);
    EXPECT_EQ(count, 0);

    count = 16;
    EXPECT_EQ(ToralEnumEbs(&count, infos), 0);
    EXPECT_EQ(count, 3);

    SimProbeConfig old;
    old.comNumber = 1;
    old.oldFirmware = true;
    AddProbe(old);
    count = 16;
    EXPECT_EQ(ToralEnumEbs(&count, infos), 1);
    // Entries follow the order of attaching, not the port number: COM1 came last and sits at index
    // 3. The overall result is 1 although this entry's own status is 0.
    EXPECT_EQ(infos[3].needsFwUpdate, 1u);
    EXPECT_EQ(infos[3].status, 0u);

    vnt::sim::SimProbes::Instance().Find("COM6")->FailCall("Tornel_GetNameOfUsbIf");
    count = 16;
    ToralEnumEbs(&count, infos);
    EXPECT_EQ(infos[1].status, 5u);

    vnt::sim::SimProbes::Instance().SetCountFailure(true);
    count = 16;
    EXPECT_EQ(ToralEnumEbs(&count, infos), 2);
}

TEST_F(ProbeDiscovery, ListingFailuresCarryTheLibraryText)
{
    struct Case {
        const char* fail;
        std::uint32_t status;
    } cases[] = {
        {"Tornel_Initialize", 8},
        {"Tornel_FET_GetHwVersion", 6},
        {"Tornel_Configure", 7},
        {"Tornel_VCC", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fail);
        // The fixture clears between tests, not between rounds. Without this, the COM5 of the
        // round before would still be attached and would be the one at index 0.
        vnt::sim::SimProbes::Instance().Clear();
        AddProbe(5)->FailCall(c.fail);
        CToralEbInfo infos[4];
        int count = 4;
        EXPECT_EQ(ToralEnumEbs(&count, infos), static_cast<int>(c.status));
        EXPECT_EQ(infos[0].status, c.status);
        EXPECT_STREQ(infos[0].deviceName, "The probe did not answer");
        EXPECT_EQ(infos[0].deviceId, 0u);
    }
}

TEST(ProbeNames, ChipIdsAndNames)
{
    struct {
        const char* name;
        std::uint16_t id;
    } ids[] = {{"QX583Px07x", 0x8217}, {"QX583P2073", 0x8217}, {"QX583P2071", 0x8217}, {"QX583P2072", 0}, {"", 0},
               {"qx583p2071", 0}};
    for (const auto& c : ids)
        EXPECT_EQ(ToralGetChipId(c.name), c.id) << c.name;
    EXPECT_EQ(ToralGetChipId(nullptr), 0);
    // Ids do not lead back to the exact part name: "QX583P2071" gives 0x8217, and 0x8217 gives the
    // family name "QX583Px07x". The second argument picks the short name or the long description.
    EXPECT_STREQ(ToralGetChipName(0x8217, 0), "QX583Px07x");
    EXPECT_STREQ(ToralGetChipName(0x8217, 1), "Corvane QX583 Tornel MCU / general 300 MHz - 1 GHz GHz RF Transceiver");
    EXPECT_STREQ(ToralGetChipName(0, 0), "No chip");
    EXPECT_STREQ(ToralGetChipName(0x7302, 1), "Unknown Chip");
}

TEST(ProbeNames, DescriptorCopyKeepsItsOwnUpdateFlag)
{
    CToralEbInfo a;
    EXPECT_EQ(a.deviceId, 0u);
    EXPECT_STREQ(a.deviceName, "");
    std::memset(a.deviceName, 'x', sizeof a.deviceName); // no terminator within the field
    a.comNumber = 5;
    a.needsFwUpdate = 1;
    CToralEbInfo b;
    b.CopyFrom(a);
    EXPECT_EQ(b.comNumber, 5u);
    EXPECT_EQ(b.needsFwUpdate, 0u);
    // The copy is terminated within its field even though the source is not, so 255 characters
    // remain and string functions stop inside the buffer.
    EXPECT_EQ(std::strlen(b.deviceName), 255u);
}

// The claim of a board held by another process keeps this one out, and the other way round.
TEST_F(ProbeDiscovery, ClaimHoldsAcrossProcesses)
{
    AddProbe(5);
    const QString helper = QString::fromStdString((vnt::paths::ProgramDir() / "probe_helper").string());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set for the child processes alone. This process uses the probe added above, so the two sides
    // share no simulated probe, and what one sees of the other is the claim.
    env.insert("VANTREL_SIM", "uif5");

    QProcess holder;
    holder.setProcessEnvironment(env);
    holder.start(helper, {"hold", "COM5"});
    // The helper prints after its open has returned, so once there is output the claim is settled.
    // Listing earlier could find the port still free.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    EXPECT_EQ(holder.readAll().trimmed(), "opened");

    const CToralEbInfo listed = Listed("COM5");
    EXPECT_EQ(listed.status, 12u);
    EXPECT_STREQ(listed.deviceName, "");
    CToralEbInfo info = listed;
    // The listing left the name empty. With a part name that gets a radio filled in, the refusal
    // below comes from the claim and not from an unknown part.
    std::strcpy(info.deviceName, "QX583P2071");
    EXPECT_EQ(ToralOpenEb(&info), nullptr);
    EXPECT_EQ(CountCalls(*vnt::sim::SimProbes::Instance().Find("COM5"), "Tornel_Initialize"), 0);

    // End of input ends the helper's read loop; it then deletes its board and exits. Waiting for
    // the exit makes sure the claim is gone before the next listing.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    info = Listed("COM5");
    EXPECT_EQ(info.status, 0u);
    CToralEb* board = ToralOpenEb(&info);
    ASSERT_NE(board, nullptr);

    QProcess lister;
    lister.setProcessEnvironment(env);
    lister.start(helper, {"list"});
    ASSERT_TRUE(lister.waitForFinished(10000));
    // The overall result, then port, status and name. The name of a claimed probe is empty, hence
    // the space before the line end.
    EXPECT_EQ(QString::fromLatin1(lister.readAllStandardOutput()), "12\nCOM5 12 \n");
    delete board;
}

} // namespace
