/*
 * Drives simulated USB boards through the device list, device handle and pipe interfaces, then
 * checks both what the caller receives and what the board kept. A test puts a board on the
 * process-wide bus, opens it through a freshly made list, and sends vendor requests that the board
 * answers itself or passes to its attached SPI device. The bus and the virtual clock are shared
 * state, so the fixture resets both around each of its tests. Restart delays pass only when a test
 * advances the clock. The kit parsing test stands apart and needs neither bus nor clock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "sim/simbus.h"
#include "sim/simspi.h"

namespace {

using namespace vnt::sim;
using vnt::usb::Direction;
using Bytes = std::vector<std::uint8_t>;

// Records every chip-select frame and answers each byte with its position plus 0xA0.
class RecordingSpi : public SimSpiDevice {
public:
    // The frame is recorded whole, header and filler bytes included. Answers count from the start
    // of the frame, so a read behind a one-byte header returns 0xA1 first, because 0xA0 fell on
    // the header byte. A null `in` means that the caller wants no answer.
    void Transfer(const std::uint8_t* out, std::uint8_t* in, std::size_t length) override
    {
        frames->push_back(Bytes(out, out + length));
        if (in)
            for (std::size_t i = 0; i < length; ++i)
                in[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    // Shared so that a test can keep a copy of the pointer and still read the frames after the
    // device itself has been moved into the board.
    std::shared_ptr<std::vector<Bytes>> frames = std::make_shared<std::vector<Bytes>>();
};

// Gives each test an empty bus and a clock that stands still until advanced, which lets a test
// check a delay to the millisecond.
class Sim : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock::UseVirtualTime(true);
        SimBus::Instance().Clear();
    }
    // Undoes SetUp in reverse: the boards go while time is still virtual, and real time returns
    // for the tests that follow.
    void TearDown() override
    {
        SimBus::Instance().Clear();
        clock::UseVirtualTime(false);
    }
    // The board type doubles as the second half of the bus id, so the same number passed to
    // OpenFirst finds the board again. The chip id stays 0x0001 whatever the type.
    std::shared_ptr<SimBoard> Add(std::uint16_t type = 0x7302, std::uint16_t did = 1)
    {
        SimBoardConfig c;
        c.boardType = type;
        c.chipId = 0x0001;
        c.deviceId = did;
        c.id = {0x5654, type};
        auto board = SimBus::Instance().Add(c);
        // Boards start with logging off, so it has to be turned on here.
        board->SetLogging(true);
        return board;
    }
    // Builds a new list on each call, so the result reflects the bus at that moment. Null covers
    // both a missing list and a board that cannot be opened. The list dies on return while the
    // handle stays usable.
    static std::unique_ptr<vnt::usb::UsbDevice> OpenFirst(std::uint16_t type = 0x7302)
    {
        auto list = SimBus::Instance().CreateDeviceList({{0x5654, type}});
        return list ? list->Open(0) : nullptr;
    }
};

TEST_F(Sim, SpiRequestsBecomeChipSelectFrames)
{
    auto b = Add();
    auto spi = std::make_unique<RecordingSpi>();
    auto frames = spi->frames;
    b->AttachSpiDevice(std::move(spi));
    auto dev = OpenFirst();
    ASSERT_NE(dev, nullptr);

    // For writes the header bytes are already part of `data` and the `header` argument is 0; for
    // reads the header comes from the argument.
    struct Case {
        Direction dir;
        std::uint16_t mode, header;
        Bytes data; // OUT: sent; IN: size of the read
        std::vector<Bytes> frames;
        Bytes readBack;
    };
    // In these cases the low two bits of the mode give the header length and the next two the item
    // length, with 0 meaning one frame for all the data. Mode 9 is header 1, item 2: reading 4
    // bytes from 0x85 sends {0x85,0,0} and {0x86,0,0}, and dropping the answer under each header
    // leaves A1 A2 A1 A2. With mode 6 the step from 0x1FFF to 0x2000 carries into the high header
    // byte.
    const Case cases[] = {
        {Direction::Out, 1, 0, {0x7F, 1, 2, 3}, {{0x7F, 1, 2, 3}}, {}},
        {Direction::Out, 5, 0, {0x01, 0x11, 0x02, 0x22}, {{0x01, 0x11}, {0x02, 0x22}}, {}},
        {Direction::Out, 9, 0, {0x01, 0x12, 0x34, 0x02, 0x56, 0x78}, {{0x01, 0x12, 0x34}, {0x02, 0x56, 0x78}}, {}},
        {Direction::Out, 0x100 | 2, 0, {0x20, 0x10, 9}, {{0x20, 0x10, 9}}, {}},
        {Direction::In, 1, 0xFF, Bytes(3), {{0xFF, 0, 0, 0}}, {0xA1, 0xA2, 0xA3}},
        {Direction::In, 2, 0x1234, Bytes(2), {{0x12, 0x34, 0, 0}}, {0xA2, 0xA3}},
        // Item reads step the header on by one for each item.
        {Direction::In, 5, 0xF0, Bytes(3), {{0xF0, 0}, {0xF1, 0}, {0xF2, 0}}, {0xA1, 0xA1, 0xA1}},
        {Direction::In, 9, 0x85, Bytes(4), {{0x85, 0, 0}, {0x86, 0, 0}}, {0xA1, 0xA2, 0xA1, 0xA2}},
        {Direction::In, 6, 0x1FFF, Bytes(2), {{0x1F, 0xFF, 0}, {0x20, 0x00, 0}}, {0xA2, 0xA2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        // The recorder only appends, so the previous case's frames must go first.
        frames->clear();
        Bytes data = c.data;
        std::uint32_t n = static_cast<std::uint32_t>(data.size());
        const std::uint8_t request = c.dir == Direction::Out ? 0xCA : 0xCB;
        ASSERT_EQ(dev->VendorRequest(c.dir, request, c.mode, c.header, data.data(), &n), 0u);
        EXPECT_EQ(*frames, c.frames);
        if (c.dir == Direction::In) {
            EXPECT_EQ(data, c.readBack);
        }
    }
    EXPECT_EQ(b->SpiSpeedBits(), 0);
}

TEST_F(Sim, FaultsHitTheCallsTheyName)
{
    auto b = Add();
    auto dev = OpenFirst();
    ASSERT_NE(dev, nullptr);
    // Skips one matching request, then fails two: four 0xC6 reads give 0, error, error, 0.
    b->AddFault({FaultWhere::Control, 0xC6, 1, 2, FaultAction::Error, 0xE0001234});
    // A count of -1 never runs out, so all three requests below time out.
    b->AddFault({FaultWhere::Control, 0xC5, 0, -1, FaultAction::Timeout, 0});
    std::uint8_t mode = 0;
    std::vector<std::uint32_t> results;
    for (int i = 0; i < 4; ++i) {
        std::uint32_t n = 1;
        results.push_back(dev->VendorRequest(Direction::In, 0xC6, 0, 0, &mode, &n));
    }
    EXPECT_EQ(results, (std::vector<std::uint32_t>{0, 0xE0001234, 0xE0001234, 0}));
    for (int i = 0; i < 3; ++i) {
        std::uint32_t n = 0;
        EXPECT_EQ(dev->VendorRequest(Direction::Out, 0xC5, 0, 1, nullptr, &n), vnt::usb::kErrTimeout);
    }
    // None of the timed-out requests changed the board's mode.
    EXPECT_EQ(b->Mode(), 0u);

    int changes = 0;
    SetDeviceChangeHook([&] { ++changes; });
    // Where Any and request -1 match every call, so even a descriptor read, which is no vendor
    // request, sets off the unplug.
    b->AddFault({FaultWhere::Any, -1, 0, 1, FaultAction::Unplug, 0});
    vnt::usb::DeviceDescriptor d;
    EXPECT_EQ(dev->GetDeviceDescriptor(&d), vnt::usb::kErrDeviceGone);
    // The hook has already run by the time the failing call returns.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(b->IsPresent());
    EXPECT_EQ(OpenFirst(), nullptr);
    // Back on the bus, the old handle stays dead.
    b->ClearFaults();
    b->Plug();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(dev->GetDeviceDescriptor(&d), vnt::usb::kErrDeviceGone);
    EXPECT_NE(OpenFirst(), nullptr);
    // The hook captures the local counter by reference, so it must not stay installed after the
    // test ends.
    SetDeviceChangeHook(nullptr);
}

TEST_F(Sim, RestartLeavesTheBusForItsDelay)
{
    auto b = Add(0x0005);
    b->SetRestartDelay(200);
    auto dev = OpenFirst(0x0005);
    // Taken before the restart on purpose, to show below that it cannot reach the board once it
    // has come back.
    auto listBefore = SimBus::Instance().CreateDeviceList({{0x5654, 0x0005}});
    std::uint32_t n = 0;
    // Index 1 restarts the board into its boot loader; index 0, further down, restarts it back
    // into the firmware.
    ASSERT_EQ(dev->VendorRequest(Direction::Out, 0xC4, 5000, 1, nullptr, &n), 0u);
    EXPECT_TRUE(b->InBootLoader());
    EXPECT_EQ(OpenFirst(0x0005), nullptr);
    // One millisecond short of the delay the board is still away; at exactly 200 it is back.
    clock::Advance(199);
    EXPECT_EQ(OpenFirst(0x0005), nullptr);
    clock::Advance(1);
    EXPECT_NE(OpenFirst(0x0005), nullptr);
    EXPECT_EQ(listBefore->Open(0), nullptr); // a list from before the restart names the old stay
    EXPECT_EQ(dev->VendorRequest(Direction::Out, 0xC3, 0, 0, nullptr, &n), vnt::usb::kErrDeviceGone);

    // The boot loader answers the update's requests only: no board information, no board or chip
    // request, no pipe.
    b->AttachSpiDevice(std::make_unique<RecordingSpi>());
    dev = OpenFirst(0x0005);
    // Configuring first matters: otherwise the bulk write below would fail for want of a
    // configuration and say nothing about the boot loader.
    ASSERT_EQ(dev->SetConfiguration(0, {{0, 0, 4096}}), 0u);
    std::uint8_t bytes[8] = {};
    for (std::uint8_t request : {0xC0, 0xC6, 0xCB}) {
        n = 1;
        EXPECT_EQ(dev->VendorRequest(Direction::In, request, 0, 0, bytes, &n), vnt::usb::kErrRequestFailed)
            << int{request};
    }
    n = 0;
    EXPECT_EQ(dev->VendorRequest(Direction::Out, 0xC5, 0, 1, nullptr, &n), vnt::usb::kErrRequestFailed);
    auto list = SimBus::Instance().CreateDeviceList({{0x5654, 0x0005}});
    std::unique_ptr<vnt::usb::UsbPipe> pipe;
    ASSERT_EQ(list->BindPipe(0, 0x04, &pipe), 0u);
    n = 1;
    EXPECT_EQ(pipe->BulkWrite(bytes, &n, 10), vnt::usb::kErrRequestFailed);
    n = 8;
    EXPECT_EQ(dev->VendorRequest(Direction::In, 0xC2, 0, 6, bytes, &n), 0u);

    // Out of it, the firmware answers again.
    n = 0;
    ASSERT_EQ(dev->VendorRequest(Direction::Out, 0xC4, 5000, 0, nullptr, &n), 0u);
    EXPECT_FALSE(b->InBootLoader());
    // Leaving the boot loader is a restart too, with the same delay and the need for a new handle.
    clock::Advance(200);
    dev = OpenFirst(0x0005);
    n = 8;
    EXPECT_EQ(dev->VendorRequest(Direction::In, 0xC0, 0, 0, bytes, &n), 0u);
}

// A board keeps no record of its requests until asked to; then only the newest, so a board that
// is polled for hours holds no more memory than after a minute.
TEST_F(Sim, RequestLogIsOffUntilTurnedOnAndKeepsOnlyTheNewestEntries)
{
    // Built by hand because Add would turn logging on.
    SimBoardConfig c;
    c.boardType = 0x7302;
    c.chipId = 0x0001;
    c.id = {0x5654, 0x7302};
    auto b = SimBus::Instance().Add(c);
    auto dev = OpenFirst();
    ASSERT_NE(dev, nullptr);
    std::uint8_t mode[4]{};
    auto request = [&](std::uint16_t value) {
        std::uint32_t n = 1;
        return dev->VendorRequest(Direction::Out, 0xC5, value, 0, mode, &n);
    };
    ASSERT_EQ(request(1), 0u);
    EXPECT_TRUE(b->Requests().empty());

    b->SetLogging(true);
    const std::size_t limit = BoundedLog<LoggedRequest>::kDefaultLimit;
    // Sends the values 0 to limit + 2, three more than fit, so 0, 1 and 2 drop out and the oldest
    // entry left is 3.
    for (std::size_t i = 0; i < limit + 3; ++i)
        ASSERT_EQ(request(static_cast<std::uint16_t>(i)), 0u);
    const auto log = b->Requests();
    ASSERT_EQ(log.size(), limit);
    EXPECT_EQ(log.front().value, 3);
    EXPECT_EQ(log.back().value, static_cast<std::uint16_t>(limit + 2));
}

TEST_F(Sim, ConfigurationBelongsToOneHandleAndBulkNeedsIt)
{
    Add();
    auto a = OpenFirst();
    auto b = OpenFirst();
    auto list = SimBus::Instance().CreateDeviceList({{0x5654, 0x7302}});
    std::unique_ptr<vnt::usb::UsbPipe> pipe;
    // Binding works without a configuration; only the transfer needs one.
    ASSERT_EQ(list->BindPipe(0, 0x02, &pipe), 0u);
    std::uint8_t byte = 1;
    std::uint32_t n = 1;
    EXPECT_EQ(pipe->BulkWrite(&byte, &n, 10), vnt::usb::kErrNotConfigured);

    EXPECT_EQ(a->SetConfiguration(0, {{0, 0, 4096}}), 0u);
    EXPECT_EQ(b->SetConfiguration(0, {{0, 0, 4096}}), vnt::usb::kErrAlreadyConfigured);
    n = 1;
    // The pipe was bound through the list, yet the configuration set on handle a is enough for it.
    EXPECT_EQ(pipe->BulkWrite(&byte, &n, 10), 0u);
    a.reset(); // closing the handle that configured the board unconfigures it
    EXPECT_EQ(b->SetConfiguration(0, {{0, 0, 4096}}), 0u);
    EXPECT_EQ(SimBus::Instance().OpenHandles(), 2);
}

TEST_F(Sim, FlashPagesAndBoardInformation)
{
    auto b = Add(0x6597);
    b->SetFirmware(0x0500, 0x0102);
    auto dev = OpenFirst(0x6597);
    std::uint8_t info[256] = {};
    std::uint32_t n = sizeof info;
    ASSERT_EQ(dev->VendorRequest(Direction::In, 0xC0, 0, 0, info, &n), 0u);
    EXPECT_EQ(n, 8u);
    // Four little-endian words: chip id 0x0001, firmware id 0x0500, revision 0x0102, then zero.
    EXPECT_EQ(Bytes(info, info + 8), (Bytes{0x01, 0x00, 0x00, 0x05, 0x02, 0x01, 0x00, 0x00}));

    EXPECT_EQ(b->FlashPageSize(), 2048u);
    Bytes page(100, 0x42);
    n = 100;
    ASSERT_EQ(dev->VendorRequest(Direction::Out, 0xC1, 0, 7, page.data(), &n), 0u);
    Bytes back(4096);
    n = 4096;
    ASSERT_EQ(dev->VendorRequest(Direction::In, 0xC2, 0, 7, back.data(), &n), 0u);
    // The read is cut to one page, and the count tells the caller so. The bytes after the 100
    // written read as 0xFF.
    EXPECT_EQ(n, 2048u);
    EXPECT_EQ(back[99], 0x42);
    EXPECT_EQ(back[100], 0xFF);
    n = 4;
    EXPECT_EQ(dev->VendorRequest(Direction::In, 0xC2, 0, 32, back.data(), &n), vnt::usb::kErrRequestFailed);
    // Twice the page size: the write is refused, not spread over two pages.
    n = 4096;
    EXPECT_EQ(dev->VendorRequest(Direction::Out, 0xC1, 0, 8, back.data(), &n), vnt::usb::kErrRequestFailed);
}

TEST(SimKit, Parsing)
{
    std::vector<SimBoardConfig> boards;
    ASSERT_TRUE(ParseKit("demo", &boards));
    ASSERT_EQ(boards.size(), 11u);
    EXPECT_EQ((std::pair{boards[8].boardType, boards[8].chipId}),
              (std::pair<std::uint16_t, std::uint16_t>{0x6583, 0x6586}));
    EXPECT_EQ((std::pair{boards[9].boardType, boards[9].chipId}),
              (std::pair<std::uint16_t, std::uint16_t>{0x0005, 0x6592}));
    EXPECT_EQ((std::pair{boards[10].boardType, boards[10].chipId}),
              (std::pair<std::uint16_t, std::uint16_t>{0x7302, 0x7372}));
    // Every demo board carries a chip model.
    for (const auto& b : boards)
        EXPECT_NE(SimCreateChipModel(b.chipId), nullptr) << std::hex << b.chipId;

    // All numbers are hexadecimal: type, then optionally /chip, #device id and @firmware revision,
    // so #10 is 0x10. Left out, the chip equals the type and the device id is 1, while the
    // firmware id follows the type. The 11 demo boards are replaced, not added to.
    ASSERT_TRUE(ParseKit("7302,0x5/6593#10@1F,8241#3", &boards));
    ASSERT_EQ(boards.size(), 3u);
    EXPECT_EQ(boards[0].boardType, 0x7302);
    EXPECT_EQ(boards[0].chipId, 0x7302);
    EXPECT_EQ(boards[0].deviceId, 1);
    EXPECT_EQ(boards[0].fwId, 0x0400);
    EXPECT_EQ(boards[1].boardType, 0x0005);
    EXPECT_EQ(boards[1].chipId, 0x6593);
    EXPECT_EQ(boards[1].deviceId, 0x10);
    EXPECT_EQ(boards[1].fwRev, 0x1F);
    EXPECT_EQ(boards[1].fwId, 0x0500);
    EXPECT_EQ(boards[2].deviceId, 3);

    // In turn: nothing at all, no hexadecimal number, a missing chip, a device id of five digits,
    // an empty entry and a bad revision.
    for (const char* bad : {"", "xyz", "7302/", "7302#12345", "7302,,5", "7302@g"})
        EXPECT_FALSE(ParseKit(bad, &boards)) << bad;
}

} // namespace
