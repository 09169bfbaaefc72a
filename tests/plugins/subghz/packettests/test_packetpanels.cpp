// The packet RX, packet TX and PER test panels in plug-in windows on two simulated boards that
// share one air.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "boards/probe/qx583helper.h"
#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/tooltipctrlex.h"
#include "plugins/kit/shell/windowjob.h"
#include "plugins/subghz/ui/simpletests/panelhelptips.h"
#include "tests/plugins/reference/shell/otherwindow.h"
#include "tests/plugins/subghz/packettests/panelsfixture.h"
#include "tests/support/busycores.h"
#include "tests/support/cursor.h"
#include "tests/support/heldboard.h"
#include "tests/support/heldexchange.h"
#include "tests/support/packettxstart.h"
#include "tests/support/testenv.h"

namespace vnt::test {
namespace {

// Counts the ends of a panel's tests.
struct EndCounter {
    template <class Panel>
    explicit EndCounter(Panel* panel)
    {
        QObject::connect(panel, &Panel::TestEnded, [this] { ++n; });
    }
    int n = 0;
};

// The last n requests the board took (request, wIndex), display writes left out.
std::vector<std::pair<int, int>> LastRequests(const TestWindow& w, std::size_t n)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& r : w.sim->Requests())
        if (!(r.request == 0xC8 && r.index == 1))
            out.emplace_back(r.request, r.index);
    if (out.size() > n)
        out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(n));
    return out;
}

std::string Text(const CColorMultiLineEdit* box)
{
    return box->toPlainText().toStdString();
}

std::string StatisticsOf(int received, int lost, int crc, double per, double rssi, double average)
{
    return io::CFormat(
        "Received %d packets\nLost %d packets\nCRC errors: %d\nPacket error rate: %.2f %%\nRSSI instant: %.2f dBm\n"
        "RSSI average: %.2f dBm",
        received, lost, crc, per, rssi, average);
}

class PacketTestsEndToEnd : public PacketPanelsTest {
protected:
    // Holds the simulator's clock while it lives, once the receiver's worker sits in the timeout of
    // its read (reached), where it stays until the test lets time go on.
    struct HeldReceiveWait {
        explicit HeldReceiveWait(const TestWindow& rx)
        {
            sim::clock::HoldTime(true);
            reached = PumpUntil([&] {
                if (sim::clock::HeldWaits() == 0)
                    return false;
                const auto log = rx.sim->BulkLog();
                return !log.empty() && (log.back().endpoint & 0x80) != 0 && log.back().result == usb::kErrTimeout;
            });
        }
        ~HeldReceiveWait() { sim::clock::HoldTime(false); }
        bool reached = false;
    };
    // Starts the receiver and waits until the board has armed reception, so no packet is missed.
    void StartReceiver(TestWindow& rx, int count)
    {
        rx.Rx()->PacketCountEdit()->setText(QString::number(count));
        rx.sim->ClearLog();
        rx.Rx()->StartButton()->click();
        ASSERT_EQ(rx.dlg->GetUIState(), UI_STATE_PACKET_TEST);
        ASSERT_TRUE(PumpUntil([&] { return rx.SawRequest(0xCD); }));
    }
    void StartSender(TestWindow& tx, int count)
    {
        tx.Tx()->PacketCountEdit()->setText(QString::number(count));
        tx.Tx()->StartButton()->click();
        ASSERT_EQ(tx.dlg->GetUIState(), UI_STATE_PACKET_TEST);
    }
    // The PER test's start and stop run their exchanges on the window's job, each poll's read on the
    // panel's worker: these wait for them.
    static void Click(const TestWindow& w, QPushButton* button)
    {
        button->click();
        ASSERT_TRUE(WaitForJob(w.dlg));
    }
    void Tick(const TestWindow& w)
    {
        clock->Advance(CPerTestPanel::kTimerMs);
        ASSERT_TRUE(PumpUntil([&] { return !w.Per()->WorkerRunning(); }));
    }
};

TEST_F(PacketTestsEndToEnd, SentPacketsAreCountedDumpedAndShown)
{
    auto& rx = OpenWindow(0x8214, 2, TEST_TAB_PACKET_RX);
    auto& tx = OpenWindow(0x8214, 1, TEST_TAB_PACKET_TX);
    const auto dump = FreshDir("rxdump") / "packets.txt";
    rx.Rx()->DumpFileEdit()->setText(QString::fromStdString(dump.string()));
    EndCounter rxEnded(rx.Rx());
    EndCounter txEnded(tx.Tx());

    StartReceiver(rx, 12);
    EXPECT_EQ(Text(rx.Rx()->StatisticsBox()), "Waiting...");
    EXPECT_FALSE(rx.Rx()->IsStopped());
    StartSender(tx, 12);
    ASSERT_TRUE(PumpUntil([&] { return rxEnded.n == 1 && txEnded.n == 1; }));

    // Both stopped by themselves once the count was reached.
    EXPECT_EQ(rx.dlg->GetUIState(), UI_STATE_IDLE);
    EXPECT_EQ(tx.dlg->GetUIState(), UI_STATE_IDLE);
    EXPECT_TRUE(rx.Rx()->IsStopped());
    EXPECT_EQ(Text(tx.Tx()->StatusBox()), "Transmitted 12 of 12 packets");
    const double rssi = 0x30 / 2.0 - rx.View()->GetRssiOffset();
    EXPECT_EQ(Text(rx.Rx()->StatisticsBox()), StatisticsOf(12, 0, 0, 0.0, rssi, rssi));
    EXPECT_EQ(Text(rx.Rx()->DataBox()), "00 01 02 03 04 05 06 07 08 09 ");
    std::string lines;
    for (int i = 0; i < 12; ++i)
        lines += "00 01 02 03 04 05 06 07 08 09 \n";
    EXPECT_EQ(ReadFileText(dump), lines);
    std::filesystem::create_directories(OutputDir());
    rx.Rx()->grab().save(QString::fromStdString((OutputDir() / "packet_rx_panel_received.png").string()));

    // The receiver ran with the panel's own registers; both boards ended idle.
    EXPECT_EQ(rx.dlg->GetChipAccess()->ReadRegister(0x06), 61u);   // PKTLEN
    EXPECT_EQ(rx.dlg->GetChipAccess()->ReadRegister(0x00), 0x29u); // IOCFG2
    EXPECT_EQ(tx.dlg->GetChipAccess()->ReadRegister(0x06), 0xFFu);
    EXPECT_EQ(rx.sim->Mode(), 10u);
    EXPECT_EQ(tx.sim->Mode(), 10u);

    // Text view of the last packet; the dump closed with the test takes nothing more.
    rx.Rx()->ViewFormatList()->setCurrentIndex(0);
    EXPECT_EQ(Text(rx.Rx()->DataBox()), ""); // the random pattern starts with a zero byte
    EXPECT_EQ(ReadFileText(dump), lines);
}

