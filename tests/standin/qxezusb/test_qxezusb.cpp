// The EZ-USB board library against simulated boards.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/fileio.h"
#include "sim/ezusb/ezusbboard.h"
#include "sim/simbus.h"
#include "standin/qxezusb/qxezusb.h"
#include "tests/support/testenv.h"

namespace {

using vnt::sim::EzUsbStage;
using vnt::sim::SimEzUsbBoard;
using vnt::sim::SimEzUsbBus;

// The simulated bus is one instance for the process, so it is emptied before and after each test
// to keep board numbers from carrying over.
class QxEzUsbTest : public ::testing::Test {
protected:
    void SetUp() override { SimEzUsbBus::Instance().Clear(); }
    void TearDown() override { SimEzUsbBus::Instance().Clear(); }

    // Adding a number that is already in use puts the new board in place of the old one, which the
    // load stage tests rely on. Logging is on so that Commands() has something to return.
    static std::shared_ptr<SimEzUsbBoard> Add(int number, std::uint16_t kind = 0x6546,
                                              EzUsbStage stage = EzUsbStage::Ready)
    {
        auto board = SimEzUsbBus::Instance().Add({number, kind, stage});
        if (board)
            board->SetLogging(true);
        return board;
    }
};

// One Intel HEX data record with its checksum.
std::string HexRecord(std::uint16_t address, std::uint8_t type, const std::vector<std::uint8_t>& data)
{
    // The sum covers the length, both address bytes, the type and the data. For {02, 01, 00} at
    // address 0 it is 3 + 3 = 6, which gives the checksum FA.
    unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFF) + type;
    std::string line = vnt::io::CFormat(":%02X%04X%02X", static_cast<unsigned>(data.size()), address, type);
    for (auto b : data) {
        line += vnt::io::CFormat("%02X", b);
        sum += b;
    }
    // The outer mask matters when the sum's low byte is 0: 0x100 - 0 would otherwise print as
    // three digits.
    return line + vnt::io::CFormat("%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
}

// Each name gets a fresh directory of its own. The stream is a temporary, so the file is flushed
// and closed before the path is returned, and binary mode keeps the bytes exactly as given.
std::string WriteFile(const std::string& name, const std::string& content)
{
    const auto path = vnt::test::FreshDir("qxezusb_" + name) / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

TEST_F(QxEzUsbTest, DiscoveryMaskAndKinds)
{
    std::uint16_t kinds[32];
    // Filled with a value no board reports, so a 0 afterwards proves that the search clears the
    // entries of absent boards.
    std::fill(std::begin(kinds), std::end(kinds), std::uint16_t{0xABCD});
    EXPECT_EQ(QXXXXXFindEBs(kinds), 0u);
    EXPECT_EQ(kinds[0], 0);

    Add(0, 0x6546);
    Add(5, 0x6559, EzUsbStage::Bare);
    // On the bus but silent: it must be missing from both the mask and the kinds.
    Add(31, 0x6546)->SetAnswering(false);
    // Bit n stands for board number n, so boards 0 and 5 give 0x21. A bare board counts as well.
    EXPECT_EQ(QXXXXXFindEBs(kinds), (1u << 0) | (1u << 5));
    EXPECT_EQ(kinds[0], 0x6546);
    EXPECT_EQ(kinds[5], 0x6559);
    EXPECT_EQ(kinds[31], 0);
    EXPECT_EQ(kinds[1], 0);
    // The kinds array is optional; the mask comes back without it.
    EXPECT_EQ(QXXXXXFindEBs(nullptr), 0x21u);

    SimEzUsbBus::Instance().Remove(0);
    EXPECT_EQ(QXXXXXFindEBs(kinds), 1u << 5);
    EXPECT_EQ(kinds[0], 0);
}

// What a board answers at each load stage: the memory map needs the controller's firmware, the
// radio's registers also the FPGA.
TEST_F(QxEzUsbTest, LoadStagesGateAccess)
{
    // `memMap` and `regs` are the expected return values. `fpgaId` is 0xCC where the read fails
    // and leaves the buffer alone, 0xFF with the controller running but no FPGA image, and 0x42
    // once the FPGA is configured.
    struct Case {
        EzUsbStage stage;
        std::uint16_t product;
        int memMap;
        std::uint8_t fpgaId;
        int regs;
    } cases[] = {
        {EzUsbStage::Bare, 0x0E00, 0, 0xCC, 0},
        {EzUsbStage::FirmwareRunning, 0x6559, 1, 0xFF, 0},
        {EzUsbStage::Ready, 0x6559, 1, 0x42, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stage));
        Add(3, 0x6559, c.stage);
        // Even a bare board is alive and gives its descriptor, only with another product id.
        EXPECT_EQ(IsAlive(3), 1);
        USB_DEVICE_DESCRIPTOR d{};
        ASSERT_EQ(GetDeviceDescriptor(&d, 3), 1);
        EXPECT_EQ(d.bLength, 18);
        EXPECT_EQ(d.idProduct, c.product);
        std::uint8_t id = 0xCC;
        EXPECT_EQ(QX6546ReadMemMap(&id, 0x3001, 1, 3), c.memMap);
        EXPECT_EQ(id, c.fpgaId);
        // The third field is 1 for a read and 0 for a write. MANFIDH is 0 even on a ready board,
        // so it is the second item that tells the stages apart.
        QX6559_REG_ITEM items[2] = {{0x1F, {}, 1, 0}, {0x1E, {}, 1, 0}};
        EXPECT_EQ(QX6559RegAccess(items, 2, 3), c.regs);
        EXPECT_EQ(items[0].value, 0u);                    // MANFIDH
        EXPECT_EQ(items[1].value, c.regs ? 0x2033u : 0u); // MANFIDL: PARTNUM 2, maker 0x033
    }
}

TEST_F(QxEzUsbTest, AbsentOrSilentBoardsFailAndLeaveBuffers)
{
    Add(2)->SetAnswering(false);
    // Below the range, present but silent, absent, and one past the last number, 31. The final
    // value converts to -1, as when a caller passes an all-ones unsigned number. All must fail
    // alike.
    for (int board : {-1, 2, 7, 32, static_cast<int>(0xFFFFFFFFu)}) {
        SCOPED_TRACE(board);
        EXPECT_EQ(IsAlive(board), 0);
        USB_DEVICE_DESCRIPTOR d{};
        EXPECT_EQ(GetDeviceDescriptor(&d, board), 0);
        std::uint8_t b = 0xCC;
        EXPECT_EQ(QX6546ReadMemMap(&b, 0x3001, 1, board), 0);
        // The sentinel survives: a failed read writes nothing to the caller's buffer.
        EXPECT_EQ(b, 0xCC);
        QX6546_REG_ITEM item{0x1F, {}, 1, 0};
        EXPECT_EQ(QX6546RegAccess(&item, 1, board), 0);
        EXPECT_EQ(item.value, 0u);
        EXPECT_EQ(LoadFPGAFirmware("/nonexistent", board), 0);
    }
}

TEST_F(QxEzUsbTest, RegisterItemsRunInOrder)
{
    auto b = Add(4, 0x6546);
    // A write, then a read of the same register in one call; a write takes the low 16 bits only.
    QX6546_REG_ITEM items[3] = {{0x10, {}, 0, 0x1234ABCD}, {0x10, {}, 1, 0}, {0x1E, {}, 1, 0}};
    // The second item reads what the first has just written, so the items cannot be reordered or
    // grouped by direction. 0x1234ABCD is stored as 0xABCD.
    ASSERT_EQ(QX6546RegAccess(items, 3, 4), 1);
    EXPECT_EQ(b->Register(0x10), 0xABCD);
    EXPECT_EQ(items[1].value, 0xABCDu);
    EXPECT_EQ(items[2].value, vnt::sim::SimEzUsbBoard::ResetValue(0x6546, 0x1E));

    // 0x2A is a plain register of the radio (0x60-0x7F are its strobes and FIFO).
    std::uint16_t v = 0x5555;
    ASSERT_EQ(QX6546RegAccess(&v, 0x2A, 0, 4), 1);
    EXPECT_EQ(b->Register(0x2A), 0x5555);
    v = 0;
    // Written through the QX6546 call and read through the QX6559 one: both reach the same
    // registers of the board, whatever its kind.
    ASSERT_EQ(QX6559RegAccess(&v, 0x2A, 1, 4), 1);
    EXPECT_EQ(v, 0x5555);
    // A register access without a buffer is refused.
    EXPECT_EQ(QX6546RegAccess(nullptr, 0x60, 1, 4), 0);

    std::uint16_t words[256];
    // Multiplying by 257 repeats the index in both bytes, 0x80 giving 0x8080 and 0xFF giving
    // 0xFFFF, so a shifted register would show in the comparison.
    for (int i = 0; i < 256; ++i)
        words[i] = static_cast<std::uint16_t>(i * 257);
    ASSERT_EQ(QX6559WriteAllRegs(words, 4), 1);
    std::uint16_t back[256] = {};
    ASSERT_EQ(QX6546ReadAllRegs(back, 4), 1);
    // The radio's plain registers come back as written (its status bits and 0x60-0x7F do not).
    EXPECT_EQ(back[0x02], words[0x02]);
    // Compares the 128 registers from 0x80 up, where no status bits or strobes get in the way.
    EXPECT_EQ(0, std::memcmp(words + 0x80, back + 0x80, 0x80 * sizeof back[0]));
    EXPECT_EQ(b->Register(0xFF), 0xFFFF);

    // The radio goes away (FPGA lost): a whole read fails and keeps the caller's words.
    b->SetFpgaRefuses(true);
    const auto path = WriteFile("fpga.bin", "x");
    // The load has to fail here: it is the refused image that takes the radio away. The file only
    // needs to exist and hold something.
    EXPECT_EQ(LoadFPGAFirmware(path.c_str(), 4), 0);
    // Sentinels, to show that the failed read did not overwrite the array with partial data.
    std::fill(std::begin(back), std::end(back), std::uint16_t{7});
    EXPECT_EQ(QX6546ReadAllRegs(back, 4), 0);
    EXPECT_EQ(back[0x1E], 7);
}

TEST_F(QxEzUsbTest, MemoryMapBlocksAndItems)
{
    auto b = Add(1, 0x6559);
    const std::uint8_t bytes[3] = {1, 2, 3};
    ASSERT_EQ(QX6546WriteMemMap(bytes, 0x3800, 3, 1), 1);
    EXPECT_EQ(b->Memory(0x3802), 3);
    std::uint8_t back[3] = {};
    ASSERT_EQ(QX6559ReadMemMap(back, 0x3800, 3, 1), 1);
    EXPECT_EQ(back[2], 3);

    // The FPGA id byte reads the FPGA, not what was written there.
    std::uint8_t zero = 0;
    // The write is accepted, yet the read below still gives 0x42.
    ASSERT_EQ(QX6559WriteMemMap(&zero, 0x3001, 1, 1), 1);
    std::uint8_t id = 0;
    QX6559ReadMemMap(&id, 0x3001, 1, 1);
    EXPECT_EQ(id, 0x42);

    // Kept on the heap because each item carries a data block of 4096 bytes.
    auto items = std::make_unique<QX6546_MEMMAP_ITEM[]>(2);
    items[0].address = 0x3A00;
    // The largest length an item can hold; 4097 is refused further down.
    items[0].length = 4096;
    std::memset(items[0].data, 0x5A, 4096);
    items[1].address = 0x3000;
    items[1].length = 1;
    items[1].data[0] = 0x08;
    // One call carries out both items, though they differ in length and lie apart.
    ASSERT_EQ(QX6546WriteMemMap(items.get(), 2, 1), 1);
    EXPECT_EQ(b->Memory(0x3A00 + 4095), 0x5A);
    EXPECT_EQ(b->Memory(0x3000), 0x08);
    // Spoils the local copy so that the 0x5A below can only have come from the board.
    items[0].data[0] = 0;
    ASSERT_EQ(QX6546ReadMemMap(items.get(), 1, 1), 1);
    EXPECT_EQ(items[0].data[0], 0x5A);

    auto item6559 = std::make_unique<QX6559_MEMMAP_ITEM>();
    item6559->address = 0x300E;
    item6559->length = 1;
    item6559->data[0] = 0xC4;
    ASSERT_EQ(QX6559WriteMemMap(item6559.get(), 1, 1), 1);
    EXPECT_EQ(b->Memory(0x300E), 0xC4);

    // Lengths past the item's data or blocks past the end of the map are refused untouched.
    items[0].length = 4097;
    EXPECT_EQ(QX6546ReadMemMap(items.get(), 1, 1), 0);
    EXPECT_EQ(QX6546WriteMemMap(items.get(), 1, 1), 0);
    std::uint8_t big[4] = {9, 9, 9, 9};
    // 0xFFFE plus 4 runs two bytes past the 64 KiB map. The whole block is refused, not cut to the
    // two bytes that would fit.
    EXPECT_EQ(QX6546ReadMemMap(big, 0xFFFE, 4, 1), 0);
    EXPECT_EQ(big[0], 9);
    EXPECT_EQ(QX6546WriteMemMap(big, 0xFFFE, 4, 1), 0);
    EXPECT_EQ(b->Memory(0xFFFE), 0);
    // 0xFFFC plus 4 ends exactly at the top of the map, which is still allowed.
    EXPECT_EQ(QX6546WriteMemMap(big, 0xFFFC, 4, 1), 1);
}

TEST_F(QxEzUsbTest, RamAndCommands)
{
    auto b = Add(6, 0x6559);
    std::uint8_t ram[QX6559_RAM_SIZE];
    for (int i = 0; i < QX6559_RAM_SIZE; ++i)
        ram[i] = static_cast<std::uint8_t>(i);
    // The chip's RAM waits for its oscillator (SXOSCON, a write to 0x01).
    ASSERT_EQ(QX6559WriteRam(ram, 6), 1);
    std::uint8_t back[QX6559_RAM_SIZE] = {};
    ASSERT_EQ(QX6559ReadRam(back, 6), 1);
    // Both calls reported success while the oscillator was off, but the data never arrived: byte 5
    // would otherwise read 5. A return of 1 means the board took the request, not that the chip
    // stored anything.
    EXPECT_EQ(back[5], 0);
    std::uint16_t strobe = 0;
    // Writing to the address is what fires the strobe.
    ASSERT_EQ(QX6559RegAccess(&strobe, 0x01, 0, 6), 1);
    ASSERT_EQ(QX6559WriteRam(ram, 6), 1);
    ASSERT_EQ(QX6559ReadRam(back, 6), 1);
    EXPECT_EQ(0, std::memcmp(ram, back, sizeof ram));

    std::uint8_t channel[2] = {26, 0};
    ASSERT_EQ(Execute(0xCB, false, channel, 0, 0, 2, 6), 1);
    b->SetExecuteReply(0xC9, {1, 2, 3});
    std::uint8_t status[36];
    // The prefill shows that the call also clears the part of the buffer beyond the three-byte
    // reply, up to the 36 bytes asked for.
    std::memset(status, 0xEE, sizeof status);
    ASSERT_EQ(Execute(0xC9, true, status, 0, 5, 36, 6), 1);
    EXPECT_EQ(status[2], 3);
    EXPECT_EQ(status[35], 0);
    const auto commands = b->Commands();
    // Only Execute calls are listed; the register and RAM transfers before them are not.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].request, 0xCB);
    EXPECT_EQ(commands[0].data, (std::vector<std::uint8_t>{26, 0}));
    EXPECT_EQ(commands[1].index, 5);
    // A read that asks for 36 bytes but gives no buffer is refused.
    EXPECT_EQ(Execute(0xC9, true, nullptr, 0, 0, 36, 6), 0);
}

TEST_F(QxEzUsbTest, BulkTransfers)
{
    auto b = Add(8);
    const std::uint8_t frame[64] = {0x11};
    EXPECT_EQ(WriteBulk(4, frame, 64, 8, 1), 64u);
    EXPECT_EQ(b->TakeBulkOut(4).size(), 64u);
    // A pipe the board does not have moves no bytes.
    EXPECT_EQ(WriteBulk(99, frame, 64, 8, 1), 0u);

    // A queued transfer longer than the buffer keeps its rest for the next read.
    b->PushBulkIn(5, std::vector<std::uint8_t>(50, 7));
    std::uint8_t buffer[45];
    // 50 bytes queued against a buffer of 45: this read takes 45, the next the remaining 5.
    EXPECT_EQ(ReadBulk(5, buffer, 45, 8, 0), 45u);
    EXPECT_EQ(ReadBulk(5, buffer, 45, 8, 0), 5u);

    // A read blocked on an empty pipe ends on AbortPipe, and on the board going away.
    for (bool unplug : {false, true}) {
        SCOPED_TRACE(unplug);
        // Starts at 99 so that the 0 checked below must have been stored by the reader.
        std::atomic<std::uint32_t> got{99};
        std::thread reader([&] {
            std::uint8_t buf[45];
            got = ReadBulk(4, buf, 45, 8, 0);
        });
        // Waits until the read is really blocked. An abort sent earlier would find nothing to end,
        // and the join could then hang.
        while (b->PendingReads() == 0)
            std::this_thread::yield();
        if (unplug)
            SimEzUsbBus::Instance().Remove(8);
        else
            EXPECT_EQ(AbortPipe(4, 8), 1);
        // The result may only be checked after the join, once the reader has stored it.
        reader.join();
        EXPECT_EQ(got, 0u);
    }
    // The second round removed the board, so there is no pipe left to abort.
    EXPECT_EQ(AbortPipe(4, 8), 0);
}

TEST_F(QxEzUsbTest, ControllerFirmwareLoad)
{
    auto b = Add(9, 0x6546, EzUsbStage::Bare);
    // Data at both ends of the accepted range, 0x0000 and 0x1FFF, followed by the end record of
    // type 1.
    const std::string good =
        HexRecord(0x0000, 0, {0x02, 0x01, 0x00}) + HexRecord(0x1FFF, 0, {0xA5}) + HexRecord(0, 1, {});
    std::string badSum = good;
    badSum[badSum.find('\n') - 1] ^= 1;
    // 0x2000 is the first address beyond the controller's RAM.
    const std::string pastRam = HexRecord(0x2000, 0, {0x00}) + HexRecord(0, 1, {});

    EXPECT_EQ(LoadUSBFirmware(WriteFile("bad.hex", badSum).c_str(), 9), 0);
    EXPECT_EQ(LoadUSBFirmware(WriteFile("past.hex", pastRam).c_str(), 9), 0);
    EXPECT_EQ(LoadUSBFirmware("/nonexistent.hex", 9), 0);
    EXPECT_EQ(LoadUSBFirmware("", 9), 0);
    // After all the refused loads the board is still bare and its RAM untouched, so a failed load
    // can simply be tried again.
    EXPECT_EQ(b->Stage(), EzUsbStage::Bare);
    EXPECT_EQ(b->ControllerRam(0), 0);

    const auto path = WriteFile("good.hex", good);
    EXPECT_EQ(LoadUSBFirmware(path.c_str(), 10), 0); // no board there
    // Success takes the board from Bare to FirmwareRunning; it needs an FPGA image as well before
    // it is Ready.
    ASSERT_EQ(LoadUSBFirmware(path.c_str(), 9), 1);
    EXPECT_EQ(b->Stage(), EzUsbStage::FirmwareRunning);
    EXPECT_EQ(b->ControllerRam(0), 0x02);
    EXPECT_EQ(b->ControllerRam(0x1FFF), 0xA5);
}

TEST_F(QxEzUsbTest, FpgaConfigurationLoad)
{
    auto b = Add(10, 0x6559, EzUsbStage::Bare);
    const auto image = WriteFile("fpga.bin", std::string(1000, '\x5A'));
    const auto empty = WriteFile("empty.bin", "");

    EXPECT_EQ(LoadFPGAFirmware(image.c_str(), 10), 0); // no controller firmware yet
    // Puts a board with running firmware in place of the bare one. The old pointer still refers to
    // the replaced board, so it has to be looked up again.
    SimEzUsbBus::Instance().Add({10, 0x6559, EzUsbStage::FirmwareRunning});
    b = SimEzUsbBus::Instance().Find(10);
    EXPECT_EQ(LoadFPGAFirmware(empty.c_str(), 10), 0);
    EXPECT_EQ(LoadFPGAFirmware("/nonexistent.bin", 10), 0);
    // An empty or missing image leaves the stage where it was, unlike the refused image below.
    EXPECT_EQ(b->Stage(), EzUsbStage::FirmwareRunning);
    ASSERT_EQ(LoadFPGAFirmware(image.c_str(), 10), 1);
    EXPECT_EQ(b->Stage(), EzUsbStage::Ready);

    // A refused image leaves the FPGA unconfigured.
    b->SetFpgaRefuses(true);
    EXPECT_EQ(LoadFPGAFirmware(image.c_str(), 10), 0);
    std::uint8_t id = 0;
    QX6546ReadMemMap(&id, 0x3001, 1, 10);
    // The board was Ready before, so the failed load has cost it the configuration it had.
    EXPECT_NE(id, 0x42);
}

TEST(EzUsbKit, Parsing)
{
    using vnt::sim::SimEzUsbBoardConfig;
    std::vector<SimEzUsbBoardConfig> ez;
    ASSERT_TRUE(vnt::sim::ParseEzUsbKit("demo", &ez));
    ASSERT_EQ(ez.size(), 2u);
    EXPECT_EQ(ez[1].kind, 0x6559);

    // An entry is ez and the kind, then optionally #number in hexadecimal and @stage: 0 is bare, 1
    // firmware running, and without it the board is ready. A board without a number takes the one
    // after the entry before it, so the last follows 3 and becomes 4. The plain 7302 is skipped
    // and uses up no number.
    ASSERT_TRUE(vnt::sim::ParseEzUsbKit("7302,ez6546,ez6559#1F@0,ez6546#3@1,ez6559", &ez));
    ASSERT_EQ(ez.size(), 4u);
    EXPECT_EQ(ez[0].number, 0);
    EXPECT_EQ(ez[0].stage, EzUsbStage::Ready);
    EXPECT_EQ(ez[1].number, 31);
    EXPECT_EQ(ez[1].stage, EzUsbStage::Bare);
    EXPECT_EQ(ez[2].stage, EzUsbStage::FirmwareRunning);
    EXPECT_EQ(ez[3].number, 4);
    // In turn: no kind, an unknown kind, number 0x20 beyond the last (0x1F), an unknown stage, the
    // same number twice, and a board that would have to follow 0x1F.
    for (const char* bad : {"ez", "ez6547", "ez6546#20", "ez6546@3", "ez6546#1,ez6559#1", "ez6546#1F,ez6546"})
        EXPECT_FALSE(vnt::sim::ParseEzUsbKit(bad, &ez)) << bad;

    // The USB kit reader skips EZ-USB boards; a kit of EZ-USB boards alone is still a kit.
    std::vector<vnt::sim::SimBoardConfig> usb;
    ASSERT_TRUE(vnt::sim::ParseKit("ez6546,7302,ez6559", &usb));
    ASSERT_EQ(usb.size(), 1u);
    // The EZ-USB entry in front does not count towards the device ids, so the only USB board still
    // gets 1.
    EXPECT_EQ(usb[0].deviceId, 1);
    EXPECT_TRUE(vnt::sim::ParseKit("ez6546", &usb));
    EXPECT_TRUE(usb.empty());
}

} // namespace
