/*
 * Drives simulated boards through CKoralEb calls and compares the control requests they receive,
 * or the text on their display, with literal expectations. Open puts a board on the simulated bus,
 * opens it and clears its log, so a test sees just the requests of its own calls. WireOf brings
 * logged requests into the form that Out and In build by hand, and Show prints them when a
 * comparison fails. The open board sits in eb_, so a test that opens another one first deletes the
 * old one and nulls the pointer. The last test needs no board: it checks positions in the virtual
 * table.
 */
#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "boards/koraleb.h"
#include "tests/boards/fakechip.h"
#include "tests/boards/simfixture.h"
#include "tests/boards/vtableslot.h"

namespace {

using vnt::sim::LoggedRequest;
using vnt::usb::Direction;

// One control request reduced to what the tests compare. Since the comparison covers all five
// fields, a read of the wrong length shows up as a data vector of the wrong size.
struct Wire {
    Direction dir;
    std::uint8_t request;
    std::uint16_t value;
    std::uint16_t index;
    std::vector<std::uint8_t> data; // OUT: bytes sent; IN: the length asked, as that many zeros
    bool operator==(const Wire&) const = default;
};

// The answer to an IN request is dropped and just its length kept: a logged read of 4 bytes
// becomes four zeros and so equals In(request, value, index, 4), whatever the board replied.
std::vector<Wire> WireOf(const std::vector<LoggedRequest>& log)
{
    std::vector<Wire> out;
    for (const auto& r : log)
        out.push_back({r.dir, r.request, r.value, r.index,
                       r.dir == Direction::Out ? r.data : std::vector<std::uint8_t>(r.length, 0)});
    return out;
}

// Text for failure messages, one request a line, such as "OUT C5 v=0000 i=0002 []". The longest
// piece formatted at once is the 22-character head, so the 64-byte buffer suffices for data of any
// length.
std::string Show(const std::vector<Wire>& w)
{
    std::string s;
    char buf[64];
    for (const auto& x : w) {
        std::snprintf(buf, sizeof buf, "%s %02X v=%04X i=%04X [", x.dir == Direction::In ? "IN " : "OUT", x.request,
                      x.value, x.index);
        s += buf;
        for (auto b : x.data) {
            std::snprintf(buf, sizeof buf, "%02X ", b);
            s += buf;
        }
        s += "]\n";
    }
    return s;
}

Wire Out(std::uint8_t req, std::uint16_t value, std::uint16_t index, std::vector<std::uint8_t> data = {})
{
    return {Direction::Out, req, value, index, std::move(data)};
}

// The length is stored as zeros because WireOf does the same with logged reads; the two must stay
// in step.
Wire In(std::uint8_t req, std::uint16_t value, std::uint16_t index, std::size_t length)
{
    return {Direction::In, req, value, index, std::vector<std::uint8_t>(length, 0)};
}

// Holds the one board a test works on, from both sides: board_ is the simulated device, where
// logs, faults and display are seen, and eb_ is the opened object, which the fixture owns.
class BoardOps : public vnt::test::SimBoardsTest {
protected:
    // Boards are looked up by type and device id, so a test that leaves earlier boards of the type
    // on the bus must pass a new did. Clearing the log drops what opening itself sends. The result
    // is null if the open fails, and eb_ is overwritten without a delete.
    CKoralEb* Open(std::uint16_t type, std::uint16_t chip, std::uint16_t did = 1)
    {
        board_ = AddBoard(type, chip, did);
        CKoralEbInfo info;
        info.ebType = type;
        info.deviceId = did;
        info.chipId = chip;
        eb_ = KoralOpenEb(&info, 0);
        board_->ClearLog();
        return eb_;
    }
    void TearDown() override
    {
        // Deleting null does nothing, so tests that already deleted their board pass through here,
        // provided they also nulled eb_.
        delete eb_;
        SimBoardsTest::TearDown();
    }
    std::vector<Wire> Log() const { return WireOf(board_->Requests()); }