// The receiving window's RSSI follows the sender's output power: on an air at -57 dBm the packets
// sent at "+7" show -50.00 dBm, those sent at "-15" -72.00 dBm.
TEST_F(PacketTestsEndToEnd, ShownRssiFollowsTheSendersOutputPower)
{
    auto& rx = OpenWindow(0x8214, 2, TEST_TAB_PACKET_RX);
    auto& tx = OpenWindow(0x8214, 1, TEST_TAB_PACKET_TX);
    EndCounter rxEnded(rx.Rx());
    EndCounter txEnded(tx.Tx());
    struct AirLevel {
        explicit AirLevel(sim::SimAir& a) : air(a) { air.SetLevelDbm(-57); }
        ~AirLevel() { air.SetLevelDbm(-50); }
        sim::SimAir& air;
    } level(rx.Air());
    auto runAt = [&](const char* dbm, int run) {
        CColorComboBox* power = tx.View()->OutputPowerList();
        const int entry = power->findText(QString::fromLatin1(dbm));
        EXPECT_GE(entry, 0) << dbm;
        power->setCurrentIndex(entry);
        Q_EMIT power->activated(entry);
        StartReceiver(rx, 3);
        StartSender(tx, 3);
        EXPECT_TRUE(PumpUntil([&] { return rxEnded.n == run && txEnded.n == run; })) << dbm;
        return Text(rx.Rx()->StatisticsBox());
    };
    EXPECT_EQ(runAt("+7", 1), StatisticsOf(3, 0, 0, 0.0, -50.0, -50.0));
    EXPECT_EQ(runAt("-15", 2), StatisticsOf(3, 0, 0, 0.0, -72.0, -72.0));
}

// With "Manual Init" the registers are the user's: nothing is written, the rest of the start runs
// and reception is armed without a channel.
TEST_F(PacketTestsEndToEnd, ManualInitWritesNoRegister)
{
    auto& rx = OpenWindow(0x8214, 2, TEST_TAB_PACKET_RX);
    rx.Rx()->ManualInitBox()->click();
    StartReceiver(rx, 5);
    rx.Rx()->StopButton()->click();
    EndCounter ended(rx.Rx());
    ASSERT_TRUE(PumpUntil([&] { return ended.n == 1; }));
    bool sawTestStart = false;
    for (const auto& r : rx.sim->Requests()) {
        if (r.request == 0xCA) {
            EXPECT_EQ(r.data.size(), 1u) << "only strobes go to the chip";
        }
        if (r.request == 0xCC) {
            sawTestStart = true;
        }
        if (r.request == 0xCD) {
            EXPECT_EQ(r.index, 0xFF11) << "channel byte 0xFF, no channel flag";
            EXPECT_EQ(r.value, 5000);
        }
    }
    EXPECT_TRUE(sawTestStart);
}

// A packet TX start without "Manual Init" resets the chip and writes the standard set-up with the
// panel's PKTCTRL0, IOCFG0 and PKTLEN (no FSCAL1, FIFOTHR last), then the PA bytes, and the
// packets carry the Normal View's channel; with it the user's registers stay, nothing but the
// stop's SIDLE is sent to the chip and the packets carry no channel. Settings: 433.92 MHz (FREQ
// 0x10B071 from 26 MHz), channel 4, a 6-byte preamble and the 16-bit sync word (MDMCFG1 bits 0x30,
// SYNC_MODE 2), variable length with CRC (PKTCTRL0 0x05).
TEST_F(PacketTestsEndToEnd, PacketTxManualInitKeepsTheUsersRegistersOtherwiseTheStartWritesTheSetUp)
{
    const SetUpWrite setUp[] = {{0x0B, 0x00, 0x00}, {0x0C, 0x00, 0x00}, {0x0D, 0x10, 0xFF}, {0x0E, 0xB0, 0xFF},
                                {0x0F, 0x71, 0xFF}, {0x10, 0x00, 0x00}, {0x11, 0x00, 0x00}, {0x12, 0x02, 0x07},
                                {0x13, 0x30, 0xF0}, {0x14, 0x00, 0x00}, {0x0A, 0x04, 0xFF}, {0x15, 0x00, 0x00},
                                {0x21, 0x00, 0x00}, {0x22, 0x00, 0x00}, {0x08, 0x05, 0xFF}, {0x02, 0x06, 0xFF},
                                {0x06, 0xFF, 0xFF}, {0x18, 0x00, 0x00}, {0x19, 0x00, 0x00}, {0x1A, 0x00, 0x00},
                                {0x1B, 0x00, 0x00}, {0x1C, 0x00, 0x00}, {0x1D, 0x00, 0x00}, {0x23, 0x00, 0x00},
                                {0x24, 0x00, 0x00}, {0x26, 0x00, 0x00}, {0x29, 0x00, 0x00}, {0x2C, 0x00, 0x00},
                                {0x2D, 0x00, 0x00}, {0x2E, 0x00, 0x00}, {0x03, 0x00, 0x00}};
    const RegisterValue user[] = {{0x0D, 0x21}, {0x08, 0x33}, {0x06, 0x2A}, {0x13, 0x72}};
    const PacketTxStartFigures figures{setUp, user, 4, std::nullopt};
    std::uint16_t did = 1;
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual init" : "init");
        auto& tx = OpenWindow(0x8214, did++, TEST_TAB_PACKET_TX);
        CNormalViewSettings nv;
        tx.View()->SaveSettings(nv, false);
        ASSERT_DOUBLE_EQ(nv.xtalFrequency, 26.0);
        nv.rfFrequency = 433.92;
        nv.channelNumber = 4;
        nv.testTab = TEST_TAB_PACKET_TX;
        tx.View()->LoadSettings(nv);
        tx.Tx()->PreambleList()->setCurrentIndex(3);
        tx.Tx()->SyncList()->setCurrentIndex(0);
        if (tx.Tx()->ManualInitBox()->isChecked() != manual)
            tx.Tx()->ManualInitBox()->click();
        SetUserRegisters(*tx.sim, figures);
        tx.sim->ClearLog();
        EndCounter ended(tx.Tx());
        StartSender(tx, 2);
        ASSERT_TRUE(PumpUntil([&] { return ended.n == 1; }));
        ExpectPacketTxStart(*tx.sim, manual, figures, 2);
    }
}

