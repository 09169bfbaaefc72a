// The radio-SoC packet RX and TX panels in windows on simulated QX7318 boards that share one air:
// packets with their address and text counted and dumped, CRC errors, Stop, close, a lost board,
// DEVICE_STATE(0), and a reference QX7302 window receiving what a QX7318 window sends.
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/tabctrlex.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "plugins/radio-soc/ui/packettests/socpackets.h"
#include "plugins/radio-soc/ui/packettests/socpackettests.h"
#include "plugins/reference/ui/shell/referencefamily.h"
#include "sim/chips/chipmodels.h"
#include "sim/soc/socpacketradio.h"
#include "tests/plugins/radio-soc/window/windowfixture.h"
#include "tests/support/busycores.h"
#include "tests/support/testenv.h"

namespace vnt::test {
namespace {

std::string Text(const QPlainTextEdit* box)
{
    return box->toPlainText().toStdString();
}

// A window on its own simulated board, on one of the Normal View's test tabs.
struct SocWindow {
    std::shared_ptr<sim::SimBoard> board;
    vnt_dlg_data_t* record = nullptr;
    QPointer<CPluginMainDlg> dlg;
    // Taken before any worker runs: the board's lock may be held by a worker waiting for the
    // test's clock.
    sim::SimSoc* soc = nullptr;
    sim::SimPacketRadio* radio = nullptr;
    int ended = 0; // ends of the tab's test

    CNormalViewPage& View() const { return dynamic_cast<CNormalViewPage&>(*dlg->NormalView()); }
    CPacketRxPanel* Rx() const { return dynamic_cast<CPacketRxPanel*>(View().GetTestPanel(2)); }
    CPacketTxPanel* Tx() const { return dynamic_cast<CPacketTxPanel*>(View().GetTestPanel(3)); }
    sim::SimSoc& Soc() const { return *soc; }
    // The radio is in RX; false also while its air is busy.
    bool Listening() const
    {
        std::unique_lock lock(radio->Air().Lock(), std::try_to_lock);
        return lock && radio->MarcState() == sim::radio::State::Rx;
    }
    bool Idle() const
    {
        std::unique_lock lock(radio->Air().Lock());
        return radio->MarcState() == sim::radio::State::Idle;
    }
};

class RadioSocPacketPanelsTest : public RadioSocWindowTest {
protected:
    void TearDown() override
    {
        sim::clock::HoldTime(false);
        for (auto& w : windows_)
            if (w->dlg)
                delete w->dlg.data();
        windows_.clear();
        RadioSocWindowTest::TearDown();
    }

    SocWindow& OpenOn(const CPluginFamily& family, std::uint16_t chipId, std::uint16_t deviceId, int tab)
    {
        auto w = std::make_unique<SocWindow>();
        w->record = BoardRecord(chipId, deviceId);
        w->board = sim;
        w->soc = dynamic_cast<sim::SimSoc*>(sim->SpiDevice());
        if (w->soc != nullptr)
            w->radio = &dynamic_cast<sim::SimSocPacketRadio&>(*w->soc->Radio()).Radio();
        w->dlg = new CPluginMainDlg(w->record, family);
        w->dlg->show();
        EXPECT_TRUE(WaitForJob(w->dlg));
        w->View().TestTabs()->setCurrentIndex(tab);
        SocWindow* p = w.get();
        if (tab == 2)
            QObject::connect(p->Rx(), &CPacketRxPanel::TestEnded, [p] { ++p->ended; });
        else
            QObject::connect(p->Tx(), &CPacketTxPanel::TestEnded, [p] { ++p->ended; });
        windows_.push_back(std::move(w));
        return *p;
    }
    SocWindow& OpenSoc(std::uint16_t deviceId, int tab)
    {
        return OpenOn(CRadioSocFamily::Instance(), 0x7318, deviceId, tab);
    }

