// Every frame kind of the chip bus through its simulated chip on a simulated port.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "oldstudio/bus/chipbus.h"
#include "oldstudio/bus/parallelport.h"
#include "oldstudio/core/registerimage.h"
#include "platform/portio/parallelport.h"
#include "pport/qxpport.h"
#include "sim/pport/simadapterimage.h"
#include "sim/pport/simolderchips.h"
#include "sim/pport/simpport.h"

using vnt::old::CChipBus;
using vnt::old::CParallelPort;
using vnt::sim::SimFrame;

namespace {

// Port and bus are members, so they are built before SetUp installs the simulated backend. They
// are first used in the test bodies, when the backend is in place.
class ChipBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = std::make_shared<vnt::sim::SimPortBackend>();
        lpt1 = backend->AddPort(1);
        // The backend goes in before the library is initialised, and TearDown undoes the two in
        // reverse, so the library is released while its port still exists.
        vnt::portio::InstallBackend(backend);
        ASSERT_EQ(qxpportInit(), 1);
    }
    void TearDown() override
    {
        qxpportRelease();
        vnt::portio::InstallBackend(nullptr);
    }
    template <class T>
    T* Attach()
    {
        // The port takes ownership of the chip and the caller keeps a plain pointer for looking
        // inside. The chip gets the port's own clock, so its frame times can be compared with
        // Now().
        return lpt1->Attach(std::make_unique<T>(lpt1->Time()));
    }
    std::int64_t Now() { return backend->VirtualTime().Now(); }

    std::shared_ptr<vnt::sim::SimPortBackend> backend;
    vnt::sim::SimParallelPort* lpt1 = nullptr;
    // Declared ahead of the bus, which stores its address: the port is built first and destroyed
    // last.
    CParallelPort port{0x378};
    CChipBus bus{&port};
};

// Reducing frames to their headers lets one comparison cover the order, the number and the content
// of a whole sequence.
std::vector<std::uint32_t> Headers(const std::vector<SimFrame>& frames)
{
    std::vector<std::uint32_t> out;
    for (const SimFrame& f : frames)
        out.push_back(f.header);
    return out;
}

} // namespace

TEST_F(ChipBusTest, WordFramesReachTheWordChipInOrder)
{
    auto* chip = Attach<vnt::sim::SimWordChip>();
    const std::int64_t start = Now();
    // WriteWords adds each word's index as its address in bits 13 to 15: word 2 with value 64 goes
    // out as 0x4000 | 0x40 = 0x4040, and a zero in word 7 as 0xE000.
    const std::uint32_t words[8] = {2, 0, 64, 0, 0, 0, 0, 0};
    bus.WriteWords(words);
    const auto frames = chip->Frames();
    EXPECT_EQ(Headers(frames),
              (std::vector<std::uint32_t>{0x0002, 0x2000, 0x4040, 0x6000, 0x8000, 0xA000, 0xC000, 0xE000}));
    EXPECT_EQ(chip->words[2], 64u);
    // 35 sleeps of 1 ms per frame on the port's virtual clock; the strobe rises after the 33rd.
    EXPECT_GE(frames.front().timeNs - start, 33'000'000);
    EXPECT_GE(Now() - start, 8 * 35'000'000);
    // A 13-bit word with every bit set stays inside its register.
    bus.WriteWord((5u << 13) | 0x1FFF);
    EXPECT_EQ(chip->words[5], 0x1FFFu);
    EXPECT_EQ(chip->words[6], 0u);
}

TEST_F(ChipBusTest, RegisterImageSendsChangedWordsOnly)
{
    auto* chip = Attach<vnt::sim::SimWordChip>();
    vnt::old::CRegister image(std::make_unique<CChipBus>(&port));
    // The first write sends all eight words, since nothing has been sent yet. The second has no
    // difference to send and puts no frame on the wire.
    image.WriteToChip(1);
    EXPECT_EQ(Headers(chip->Frames()),
              (std::vector<std::uint32_t>{0x0002, 0x2000, 0x4040, 0x6000, 0x8000, 0xA000, 0xC000, 0xE000}));
    chip->ClearFrames();
    image.WriteToChip(1);
    EXPECT_TRUE(chip->Frames().empty());
    // Word 0 goes from 0x0002 to 0x0003, so its frame is the one sent.
    image.SetBits(0, 1, 1);
    image.WriteToChip(1);
    EXPECT_EQ(Headers(chip->Frames()), (std::vector<std::uint32_t>{0x0003}));
}