TEST_F(PacketTestsEndToEnd, TextPayloadBehindAnAddressByte)
{
    auto& rx = OpenWindow(0x8214, 2, TEST_TAB_PACKET_RX);
    auto& tx = OpenWindow(0x8214, 1, TEST_TAB_PACKET_TX);
    tx.Tx()->TextButton()->click();
    tx.Tx()->PayloadEdit()->setPlainText(QStringLiteral("Hey"));
    tx.Tx()->AddressBox()->click();
    tx.Tx()->AddressEdit()->setText(QStringLiteral("7"));
    EXPECT_EQ(tx.Tx()->PacketLengthEdit()->text(), QStringLiteral("4"));
    rx.Rx()->AddressConfigList()->setCurrentIndex(1);
    rx.Rx()->AddressEdit()->setText(QStringLiteral("7"));
    rx.Rx()->ViewFormatList()->setCurrentIndex(0);
    EndCounter rxEnded(rx.Rx());

    StartReceiver(rx, 2);
    StartSender(tx, 2);
    ASSERT_TRUE(PumpUntil([&] { return rxEnded.n == 1; }));
    EXPECT_EQ(Text(rx.Rx()->DataBox()), "Hey"); // the address byte is not shown
}

TEST_F(PacketTestsEndToEnd, CrcErrorsAndLostPacketsShowInTheStatistics)
{
    auto& rx = OpenWindow(0x8214, 2, TEST_TAB_PACKET_RX);
    auto& tx = OpenWindow(0x8214, 1, TEST_TAB_PACKET_TX);
    EndCounter rxEnded(rx.Rx());
    EndCounter txEnded(tx.Tx());

    StartReceiver(rx, 20);
    rx.Air().CorruptNext(2);
    StartSender(tx, 2);
    ASSERT_TRUE(PumpUntil([&] { return txEnded.n == 1; }));
    rx.Air().DropNext(3);
    StartSender(tx, 18);
    ASSERT_TRUE(PumpUntil([&] { return txEnded.n == 2; }));
    const double rssi = 0x30 / 2.0 - rx.View()->GetRssiOffset();
    ASSERT_TRUE(PumpUntil([&] { return Text(rx.Rx()->StatisticsBox()).starts_with("Received 17 packets"); }));

    // Three packets never came: the receiver waits for them until stopped.
    EXPECT_FALSE(rx.Rx()->IsStopped());
    rx.Rx()->StopButton()->click();
    ASSERT_TRUE(PumpUntil([&] { return rxEnded.n == 1; }));
    EXPECT_EQ(rx.dlg->GetUIState(), UI_STATE_IDLE);
    // Lost 3, CRC errors 2: (2 + 3) of 20; the RSSI averages the 15 good packets only.
    EXPECT_EQ(Text(rx.Rx()->StatisticsBox()), StatisticsOf(17, 3, 2, 25.0, rssi, rssi));
}

// The link of the thousand-packet run: 868.4 MHz for channel 0 on a 26 MHz crystal, 38.4 kBaud
// GFSK; none of it the chip's reset tuning.
void TuneLink(const TestWindow& w, int channel)
{
    CNormalViewSettings nv;
    w.View()->SaveSettings(nv, false);
    nv.xtalFrequency = 26.0;
    nv.rfFrequency = 868.4;
    nv.channelSpacing = 199.95;
    nv.channelNumber = channel;
    nv.dataRate = 38.4;
    nv.modulation = 1;
    nv.manchester = 0;
    w.View()->LoadSettings(nv);
}

sim::SimPacketRadio& RadioOf(const TestWindow& w)
{
    return dynamic_cast<sim::SimPacketRadioModel&>(*w.sim->SpiDevice()).Radio();
}

// FREQ = trunc(868.4e6 * 2^16 / 26e6) = 0x216666; the data rate's (256 + DRATE_M) * 2^DRATE_E
// nearest trunc(38.4e3 * 2^28 / 26e6) = 396458 is (256 + 0x83) * 2^10.
void ExpectLinkRegisters(const TestWindow& w, std::uint8_t channel)
{
    const sim::SimPacketRadio& r = RadioOf(w);
    EXPECT_EQ(r.Register(0x0D), 0x21);
    EXPECT_EQ(r.Register(0x0E), 0x66);
    EXPECT_EQ(r.Register(0x0F), 0x66);
    EXPECT_EQ(r.Register(0x0A), channel);
    EXPECT_EQ(r.Register(0x10) & 0x0F, 0x0A);
    EXPECT_EQ(r.Register(0x11), 0x83);
    EXPECT_EQ((r.Register(0x12) >> 4) & 7, 1); // GFSK
}

