// The transmitters' Normal View and simple TX test in their windows: the lists each chip shows,
// "Reset ... and write settings" on the chip, the output power list that follows the band the
// calculation uses, and the simple TX start sequence with each chip's calibration.
#include <QTabWidget>
#include <filesystem>
#include <string>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/listctrlex.h"
#include "framework/registers/regviewsettings.h"
#include "plugins/subghz/ui/packettests/packettxpanel.h"
#include "tests/plugins/transmitter/studio/txstudiofixture.h"
#include "tests/support/windowjobs.h"

namespace {

using vnt::test::TransmitterStudioTest;

// Returns the entry texts in list order, so one comparison with a QStringList checks number,
// wording and order together; a list without entries gives an empty QStringList.
QStringList Items(QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// Opens the three transmitters' windows one after the other and compares what the lists offer.
// Each window is closed and gone before the next board is started, so a widget found by name
// belongs to the chip of the current case.
TEST_F(TransmitterStudioTest, NormalViewListsFollowTheChip)
{
    // What one chip's window is expected to show. The power list is checked by its length and its
    // two ends, not entry by entry.
    struct Case {
        std::uint32_t did;
        int presets;
        QStringList revisions;
        int revision; // selected: from VERSION
        int powerEntries;
        const char* firstPower;
        const char* lastPower;
        bool ramping;
    };
    // revision is a zero-based index into revisions: for the QX8255, 3 selects the fourth entry,
    // "F (VERSION = 0x04)", and for the QX7372, 1 selects "D (VERSION = 0x02)".
    const Case cases[] = {
        {1, 4, {"C (VERSION = 0x01)", "D (VERSION = 0x02)"}, 1, 18, "-55", "+1", false},
        {2,
         9,
         {"C (VERSION = 0x01)", "D (VERSION = 0x02)", "E (VERSION = 0x03)", "F (VERSION = 0x04)"},
         3,
         9,
         "-30",
         "+10",
         true},
        {3, 9, {"A (VERSION = 0x40)"}, 0, 10, "-30", "+10", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.did);
        vnt_dlg_data_t* r = Listed(c.did);
        ASSERT_NE(r, nullptr);
        QWidget* window = Start(r);
        ASSERT_NE(window, nullptr);
        auto* presets = Named<CListCtrlEx>(window, "list6146");
        auto* revision = Named<QComboBox>(window, "list6052");
        auto* power = Named<QComboBox>(window, "list6134");
        auto* ramping = Named<QCheckBox>(window, "check6147");
        auto* tests = Named<QTabWidget>(window, "tab6029");
        // An ASSERT, because the lines below use all five pointers; a control that is missing must
        // end the test here.
        ASSERT_TRUE(presets && revision && power && ramping && tests);
        EXPECT_EQ(presets->GetItemCount(), c.presets);
        EXPECT_EQ(Items(revision), c.revisions);
        EXPECT_EQ(revision->currentIndex(), c.revision);
        EXPECT_EQ(power->count(), c.powerEntries);
        EXPECT_EQ(power->itemText(0), QString::fromLatin1(c.firstPower));
        EXPECT_EQ(power->itemText(power->count() - 1), QString::fromLatin1(c.lastPower));
        // "0" is selected in each window although the lists differ in length and range, so the
        // text is compared and not an index.
        EXPECT_EQ(power->currentText(), QStringLiteral("0"));
        EXPECT_EQ(ramping->isEnabled(), c.ramping);
        // No receiver: no RX filter bandwidth; two test tabs, Packet TX selected.
        EXPECT_FALSE(Named<QLineEdit>(window, "edit6049")->isVisible());
        // The count is asserted before the tab texts are read by index.
        ASSERT_EQ(tests->count(), 2);
        EXPECT_EQ(tests->tabText(0), QStringLiteral("Simple TX"));
        EXPECT_EQ(tests->tabText(1), QStringLiteral("Packet TX"));
        EXPECT_EQ(tests->currentIndex(), 1);
        // Saving a pixmap does not create missing directories, so the output directory has to
        // exist first.
        std::filesystem::create_directories(vnt::test::OutputDir());
        window->grab().save(QString::fromStdString(
            (vnt::test::OutputDir() / ("transmitter_window_" + std::to_string(c.did) + ".png")).string()));
        window->close();
        // The close is finished by the event loop: the record has to be closed and its window
        // pointer cleared before the next case starts a window.
        ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
    }
}

// Clicks the reset button and follows what goes over SPI: the reset strobe, the registers in a
// fixed order, then the PATABLE. The expected order starts at 0x0D and does not hold 0x0C, the
// register that the packet TX start writes first.
TEST_F(TransmitterStudioTest, ResetAndWriteSendsTheBlockWithoutFsctrl0)
{
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    auto* reset = Named<QPushButton>(window, "button6036");
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->text(), QStringLiteral("Reset QX7372 and write settings"));
    // Marks the end of the request log, so that the traffic of attaching the window is not taken
    // for the button's.
    const std::size_t from = board_->Requests().size();
    reset->click();
    // The click only starts the work; the log and the registers are complete once the window's
    // jobs are idle.
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    const auto spi = SpiWritesSince(board_, from);
    const std::uint8_t order[] = {0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x0A, 0x15, 0x22,
                                  0x18, 0x23, 0x24, 0x25, 0x26, 0x29, 0x2C, 0x2D, 0x2E, 0x03};
    // The strobe, 21 registers and the PATABLE make 23 writes at least. Further writes after them
    // are allowed, and the indexes used below are sure to exist.
    ASSERT_GE(spi.size(), 2 + std::size(order));
    // The reset has to come first: after the registers it would put them back to their reset
    // values.
    EXPECT_EQ(spi[0], std::vector<std::uint8_t>{0x30}); // SRES
    for (std::size_t i = 0; i < std::size(order); ++i) {
        // A single register write is two bytes, the address and then the value. Only the address
        // is compared here; the frequency registers' values are checked at the end.
        ASSERT_EQ(spi[1 + i].size(), 2u) << i;
        EXPECT_EQ(spi[1 + i][0], order[i]) << i;
    }
    const auto& pa = spi[1 + std::size(order)];
    // One header byte and the eight PATABLE entries, written in one go.
    ASSERT_EQ(pa.size(), 9u);
    EXPECT_EQ(pa[0], 0x7E);
    EXPECT_EQ(pa[1], 0xEE); // "0" dBm without ramping
    // 2433 MHz from a 26 MHz crystal.
    EXPECT_EQ(Radio(board_).Register(0x0D), 0x5D);
    // The three registers form one word, high byte first: 2433 x 2^16 / 26 = 6132657 after
    // truncation, which is 0x5D93B1. This is its middle byte.
    EXPECT_EQ(Radio(board_).Register(0x0E), 0x93);
    EXPECT_EQ(Radio(board_).Register(0x0F), 0xB1);
    window->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
}

// "Copy settings to Register View" at 2410 MHz, channel 3, "-14" dBm, with Packet TX's 12-byte
// preamble and 32-bit sync word: the Register View takes what these give (FREQ = 2410 MHz x 2^16 /
// 26 MHz = 0x5CB13B, CHANNR 3, PATABLE 0x59, PKTCTRL0 0x05, IOCFG0 0x06, NUM_PREAMBLE 5 and
// SYNC_MODE 3 merged), none of them the chip's reset value; the chip is not touched.
TEST_F(TransmitterStudioTest, CopySettingsFillsTheRegisterViewAndLeavesTheChip)
{
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    // The window's own configuration is the starting point, so everything that is not patched
    // keeps the value the window had.
    QByteArray config = SaveConfiguration(window);
    // The literal's type has to match the field: the frequency is a double, while the channel and
    // the power index are 32-bit integers.
    Patch(config, 16, 2410.0);
    Patch(config, 40, std::int32_t{3});
    // The field holds the index in the output power list, not dBm: entry 9 of the QX7372's 18
    // entries is "-14".
    Patch(config, 56, std::int32_t{9});
    OpenConfiguration(window, config);
    auto* tx = ChildOfClass<CPacketTxPanel>(window, "CTxPacketTxPanel");
    ASSERT_NE(tx, nullptr);
    // List indexes again: preamble entry 5 gives the upper half of register 0x13 (0x50), and sync
    // word entry 1 gives the value 3 in the low three bits of 0x12.
    tx->PreambleList()->setCurrentIndex(5);
    tx->SyncList()->setCurrentIndex(1);
    // A copy of registers 0x00 to 0x2E taken before the click, to be compared with the chip
    // afterwards.
    std::array<std::uint8_t, 0x2F> chip{};
    for (std::uint8_t a = 0; a < chip.size(); ++a)
        chip[a] = Radio(board_).Register(a);
    CRegisterViewPage* view = window->findChild<CRegisterViewPage*>();
    ASSERT_NE(view, nullptr);
    const std::size_t from = board_->Requests().size();
    Named<QPushButton>(window, "button6034")->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));

    CRegisterViewSettings shown;
    view->SaveSettings(shown);
    // Only the bits in mask are compared, so value must have no bits outside it. For 0x13 the mask
    // 0xF0 looks at the preamble field and leaves the lower half, which other settings fill, out
    // of the test.
    const struct {
        std::uint8_t address;
        std::uint8_t value;
        std::uint8_t mask;
    } copied[] = {{0x0D, 0x5C, 0xFF}, {0x0E, 0xB1, 0xFF}, {0x0F, 0x3B, 0xFF}, {0x0A, 0x03, 0xFF}, {0x08, 0x05, 0xFF},
                  {0x02, 0x06, 0xFF}, {0x06, 0xFF, 0xFF}, {0x13, 0x50, 0xF0}, {0x12, 0x03, 0x07}};
    for (const auto& c : copied)
        EXPECT_EQ(shown.edited[c.address] & c.mask, c.value) << std::hex << int{c.address};
    EXPECT_EQ(shown.paTable[0], 0x59);
    // Two separate checks that the chip is left alone: no SPI write in the log, and below, each
    // register as it was in the copy.
    EXPECT_TRUE(SpiWritesSince(board_, from).empty());
    for (std::uint8_t a = 0; a < chip.size(); ++a)
        EXPECT_EQ(Radio(board_).Register(a), chip[a]) << std::hex << int{a};
    EXPECT_EQ(script_->Messages(), QStringList());
    window->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
}

