// Packet RX and TX and the TX test modes of QX6593 windows on one simulated air, through the
// device manager and the real module, with the simulator's time held by the test: 100 frames counted
// with injected drops, CRC errors and an RX FIFO overflow, a board unplugged mid-run, the TX test
// mode's writes and strobes, and frames from a QX6592 window on the same air.
#include <algorithm>

#include "framework/controls/tabctrlex.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "sim/simbus.h"
#include "tests/plugins/ieee802154-soc2/window/qx6593fixture.h"
#include "tests/support/busycores.h"
#include "tests/support/heldboard.h"
#include "tests/support/heldexchange.h"
#include "tests/support/testenv.h"

namespace vnt::test {
namespace {

constexpr std::uint8_t kSrfoff = 0xEF, kStxon = 0xE9;

TEST_F(Qx6593PacketTest, HundredFramesCountedWithDropsCrcErrorsAndOverflow)
{
    Side rx = OpenOn(0x6593, 1, 1);
    Side tx = OpenOn(0x6597, 2, 2);
    sim::clock::HoldTime(true);
    struct Case {
        unsigned drop, corrupt;
        bool overflow;
        int sent;
        const char* statistics;
    } cases[] = {
        // 90 good, 4 CRC errors and 6 lost of the 100 expected: the run waits for good frames.
        {6, 4, false, 100, "Received 94 packets\nLost 6 packets\nCRC errors: 4\nPacket error rate: 10.00 %\n"},
        // A frame may be flushed with the overflow; one more is sent so that 100 arrive.
        {0, 0, true, 101, "Received 100 packets\nLost 0 packets\nCRC errors: 0\nPacket error rate: 0.00 %\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statistics);
        tx.Field("txCount6142")->setText(QString::number(c.sent));
        rx.Button("Start packet RX")->click();
        EXPECT_EQ(rx.Status("rxStatus6083"), "Waiting...");
        ASSERT_TRUE(RunAir(rx, [&] { return RadioOf(rx.board).State() == sim::ieee802154::RadioState::Rx; }));
        RadioOf(tx.board).Air().DropNext(c.drop);
        RadioOf(tx.board).Air().CorruptNext(c.corrupt);
        if (c.overflow)
            RadioOf(rx.board).OverflowNext();
        tx.Button("Start packet TX")->click();
        // The clock moves on only once the sender waits and the receiver has taken every frame (and
        // flushed an overflow), so a loaded machine loses none.
        auto fifoTaken = [&] { return RadioOf(rx.board).RxFifo().empty() && !RadioOf(rx.board).RxOverflowed(); };
        ASSERT_TRUE(RunHeldExchange([&] { return tx.Button("Start packet TX")->isEnabled(); }, fifoTaken, 1))
            << tx.Status("txStatus6083").toStdString();
        EXPECT_EQ(tx.Status("txStatus6083"), QString::asprintf("Transmitted %05d of %05d packets", c.sent, c.sent));
        RunHeldExchange(
            [&] { return rx.Status("rxStatus6083").startsWith(QString::fromLatin1(c.statistics).left(20)); }, fifoTaken,
            0, 5000);
        const QString stats = rx.Status("rxStatus6083");
        EXPECT_TRUE(stats.startsWith(QString::fromLatin1(c.statistics))) << stats.toStdString();
        EXPECT_EQ(stats.endsWith("RXFIFO OVERFLOW!"), c.overflow);
        if (rx.Button("Stop RX")->isEnabled())
            rx.Button("Stop RX")->click();
        ASSERT_TRUE(RunAir({}, [&] { return rx.Button("Start packet RX")->isEnabled(); }));
        // Both radios are switched off again and the windows idle.
        EXPECT_EQ(MappingOf(rx.board).Strobes().back(), kSrfoff);
        EXPECT_EQ(MappingOf(tx.board).Strobes().back(), kSrfoff);
        EXPECT_TRUE(ByText<QPushButton>(rx.window, "Reset QX6593 and write settings")->isEnabled());
    }
    rx.window->grab().save(QString::fromStdString((OutputDir() / "qx6593_packet_rx.png").string()));
}

// On two busy cores, a thousand frames at 2450 MHz (not the chip's reset 2405 MHz) all arrive, each
// window's start having written the frequency; while the sender is 5 MHz above none does.
TEST_F(Qx6593PacketTest, AThousandFramesOnAnotherChannelArriveAndNoneFromTheNextChannel)
{
    BusyTwoCores busy;
    Side rx = OpenOn(0x6593, 1, 1);
    Side tx = OpenOn(0x6597, 2, 2);
    ExpectAThousandFramesOnlyOnTheirFrequency(
        rx, tx, [](const Side& s, bool above) { TypeFrequency(s.window, above ? "2455" : "2450"); });
}

TEST_F(Qx6593PacketTest, BoardUnpluggedMidRxLeavesStateZeroWithoutAStrobe)
{
    Side rx = OpenOn(0x6593, 1, 1);
    Side tx = OpenOn(0x6593, 2, 2);
    sim::clock::HoldTime(true);
    rx.Button("Start packet RX")->click();
    tx.Button("Start packet TX")->click();
    ASSERT_TRUE(RunAir(rx, [&] { return rx.Status("rxStatus6083").startsWith("Received 5 packets"); }));
    const auto strobes = MappingOf(rx.board).Strobes().size();
    rx.board->Unplug();
    ASSERT_TRUE(Pump([&] { return rx.record->state.load() == VNT_STATE_LOST; }));
    ASSERT_TRUE(Pump([&] { return !rx.Button("Stop RX")->isEnabled(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(rx.Button("Start packet RX")->isEnabled()); // state 0, not 1
    EXPECT_EQ(MappingOf(rx.board).Strobes().size(), strobes);
    tx.Button("Stop packet TX")->click();
    ASSERT_TRUE(RunAir({}, [&] { return tx.Button("Start packet TX")->isEnabled(); }));
    for (const Side* s : {&rx, &tx}) {
        s->window->close();
        ASSERT_TRUE(Pump([&] { return s->record->pDialog == nullptr; }));
    }
}

TEST_F(Qx6593PacketTest, TxTestModeWritesItsRegistersThenStxonAndStopsWithSrfoff)
{
    Side s = OpenOn(0x6593, 1, 0);
    auto& soc = Soc(s.board);
    const int resets = soc.DebugResets();
    s.Button("Start TX test")->click();
    EXPECT_FALSE(s.Button("Start TX test")->isEnabled());
    ASSERT_TRUE(Idle(s.window));
    ASSERT_TRUE(
        Pump([&] { return !MappingOf(s.board).Strobes().empty() && MappingOf(s.board).Strobes().back() == kStxon; }));
    EXPECT_EQ(soc.DebugResets(), resets + 1);
    EXPECT_EQ(soc.Xdata(0x6189), 0x43); // FRMCTRL0: TX_MODE 3
    EXPECT_EQ(soc.Xdata(0x61B9), 0x18); // MDMTEST1: unmodulated carrier
    EXPECT_EQ(soc.Xdata(0x61FA), 0x09); // TXFILTCFG
    EXPECT_EQ(soc.Xdata(0x6190), 0xD5); // TXPOWER
    EXPECT_EQ(RadioOf(s.board).State(), sim::ieee802154::RadioState::TxEndless);
    s.Button("Stop TX test")->click();
    ASSERT_TRUE(Idle(s.window));
    EXPECT_EQ(MappingOf(s.board).Strobes().back(), kSrfoff);
    EXPECT_TRUE(s.Button("Start TX test")->isEnabled());

    // Started with a frequency the Normal View refuses: a beep, and the test stays "running"
    // until Stop.
    TypeFrequency(s.window, "2600");
    const int beeps = script_->Beeps();
    s.Button("Start TX test")->click();
    EXPECT_EQ(script_->Beeps(), beeps + 1);
    EXPECT_TRUE(s.Button("Stop TX test")->isEnabled());
    s.Button("Stop TX test")->click();
    ASSERT_TRUE(Idle(s.window));
    EXPECT_TRUE(s.Button("Start TX test")->isEnabled());
}

// The TX test's start (its STXON and the read of the registers after it) and its stop run on the
// window's job: while this window's board keeps them waiting, the window drops input and another
// window takes a click and reaches its own board; the radio follows once the board is free.
TEST_F(Qx6593PacketTest, TxTestStartAndStopWaitForTheBoardWhileAnotherWindowTakesInput)
{
    Side s = OpenOn(0x6593, 1, 0);
    Side other = OpenOn(0x6593, 2, 0);
    auto* dlg = dynamic_cast<CPluginMainDlg*>(s.window);
    ASSERT_NE(dlg, nullptr);
    const auto otherTakesAClick = [&] { return OtherWindowTakesAClick(other.window, other.board); };
    auto* power = Named<QComboBox>(s.window, "power6134");
    power->setCurrentIndex(6); // -6 dBm: TXPOWER 0x95
    Q_EMIT power->activated(6);
    ASSERT_TRUE(Idle(s.window));
    constexpr std::uint16_t TXPOWER = 0x6190;
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual);
        ByText<QCheckBox>(s.panel, "Manual init")->setChecked(manual);
        // Manual init leaves the chip's own value, which the read after STXON shows.
        Soc(s.board).SetXdata(TXPOWER, 0x3D);
        ASSERT_TRUE(RunWithBoardHeld(dlg->GetChipAccess(), s.window, otherTakesAClick,
                                     [&] { s.Button("Start TX test")->click(); }));
        EXPECT_EQ(MappingOf(s.board).Strobes().back(), kStxon);
        EXPECT_EQ(RadioOf(s.board).State(), sim::ieee802154::RadioState::TxEndless);
        EXPECT_EQ(dlg->readValues[TXPOWER - 0x6180], manual ? 0x3Du : 0x95u);
        EXPECT_TRUE(s.Button("Stop TX test")->isEnabled());

        ASSERT_TRUE(RunWithBoardHeld(dlg->GetChipAccess(), s.window, otherTakesAClick,
                                     [&] { s.Button("Stop TX test")->click(); }));
        EXPECT_EQ(MappingOf(s.board).Strobes().back(), kSrfoff);
        EXPECT_NE(RadioOf(s.board).State(), sim::ieee802154::RadioState::TxEndless);
        EXPECT_TRUE(s.Button("Start TX test")->isEnabled());
    }
}

// A packet test's start without "Manual init" resets the chip and writes the init sequence: the
// panel's register, then the Normal View's at 2450 MHz and -6 dBm (neither the chip's reset); with
// it the registers stay as the user set them and no reset comes.
TEST_F(Qx6593PacketTest, PacketStartsWriteTheInitSequenceUnlessManualInit)
{
    struct Case {
        int tab;
        const char* start;
        const char* stop;
        std::uint16_t panelRegister; // FRMFILT0 for RX, FRMCTRL1 for TX
        std::uint8_t panelValue;
    };
    const Case cases[] = {{1, "Start packet RX", "Stop RX", 0x6180, 0x0C},
                          {2, "Start packet TX", "Stop packet TX", 0x618A, 0x00}};
    // FREQCTRL, TXPOWER, FSCAL1, AGCCTRL1, TXFILTCFG as the user left them, and as the sequence
    // writes them: channel 20 gives (20 - 11) * 5 + 11, row "-6" TXPOWER 0x95.
    const std::uint16_t addresses[] = {0x618F, 0x6190, 0x61AE, 0x61B2, 0x61FA};
    const std::uint8_t user[] = {0x2A, 0x35, 0x17, 0x11, 0x0F};
    const std::uint8_t written[] = {0x38, 0x95, 0x00, 0x15, 0x09};
    std::uint16_t did = 1;
    for (const Case& c : cases) {
        for (bool manual : {false, true}) {
            SCOPED_TRACE(std::string(c.start) + (manual ? " with manual init" : ""));
            Side s = OpenOn(0x6593, did, c.tab);
            ++did;
            auto& soc = Soc(s.board);
            TypeFrequency(s.window, "2450");
            auto* power = Named<QComboBox>(s.window, "power6134");
            power->setCurrentIndex(power->findText("-6"));
            Q_EMIT power->activated(power->currentIndex());
            ASSERT_TRUE(Idle(s.window)); // a recalculation applies the port settings on the job
            ByText<QCheckBox>(s.panel, "Manual init")->setChecked(manual);
            for (std::size_t i = 0; i < std::size(addresses); ++i)
                soc.SetXdata(addresses[i], user[i]);
            soc.SetXdata(c.panelRegister, 0x03);
            const int resets = soc.DebugResets();
            const auto strobes = MappingOf(s.board).Strobes().size();
            s.Button(c.start)->click();
            // The test's worker runs the init, then switches the radio on: RX, or TX with STXON.
            ASSERT_TRUE(Pump([&] {
                const auto& sent = MappingOf(s.board).Strobes();
                return c.tab == 1 ? RadioOf(s.board).State() == sim::ieee802154::RadioState::Rx
                                  : std::find(sent.begin() + static_cast<std::ptrdiff_t>(strobes), sent.end(),
                                              kStxon) != sent.end();
            }));
            EXPECT_EQ(soc.DebugResets(), resets + (manual ? 0 : 1));
            for (std::size_t i = 0; i < std::size(addresses); ++i)
                EXPECT_EQ(soc.Xdata(addresses[i]), manual ? user[i] : written[i]) << std::hex << addresses[i];
            EXPECT_EQ(soc.Xdata(c.panelRegister), manual ? 0x03 : c.panelValue);
            s.Button(c.stop)->click();
            ASSERT_TRUE(Idle(s.window));
            s.window->close();
        }
    }
}

// The demo kit's exchange across the second generation: its Vantrel05EB with a QX6592 sends on
// channel 11 from its window and the QX6593 window of its other Vantrel05EB counts the frames (the
// QX6592's frames carry no packet number unless asked; the counts do not need one).
TEST_F(Qx6593PacketTest, DemoKitQx6592WindowSendsToTheQx6593Window)
{
    std::vector<sim::SimBoardConfig> demo;
    ASSERT_TRUE(sim::ParseKit("demo", &demo));
    std::map<std::uint16_t, std::uint16_t> didOf; // chip -> device id
    for (const sim::SimBoardConfig& b : demo)
        if (b.boardType == 0x0005) {
            board_[b.deviceId] = AddBoard(b.boardType, b.chipId, b.deviceId, b.fwId, b.fwRev);
            didOf[b.chipId] = b.deviceId;
        }
    ASSERT_EQ(didOf.size(), 2u);
    Side rx = OnTab(didOf[0x6593], 1);
    Side tx = OnTab(didOf[0x6592], 2);
    rx.Field("rxCount6094")->setText("20");
    tx.Field("txCount6142")->setText("20");
    sim::clock::HoldTime(true);
    rx.Button("Start packet RX")->click();
    ASSERT_TRUE(RunAir(rx, [&] { return RadioOf(rx.board).State() == sim::ieee802154::RadioState::Rx; }));
    tx.Button("Start packet TX")->click();
    ASSERT_TRUE(RunAir(rx, [&] { return rx.Button("Start packet RX")->isEnabled(); }))
        << rx.Status("rxStatus6083").toStdString() << "\n"
        << tx.Status("txStatus6083").toStdString();
    EXPECT_TRUE(rx.Status("rxStatus6083").startsWith("Received 20 packets\nLost 0 packets\nCRC errors: 0"))
        << rx.Status("rxStatus6083").toStdString();
    ASSERT_TRUE(RunAir({}, [&] { return tx.Button("Start packet TX")->isEnabled(); }));
    EXPECT_EQ(tx.Status("txStatus6083"), "Transmitted 00020 of 00020 packets");
}

} // namespace
} // namespace vnt::test