// On two busy cores, a thousand packets on channel 3 all arrive, each window's start having
// written the tuning; from a sender on channel 4 none does. The exchange runs on the held clock:
// it moves only while both workers wait on it, so the sender cannot fill the receiving board's
// queue while the receiver is not scheduled.
TEST_F(PacketTestsEndToEnd, AThousandPacketsOnAnotherFrequencyAndRateArriveAndNoneFromTheNextChannel)
{
    BusyTwoCores busy;
    auto& rx = OpenWindow(0x8214, 2, TEST_TAB_PACKET_RX);
    auto& tx = OpenWindow(0x8214, 1, TEST_TAB_PACKET_TX);
    EndCounter rxEnded(rx.Rx());
    EndCounter txEnded(tx.Tx());
    TuneLink(rx, 3);
    TuneLink(tx, 4);

    StartReceiver(rx, 1000);
    const HeldTime held;
    // The receiver runs until its first end, the sender until its n-th.
    auto live = [&](int txRuns) { return (rxEnded.n < 1 ? 1 : 0) + (txEnded.n < txRuns ? 1 : 0); };
    StartSender(tx, 5);
    ASSERT_TRUE(RunHeldWorkers([&] { return txEnded.n == 1; }, [&] { return live(1); }));
    EXPECT_EQ(Text(rx.Rx()->StatisticsBox()), "Waiting...");
    ExpectLinkRegisters(rx, 3);
    ExpectLinkRegisters(tx, 4);

    TuneLink(tx, 3);
    StartSender(tx, 1000);
    ASSERT_TRUE(RunHeldWorkers([&] { return rxEnded.n == 1 && txEnded.n == 2; }, [&] { return live(2); }))
        << Text(rx.Rx()->StatisticsBox());
    const double rssi = 0x30 / 2.0 - rx.View()->GetRssiOffset();
    EXPECT_EQ(Text(rx.Rx()->StatisticsBox()), StatisticsOf(1000, 0, 0, 0.0, rssi, rssi));
    EXPECT_EQ(Text(tx.Tx()->StatusBox()), "Transmitted 1000 of 1000 packets");
}

TEST_F(PacketTestsEndToEnd, StopJoinsTheWorkerAndLeavesTheBoardIdle)
{
    auto& rx = OpenWindow(0x8214, 2, TEST_TAB_PACKET_RX);
    EndCounter ended(rx.Rx());
    StartReceiver(rx, 5);

    // Closing is refused while the test runs.
    rx.dlg->close();
    EXPECT_EQ(script->Beeps(), 1);
    ASSERT_TRUE(rx.dlg);

    rx.Rx()->StopButton()->click();
    EXPECT_TRUE(rx.Rx()->IsStopped());
    EXPECT_FALSE(rx.Rx()->StopButton()->isEnabled());
    ASSERT_TRUE(PumpUntil([&] { return ended.n == 1; }));
    EXPECT_EQ(rx.dlg->GetUIState(), UI_STATE_IDLE);
    EXPECT_TRUE(rx.Rx()->StartButton()->isEnabled());
    // Board mode 10, SIDLE, board mode 10: the last the worker sent.
    EXPECT_EQ(LastRequests(rx, 3), (std::vector<std::pair<int, int>>{{0xC5, 10}, {0xCA, 0}, {0xC5, 10}}));

    // StopTest (what the window does before it replaces or frees the board) returns with the
    // worker gone: the board has had its last request.
    StartReceiver(rx, 5);
    rx.Rx()->StopTest();
    const auto count = rx.sim->Requests().size();
    EXPECT_EQ(LastRequests(rx, 1), (std::vector<std::pair<int, int>>{{0xC5, 10}}));
    Pump();
    EXPECT_EQ(rx.sim->Requests().size(), count);
    EXPECT_EQ(ended.n, 1) << "a run the window stopped itself reports no end";
}

TEST_F(PacketTestsEndToEnd, CloseAfterStopFollowsTheWorkersEndWithoutWaitingForIt)
{
    auto& rx = OpenWindow(0x8214, 2, TEST_TAB_PACKET_RX);
    EndCounter ended(rx.Rx());
    StartReceiver(rx, 5);
    const HeldReceiveWait held(rx);
    ASSERT_TRUE(held.reached);

    rx.Rx()->StopButton()->click();
    rx.dlg->close();
    // The close is neither refused nor done on the spot: the window is gone from the screen and takes
    // no input, and keeps its board while the stopped worker still uses it.
    EXPECT_EQ(script->Beeps(), 0);
    ASSERT_TRUE(rx.dlg);
    EXPECT_FALSE(rx.dlg->isVisible());
    EXPECT_FALSE(rx.dlg->isEnabled());
    EXPECT_EQ(rx.record->pDialog, rx.dlg.data());
    EXPECT_NE(rx.record->pEb, nullptr);
    Pump();
    EXPECT_TRUE(rx.dlg);
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 0);

    sim::clock::HoldTime(false);
    ASSERT_TRUE(PumpUntil([&] { return rx.dlg.isNull(); }));
    EXPECT_EQ(ended.n, 1);
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 1);
    EXPECT_EQ(rx.record->pEb, nullptr);
    // The worker's stop steps reached the board before the close cleared the board's display.
    const auto requests = rx.sim->Requests();
    std::ptrdiff_t idle = -1, display = -1;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if (requests[i].request == 0xCA)
            idle = static_cast<std::ptrdiff_t>(i);
        if (requests[i].request == 0xC8 && requests[i].index == 1)
            display = static_cast<std::ptrdiff_t>(i);
    }
    EXPECT_GE(idle, 0);
    EXPECT_GT(display, idle);
}

// UWM_DEVICE_STATE 0 comes right before the host takes the board away, so the window stops and
// joins its worker before it returns from the message; a worker sitting in its receive timeout is
// woken by the stop, so this takes no time even with the simulator's clock held.
TEST_F(PacketTestsEndToEnd, DeviceState0JoinsAWorkerStuckInItsReceiveWaitAtOnce)
{
    auto& rx = OpenWindow(0x8214, 2, TEST_TAB_PACKET_RX);
    StartReceiver(rx, 5);
    const HeldReceiveWait held(rx);
    ASSERT_TRUE(held.reached);

    vnt::PostMessage(rx.dlg.data(), UWM_DEVICE_STATE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return rx.dlg->GetUIState() == UI_STATE_NO_DEVICE; }));
    EXPECT_FALSE(rx.Rx()->WorkerRunning());
    EXPECT_TRUE(rx.Rx()->IsStopped());
    // The worker's stop steps reached the board before the message was done with; after it the
    // window leaves the board alone, so the host may free it.
    EXPECT_EQ(LastRequests(rx, 3), (std::vector<std::pair<int, int>>{{0xC5, 10}, {0xCA, 0}, {0xC5, 10}}));
    const std::size_t requests = rx.sim->Requests().size();
    Pump();
    EXPECT_EQ(rx.sim->Requests().size(), requests);
}