// A QX8257 configuration at 360 MHz with "+10" (an entry of the 10-entry bands only): the list
// shows band 6, the index is clamped to its "+9", and the chip gets a PA value, not zeros.
TEST_F(TransmitterStudioTest, OutputPowerFollowsTheBandTheCalculationUses)
{
    vnt_dlg_data_t* r = Listed(3);
    ASSERT_NE(r, nullptr);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    QByteArray config = SaveConfiguration(window);
    // The patches below rely on fixed offsets, so a file of another size ends the test before any
    // byte is changed.
    ASSERT_EQ(config.size(), 34624);
    Patch(config, 16, 360.0);
    // Index 9 is the last of ten entries, but lies past the end of a list with nine.
    Patch(config, 56, std::int32_t{9});
    OpenConfiguration(window, config);
    auto* power = Named<QComboBox>(window, "list6134");
    ASSERT_NE(power, nullptr);
    // Nine entries leave 8 as the highest index, and that entry is "+9".
    EXPECT_EQ(power->count(), 9);
    EXPECT_EQ(power->currentText(), QStringLiteral("+9"));
    Named<QPushButton>(window, "button6036")->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(Radio(qx8257_).PaTable()[0], 0xC0);
    EXPECT_EQ(script_->Messages(), QStringList());
    window->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
}