TEST_F(ChipBusTest, ThreeWireWritesAndReads)
{
    auto* chip = Attach<vnt::sim::SimThreeWireChip>();
    bus.WriteThreeWire(0x1F, 0xA5);
    // The register is overwritten behind the bus's back, so reading 0x5A and not the written 0xA5
    // proves that the value comes from the chip.
    chip->registers[0x1F] = 0x5A;
    chip->registers[0x42] = 0x81;
    EXPECT_EQ(bus.ReadThreeWire(0x1F), 0x5A);
    EXPECT_EQ(bus.ReadThreeWire(0x42), 0x81);
    const auto frames = chip->Frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].kind, SimFrame::Write);
    // The header is the address shifted left once with the write flag in bit 0: 0x1F gives 0x3F
    // for the write and 0x3E for the read.
    EXPECT_EQ(frames[0].header, 0x3Fu);
    EXPECT_EQ(frames[0].value, 0xA5u);
    EXPECT_EQ(frames[1].kind, SimFrame::Read);
    EXPECT_EQ(frames[1].header, 0x3Eu);
    EXPECT_EQ(frames[2].address, 0x42u);
    // Only the low 8 bits of a value are sent.
    bus.WriteThreeWire(0x01, 0x1FF);
    EXPECT_EQ(chip->registers[0x01], 0xFF);
}

TEST_F(ChipBusTest, AdapterFramesReachTheQx9345Sfrs)
{
    lpt1->AttachQx9345();
    auto* adapter = Attach<vnt::sim::SimQx9345Adapter>();
    // Bit 7 of the header marks a write and the low seven bits name an SFR in the upper half, 0x80
    // and up. The write to 0x12 therefore lands in SFR 0x92 with header 0x92, and the read of 0x92
    // sends 0x12.
    bus.WriteAdapterSpi(0x12, 0x3C);
    EXPECT_EQ(bus.ReadAdapterSpi(0x92), 0x3C);
    auto frames = adapter->Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].header, 0x92u);
    EXPECT_EQ(frames[0].address, 0x92u);
    EXPECT_EQ(frames[1].header, 0x12u);
    // LOCK (0xE4) answers the lock knob in bit 0; the frame carries 0x64.
    adapter->locked = true;
    EXPECT_EQ(bus.ReadAdapterSpi(0xE4) & 1, 1);
    adapter->locked = false;
    EXPECT_EQ(bus.ReadAdapterSpi(0xE4) & 1, 0);
    EXPECT_EQ(adapter->Frames().back().header, 0x64u);
    // Each adapter bit takes two waits of 200 us.
    const std::int64_t start = Now();
    bus.WriteAdapterSpi(0x50, 0);
    // Sixteen bits at two waits of 200 us each make at least 6.4 ms.
    EXPECT_GE(Now() - start, 16 * 400'000);
    adapter->ClearFrames();
    bus.ResetAdapterSpi();
    frames = adapter->Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].kind, SimFrame::AdapterReset);
    // The programming chip on the same port saw no word of it.
    EXPECT_TRUE(lpt1->Chip()->words.empty());
}

TEST_F(ChipBusTest, AdapterRunsOnlyWhileTheFlashHoldsTheImage)
{
    auto* chip = lpt1->AttachQx9345();
    auto* adapter = Attach<vnt::sim::SimQx9345Adapter>();
    // Ties the adapter to the chip's flash, so it runs while that flash holds its program. The
    // previous test skips this call and the adapter answers there without an image.
    adapter->SetChip(chip);
    // Empty flash: no program, no frame, no answer.
    bus.WriteAdapterSpi(0x34, 0x5A);
    EXPECT_TRUE(adapter->Frames().empty());
    EXPECT_NE(adapter->sfr[0xB4], 0x5A);
    const auto image = vnt::sim::SimAdapterImage();
    std::copy(image.begin(), image.end(), chip->flash.begin());
    // Address 0x34 is SFR 0xB4 once bit 7 is added.
    bus.WriteAdapterSpi(0x34, 0x15);
    EXPECT_EQ(adapter->sfr[0xB4], 0x15);
    // The 16-bit count is read in two bytes, high one first: 0x80 from 0x35 and 0x03 from 0x36.
    adapter->errorCount = 0x8003;
    EXPECT_EQ(bus.ReadAdapterSpi(0x35), 0x80);
    EXPECT_EQ(bus.ReadAdapterSpi(0x36), 0x03);
    // A reset restarts the program: the estimator is off again.
    bus.ResetAdapterSpi();
    EXPECT_EQ(adapter->sfr[0xB4], 0);
    // One changed byte and it is gone.
    chip->flash[3] ^= 1;
    // Drops the frames of the working stretch above, without which the list could not be empty.
    adapter->ClearFrames();
    bus.WriteAdapterSpi(0x34, 0x15);
    EXPECT_TRUE(adapter->Frames().empty());
}

TEST(SimAdapterImage, HexFileReadsBackAsTheImage)
{
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("vantrel_adapter_" + std::to_string(::getpid()));
    const auto path = vnt::sim::WriteSimAdapterHex(dir);
    ASSERT_FALSE(path.empty());
    Mem8051* mem = qxpportReadHexFile(path.string().c_str(), 7);
    ASSERT_NE(mem, nullptr);
    const auto image = vnt::sim::SimAdapterImage();
    std::vector<std::uint8_t> back(image.size());
    qxpportReadFrom8051Mem(mem, back.data(), 0, static_cast<int>(back.size()));
    EXPECT_TRUE(std::equal(image.begin(), image.end(), back.begin()));
    // Releasing takes both steps in this order: Mem8051Destroy still needs the structure, which
    // free then gives back.
    Mem8051Destroy(mem);
    std::free(mem);
    std::filesystem::remove_all(dir);
}