TEST_F(PacketTestsEndToEnd, BoardUnpluggedMidTestLeavesTheWindowWithoutDevice)
{
    auto& rx = OpenWindow(0x8214, 2, TEST_TAB_PACKET_RX);
    auto& tx = OpenWindow(0x8214, 1, TEST_TAB_PACKET_TX);
    EndCounter rxEnded(rx.Rx());
    EndCounter txEnded(tx.Tx());
    StartReceiver(rx, 1000);
    StartSender(tx, 1000);
    ASSERT_TRUE(PumpUntil([&] { return Text(tx.Tx()->StatusBox()).starts_with("Transmitted"); }));

    // What the host does when the boards go: the record says lost.
    for (TestWindow* w : {&rx, &tx}) {
        w->sim->Unplug();
        w->record->state = VNT_STATE_LOST;
    }
    ASSERT_TRUE(PumpUntil([&] { return rxEnded.n == 1 && txEnded.n == 1; }));
    for (TestWindow* w : {&rx, &tx})
        EXPECT_EQ(w->dlg->GetUIState(), UI_STATE_NO_DEVICE);
    EXPECT_TRUE(rx.Rx()->IsStopped());
    EXPECT_TRUE(tx.Tx()->IsStopped());
    EXPECT_FALSE(rx.Rx()->StartButton()->isEnabled());
    EXPECT_FALSE(tx.Tx()->StartButton()->isEnabled());
}

// Behind the debug probe the receive call waits for a packet without end: stopping the test, and
// closing the window, end it.
TEST_F(PacketTestsEndToEnd, ProbeReceiverWaitingForAPacketStops)
{
    auto& rx = OpenProbeWindow(TEST_TAB_PACKET_RX);
    ASSERT_EQ(rx.dlg->GetUIState(), UI_STATE_IDLE);
    EndCounter ended(rx.Rx());
    sim::SimQx583Part* part = sim::SimProbes::Instance().Find("COM5")->Part();
    auto waiting = [&] {
        for (const auto& r : part->Routines())
            if (r.offset == probe::kRoutineReceiveWait)
                return true;
        return false;
    };
    rx.Rx()->StartButton()->click();
    ASSERT_EQ(rx.dlg->GetUIState(), UI_STATE_PACKET_TEST);
    ASSERT_TRUE(PumpUntil(waiting));
    rx.Rx()->StopButton()->click();
    ASSERT_TRUE(PumpUntil([&] { return ended.n == 1; }));
    EXPECT_EQ(rx.dlg->GetUIState(), UI_STATE_IDLE);

    part->ClearLog();
    rx.Rx()->StartButton()->click();
    ASSERT_TRUE(PumpUntil(waiting));
    rx.Rx()->StopTest();
    EXPECT_TRUE(rx.Rx()->IsStopped());
}

// Behind the debug probe a good packet's receive result is its payload length. The part listens
// only while a receive routine runs, so each packet goes out once the next routine has started.
TEST_F(PacketTestsEndToEnd, ProbeReceiverCountsPacketsFromABoard)
{
    auto& rx = OpenProbeWindow(TEST_TAB_PACKET_RX);
    auto& tx = OpenWindow(0x8214, 1, TEST_TAB_PACKET_TX);
    CNormalViewSettings nv;
    rx.View()->SaveSettings(nv, false);
    nv.testTab = TEST_TAB_PACKET_TX;
    tx.View()->LoadSettings(nv); // both radios on one frequency and channel
    sim::SimQx583Part* part = sim::SimProbes::Instance().Find("COM5")->Part();
    auto receiveWaits = [&] {
        int n = 0;
        for (const auto& r : part->Routines())
            n += r.offset == probe::kRoutineReceiveWait;
        return n;
    };
    EndCounter rxEnded(rx.Rx());
    EndCounter txEnded(tx.Tx());

    rx.Rx()->PacketCountEdit()->setText(QStringLiteral("3"));
    tx.Tx()->PacketCountEdit()->setText(QStringLiteral("1"));
    rx.Rx()->StartButton()->click();
    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(PumpUntil([&] { return receiveWaits() == k; }));
        tx.Tx()->StartButton()->click();
        ASSERT_TRUE(PumpUntil([&] { return txEnded.n == k; }));
    }
    ASSERT_TRUE(PumpUntil([&] { return rxEnded.n == 1; }));
    EXPECT_TRUE(Text(rx.Rx()->StatisticsBox()).starts_with("Received 3 packets\nLost 0 packets\nCRC errors: 0\n"))
        << Text(rx.Rx()->StatisticsBox());
    EXPECT_EQ(Text(rx.Rx()->DataBox()), "00 01 02 03 04 05 06 07 08 09 ");
    EXPECT_EQ(rx.dlg->GetUIState(), UI_STATE_IDLE);
}