    // With the simulator's time held: moves it on until the receiver listens.
    static bool UntilListening(const SocWindow& rx)
    {
        return PumpUntil([&] {
            sim::clock::Advance(1);
            return rx.Listening();
        });
    }
    // With the simulator's time held: moves it on a millisecond at a time until done(). Before
    // each step the receiver gets a little real time to listen again after a frame, so that a
    // sender paced by the clock does not send while the receiver's worker still takes the last
    // one.
    static bool RunAir(const SocWindow& rx, const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            const auto listenBy = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
            while (!rx.Listening() && !rx.Rx()->IsStopped() && std::chrono::steady_clock::now() < listenBy)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            sim::clock::Advance(1);
            QCoreApplication::processEvents();
        }
        return true;
    }

    // "AB" behind address 7, `count` packets; the receiver checks the address.
    // With the simulator's time held, for long runs: once the receiver listens, moves the clock on
    // 50 ms, less than the sender's shortest pause between packets; while it takes a packet and
    // waits on the clock (beside the paced sender) before it listens again, a millisecond.
    static bool RunLongExchange(const SocWindow& rx, const std::function<bool()>& done)
    {
        while (!done()) {
            if (!PumpUntil([&] {
                    return done() || rx.Listening() || rx.Rx()->IsStopped() || sim::clock::HeldWaitsAhead() >= 2;
                }))
                return false;
            sim::clock::Advance(rx.Listening() || rx.Rx()->IsStopped() ? 50 : 1);
            QCoreApplication::processEvents();
        }
        return true;
    }

    static void SetUpTextPackets(SocWindow& tx, SocWindow& rx, int count, const std::filesystem::path& dump)
    {
        CPacketTxPanel* t = tx.Tx();
        t->TextButton()->click();
        t->PayloadEdit()->setPlainText(QStringLiteral("AB"));
        t->AddressBox()->click();
        t->AddressEdit()->setText(QStringLiteral("7"));
        t->PacketCountEdit()->setText(QString::number(count));
        CPacketRxPanel* r = rx.Rx();
        r->AddressConfigList()->setCurrentIndex(1);
        r->AddressEdit()->setText(QStringLiteral("7"));
        r->PacketCountEdit()->setText(QString::number(count));
        r->DumpFileEdit()->setText(QString::fromStdString(dump.string()));
    }