    std::shared_ptr<vnt::sim::SimBoard> board_;
    CKoralEb* eb_ = nullptr;
};

// The same calls on every board family, in an order that leaves the restart for last.
void CommonCalls(CKoralEb* eb)
{
    const std::uint8_t level[4] = {1, 2, 3, 4};
    const std::uint8_t mask[4] = {5, 6, 7, 8};
    const std::uint8_t spi[3] = {0x11, 0x22, 0x33};
    std::uint8_t in[4] = {};
    eb->ConfirmRestart();
    // The eight data bytes of the request are the levels followed by the masks, which is why the
    // families expect 1 to 8 in a row.
    eb->SetPins(level, mask);
    eb->GetEbMode();
    eb->SetDebugSpeed(7);
    eb->SetRequestD5(0x5A);
    // Sends nothing by itself. The slow setting shows up later as 0x100 in the value of both SPI
    // requests: type 1 gives 0x101.
    eb->SetSpiSpeed(KORAL_SPI_SLOW);
    eb->SpiWrite(spi, 2, 1);
    eb->SpiRead(in, 0xC5, 4, 1);
    // The same argument drives opposite levels on the two kit families: 1 sets the pin's bit on
    // the 04 boards (level 0x08, mask 0x08) and clears it on the 05 boards (level 0, mask 0x02).
    eb->SetResetPin(1);
    eb->SetResetPin(0);
    eb->SetVregEnPin(1);
    eb->SetEbMode(2);
    eb->RestartEb(0x0102);
}

struct FamilyCase {
    std::uint16_t type;
    std::vector<Wire> want;
};

// The requests CommonCalls must cause, in call order. Debug speed 7 goes out as 1, and the restart
// carries 2000 in its value and the caller's 0x0102 in its index. With vreg false SetVregEnPin
// sends nothing, so the list is one request shorter.
std::vector<Wire> Family04(bool vreg)
{
    std::vector<Wire> w = {
        Out(0xC3, 0, 0),
        Out(0xC8, 0, 4, {1, 2, 3, 4, 5, 6, 7, 8}),
        In(0xC6, 0, 0, 1),
        Out(0xCF, 1, 0),
        Out(0xD5, 0x5A, 0),
        Out(0xCA, 0x101, 0, {0x11, 0x22, 0x33}),
        In(0xCB, 0x101, 0xC5, 4),
        Out(0xC8, 0, 4, {0, 0, 0x08, 0, 0, 0, 0x08, 0}),
        Out(0xC8, 0, 4, {0, 0, 0, 0, 0, 0, 0x08, 0}),
    };
    if (vreg)
        w.push_back(Out(0xC8, 0, 4, {0x40, 0, 0, 0, 0x40, 0, 0, 0}));
    w.push_back(Out(0xC5, 0, 2));
    w.push_back(Out(0xC4, 2000, 0x0102));
    return w;
}

// Differs from the 04 list in three places: the reset pin is bit 0x02 of the first byte with its
// level inverted, the Vreg pin is bit 0x80 of the second byte, and the restart value is 5000.
std::vector<Wire> Family05()
{
    return {
        Out(0xC3, 0, 0),
        Out(0xC8, 0, 4, {1, 2, 3, 4, 5, 6, 7, 8}),
        In(0xC6, 0, 0, 1),
        Out(0xCF, 1, 0),
        Out(0xD5, 0x5A, 0),
        Out(0xCA, 0x101, 0, {0x11, 0x22, 0x33}),
        In(0xCB, 0x101, 0xC5, 4),
        Out(0xC8, 0, 4, {0, 0, 0, 0, 0x02, 0, 0, 0}),
        Out(0xC8, 0, 4, {0x02, 0, 0, 0, 0x02, 0, 0, 0}),
        Out(0xC8, 0, 4, {0, 0x80, 0, 0, 0, 0x80, 0, 0}),
        Out(0xC5, 0, 2),
        Out(0xC4, 5000, 0x0102),
    };
}

// Of the thirteen calls just four reach a dongle; the pin, speed, D5 and SPI calls send nothing.
std::vector<Wire> Dongle()
{
    return {Out(0xC3, 0, 0), In(0xC6, 0, 0, 1), Out(0xC5, 0, 2), Out(0xC4, 5000, 0x0102)};
}

TEST_F(BoardOps, EveryFamilySendsItsOwnWireForm)
{
    const FamilyCase cases[] = {
        {0x7302, Family04(true)}, {0x0004, Family04(true)}, {0x6583, Family04(false)}, {0x0005, Family05()},
        {0x1005, Family05()},     {0x8241, Dongle()},       {0x7319, Dongle()},        {0x6597, Dongle()},
    };
    // Boards of earlier turns stay on the bus, so each turn takes the next device id and cannot
    // find an older board of its type.
    std::uint16_t did = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Chip id 0x0001 gives a board without chip interface, so SetEbMode in CommonCalls sends
        // its mode request and no display text.
        ASSERT_NE(Open(c.type, 0x0001, did++), nullptr);
        CommonCalls(eb_);
        const auto got = Log();
        EXPECT_EQ(got, c.want) << Show(got);
        delete eb_;
        eb_ = nullptr;
    }
}