TEST_F(PacketTestsEndToEnd, InvalidInputOrUnsupportedSettingsRefuseTheStart)
{
    auto& rx = OpenWindow(0x8214, 2, TEST_TAB_PACKET_RX);
    rx.Rx()->PacketCountEdit()->setText(QStringLiteral("0"));
    rx.Rx()->StartButton()->click();
    EXPECT_EQ(script->Beeps(), 1);
    EXPECT_EQ(rx.dlg->GetUIState(), UI_STATE_IDLE);
    EXPECT_EQ(Text(rx.Rx()->StatisticsBox()), "Maximum packet count: Use values 1+");
    EXPECT_EQ(rx.Rx()->PacketCountEdit()->GetBkColor(), RGB(160, 0, 0));
    EXPECT_EQ(rx.Rx()->registerList, nullptr);

    rx.Rx()->PacketCountEdit()->setText(QStringLiteral("3"));
    EXPECT_EQ(rx.Rx()->PacketCountEdit()->GetBkColor(), RGB(255, 255, 255));
    // Settings the chip does not support (the settings check withdraws the Normal View's list).
    CNormalViewSettings nv;
    rx.View()->SaveSettings(nv, false);
    nv.dataRate = 600.0;
    rx.View()->LoadSettings(nv);
    ASSERT_EQ(rx.View()->registerList, nullptr);
    int beeps = script->Beeps();
    rx.Rx()->StartButton()->click();
    EXPECT_EQ(script->Beeps(), beeps + 1);
    EXPECT_EQ(rx.dlg->GetUIState(), UI_STATE_IDLE);

    auto& tx = OpenWindow(0x8214, 1, TEST_TAB_PACKET_TX);
    tx.Tx()->HexButton()->click();
    tx.Tx()->PayloadEdit()->setPlainText(QStringLiteral("12 xyz"));
    EXPECT_EQ(tx.Tx()->PayloadEdit()->GetBkColor(), RGB(160, 0, 0));
    EXPECT_EQ(tx.Tx()->PacketLengthEdit()->text(), QStringLiteral("0"));
    beeps = script->Beeps();
    tx.Tx()->StartButton()->click();
    EXPECT_EQ(script->Beeps(), beeps + 1);
    EXPECT_EQ(Text(tx.Tx()->StatusBox()), "Packet size: Use values between 1 and 61!");
    EXPECT_EQ(tx.dlg->GetUIState(), UI_STATE_IDLE);
}

TEST_F(PacketTestsEndToEnd, PerTestBetweenMasterAndSlave)
{
    CPerTestPanel::Shared() = {};
    auto& slave = OpenWindow(0x8214, 2, TEST_TAB_PER);
    auto& master = OpenWindow(0x8214, 1, TEST_TAB_PER);
    master.Per()->ModeList()->setCurrentIndex(1);
    master.Per()->CountList()->setCurrentIndex(8); // 256 packets
    master.Per()->IdList()->setCurrentIndex(5);
    slave.Per()->IdList()->setCurrentIndex(5);

    Click(slave, slave.Per()->StartButton());
    EXPECT_EQ(slave.dlg->GetUIState(), UI_STATE_PACKET_TEST);
    EXPECT_FALSE(slave.Per()->PollTimer()->IsActive()) << "the slave does not poll";
    EXPECT_EQ(slave.sim->Mode(), 3u);
    Click(master, master.Per()->StartButton());
    ASSERT_TRUE(master.Per()->PollTimer()->IsActive());

    // The preset went into the board's table: preset 3 of band 3 (868.3 MHz) is record 7, with
    // the two timing words big-endian.
    CNormalViewSettings nv;
    master.View()->SaveSettings(nv, false);
    const auto regs = pkt::PerRegisters(CPerTestSettings{}, "61 bytes");
    const auto preset = pkt::BuildPerPreset(master.View()->GetRegisterBlock(), master.View()->GetPaTable(), regs[0],
                                            regs[1], pkt::PerTimeouts(nv.dataRate, 6, 4));
    const auto page = master.sim->FlashPage(0x1D);
    ASSERT_GE(page.size(), 8u * 34u);
    EXPECT_TRUE(std::equal(preset.begin(), preset.end(), page.begin() + 7 * 34));
    EXPECT_EQ(page[7 * 34 + 22] << 8 | page[7 * 34 + 23], pkt::PerTimeouts(nv.dataRate, 6, 4).t1);

    // The simulated board reports every 64 exchanges.
    Tick(master);
    EXPECT_EQ(Text(master.Per()->StatusBox()),
              "[Packet length: 61 bytes]  [RUNNING]\n"
              "M->S:  Sent[     64/    256]  Received: [     64]  crcErrors: [      0]\n"
              "S->M:  Sent[     64/    256]  Received: [     64]  crcErrors: [      0]\n");
    for (int i = 0; i < 20 && master.Per()->PollTimer()->IsActive(); ++i)
        Tick(master);
    EXPECT_FALSE(master.Per()->PollTimer()->IsActive());
    EXPECT_EQ(Text(master.Per()->StatusBox()),
              "[Packet length: 61 bytes]  [DONE]\n"
              "M->S:  Sent[    256/    256]  Received: [    256]  crcErrors: [      0]  PER=[0.00]\n"
              "S->M:  Sent[    256/    256]  Received: [    256]  crcErrors: [      0]  PER=[0.00]\n");
    EXPECT_EQ(master.dlg->GetUIState(), UI_STATE_IDLE);
    EXPECT_EQ(master.sim->Mode(), 3u) << "a finished run leaves the board in its PER profile";

    Click(slave, slave.Per()->StopButton());
    EXPECT_EQ(Text(slave.Per()->StatusBox()),
              "[Packet length: 61 bytes]  [STOPPED]\n"
              "M->S:  Sent[      0/      1]  Received: [    256]  crcErrors: [      0]  PER=[-255.00]\n"
              "S->M:  Sent[    256/      1]  Received: [      0]  crcErrors: [      0]  PER=[1.00]\n");
    EXPECT_EQ(slave.dlg->GetUIState(), UI_STATE_IDLE);
    EXPECT_EQ(slave.sim->Mode(), 10u);
}

// Stop PER while another command has the window's job (here a read that waits for the board)
// follows that command and then stops the run: the board goes idle and the window with it.
TEST_F(PacketTestsEndToEnd, PerStopFollowsACommandThatHasTheWindowJob)
{
    CPerTestPanel::Shared() = {};
    auto& slave = OpenWindow(0x8214, 2, TEST_TAB_PER);
    Click(slave, slave.Per()->StartButton());
    ASSERT_EQ(slave.dlg->GetUIState(), UI_STATE_PACKET_TEST);
    ASSERT_NE(slave.sim->Mode(), 10u);
    {
        BoardHolder held(slave.dlg->GetChipAccess());
        ASSERT_TRUE(slave.dlg->RunRegisterCommand({}, {}, true));
        slave.Per()->StopButton()->click();
    }
    ASSERT_TRUE(PumpUntil([&] { return slave.dlg->GetUIState() == UI_STATE_IDLE && !slave.dlg->Job()->Running(); }));
    EXPECT_EQ(slave.sim->Mode(), 10u);
    EXPECT_NE(Text(slave.Per()->StatusBox()).find("[STOPPED]"), std::string::npos) << Text(slave.Per()->StatusBox());
}