    std::vector<std::unique_ptr<SocWindow>> windows_;
};

// The link of the thousand-packet run: 2441.5 MHz for channel 0 on a 26 MHz crystal, 76.8 kBaud
// GFSK; none of it the chip's reset tuning.
void TuneLink(const SocWindow& w, int channel)
{
    CNormalViewSettings nv;
    w.View().SaveSettings(nv, false);
    nv.xtalFrequency = 26.0;
    nv.rfFrequency = 2441.5;
    nv.channelSpacing = 199.95;
    nv.channelNumber = channel;
    nv.dataRate = 76.8;
    nv.modulation = 1;
    nv.manchester = 0;
    w.View().LoadSettings(nv);
}

// FREQ = trunc(2441.5e6 * 2^16 / 26e6) = 0x5DE762; the data rate's (256 + DRATE_M) * 2^DRATE_E
// nearest trunc(76.8e3 * 2^28 / 26e6) = 792917 is (256 + 0x83) * 2^11.
void ExpectLinkRegisters(const SocWindow& w, std::uint8_t channel)
{
    EXPECT_EQ(w.Soc().Xdata(0xDF09), 0x5D);
    EXPECT_EQ(w.Soc().Xdata(0xDF0A), 0xE7);
    EXPECT_EQ(w.Soc().Xdata(0xDF0B), 0x62);
    EXPECT_EQ(w.Soc().Xdata(0xDF06), channel);
    EXPECT_EQ(w.Soc().Xdata(0xDF0C) & 0x0F, 0x0B);
    EXPECT_EQ(w.Soc().Xdata(0xDF0D), 0x83);
    EXPECT_EQ((w.Soc().Xdata(0xDF0E) >> 4) & 7, 1); // GFSK
}

TEST_F(RadioSocPacketPanelsTest, TextPacketsBehindAnAddressAreCountedShownAndDumped)
{
    SocWindow& rx = OpenSoc(1, 2);
    SocWindow& tx = OpenSoc(2, 3);
    const auto dump = FreshDir("radiosoc_rxdump") / "packets.txt";
    SetUpTextPackets(tx, rx, 5, dump);
    EXPECT_EQ(tx.Tx()->PacketLengthEdit()->text(), QStringLiteral("3"));

    sim::clock::HoldTime(true);
    const int resets = rx.Soc().DebugResets();
    rx.Rx()->StartButton()->click();
    ASSERT_EQ(rx.dlg->GetUIState(), UI_STATE_PACKET_TEST);
    EXPECT_EQ(Text(rx.Rx()->StatisticsBox()), "Waiting...");
    ASSERT_TRUE(UntilListening(rx));
    // Debug reset, clock running, the block and the panel's own registers written.
    EXPECT_EQ(rx.Soc().DebugResets(), resets + 1);
    EXPECT_EQ(rx.Soc().Sfr(0xC6), 0x80);
    EXPECT_EQ(rx.Soc().Xdata(0xDF05), 7);    // ADDR
    EXPECT_EQ(rx.Soc().Xdata(0xDF02), 255);  // PKTLEN
    EXPECT_EQ(rx.Soc().Xdata(0xDF03), 0x05); // PKTCTRL1: append status, address check 1
    EXPECT_EQ(rx.Soc().Xdata(0xDF09), rx.View().GetRegisterBlock()[vnt::rf::reg::FREQ2]);

    tx.Tx()->StartButton()->click();
    ASSERT_EQ(tx.dlg->GetUIState(), UI_STATE_PACKET_TEST);
    ASSERT_TRUE(RunAir(rx, [&] { return rx.ended == 1 && tx.ended == 1; })) << Text(rx.Rx()->StatisticsBox()) << "\n"
                                                                            << Text(tx.Tx()->StatusBox());

    EXPECT_TRUE(Text(rx.Rx()->StatisticsBox()).starts_with("Received 5 packets\nLost 0 packets\nCRC errors: 0\n"))
        << Text(rx.Rx()->StatisticsBox());
    EXPECT_EQ(Text(tx.Tx()->StatusBox()), "Transmitted 5 of 5 packets");
    EXPECT_EQ(Text(rx.Rx()->DataBox()), "41 42 ");
    EXPECT_EQ(ReadFileText(dump), "41 42 \n41 42 \n41 42 \n41 42 \n41 42 \n");
    rx.Rx()->ViewFormatList()->setCurrentIndex(0);
    EXPECT_EQ(Text(rx.Rx()->DataBox()), "AB");
    for (SocWindow* w : {&rx, &tx}) {
        EXPECT_EQ(w->dlg->GetUIState(), UI_STATE_IDLE);
        EXPECT_TRUE(w->Idle()) << "SIDLE at the end";
    }
    EXPECT_EQ(tx.Soc().Xdata(0xDF31), 0x06); // IOCFG0
    rx.dlg->grab().save(QString::fromStdString((OutputDir() / "radiosoc_packet_rx.png").string()));
}

TEST_F(RadioSocPacketPanelsTest, CrcErrorsAreCountedButNeitherShownNorDumped)
{
    SocWindow& rx = OpenSoc(1, 2);
    SocWindow& tx = OpenSoc(2, 3);
    const auto dump = FreshDir("radiosoc_crcdump") / "packets.txt";
    SetUpTextPackets(tx, rx, 5, dump);
    sim::clock::HoldTime(true);
    rx.Rx()->StartButton()->click();
    ASSERT_TRUE(UntilListening(rx));
    rx.radio->Air().CorruptNext(2);
    tx.Tx()->StartButton()->click();
    ASSERT_TRUE(RunAir(rx, [&] { return rx.ended == 1 && tx.ended == 1; })) << Text(rx.Rx()->StatisticsBox());
    EXPECT_TRUE(Text(rx.Rx()->StatisticsBox()).starts_with("Received 5 packets\nLost 0 packets\nCRC errors: 2\n"))
        << Text(rx.Rx()->StatisticsBox());
    EXPECT_EQ(ReadFileText(dump), "41 42 \n41 42 \n41 42 \n");
}

// Stop during the pause after a packet ends the sender at once, not when the pause would have
// passed: with the time held, one slice of it is enough.
TEST_F(RadioSocPacketPanelsTest, StopCutsTheSendersPauseShort)
{
    SocWindow& rx = OpenSoc(1, 2);
    SocWindow& tx = OpenSoc(2, 3);
    tx.Tx()->PacketCountEdit()->setText(QStringLiteral("5"));
    rx.Rx()->PacketCountEdit()->setText(QStringLiteral("5"));
    sim::clock::HoldTime(true);
    rx.Rx()->StartButton()->click();
    ASSERT_TRUE(UntilListening(rx));
    tx.Tx()->StartButton()->click();
    ASSERT_TRUE(RunAir(rx, [&] { return Text(rx.Rx()->StatisticsBox()).starts_with("Received 1 packets"); }));
    // The pause after a 10-byte packet at the default rate is far longer than a slice.
    CNormalViewSettings nv;
    tx.View().SaveSettings(nv, false);
    ASSERT_GE(vnt::radiosoc::SocTxPauseMs(nv.dataRate, 10), 150);
    tx.Tx()->StopButton()->click();
    sim::clock::Advance(10);
    ASSERT_TRUE(PumpUntil([&] { return tx.ended == 1; }));
    EXPECT_EQ(tx.dlg->GetUIState(), UI_STATE_IDLE);
    EXPECT_TRUE(Text(tx.Tx()->StatusBox()).starts_with("Transmitted 1 of 5")) << Text(tx.Tx()->StatusBox());
    rx.Rx()->StopButton()->click();
    sim::clock::HoldTime(false);
    ASSERT_TRUE(PumpUntil([&] { return rx.ended == 1; }));
}

// The receiver waits for a packet that never comes: Stop ends the wait and the test with SIDLE from
// the worker, and the window then closes; while the test runs it refuses to.
TEST_F(RadioSocPacketPanelsTest, StopWhileWaitingThenClose)
{
    SocWindow& rx = OpenSoc(1, 2);
    rx.Rx()->StartButton()->click();
    ASSERT_TRUE(PumpUntil([&] { return rx.Listening(); }));
    rx.dlg->close();
    EXPECT_EQ(script->Beeps(), 1);
    ASSERT_TRUE(rx.dlg);

    rx.Rx()->StopButton()->click();
    ASSERT_TRUE(PumpUntil([&] { return rx.ended == 1; }));
    EXPECT_TRUE(Text(rx.Rx()->StatisticsBox()).starts_with("Waiting...")) << "nothing counted";
    EXPECT_EQ(rx.dlg->GetUIState(), UI_STATE_IDLE);
    EXPECT_TRUE(rx.Idle());
    EXPECT_TRUE(rx.Rx()->StartButton()->isEnabled());
    rx.dlg->close();
    Pump();
    EXPECT_FALSE(rx.dlg);
}

// A board unplugged while the receiver waits, and a sender told DEVICE_STATE(0) mid-run: both
// workers end and are joined; the window is left without a device and the board gets no more
// batches.
TEST_F(RadioSocPacketPanelsTest, LostBoardAndDeviceStateZeroEndTheWorkers)
{
    SocWindow& rx = OpenSoc(1, 2);
    SocWindow& tx = OpenSoc(2, 3);
    rx.Rx()->StartButton()->click();
    ASSERT_TRUE(PumpUntil([&] { return rx.Listening(); }));
    rx.board->Unplug();
    rx.record->state = VNT_STATE_LOST;
    ASSERT_TRUE(PumpUntil([&] { return rx.ended == 1; }));
    EXPECT_EQ(rx.dlg->GetUIState(), UI_STATE_NO_DEVICE);
    EXPECT_TRUE(rx.Rx()->IsStopped());
    EXPECT_FALSE(rx.Rx()->StartButton()->isEnabled());

    tx.Tx()->PacketCountEdit()->setText(QStringLiteral("100000"));
    tx.Tx()->StartButton()->click();
    ASSERT_TRUE(PumpUntil([&] { return Text(tx.Tx()->StatusBox()).starts_with("Transmitted"); }));
    vnt::PostMessage(tx.dlg.data(), UWM_DEVICE_STATE, 0);
    ASSERT_TRUE(PumpUntil([&] { return tx.dlg->GetUIState() == UI_STATE_NO_DEVICE; }));
    EXPECT_TRUE(tx.Tx()->IsStopped());
    const int batches = tx.Soc().BatchCount();
    sim::clock::Advance(1000);
    Pump();
    EXPECT_EQ(tx.Soc().BatchCount(), batches);
    EXPECT_EQ(tx.ended, 0) << "a run the window stopped itself reports no end";
}

// A packet the chip interface could not place (the board gone, the record not told yet) ends the
// run, not counted as sent.
TEST_F(RadioSocPacketPanelsTest, PacketTheChipCannotPlaceEndsTheRun)
{
    SocWindow& tx = OpenSoc(2, 3);
    tx.Tx()->PacketCountEdit()->setText(QStringLiteral("5"));
    tx.board->Unplug();
    tx.Tx()->StartButton()->click();
    ASSERT_TRUE(PumpUntil([&] { return tx.ended == 1; }));
    EXPECT_EQ(Text(tx.Tx()->StatusBox()).find("Transmitted"), std::string::npos) << Text(tx.Tx()->StatusBox());
}

// The packet TX text keeps 253 characters; a loaded record's text ends at record byte 298. More
// than 252 hex bytes turn the data field red and Start only beeps.
TEST_F(RadioSocPacketPanelsTest, TextAndHexLimitsOfThePacketTxPanel)
{
    SocWindow& tx = OpenSoc(2, 3);
    CPacketTxPanel* t = tx.Tx();
    vnt::io::Bytes record = t->SaveSettings();
    ASSERT_EQ(record.size(), 344u);
    std::fill(record.begin() + 44, record.end(), 'y'); // no NUL anywhere in the text area
    record[40] = 1;                                    // text mode
    ASSERT_TRUE(t->LoadSettings(record));
    EXPECT_EQ(t->PayloadEdit()->toPlainText().size(), 254);
    const vnt::io::Bytes saved = t->SaveSettings();
    EXPECT_EQ(std::count(saved.begin() + 44, saved.end(), 'y'), 253);
    EXPECT_EQ(saved[44 + 253], 0);

    t->HexButton()->click();
    QString hex;
    for (int i = 0; i < 253; ++i)
        hex += QStringLiteral("AB ");
    t->PayloadEdit()->setPlainText(hex);
    EXPECT_EQ(t->PayloadEdit()->GetBkColor(), vnt::RGB(160, 0, 0));
    const int beeps = script->Beeps();
    t->StartButton()->click();
    EXPECT_EQ(script->Beeps(), beeps + 1);
    EXPECT_EQ(tx.dlg->GetUIState(), UI_STATE_IDLE);
    hex.chop(3);
    t->PayloadEdit()->setPlainText(hex);
    EXPECT_EQ(t->PayloadEdit()->GetBkColor(), vnt::RGB(255, 255, 255));
    EXPECT_EQ(t->PacketLengthEdit()->text(), QStringLiteral("252"));
}

// With "Manual init" only the clock set-up runs: no debug reset, the registers stay the user's.
TEST_F(RadioSocPacketPanelsTest, ManualInitOnlyStartsTheClock)
{
    SocWindow& rx = OpenSoc(1, 2);
    rx.Rx()->ManualInitBox()->click();
    rx.Soc().SetXdata(0xDF05, 0x42);
    rx.Soc().SetSfr(0xC6, 0x00);
    const int resets = rx.Soc().DebugResets();
    rx.Rx()->StartButton()->click();
    ASSERT_TRUE(PumpUntil([&] { return rx.Listening(); }));
    EXPECT_EQ(rx.Soc().DebugResets(), resets);
    EXPECT_EQ(rx.Soc().Xdata(0xDF05), 0x42);
    EXPECT_EQ(rx.Soc().Sfr(0xC6), 0x80);
    rx.Rx()->StopButton()->click();
    ASSERT_TRUE(PumpUntil([&] { return rx.ended == 1; }));
}

// A packet TX start with "Manual init" only starts the clock: no debug reset, and the registers the
// user set stay. Without it the chip is reset and the start writes the Normal View's tuning and the
// panel's registers: 2410 MHz (FREQ 0x5CB13B from 26 MHz), channel 4, a 6-byte preamble, the 32-bit
// sync word, variable length with CRC and 12-byte packets, none of them the reset values.
TEST_F(RadioSocPacketPanelsTest, PacketTxManualInitOnlyStartsTheClockOtherwiseTheStartWritesTheSetUp)
{
    struct Register {
        std::uint16_t address;
        std::uint8_t user;    // what the user left in it
        std::uint8_t written; // what the start writes, in the bits of mask
        std::uint8_t mask;
    };
    const Register registers[] = {{0xDF09, 0x21, 0x5C, 0xFF}, {0xDF0A, 0x4D, 0xB1, 0xFF}, {0xDF0B, 0x6E, 0x3B, 0xFF},
                                  {0xDF06, 0x09, 0x04, 0xFF}, {0xDF0E, 0x74, 0x03, 0x07}, {0xDF0F, 0x72, 0x30, 0xF0},
                                  {0xDF04, 0x33, 0x05, 0xFF}, {0xDF31, 0x1B, 0x06, 0xFF}, {0xDF02, 0x2A, 0x0C, 0xFF}};
    std::uint16_t did = 1;
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual init" : "init");
        SocWindow& tx = OpenSoc(did++, 3);
        CNormalViewSettings nv;
        tx.View().SaveSettings(nv, false);
        ASSERT_DOUBLE_EQ(nv.xtalFrequency, 26.0);
        nv.rfFrequency = 2410.0;
        nv.channelNumber = 4;
        nv.testTab = 3;
        tx.View().LoadSettings(nv);
        CPacketTxPanel* t = tx.Tx();
        t->PreambleList()->setCurrentIndex(3);
        t->SyncList()->setCurrentIndex(1);
        t->PacketLengthEdit()->setText(QStringLiteral("12"));
        t->PacketCountEdit()->setText(QStringLiteral("2"));
        if (t->ManualInitBox()->isChecked() != manual)
            t->ManualInitBox()->click();
        for (const Register& r : registers)
            tx.Soc().SetXdata(r.address, r.user);
        tx.Soc().SetSfr(0xC6, 0x00);
        const int resets = tx.Soc().DebugResets();
        t->StartButton()->click();
        ASSERT_TRUE(PumpUntil([&] { return tx.ended == 1; }));
        EXPECT_EQ(tx.Soc().DebugResets(), resets + (manual ? 0 : 1));
        EXPECT_EQ(tx.Soc().Sfr(0xC6), 0x80);
        for (const Register& r : registers) {
            if (manual) {
                EXPECT_EQ(tx.Soc().Xdata(r.address), r.user) << std::hex << r.address;
            } else {
                EXPECT_EQ(tx.Soc().Xdata(r.address) & r.mask, r.written) << std::hex << r.address;
            }
        }
    }
}