// Display bytes as text: the 04 board's codes mapped back to characters for reading.
std::string Text04(const std::vector<std::uint8_t>& d)
{
    // Codes 0xA0 to 0xDA are the character plus 0x80: 0xC1 less 0x80 is 0x41, 'A'. The codes 0x82
    // and 0x80 stand for '$' and '@', and the rest, such as small letters, pass unchanged.
    std::string s;
    for (auto c : d)
        s += c == 0x82                ? '$'
             : c == 0x80              ? '@'
             : c >= 0xA0 && c <= 0xDA ? static_cast<char>(c - 0x80)
                                      : static_cast<char>(c);
    return s;
}

std::string Text05(const std::vector<std::uint8_t>& d)
{
    return std::string(d.begin(), d.end());
}

TEST_F(BoardOps, DisplayTextOf04Boards)
{
    ASSERT_NE(Open(0x7302, 0x0001), nullptr);
    // The line break fills the rest of the first 16 places with blanks (0xA0), and the second line
    // is cut after 16 characters, at "hello world 1234".
    EXPECT_EQ(eb_->SetDisplayText("A$@z[#%?\nhello world 1234567890"), 0);
    const auto d = board_->Display();
    ASSERT_EQ(d.size(), 32u);
    const std::vector<std::uint8_t> line1 = {0xC1, 0x82, 0x80, 'z',  '[',  0xA3, 0xA5, 0xBF,
                                             0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0};
    EXPECT_EQ(std::vector<std::uint8_t>(d.begin(), d.begin() + 16), line1);
    EXPECT_EQ(Text04(std::vector<std::uint8_t>(d.begin() + 16, d.end())), "hello world 1234");
    EXPECT_EQ(Log().back(), Out(0xC8, 1, 1, d));

    // An empty text still writes the display: all 32 places become blanks.
    eb_->SetDisplayText("");
    EXPECT_EQ(board_->Display(), std::vector<std::uint8_t>(32, 0xA0));
}

TEST_F(BoardOps, DisplayLinesOf05Boards)
{
    ASSERT_NE(Open(0x0005, 0x0001), nullptr);
    // Three lines of 16 characters. Two break characters in a row count as one break, whichever
    // they are: "A\n\nB" puts B on the second line, and "\n\n\nX" is a pair and a single, so X
    // lands on the third. Characters past the sixteenth are dropped up to the next break, and
    // "fourth" finds no line left.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"\r\n\r\nX", "                                X               "},
        {"A\n\nB", "A               B                               "},
        {"\n\n\nX", "                                X               "},
        {"12345678901234567890\rsecond\n\rthird\nfourth", "1234567890123456second          third           "},
        {"", "                                                "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        eb_->SetDisplayText(c.text);
        EXPECT_EQ(Text05(board_->Display()), c.shown);
    }
    // The QX Debugger has no display.
    delete eb_;
    eb_ = nullptr;
    ASSERT_NE(Open(0x1005, 0x0001, 2), nullptr);
    // The result is 0 as for a shown text, so a caller cannot tell from it that nothing was
    // displayed.
    EXPECT_EQ(eb_->SetDisplayText("X"), 0);
    EXPECT_TRUE(Log().empty());
}

