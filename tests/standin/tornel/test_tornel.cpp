// The probe library against simulated probes: the listing and identification calls, one open probe
// per process, old firmware and its update, memory, register and run calls, and the kit syntax.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sim/probe/simprobe.h"
#include "standin/tornel/tornel.h"

namespace {

using vnt::sim::SimProbeConfig;
using vnt::sim::SimProbes;

// The simulated probes form one process-wide set and the library keeps one open probe per process,
// so either would carry over from test to test. Both are reset around each test, even one that an
// ASSERT ends early.
class Tornel : public ::testing::Test {
protected:
    void SetUp() override { SimProbes::Instance().Clear(); }
    void TearDown() override
    {
        // The result is ignored because a test may never have opened a probe, or may have closed
        // it already. Closing comes first so that the library lets go of its probe before the set
        // is emptied.
        Tornel_Close(1);
        SimProbes::Instance().Clear();
    }
    static std::shared_ptr<vnt::sim::SimProbe> Add(long com, char kind = 'U', bool oldFw = false)
    {
        SimProbeConfig c;
        c.comNumber = com;
        c.hwKind = kind;
        c.oldFirmware = oldFw;
        return SimProbes::Instance().Add(c);
    }
    // Folds two results into one number: the library's return code if it is not 0, otherwise the
    // version it reported. Comparing with 30401 therefore checks success and version together.
    static long Open(const char* port)
    {
        long version = 0;
        const long r = Tornel_Initialize(port, &version);
        return r != 0 ? r : version;
    }
};

TEST_F(Tornel, ListsProbesByPortName)
{
    Add(5);
    Add(12)->SetInUseElsewhere(true);
    long count = 0;
    ASSERT_EQ(Tornel_GetNumberOfUsbIfs(&count), 0);
    ASSERT_EQ(count, 2);
    char* name = nullptr;
    long status = -1;
    ASSERT_EQ(Tornel_GetNameOfUsbIf(0, &name, &status), 0);
    EXPECT_STREQ(name, "COM5");
    EXPECT_EQ(status, 0);
    ASSERT_EQ(Tornel_GetNameOfUsbIf(1, &name, &status), 0);
    EXPECT_STREQ(name, "COM12");
    EXPECT_EQ(status, 1);
    // Indexes count from 0, so with two probes listed, 2 is the first one out of range.
    EXPECT_NE(Tornel_GetNameOfUsbIf(2, &name, &status), 0);
    EXPECT_NE(Open("COM12"), 0); // in use elsewhere
    EXPECT_NE(Open("COM7"), 0);  // no such probe
    EXPECT_STREQ(Tornel_Error_String(Tornel_Error_Number()), "No probe found on that port");

    SimProbes::Instance().SetCountFailure(true);
    EXPECT_NE(Tornel_GetNumberOfUsbIfs(&count), 0);
}

TEST_F(Tornel, IdentifiesThePartOnItsInterface)
{
    Add(5);
    ASSERT_EQ(Open("COM5"), 30401);
    // The refusal holds even for the port that is already open, and the first opening stays usable
    // for the calls below.
    EXPECT_EQ(Open("COM5"), TORNEL_ERR_ALREADY_OPEN); // one probe per process
    std::uint8_t* hw = nullptr;
    long n = 0;
    ASSERT_EQ(Tornel_FET_GetHwVersion(&hw, &n), 0);
    ASSERT_GE(n, 1);
    EXPECT_EQ(hw[0], 'U');

    char record[100] = {};
    EXPECT_NE(Tornel_Identify(record, 100, 0), 0) << "no interface selected";
    ASSERT_EQ(Tornel_Configure(8, 2), 0);
    ASSERT_EQ(Tornel_VCC(2800), 0);
    ASSERT_EQ(Tornel_Identify(record, 100, 0), 0);
    EXPECT_EQ(std::string(record + 4), "QX583P2071");
    // Reads a 16-bit field with its low byte first: bytes 0x31, 0x58 at offset 2 give 0x5831. The
    // casts matter where char is signed: the 0xE0 of 0xE000 would otherwise extend its sign and
    // make the result negative.
    auto word = [&](int at) {
        return static_cast<std::uint8_t>(record[at]) | static_cast<std::uint8_t>(record[at + 1]) << 8;
    };
    EXPECT_EQ(word(2), 0x5831);
    EXPECT_EQ(word(0x24), 0xE000);
    EXPECT_EQ(word(0x28), 0x0583);
    EXPECT_EQ(word(0x3A), 0x1E00);

    // Needed before COM6 can be opened below, as a second open is refused while this one lasts.
    ASSERT_EQ(Tornel_Close(1), 0);
    EXPECT_EQ(Tornel_Close(1), TORNEL_ERR_NOT_OPEN);

    SimProbeConfig only2; // a part that answers on interface 2 only
    only2.comNumber = 6;
    // A mask with one bit per interface: bit 0 stands for interface 1 and bit 1 for interface 2,
    // hence 0x2. The part is optional, and this line relies on a default config holding one.
    only2.part->interfaces = 0x2;
    SimProbes::Instance().Add(only2);
    ASSERT_EQ(Open("COM6"), 30401);
    ASSERT_EQ(Tornel_Configure(8, 1), 0);
    EXPECT_NE(Tornel_Identify(record, 100, 0), 0);
    EXPECT_STREQ(Tornel_Error_String(Tornel_Error_Number()), "Could not find device (or device not supported)");
    // A failed identification leaves the probe open, so choosing the other interface is enough to
    // try again.
    ASSERT_EQ(Tornel_Configure(8, 2), 0);
    EXPECT_EQ(Tornel_Identify(record, 100, 0), 0);
}

TEST_F(Tornel, EProbesHaveOnlyTheFirstInterface)
{
    Add(3, 'E');
    ASSERT_EQ(Open("COM3"), 30401);
    EXPECT_NE(Tornel_Configure(8, 2), 0);
    ASSERT_EQ(Tornel_Configure(8, 1), 0);
    char record[100] = {};
    EXPECT_EQ(Tornel_Identify(record, 100, 0), 0);
}

TEST_F(Tornel, OldFirmwareAnswersOnlyTheUpdate)
{
    auto probe = Add(5, 'U', true);
    ASSERT_EQ(Open("COM5"), -1);
    std::uint8_t* hw = nullptr;
    long n = 0;
    // The probe counts as open despite the -1 above: the answer is "old firmware", not "not open",
    // and the update below works without another Initialize.
    EXPECT_EQ(Tornel_FET_GetHwVersion(&hw, &n), TORNEL_ERR_OLD_FIRMWARE);

    struct Seen {
        std::vector<unsigned> messages;
        unsigned long last = 0;
    } seen;
    // It captures nothing, so that it can be passed as a plain callback; the address of `seen`
    // travels in the client value instead. That needs a long as wide as a pointer, and `seen` must
    // outlive the update.
    auto cb = [](unsigned msg, unsigned long, unsigned long value2, long client) {
        auto* s = reinterpret_cast<Seen*>(client);
        s->messages.push_back(msg);
        s->last = value2;
    };
    EXPECT_EQ(Tornel_FET_FwUpdate("other.txt", cb, reinterpret_cast<long>(&seen)), TORNEL_ERR_ARGUMENT);
    ASSERT_EQ(Tornel_FET_FwUpdate(nullptr, cb, reinterpret_cast<long>(&seen)), 0);
    ASSERT_FALSE(seen.messages.empty());
    // Checks just the two ends of the message sequence and the value sent with the last one, so
    // the number of progress messages in between is free to change.
    EXPECT_EQ(seen.messages.front(), 1u);
    EXPECT_EQ(seen.messages.back(), 3u);
    EXPECT_EQ(seen.last, 100u);
    Tornel_Close(1);
    EXPECT_EQ(Open("COM5"), 30401);
    Tornel_Close(1);

    probe->FailFirmwareUpdate(true);
    // The probe was closed above, so "not open" is reported ahead of the failure armed for the
    // update. After the next Open the same call reaches that failure. Both calls also show that
    // the callback may be null.
    EXPECT_EQ(Tornel_FET_FwUpdate(nullptr, nullptr, 0), TORNEL_ERR_NOT_OPEN);
    Open("COM5");
    EXPECT_EQ(Tornel_FET_FwUpdate(nullptr, nullptr, 0), TORNEL_ERR_FW_UPDATE);
}

TEST_F(Tornel, MemoryRegistersAndFaults)
{
    auto probe = Add(5);
    std::uint8_t buf[4] = {1, 2, 3, 4};
    // The last argument gives the direction: 0 writes the buffer to the part, 1 reads into it.
    EXPECT_EQ(Tornel_Memory(0x1E00, buf, 4, 0), TORNEL_ERR_NOT_OPEN);
    Open("COM5");
    ASSERT_EQ(Tornel_Memory(0x1E00, buf, 4, 0), 0);
    std::uint8_t back[4] = {};
    ASSERT_EQ(Tornel_Memory(0x1E00, back, 4, 1), 0);
    EXPECT_EQ(std::memcmp(back, buf, 4), 0);
    // Four bytes from 0xFFFE would end at 0x10001, beyond the last 16-bit address, 0xFFFF.
    EXPECT_NE(Tornel_Memory(0xFFFE, back, 4, 1), 0) << "past the end of memory";
    EXPECT_NE(Tornel_Memory(0x1E00, back, 0, 1), 0);

    ASSERT_EQ(Tornel_Memory(0xE000, buf, 4, 0), 0);
    // The length counts bytes: 2 covers 0xE000 and 0xE001, so the first byte reads 0xFF while the
    // third keeps the 3 written above.
    ASSERT_EQ(Tornel_Erase(1, 0xE000, 2), 0);
    ASSERT_EQ(Tornel_Memory(0xE000, back, 4, 1), 0);
    EXPECT_EQ(back[0], 0xFF);
    EXPECT_EQ(back[2], 3);

    long v = 0x1234;
    ASSERT_EQ(Tornel_Register(&v, 15, 0), 0);
    long regs[16] = {};
    // The mask has one bit per register, so 0xFFFF reads registers 0 to 15 and regs[15] shows the
    // single write above. Register 16 does not exist.
    ASSERT_EQ(Tornel_Registers(regs, 0xFFFF, 1), 0);
    EXPECT_EQ(regs[15], 0x1234);
    EXPECT_NE(Tornel_Register(&v, 16, 1), 0);

    // The count starts here, whatever memory calls came before: the first call from now on works,
    // the second fails and the third works again.
    probe->FailCall("Tornel_Memory", 2);
    EXPECT_EQ(Tornel_Memory(0x1E00, back, 4, 1), 0);
    EXPECT_EQ(Tornel_Memory(0x1E00, back, 4, 1), TORNEL_ERR_PROBE_CALL);
    EXPECT_EQ(Tornel_Memory(0x1E00, back, 4, 1), 0);
    probe->FailCall("*"); // pulled out: everything fails, closing still lets go of it
    long state = 0;
    EXPECT_NE(Tornel_State(&state, 1, nullptr), 0);
    EXPECT_EQ(Tornel_Close(1), 0);
    EXPECT_EQ(Tornel_Close(1), TORNEL_ERR_NOT_OPEN);
}

TEST_F(Tornel, CpuRunsOnWithoutTheHelper)
{
    Add(5);
    Open("COM5");
    long state = -1;
    ASSERT_EQ(Tornel_State(&state, 1, nullptr), 0);
    EXPECT_EQ(state, 0);
    ASSERT_EQ(Tornel_Run(3, 0), 0);
    ASSERT_EQ(Tornel_State(&state, 0, nullptr), 0);
    EXPECT_EQ(state, 1);
    // Asking with 1 stops the CPU but reports the state it was found in, so this call still gives
    // 1. The stop shows in the next one, which gives 0.
    ASSERT_EQ(Tornel_State(&state, 1, nullptr), 0);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(Tornel_State(&state, 0, nullptr), 0);
    EXPECT_EQ(state, 0);
}

TEST(SimProbeKit, Parsing)
{
    std::vector<SimProbeConfig> probes;
    ASSERT_TRUE(vnt::sim::ParseProbeKit("demo", &probes));
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0].comNumber, 5);

    // Four items make three probes: the leading number adds none. "!" marks old firmware and "/-"
    // a probe with no part attached. The vector still holds the demo probe here, so a size of 3
    // also shows that parsing replaces its contents.
    ASSERT_TRUE(vnt::sim::ParseProbeKit("7302,uif7/QX583P2073,eif12!,uif3/-", &probes));
    ASSERT_EQ(probes.size(), 3u);
    EXPECT_EQ(probes[0].hwKind, 'U');
    EXPECT_EQ(probes[0].comNumber, 7);
    EXPECT_EQ(probes[0].part->name, "QX583P2073");
    EXPECT_EQ(probes[1].hwKind, 'E');
    EXPECT_TRUE(probes[1].oldFirmware);
    EXPECT_FALSE(probes[2].part.has_value());

    // In turn: no port number, 0, a number too large, a non-digit, an empty part name, a space in
    // the name, and a second slash.
    for (const char* bad : {"uif", "uif0", "uif256", "uifx", "uif5/", "uif5/QX 1", "eif5//"})
        EXPECT_FALSE(vnt::sim::ParseProbeKit(bad, &probes)) << bad;
}

} // namespace