// On two busy cores, a thousand packets on channel 5 all arrive, each window's start having
// written the tuning; from a sender on channel 6 none does. Spoiled and lost packets on the way
// count exactly.
TEST_F(RadioSocPacketPanelsTest, AThousandPacketsOnAnotherFrequencyAndRateArriveAndNoneFromTheNextChannel)
{
    BusyTwoCores busy;
    SocWindow& rx = OpenSoc(1, 2);
    SocWindow& tx = OpenSoc(2, 3);
    TuneLink(rx, 5);
    TuneLink(tx, 6);
    rx.Rx()->PacketCountEdit()->setText(QStringLiteral("1000"));
    tx.Tx()->PacketCountEdit()->setText(QStringLiteral("5"));
    // The receiver's start (its clock set-up among it) on the running clock; the exchange on the
    // held one.
    auto startReceiver = [&] {
        sim::clock::HoldTime(false);
        rx.Rx()->StartButton()->click();
        const bool listening = PumpUntil([&] { return rx.Listening(); });
        sim::clock::HoldTime(true);
        return listening;
    };
    ASSERT_TRUE(startReceiver());
    tx.Tx()->StartButton()->click();
    ASSERT_TRUE(RunLongExchange(rx, [&] { return tx.ended == 1; }));
    EXPECT_EQ(Text(rx.Rx()->StatisticsBox()), "Waiting...");
    ExpectLinkRegisters(rx, 5);
    ExpectLinkRegisters(tx, 6);

    TuneLink(tx, 5);
    tx.Tx()->PacketCountEdit()->setText(QStringLiteral("1000"));
    tx.Tx()->StartButton()->click();
    ASSERT_TRUE(RunLongExchange(rx, [&] { return rx.ended == 1 && tx.ended == 2; })) << Text(rx.Rx()->StatisticsBox());
    EXPECT_TRUE(Text(rx.Rx()->StatisticsBox()).starts_with("Received 1000 packets\nLost 0 packets\nCRC errors: 0\n"))
        << Text(rx.Rx()->StatisticsBox());
    EXPECT_EQ(Text(tx.Tx()->StatusBox()), "Transmitted 1000 of 1000 packets");

    // Of 40 more, 3 spoiled and 4 lost: 36 arrive, 3 of them with CRC errors.
    rx.Rx()->PacketCountEdit()->setText(QStringLiteral("40"));
    tx.Tx()->PacketCountEdit()->setText(QStringLiteral("40"));
    ASSERT_TRUE(startReceiver());
    rx.radio->Air().CorruptNext(3);
    rx.radio->Air().DropNext(4);
    tx.Tx()->StartButton()->click();
    ASSERT_TRUE(RunLongExchange(rx, [&] { return tx.ended == 3; }));
    ASSERT_TRUE(UntilListening(rx));
    EXPECT_TRUE(Text(rx.Rx()->StatisticsBox()).starts_with("Received 36 packets\nLost 4 packets\nCRC errors: 3\n"))
        << Text(rx.Rx()->StatisticsBox());
    sim::clock::HoldTime(false);
    rx.Rx()->StopButton()->click();
    ASSERT_TRUE(PumpUntil([&] { return rx.ended == 2; }));
}