TEST_F(BoardOps, ModeChangesShowTheirText)
{
    struct Case {
        std::uint16_t type;
        std::uint32_t mode;
        const char* shown; // null: no display request
        int packetPipes, perPipes;
    };
    // The texts fill the whole display, 32 characters on the 04 boards and 48 on the 05 board.
    // Mode 1 opens the packet pipe and mode 3 the PER pipe on the 04 board, while the dongle opens
    // neither in mode 1.
    const Case cases[] = {
        {0x7302, 1, " PC-controlled   Packet profile ", 1, 0},
        {0x7302, 3, " PC-controlled    PER profile   ", 0, 1},
        {0x7302, 4, "QX7302          DID: 0001       ", 0, 0},
        {0x7302, 0, "QX7302          DID: 0001       ", 0, 0},
        {0x0005, 4, "Packet Sniffer  QX7302          DID: 0001       ", 0, 0},
        {0x0005, 6, nullptr, 0, 0},
        {0x0005, 2, "QX7302          DID: 0001                       ", 0, 0},
        {0x8241, 1, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.type << " mode " << c.mode);
        ASSERT_NE(Open(c.type, 0x7302), nullptr);
        auto* chip = dynamic_cast<vnt::test::FakeChip*>(eb_->GetChip());
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(eb_->SetEbMode(c.mode), 0);
        EXPECT_EQ(board_->Mode(), c.mode);
        // Copied before GetEbMode below, which sends a request of its own and would spoil the
        // count. The mode request must come first, the display request second.
        const auto log = Log();
        ASSERT_GE(log.size(), 1u);
        EXPECT_EQ(log[0], Out(0xC5, 0, static_cast<std::uint16_t>(c.mode)));
        EXPECT_EQ(log.size(), c.shown ? 2u : 1u);
        if (c.shown) {
            const auto d = board_->Display();
            EXPECT_EQ(c.type == 0x7302 ? Text04(d) : Text05(d), c.shown);
        }
        EXPECT_EQ(chip->packetPipeOpens, c.packetPipes);
        EXPECT_EQ(chip->perPipeOpens, c.perPipes);
        EXPECT_EQ(eb_->GetEbMode(), static_cast<std::uint8_t>(c.mode));
        delete eb_;
        eb_ = nullptr;
        // Each case uses device id 1, so the bus is emptied before the next one; otherwise the
        // next Open could find the old board of that type.
        vnt::sim::SimBus::Instance().Clear();
    }
}

TEST_F(BoardOps, ModeResultsAndBoardsWithoutChip)
{
    using vnt::sim::FaultAction;
    using vnt::sim::FaultWhere;
    // Without chip interface only the mode goes out.
    ASSERT_NE(Open(0x7302, 0x0001), nullptr);
    EXPECT_EQ(eb_->GetChip(), nullptr);
    EXPECT_EQ(eb_->SetEbMode(1), 0);
    EXPECT_EQ(Log(), std::vector<Wire>{Out(0xC5, 0, 1)});
    delete eb_;
    eb_ = nullptr;

    ASSERT_NE(Open(0x7302, 0x7302, 2), nullptr);
    // A failed mode request is the result, and nothing is shown.
    board_->AddFault({FaultWhere::Control, 0xC5, 0, 1, FaultAction::Error, 0xE0001011});
    // The backend's code comes back unchanged as a signed result, hence the cast. The failed
    // request does not enter the log, so an empty log proves that no display request followed it.
    EXPECT_EQ(static_cast<std::uint32_t>(eb_->SetEbMode(1)), 0xE0001011u);
    EXPECT_TRUE(Log().empty());
    // A failed display request is the result.
    board_->AddFault({FaultWhere::Control, 0xC8, 0, 1, FaultAction::Timeout, 0});
    // The mode request has gone through by now, so an error from SetEbMode does not mean that the
    // board kept its old mode.
    EXPECT_EQ(eb_->SetEbMode(0), KORAL_ERR_TIMEOUT);
    // A failed mode read gives 0, not what the buffer held.
    eb_->SetEbMode(3);
    board_->AddFault({FaultWhere::Control, 0xC6, 0, 1, FaultAction::Error, 0xE0001011});
    EXPECT_EQ(eb_->GetEbMode(), 0);
    // The fault spoiled one read only; the next one gives the mode set above.
    EXPECT_EQ(eb_->GetEbMode(), 3);
}

