// Packet RX and TX between two QX6583 windows on one simulated air, through the device manager and
// the real module, with the simulator's time held by the test: frames counted with injected CRC
// errors and an RX FIFO overflow, Stop and close while the worker still runs, a board lost mid-run.
#include <fstream>
#include <sstream>

#include "framework/controls/tabctrlex.h"
#include "sim/chips/air.h"
#include "sim/chips/chipmodels.h"
#include "sim/ezusb/ezusbboard.h"
#include "sim/ieee802154/radio154.h"
#include "standin/qxezusb/qxezusb.h"
#include "tests/plugins/ieee802154-soc/window/qx6583fixture.h"
#include "tests/support/busycores.h"
#include "tests/support/heldexchange.h"
#include "tests/support/testenv.h"

namespace vnt::test {
namespace {

class Qx6583PacketTest : public Qx6583WindowTest {
protected:
    void TearDown() override
    {
        sim::clock::HoldTime(false);
        Qx6583WindowTest::TearDown();
    }

    // Opens the board's window on a test tab (1 Packet RX, 2 Packet TX).
    Side Open(std::uint16_t did, int tab)
    {
        auto board = AddBoard(0x6583, 0x6583, did);
        if (!dlg_)
            MakeDialog();
        vnt_dlg_data_t* record = Listed(did);
        return OnTestTab(board, record, Start(record), tab);
    }
};

TEST_F(Qx6583PacketTest, FramesCountedWithCrcErrorsAndOverflow)
{
    Side rx = Open(1, 1);
    Side tx = Open(2, 2);
    const auto dump = FreshDir("qx6583_packets") / "dump.txt";
    sim::clock::HoldTime(true);
    struct Case {
        unsigned corrupt;
        bool overflow;
        int sent;
        const char* statistics;
    } cases[] = {
        {0, false, 100, "Received 100 packets\r\nLost 0 packets\r\nCRC errors: 0\r\nPacket error rate: 0.00 %\r\n"},
        {5, false, 105, "Received 105 packets\r\nLost 0 packets\r\nCRC errors: 5\r\nPacket error rate: 5.00 %\r\n"},
        // The overflowed frame is flushed uncounted.
        {0, true, 101, "Received 100 packets\r\nLost 0 packets\r\nCRC errors: 0\r\nPacket error rate: 0.00 %\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        Named<QLineEdit>(rx.panel, "rxDumpFile6095")->setText(QString::fromStdString(dump.string()));
        Named<QLineEdit>(tx.panel, "txCount6142")->setText(QString::number(c.sent));
        rx.Button("Start packet RX")->click();
        EXPECT_FALSE(rx.Button("Start packet RX")->isEnabled());
        EXPECT_EQ(rx.Status("rxStatus6083"), "Waiting...");
        // The clock moves on only once the sender waits and the receiver has taken every frame (and
        // flushed an overflow), so a loaded machine loses none.
        auto& rxRadio = RadioOf(rx.board);
        auto fifoTaken = [&] { return rxRadio.RxFifo().empty() && !rxRadio.RxOverflowed(); };
        ASSERT_TRUE(RunHeldExchange([&] { return rxRadio.State() == sim::ieee802154::RadioState::Rx; }, fifoTaken, 0));
        RadioOf(tx.board).Air().CorruptNext(c.corrupt);
        if (c.overflow)
            rxRadio.OverflowNext();
        tx.Button("Start packet TX")->click();
        ASSERT_TRUE(RunHeldExchange(
            [&] { return rx.Button("Start packet RX")->isEnabled() && tx.Button("Start packet TX")->isEnabled(); },
            fifoTaken, 1))
            << rx.Status("rxStatus6083").toStdString() << "\n"
            << tx.Status("txStatus6083").toStdString();
        // The box shows the text's CR LF line ends as plain line breaks.
        const QString stats = rx.Status("rxStatus6083");
        EXPECT_TRUE(stats.startsWith(QString::fromLatin1(c.statistics).remove(QLatin1Char('\r'))))
            << stats.toStdString();
        EXPECT_EQ(stats.endsWith("RXFIFO OVERFLOW!"), c.overflow);
        EXPECT_EQ(tx.Status("txStatus6083"), QString::asprintf("Transmitted %05d of %05d packets", c.sent, c.sent));
        // Both radios are switched off again (SRFOFF) and the windows idle (state 1).
        for (const Side* s : {&rx, &tx}) {
            EXPECT_EQ(RadioOf(s->board).State(), sim::ieee802154::RadioState::Idle);
            EXPECT_TRUE(ByText<QPushButton>(s->window, "Reset QX6583 and write settings")->isEnabled());
        }
        // Random payload, size 30: one hex line of the 30 bytes per good frame in the closed dump.
        const std::string text = ReadFile(dump);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100);
        EXPECT_EQ(text.substr(0, 90), Named<QPlainTextEdit>(rx.panel, "rxPacket6061")->toPlainText().toStdString());
        EXPECT_EQ(text.substr(0, 9), "00 01 02 ");
    }
    rx.window->grab().save(QString::fromStdString((OutputDir() / "qx6583_packet_rx.png").string()));
    tx.window->grab().save(QString::fromStdString((OutputDir() / "qx6583_packet_tx.png").string()));
}

// On two busy cores, a thousand frames on channel 20 (2450 MHz, not the chip's reset 2405 MHz) all
// arrive, each window's start having written the frequency; while the sender is on channel 21 none
// does.
TEST_F(Qx6583PacketTest, AThousandFramesOnAnotherChannelArriveAndNoneFromTheNextChannel)
{
    BusyTwoCores busy;
    Side rx = Open(1, 1);
    Side tx = Open(2, 2);
    ExpectAThousandFramesOnlyOnTheirFrequency(rx, tx, [](const Side& s, bool above) {
        const int channel = above ? 21 : 20;
        auto* box = Named<QComboBox>(s.window, "channel6168");
        box->setCurrentIndex(channel - 10); // after "Invalid"
        Q_EMIT box->activated(channel - 10);
        EXPECT_TRUE(Idle(s.window)); // the recalculation's port read
    });
}

// "Manual init": Start runs only the clock start-up; the registers stay as the user set them. Without
// it the debug reset and the test's own values come first.
TEST_F(Qx6583PacketTest, PacketRxManualInitStartsOnlyTheClock)
{
    Side rx = Open(1, 1);
    auto& soc = SocOf(rx.board);
    for (const bool manual : {true, false}) {
        SCOPED_TRACE(manual);
        ByText<QCheckBox>(rx.panel, "Manual init")->setChecked(manual);
        soc.SetXdata(0xDF02, 0x1A); // MDMCTRL0H as the user left it
        const int resets = soc.DebugResets();
        rx.Button("Start packet RX")->click();
        ASSERT_TRUE(Pump([&] { return RadioOf(rx.board).State() == sim::ieee802154::RadioState::Rx; }));
        EXPECT_EQ(soc.DebugResets(), resets + (manual ? 0 : 1));
        EXPECT_EQ(soc.Xdata(0xDF02), manual ? 0x1A : 0x02);
        EXPECT_EQ(soc.Sfr(0xC6), 0x80); // CLKCON
        rx.Button("Stop RX")->click();
        ASSERT_TRUE(Pump([&] { return rx.Button("Start packet RX")->isEnabled(); }));
    }
}

// Packet TX likewise: with "Manual init" only the clock start-up, the user's FSCTRL kept; without it
// the debug reset, then the Normal View's FSCTRL for channel 20 (FREQ 2450 - 2048 = 0x192 with
// LOCK_THR 1), neither the user's value nor the reset one.
TEST_F(Qx6583PacketTest, PacketTxManualInitStartsOnlyTheClock)
{
    Side tx = Open(1, 2);
    auto& soc = SocOf(tx.board);
    auto* channel = Named<QComboBox>(tx.window, "channel6168");
    channel->setCurrentIndex(10);
    Q_EMIT channel->activated(10);
    ASSERT_TRUE(Idle(tx.window));
    Named<QLineEdit>(tx.panel, "txCount6142")->setText("2");
    for (const bool manual : {true, false}) {
        SCOPED_TRACE(manual);
        ByText<QCheckBox>(tx.panel, "Manual init")->setChecked(manual);
        soc.SetXdata(0xDF10, 0x5B); // FSCTRLH and FSCTRLL as the user left them
        soc.SetXdata(0xDF11, 0x3C);
        soc.SetSfr(0xC6, 0x00);
        const int resets = soc.DebugResets();
        tx.Button("Start packet TX")->click();
        ASSERT_FALSE(tx.Button("Start packet TX")->isEnabled());
        ASSERT_TRUE(Pump([&] { return tx.Button("Start packet TX")->isEnabled(); }));
        EXPECT_EQ(soc.DebugResets(), resets + (manual ? 0 : 1));
        EXPECT_EQ(soc.Xdata(0xDF10), manual ? 0x5B : 0x41);
        EXPECT_EQ(soc.Xdata(0xDF11), manual ? 0x3C : 0x92);
        EXPECT_EQ(soc.Sfr(0xC6), 0x80); // CLKCON
    }
}

TEST_F(Qx6583PacketTest, TextPayloadIsShownAsText)
{
    Side rx = Open(1, 1);
    Side tx = Open(2, 2);
    ByText<QRadioButton>(tx.panel, "Text:")->click();
    Named<QLineEdit>(tx.panel, "txPayload6061")->setText("Hello");
    auto* size = Named<QLineEdit>(tx.panel, "txSize6170");
    EXPECT_EQ(size->text(), "5");
    EXPECT_TRUE(size->isReadOnly());
    Named<QLineEdit>(tx.panel, "txCount6142")->setText("3");
    Named<QLineEdit>(rx.panel, "rxCount6094")->setText("3");
    Named<QComboBox>(rx.panel, "rxFormat6080")->setCurrentIndex(0);
    sim::clock::HoldTime(true);
    rx.Button("Start packet RX")->click();
    ASSERT_TRUE(RunAir(rx, [&] { return RadioOf(rx.board).State() == sim::ieee802154::RadioState::Rx; }));
    tx.Button("Start packet TX")->click();
    ASSERT_TRUE(RunAir(
        rx, [&] { return rx.Button("Start packet RX")->isEnabled() && tx.Button("Start packet TX")->isEnabled(); }));
    EXPECT_TRUE(rx.Status("rxStatus6083").startsWith("Received 3 packets\nLost 0 packets\nCRC errors: 0"));
    EXPECT_EQ(Named<QPlainTextEdit>(rx.panel, "rxPacket6061")->toPlainText(), "Hello");
    // The other format shows the same frame again.
    auto* format = Named<QComboBox>(rx.panel, "rxFormat6080");
    format->setCurrentIndex(1);
    Q_EMIT format->activated(1);
    EXPECT_EQ(Named<QPlainTextEdit>(rx.panel, "rxPacket6061")->toPlainText(), "48 65 6C 6C 6F ");
}

// The receiving window's RSSI follows the sender's output power: sent at "0.5" dBm (TXCTRLL 0xDF)
// the frames show about 11.3 dB above those sent at "-10.8" dBm (0x0B).
TEST_F(Qx6583PacketTest, ShownRssiFollowsTheSendersOutputPower)
{
    Side rx = Open(1, 1);
    Side tx = Open(2, 2);
    sim::DefaultAir().SetLevelDbm(-60);
    Named<QLineEdit>(tx.panel, "txCount6142")->setText("3");
    Named<QLineEdit>(rx.panel, "rxCount6094")->setText("3");
    auto* power = Named<QComboBox>(tx.window, "power6134");
    sim::clock::HoldTime(true);
    auto instantRssi = [&](const char* dbm) {
        const int entry = power->findText(QString::fromLatin1(dbm));
        power->setCurrentIndex(entry);
        Q_EMIT power->activated(entry);
        EXPECT_TRUE(Idle(tx.window));
        rx.Button("Start packet RX")->click();
        // The sender starts only once the receiver listens, so that it misses no frame.
        EXPECT_TRUE(RunAir(rx, [&] { return RadioOf(rx.board).State() == sim::ieee802154::RadioState::Rx; }));
        tx.Button("Start packet TX")->click();
        EXPECT_TRUE(RunAir(rx, [&] {
            return rx.Button("Start packet RX")->isEnabled() && tx.Button("Start packet TX")->isEnabled();
        }));
        const QString stats = rx.Status("rxStatus6083");
        EXPECT_TRUE(stats.startsWith("Received 3 packets\nLost 0 packets")) << stats.toStdString();
        const qsizetype at = stats.indexOf(QLatin1String("RSSI instant: "));
        return at < 0 ? 0.0 : stats.mid(at + 14).section(QLatin1Char(' '), 0, 0).toDouble();
    };
    const double high = instantRssi("0.5");
    const double low = instantRssi("-10.8");
    // The chip reports whole dB.
    EXPECT_NEAR(high - low, 0.5 - -10.8, 1.0);
    EXPECT_GT(high, low);
}

TEST_F(Qx6583PacketTest, StopEndsTheRunOnlyAfterTheWorkerIsJoinedAndAMissingDumpIsReported)
{
    Side rx = Open(1, 1);
    // A dump file that cannot be opened is reported; the run goes on without it.
    const auto folder = FreshDir("qx6583_packets_nodump");
    Named<QLineEdit>(rx.panel, "rxDumpFile6095")
        ->setText(QString::fromStdString((folder / "missing" / "dump.txt").string()));
    sim::clock::HoldTime(true);
    script_->Clear();
    EXPECT_EQ(ReadoutsEnabled(rx.window), 1);
    rx.Button("Start packet RX")->click();
    EXPECT_EQ(script_->Messages(), QStringList{"Could not open the specified file for write access!"});
    EXPECT_TRUE(rx.Button("Stop RX")->isEnabled());
    EXPECT_EQ(ReadoutsEnabled(rx.window), 0) << "a packet test greys the readouts";
    // The worker waits in its clock start-up for held time: Stop asks it to end, and the window
    // may not close until it has.
    rx.Button("Stop RX")->click();
    const int beeps = script_->Beeps();
    rx.window->close();
    EXPECT_EQ(script_->Beeps(), beeps + 1);
    EXPECT_NE(rx.record->pDialog, nullptr);
    EXPECT_FALSE(rx.Button("Start packet RX")->isEnabled());
    ASSERT_TRUE(RunAir({}, [&] { return rx.Button("Start packet RX")->isEnabled(); }));
    EXPECT_EQ(RadioOf(rx.board).State(), sim::ieee802154::RadioState::Idle);
    rx.window->close();
    ASSERT_TRUE(Pump([&] { return rx.record->pDialog == nullptr; }));
}

TEST_F(Qx6583PacketTest, BoardLostMidRunStaysWithoutDeviceAndStrobesNothing)
{
    Side rx = Open(1, 1);
    Side tx = Open(2, 2);
    const auto dump = FreshDir("qx6583_packets_lost") / "dump.txt";
    Named<QLineEdit>(rx.panel, "rxDumpFile6095")->setText(QString::fromStdString(dump.string()));
    sim::clock::HoldTime(true);
    rx.Button("Start packet RX")->click();
    tx.Button("Start packet TX")->click();
    ASSERT_TRUE(RunAir(rx, [&] { return rx.Status("rxStatus6083").startsWith("Received 5 packets"); }));
    // The record says the board is gone, as the host marks it: the loop ends and the window stays
    // in state 0 without a strobe (the radio, still answering here, keeps listening).
    rx.record->state = VNT_STATE_LOST;
    ASSERT_TRUE(Pump([&] { return !rx.Button("Stop RX")->isEnabled(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(rx.Button("Start packet RX")->isEnabled());
    EXPECT_EQ(RadioOf(rx.board).State(), sim::ieee802154::RadioState::Rx);
    // The dump is closed: every packet shown is in the file.
    const std::string text = ReadFile(dump);
    const QString packet = Named<QPlainTextEdit>(rx.panel, "rxPacket6061")->toPlainText();
    EXPECT_GE(std::count(text.begin(), text.end(), '\n'), 5);
    EXPECT_TRUE(text.ends_with(packet.toStdString() + "\n"));
    // No test runs any more: the window closes at once.
    rx.window->close();
    ASSERT_TRUE(Pump([&] { return rx.record->pDialog == nullptr; }));
    tx.Button("Stop packet TX")->click();
    ASSERT_TRUE(RunAir({}, [&] { return tx.Button("Start packet TX")->isEnabled(); }));
}

// Across families: a QX6559 on its EZ-USB board, driven through the board library, sends on the
// QX6583 window's channel; the window counts its frames.
TEST_F(Qx6583PacketTest, FramesFromAQx6559AreCounted)
{
    constexpr int kEzBoard = 7;
    sim::SimEzUsbBus::Instance().Add({kEzBoard, 0x6559, sim::EzUsbStage::Ready});
    const auto write = [](std::uint8_t address, std::uint16_t value) {
        return QX6559RegAccess(&value, address, 0, kEzBoard) == 1;
    };
    Side rx = Open(1, 1);
    Named<QLineEdit>(rx.panel, "rxCount6094")->setText("20");
    sim::clock::HoldTime(true);
    rx.Button("Start packet RX")->click();
    ASSERT_TRUE(RunAir(rx, [&] { return RadioOf(rx.board).State() == sim::ieee802154::RadioState::Rx; }));
    ASSERT_TRUE(write(0x01, 0));            // SXOSCON
    ASSERT_TRUE(write(0x18, 0x4000 | 357)); // FSCTRL: channel 11, 2405 MHz
    for (int i = 0; i < 20; ++i) {
        // Length 9: five payload bytes, the packet number, and the check bytes the chip appends.
        const std::uint8_t frame[8] = {9, 'Q', 'X', '6', '5', '9', 0, static_cast<std::uint8_t>(i)};
        for (int b = 0; b < 8; b += 2)
            ASSERT_TRUE(write(0x3E, static_cast<std::uint16_t>(frame[b] << 8 | frame[b + 1])));
        ASSERT_TRUE(write(0x04, 0)); // STXON
        ASSERT_TRUE(Pump([&] { return RadioOf(rx.board).RxFifo().empty(); }));
        sim::clock::Advance(10);
    }
    ASSERT_TRUE(RunAir(rx, [&] { return rx.Button("Start packet RX")->isEnabled(); }));
    EXPECT_TRUE(rx.Status("rxStatus6083").startsWith("Received 20 packets\nLost 0 packets\nCRC errors: 0"));
    EXPECT_EQ(Named<QPlainTextEdit>(rx.panel, "rxPacket6061")->toPlainText(), "51 58 36 35 39 ");
    sim::SimEzUsbBus::Instance().Clear();
}

} // namespace
} // namespace vnt::test