// A run over before the first poll (the simulated board does 64 exchanges between two polls) is
// rated against the 64 packets asked for, not against a count left from before.
TEST_F(PacketTestsEndToEnd, PerRunDoneAtTheFirstPollIsRatedAgainstItsOwnCount)
{
    CPerTestPanel::Shared() = {};
    auto& slave = OpenWindow(0x8214, 2, TEST_TAB_PER);
    auto& master = OpenWindow(0x8214, 1, TEST_TAB_PER);
    master.Per()->ModeList()->setCurrentIndex(1);
    master.Per()->CountList()->setCurrentIndex(6);
    Click(slave, slave.Per()->StartButton());
    Click(master, master.Per()->StartButton());
    Tick(master);
    EXPECT_EQ(Text(master.Per()->StatusBox()),
              "[Packet length: 61 bytes]  [DONE]\n"
              "M->S:  Sent[     64/     64]  Received: [     64]  crcErrors: [      0]  PER=[0.00]\n"
              "S->M:  Sent[     64/     64]  Received: [     64]  crcErrors: [      0]  PER=[0.00]\n");
}

TEST_F(PacketTestsEndToEnd, PerMasterWithoutSlaveGivesUpAfterFiftyPolls)
{
    CPerTestPanel::Shared() = {};
    auto& master = OpenWindow(0x8214, 1, TEST_TAB_PER);
    master.Per()->ModeList()->setCurrentIndex(1);
    Click(master, master.Per()->StartButton());
    Tick(master);
    EXPECT_EQ(Text(master.Per()->StatusBox()), "[Starting PER: finding slave to perform PER with!]");
    for (int i = 0; i < 60 && master.Per()->PollTimer()->IsActive(); ++i)
        Tick(master);
    EXPECT_EQ(Text(master.Per()->StatusBox()), "[PER failed!]");
    EXPECT_FALSE(master.Per()->PollTimer()->IsActive());
    EXPECT_EQ(master.dlg->GetUIState(), UI_STATE_PACKET_TEST) << "until Stop PER";
    Click(master, master.Per()->StopButton());
    EXPECT_EQ(master.dlg->GetUIState(), UI_STATE_IDLE);
}

TEST_F(PacketTestsEndToEnd, PerRunWithoutSlaveFailsEvenAfterASuccessfulRun)
{
    CPerTestPanel::Shared() = {};
    auto& slave = OpenWindow(0x8214, 2, TEST_TAB_PER);
    auto& master = OpenWindow(0x8214, 1, TEST_TAB_PER);
    master.Per()->ModeList()->setCurrentIndex(1);
    master.Per()->CountList()->setCurrentIndex(6);
    Click(slave, slave.Per()->StartButton());
    Click(master, master.Per()->StartButton());
    Tick(master);
    ASSERT_FALSE(master.Per()->PollTimer()->IsActive()) << "the first run is done";
    Click(slave, slave.Per()->StopButton());

    Click(master, master.Per()->StartButton());
    for (int i = 0; i < 60 && master.Per()->PollTimer()->IsActive(); ++i)
        Tick(master);
    EXPECT_EQ(Text(master.Per()->StatusBox()), "[PER failed!]");
    EXPECT_FALSE(master.Per()->PollTimer()->IsActive());
}

TEST_F(PacketTestsEndToEnd, RecordsLoadClampedAndSaveAsLoaded)
{
    auto& w = OpenWindow(0x8214, 1, TEST_TAB_PACKET_RX);

    CPacketRxSettings rx;
    rx.syncMode = 9;
    rx.viewFormat = 0;
    rx.addressConfig = 2;
    rx.address = 17;
    rx.packetCount = 33;
    w.Rx()->LoadSettings(rx.ToBytes());
    CPacketRxSettings rxBack;
    ASSERT_TRUE(rxBack.FromBytes(w.Rx()->SaveSettings().data(), CPacketRxSettings::kSize));
    rx.syncMode = 7;
    EXPECT_EQ(rxBack, rx);
    EXPECT_FALSE(w.Rx()->LoadSettings(rx.ToBytes().data(), 43));

    CPerTestSettings per;
    per.lengthIndex = 4;
    per.syncWord = 5;
    per.countIndex = 30;
    per.unitId = -3;
    w.Per()->LoadSettings(per.ToBytes());
    EXPECT_EQ(w.Per()->LengthList()->currentText(), QStringLiteral("61 bytes"));
    EXPECT_EQ(w.Per()->SyncList()->currentText(), QStringLiteral("32 bit"));
    EXPECT_EQ(w.Per()->CountList()->currentText(), QStringLiteral("1048576 packets"));
    EXPECT_EQ(w.Per()->IdList()->currentText(), QStringLiteral("ID 0"));

    // A hex record checks "Hex:" alone; its length stands as stored, whatever the address box and
    // payload kind were before the load.
    w.Tx()->AddressBox()->click();
    CPacketTxSettings tx;
    tx.payloadKind = 2;
    tx.packetLength = 3;
    const char hex[] = "0A 0B 0C";
    std::copy(hex, hex + sizeof hex, tx.payloadText.begin());
    w.Tx()->LoadSettings(tx.ToBytes());
    EXPECT_TRUE(w.Tx()->HexButton()->isChecked());
    EXPECT_FALSE(w.Tx()->RandomButton()->isChecked());
    EXPECT_FALSE(w.Tx()->TextButton()->isChecked());
    EXPECT_FALSE(w.Tx()->AddressBox()->isChecked());
    EXPECT_EQ(w.Tx()->PacketLengthEdit()->text(), QStringLiteral("3"));
    CPacketTxSettings txBack;
    ASSERT_TRUE(txBack.FromBytes(w.Tx()->SaveSettings().data(), CPacketTxSettings::kSize));
    EXPECT_EQ(txBack, tx);
}