TEST_F(ChipBusTest, FourWireFramesAndPulses)
{
    auto* chip = Attach<vnt::sim::SimFourWireChip>();
    // The value comes first and the register second, the reverse of WriteThreeWire. Register 0x0D
    // gives the header 0x1B, and the read of 0x46 gives 0x8C, with bit 0 clear.
    bus.WriteFourWire(0xC3, 0x0D);
    EXPECT_EQ(chip->registers[0x0D], 0xC3);
    chip->registers[0x46] = 0x9A;
    EXPECT_EQ(bus.ReadFourWire(0x46), 0x9A);
    EXPECT_EQ(lpt1->data(), 0x0D); // select high, clock low, whatever the chip answered
    // The earlier answer 0x9A ends in a 0 bit and this one in a 1, so the resting state of the
    // data lines is checked after both.
    chip->registers[0x40] = 0xFF;
    EXPECT_EQ(bus.ReadFourWire(0x40), 0xFF);
    EXPECT_EQ(lpt1->data(), 0x0D);
    bus.PulseSelect();
    bus.ResetPulse();
    const auto frames = chip->Frames();
    // One write, two reads and two pulses, in the order of the calls.
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0].header, 0x1Bu);
    EXPECT_EQ(frames[1].header, 0x8Cu);
    EXPECT_EQ(frames[1].kind, SimFrame::Read);
    EXPECT_EQ(frames[3].kind, SimFrame::SelectPulse);
    EXPECT_EQ(frames[4].kind, SimFrame::ResetPulse);
    EXPECT_GE(frames[4].timeNs - frames[3].timeNs, 10'000'000); // the reset line stays low 10 ms
}

TEST_F(ChipBusTest, LockAndPortBase)
{
    // A bare port reads 0x78: bit 4 high, not locked.
    EXPECT_EQ(port.ReadStatus(), 0x78);
    // Locked means bit 4 low. 0x78 has it high, an attached chip pulls it low while locked, and an
    // absent chip leaves the port as if bare.
    EXPECT_FALSE(bus.IsLocked());
    auto* chip = Attach<vnt::sim::SimWordChip>();
    EXPECT_TRUE(bus.IsLocked());
    chip->locked = false;
    EXPECT_FALSE(bus.IsLocked());
    chip->absent = true;
    EXPECT_FALSE(bus.IsLocked());
    // With all status bits forced low the port reports a lock although the chip is absent: the
    // answer rests on the bit alone.
    lpt1->StickStatusBit(0xFF, false);
    EXPECT_TRUE(bus.IsLocked()); // status 0x00

    // A base change through one bus is seen by every bus on the port.
    CChipBus other(&port);
    // The base belongs to the shared CParallelPort, not to the bus object through which it was
    // set.
    other.SetPortBase(0x278);
    EXPECT_EQ(bus.GetPortBase(), 0x278);
    EXPECT_EQ(port.ReadStatus(), 0xFF); // no port there
}

TEST(OldStudioSimKit, OlderChipEntries)
{
    std::vector<vnt::sim::SimPportConfig> ports;
    ASSERT_TRUE(vnt::sim::ParsePportKit("lpt1/847,lpt2/9356,lpt3/9345+adapter", &ports));
    ASSERT_EQ(ports.size(), 3u);
    // The chip name is read as hexadecimal digits, so "847" gives 0x847. The 9345 sets its own
    // flag instead.
    EXPECT_EQ(ports[0].olderChip, 0x847);
    EXPECT_FALSE(ports[0].qx9345);
    EXPECT_EQ(ports[1].olderChip, 0x9356);
    EXPECT_TRUE(ports[2].qx9345);
    EXPECT_TRUE(ports[2].adapter);
    for (const char* good : {"lpt1/691", "lpt1/9327", "lpt1/9372", "lpt1/9361", "lpt1/9383"})
        EXPECT_TRUE(vnt::sim::ParsePportKit(good, &ports)) << good;
    // The vector still holds the results of earlier calls, and ports[0] being the 691 shows that a
    // parse replaces them and does not append.
    ASSERT_TRUE(vnt::sim::ParsePportKit("lpt1/691+db", &ports));
    EXPECT_EQ(ports[0].olderChip, 0x691);
    EXPECT_TRUE(ports[0].demoBoard);
    // In turn: an unknown chip, an option the chip does not take, a leading zero, no chip at all,
    // again a wrong option, an option without a chip, and an option given twice.
    for (const char* bad :
         {"lpt1/9346", "lpt1/847+adapter", "lpt1/0847", "lpt1/", "lpt1/9356+db", "lpt1/+db", "lpt1/847+db+db"})
        EXPECT_FALSE(vnt::sim::ParsePportKit(bad, &ports)) << bad;
}