TEST_F(BoardOps, SpiTransferLengthsAndSpeed)
{
    ASSERT_NE(Open(0x7302, 0x0001), nullptr);
    const std::uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::uint8_t buffer[32];
    // SetSpiSpeed returns its argument, while GetSpiSpeed returns the bits added to the request
    // value: 0 for speed 1, 0x100 for slow.
    EXPECT_EQ(eb_->SetSpiSpeed(1), 1u);
    EXPECT_EQ(eb_->GetSpiSpeed(), 0);
    eb_->SpiWrite(bytes, 3, 1); // one header byte + 3 data bytes
    eb_->SpiWrite(bytes, 3, 5); // three items of one header and one data byte
    eb_->SpiWrite(bytes, 2, 6); // two items of two header bytes and one data byte
    eb_->SpiWrite(bytes, 2, 0); // instruction bytes as they are
    EXPECT_EQ(eb_->SetSpiSpeed(KORAL_SPI_SLOW), KORAL_SPI_SLOW);
    EXPECT_EQ(eb_->GetSpiSpeed(), 0x100);
    eb_->SpiRead(buffer, 0x85, 8, 9);   // eight items of two data bytes
    eb_->SpiRead(buffer, 0x1234, 5, 2); // stream: the header is not in the data stage
    eb_->SpiRead(buffer, 0xC0, 3, 5);
    // The value is the speed bits plus the transfer type, and the index of a read is its address:
    // slow and type 9 give 0x109. The length depends on the type: three items of type 5 write 6
    // bytes but read 3, since a read leaves out the header bytes.
    const std::vector<Wire> want = {
        Out(0xCA, 1, 0, {1, 2, 3, 4}), Out(0xCA, 5, 0, {1, 2, 3, 4, 5, 6}), Out(0xCA, 6, 0, {1, 2, 3, 4, 5, 6}),
        Out(0xCA, 0, 0, {1, 2}),       In(0xCB, 0x109, 0x85, 16),           In(0xCB, 0x102, 0x1234, 5),
        In(0xCB, 0x105, 0xC0, 3),
    };
    EXPECT_EQ(Log(), want) << Show(Log());

    delete eb_;
    eb_ = nullptr;
    ASSERT_NE(Open(0x8241, 0x0001, 2), nullptr);
    // A dongle accepts the speed and the write with the usual results, yet its speed bits stay 0
    // and nothing is sent.
    EXPECT_EQ(eb_->SetSpiSpeed(KORAL_SPI_SLOW), KORAL_SPI_SLOW);
    EXPECT_EQ(eb_->GetSpiSpeed(), 0);
    EXPECT_EQ(eb_->SpiWrite(bytes, 3, 1), 0);
    EXPECT_TRUE(Log().empty());
}

// Plug-ins call a board only through its virtual table: each operation keeps its place in it.
TEST(BoardVtable, OperationsStayInTheirPlaces)
{
    using vnt::test::VtableIndex;
    const std::vector<std::ptrdiff_t> got = {
        VtableIndex(&CKoralEb::GetEbType),
        VtableIndex(&CKoralEb::RestartEb),
        VtableIndex(&CKoralEb::ConfirmRestart),
        VtableIndex(&CKoralEb::ReservedA),
        VtableIndex(&CKoralEb::SetPins),
        VtableIndex(&CKoralEb::GetEbMode),
        VtableIndex(&CKoralEb::SetEbMode),
        VtableIndex(&CKoralEb::SetSpiSpeed),
        VtableIndex(&CKoralEb::GetSpiSpeed),
        VtableIndex(&CKoralEb::SetDebugSpeed),
        VtableIndex(&CKoralEb::SetRequestD5),
        VtableIndex(&CKoralEb::VendorRequestOut),
        VtableIndex(&CKoralEb::VendorRequestIn),
        VtableIndex(&CKoralEb::CreatePipe),
        VtableIndex(&CKoralEb::OpenPipe),
        VtableIndex(&CKoralEb::ClosePipe),
        VtableIndex(&CKoralEb::ReservedB),
        VtableIndex(&CKoralEb::ReservedC),
        VtableIndex(&CKoralEb::GetBulkPipes),
        VtableIndex(&CKoralEb::GetInPipe),
        VtableIndex(&CKoralEb::GetAuxPipes),
        VtableIndex(&CKoralEb::SpiWrite),
        VtableIndex(&CKoralEb::SpiRead),
        VtableIndex(&CKoralEb::SetResetPin),
        VtableIndex(&CKoralEb::SetVregEnPin),
        VtableIndex(&CKoralEb::SetDisplayText),
        VtableIndex(&CVantrel04Eb::SetIoDirection),
        VtableIndex(&CVantrel04Eb::SetIoOutputs),
        VtableIndex(&CVantrel04Eb::GetIoInputs),
        VtableIndex(&CVantrel04Eb::SelectSocket),
        VtableIndex(&CVantrel04Eb::SetSocketConfig),
        VtableIndex(&CVantrel04Eb::SetSocketPinDirections),
        VtableIndex(&CVantrel04Eb::SetSocketPins),
        VtableIndex(&CVantrel04Eb::GetSocketPins),
    };
    // With two destructor entries first, GetEbType is 2 and SetDisplayText 27, and the operations
    // CVantrel04Eb adds run from 28 to 35. A virtual method inserted into CKoralEb would therefore
    // shift the entries after it, those of the derived class included.
    std::vector<std::ptrdiff_t> want(got.size());
    std::iota(want.begin(), want.end(), 2); // 0 and 1: the destructor
    EXPECT_EQ(got, want);
}

} // namespace