TEST_F(PacketTestsEndToEnd, HelpTipFollowsTheControlAndStaysAwayAfterAClick)
{
    auto& w = OpenWindow(0x8214, 1, TEST_TAB_PACKET_RX);
    w.dlg->show();
    CPacketRxPanel* panel = w.Rx();
    auto moveOver = [&](QWidget* control) {
        MoveCursorOver(control, *clock, QPoint(5, 5));
        clock->Advance(CToolTipCtrlEx::kDelayMs);
    };
    CToolTipCtrlEx* tip = panel->Help()->Tip();
    moveOver(panel->PacketCountEdit());
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->GetText(), QStringLiteral("The number of packets that is expected to be received."));

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5),
                      QPointF(panel->PacketCountEdit()->mapToGlobal(QPoint(5, 5))), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(panel->PacketCountEdit(), &press);
    EXPECT_FALSE(tip->isVisible());
    moveOver(panel->PacketCountEdit());
    EXPECT_FALSE(tip->isVisible()) << "kept away from the control it was showing";

    moveOver(panel->StopButton());
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->GetText(), QStringLiteral("Stop this RX test."));
    moveOver(panel->PacketCountEdit());
    EXPECT_TRUE(tip->isVisible()) << "another control's text was shown in between";
}

TEST_F(PacketTestsEndToEnd, PerBoardLostWhilePollingEndsWithoutDevice)
{
    CPerTestPanel::Shared() = {};
    auto& master = OpenWindow(0x8214, 1, TEST_TAB_PER);
    master.Per()->ModeList()->setCurrentIndex(1);
    Click(master, master.Per()->StartButton());
    ASSERT_TRUE(master.Per()->PollTimer()->IsActive());
    master.sim->Unplug();
    master.record->state = VNT_STATE_LOST;
    clock->Advance(CPerTestPanel::kTimerMs);
    EXPECT_FALSE(master.Per()->PollTimer()->IsActive());
    EXPECT_EQ(master.dlg->GetUIState(), UI_STATE_NO_DEVICE);
}

// The PER test's exchanges wait for a busy board off the window's thread: the start, a poll and the
// stop each return at once, another window takes its clicks meanwhile, and the figures show once the
// board has answered. A tick that comes while the last poll still waits is skipped: one read, one
// step of the simulated board's 64 exchanges.
TEST_F(PacketTestsEndToEnd, PerWaitsForABusyBoardWhileAnotherWindowTakesInput)
{
    CPerTestPanel::Shared() = {};
    auto& other = OpenWindow(0x8214, 3, TEST_TAB_PER);
    auto& slave = OpenWindow(0x8214, 2, TEST_TAB_PER);
    auto& master = OpenWindow(0x8214, 1, TEST_TAB_PER);
    Pump();
    master.Per()->ModeList()->setCurrentIndex(1);
    master.Per()->CountList()->setCurrentIndex(8); // 256 packets
    Click(slave, slave.Per()->StartButton());
    const auto otherTakesAClick = [&] { return ClickReachesItsBoard(other.dlg, QStringLiteral("S&NOP")); };
    const auto polled = [&] { return !master.Per()->WorkerRunning(); };
    const struct {
        const char* what;
        std::function<void()> command;
        std::function<bool()> waiting;
        std::function<bool()> settled;
        std::function<void()> shown;
    } steps[] = {
        {"start",
         [&] { QTest::mouseClick(master.Per()->StartButton(), Qt::LeftButton); },
         {},
         {},
         [&] {
             EXPECT_EQ(master.sim->Mode(), 3u);
             EXPECT_TRUE(master.Per()->PollTimer()->IsActive());
         }},
        {"poll",
         [&] {
             clock->Advance(CPerTestPanel::kTimerMs);
             clock->Advance(CPerTestPanel::kTimerMs);
         },
         [&] { return master.Per()->WorkerRunning(); }, polled,
         [&] {
             EXPECT_EQ(Text(master.Per()->StatusBox()),
                       "[Packet length: 61 bytes]  [RUNNING]\n"
                       "M->S:  Sent[     64/    256]  Received: [     64]  crcErrors: [      0]\n"
                       "S->M:  Sent[     64/    256]  Received: [     64]  crcErrors: [      0]\n");
         }},
        {"stop",
         [&] { QTest::mouseClick(master.Per()->StopButton(), Qt::LeftButton); },
         {},
         {},
         [&] {
             EXPECT_TRUE(Text(master.Per()->StatusBox()).starts_with("[Packet length: 61 bytes]  [STOPPED]\n"));
             EXPECT_EQ(master.dlg->GetUIState(), UI_STATE_IDLE);
             EXPECT_EQ(master.sim->Mode(), 10u);
             EXPECT_FALSE(master.Per()->PollTimer()->IsActive());
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(RunWithBoardHeld(master.dlg->GetChipAccess(), master.dlg, otherTakesAClick, step.command,
                                     step.waiting, step.settled));
        step.shown();
    }
    Click(slave, slave.Per()->StopButton());
}

TEST_F(PacketTestsEndToEnd, PanelsRendered)
{
    auto& w = OpenWindow(0x8214, 1, TEST_TAB_PACKET_RX);
    const auto dir = OutputDir();
    std::filesystem::create_directories(dir);
    const struct {
        QWidget* panel;
        int tab;
        const char* file;
    } panels[] = {{w.Rx(), TEST_TAB_PACKET_RX, "packet_rx_panel.png"},
                  {w.Tx(), TEST_TAB_PACKET_TX, "packet_tx_panel.png"},
                  {w.Per(), TEST_TAB_PER, "per_test_panel.png"}};
    for (const auto& p : panels) {
        w.SelectTest(p.tab);
        if (p.tab == TEST_TAB_PER)
            w.Per()->ShowRegisterPreview();
        p.panel->resize(720, 330);
        const QPixmap image = p.panel->grab();
        EXPECT_TRUE(image.save(QString::fromStdString((dir / p.file).string())));
    }
}

} // namespace
} // namespace vnt::test