TEST_F(RadioSocPacketPanelsTest, ReferenceQx7302WindowReceivesWhatAQx7318WindowSends)
{
    SocWindow& rx = OpenOn(CReferenceFamily::Instance(), 0x7302, 1, 2);
    SocWindow& tx = OpenSoc(2, 3);
    // Both on the reference window's frequency, channel and sync word.
    CNormalViewSettings nv;
    rx.View().SaveSettings(nv, false);
    CNormalViewSettings txNv;
    tx.View().SaveSettings(txNv, false);
    txNv.xtalFrequency = nv.xtalFrequency;
    txNv.rfFrequency = nv.rfFrequency;
    txNv.channelNumber = nv.channelNumber;
    tx.View().LoadSettings(txNv);
    ASSERT_EQ(tx.View().GetRegisterBlock()[vnt::rf::reg::FREQ0], rx.View().GetRegisterBlock()[vnt::rf::reg::FREQ0]);
    tx.Tx()->PacketCountEdit()->setText(QStringLiteral("4"));
    rx.Rx()->PacketCountEdit()->setText(QStringLiteral("4"));

    rx.Rx()->StartButton()->click();
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& r : rx.board->Requests())
            if (r.request == 0xCD)
                return true;
        return false;
    }));
    tx.Tx()->StartButton()->click();
    ASSERT_TRUE(PumpUntil([&] { return rx.ended == 1 && tx.ended == 1; })) << Text(rx.Rx()->StatisticsBox());
    EXPECT_TRUE(Text(rx.Rx()->StatisticsBox()).starts_with("Received 4 packets\nLost 0 packets\nCRC errors: 0\n"))
        << Text(rx.Rx()->StatisticsBox());
    EXPECT_EQ(Text(rx.Rx()->DataBox()), "00 01 02 03 04 05 06 07 08 09 ");
}

} // namespace
} // namespace vnt::test