// Runs the simple TX test once per way of calibrating, from the start button to the TX state and
// back to IDLE. The calibration is recognised by the strobes and the TEST0 write in the SPI log,
// since the window shows the same state in each case.
TEST_F(TransmitterStudioTest, SimpleTxStartsWithEachChipsCalibration)
{
    // A negative scals leaves the number of strobes open; the case with loop set then asks for at
    // least one.
    struct Case {
        std::uint32_t did;
        std::int32_t revision; // loaded into the record; -1 keeps the chip's
        int scals;             // SCAL strobes between the set-up and STX
        bool loop;             // the synthesizer calibration (TEST0 = 0x09 written)
    };
    // The QX8255 is run twice because its revision decides the method: revision 1 takes the
    // calibration loop, revision 2 needs no SCAL strobe at all.
    const Case cases[] = {{1, -1, 2, false}, {2, 1, -1, true}, {2, 2, 0, false}, {3, -1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.did << " revision " << c.revision);
        vnt_dlg_data_t* r = Listed(c.did);
        ASSERT_NE(r, nullptr);
        QWidget* window = Start(r);
        ASSERT_NE(window, nullptr);
        const auto board = c.did == 1 ? board_ : c.did == 2 ? qx8255_ : qx8257_;
        QByteArray config = SaveConfiguration(window);
        Patch(config, 80, std::int32_t{0}); // Simple TX
        // Without the patch the record keeps the revision the window itself saved.
        if (c.revision >= 0)
            Patch(config, 96, c.revision);
        OpenConfiguration(window, config);
        QWidget* panel = Named<QWidget>(window, "simpleTx");
        ASSERT_NE(panel, nullptr);
        // Shows that the patched field really brought the Simple TX page to the front.
        ASSERT_TRUE(panel->isVisible());
        auto* start = panel->findChild<QPushButton*>(QStringLiteral("start"));
        auto* stop = panel->findChild<QPushButton*>(QStringLiteral("stop"));
        const std::size_t from = board->Requests().size();
        start->click();
        // Waiting for the polled TX state makes sure that the whole start sequence is in the log
        // before it is read.
        ASSERT_TRUE(PolledState(window, QStringLiteral("(19) TX / TX")));
        QCheckBox* lock = nullptr;
        // The box is looked up by its text. A box that does not match leaves the earlier find in
        // place, and the pointer stays null if there is none.
        for (QCheckBox* box : window->findChildren<QCheckBox*>())
            lock = box->text() == QStringLiteral("Lock") ? box : lock;
        ASSERT_NE(lock, nullptr);
        EXPECT_TRUE(lock->isChecked());
        const auto spi = SpiWritesSince(board, from);
        ASSERT_FALSE(spi.empty());
        EXPECT_EQ(spi.front(), std::vector<std::uint8_t>{0x30});
        // STX is the last write, so no register is changed once the transmitter has been started.
        EXPECT_EQ(spi.back(), std::vector<std::uint8_t>{0x35});
        int scals = 0;
        bool test0 = false;
        for (const auto& bytes : spi) {
            // The whole write is compared, so a 0x33 that is the data byte of a register write is
            // not counted as a strobe.
            scals += bytes == std::vector<std::uint8_t>{0x33} ? 1 : 0;
            test0 = test0 || bytes == std::vector<std::uint8_t>{0x2E, 0x09};
        }
        if (c.scals >= 0) {
            EXPECT_EQ(scals, c.scals);
        }
        if (c.loop) {
            EXPECT_GT(scals, 0);
            EXPECT_TRUE(test0);
        }
        EXPECT_FALSE(start->isEnabled());
        // Start stays disabled while the test runs and comes back only when the stop has taken the
        // chip to IDLE.
        stop->click();
        ASSERT_TRUE(PolledState(window, QStringLiteral("( 1) IDLE / IDLE")));
        EXPECT_TRUE(start->isEnabled());
        window->close();
        ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
    }
    EXPECT_EQ(script_->Messages(), QStringList());
}

} // namespace
