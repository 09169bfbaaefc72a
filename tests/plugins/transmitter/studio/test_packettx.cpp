// The transmitters' packet TX test in its window: packets handed to the board's packet engine are
// received by a reference QX7302 packet RX window on the same air; a board lost, a host's
// DEVICE_STATE(0) or Stop end the run with the worker joined.
#include <QRadioButton>
#include <QTabWidget>

#include "devmgr/devicerecord.h"
#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "platform/messages.h"
#include "plugins/subghz/ui/packettests/packetrxpanel.h"
#include "plugins/subghz/ui/packettests/packettxpanel.h"
#include "sim/chips/chipmodels.h"
#include "tests/plugins/transmitter/studio/txstudiofixture.h"
#include "tests/support/busycores.h"
#include "tests/support/heldexchange.h"
#include "tests/support/packettxstart.h"

namespace {

using vnt::test::TransmitterStudioTest;

class PacketTxTest : public TransmitterStudioTest {
protected:
    CPacketTxPanel* TxPanel(QWidget* window) { return ChildOfClass<CPacketTxPanel>(window, "CTxPacketTxPanel"); }
    static std::size_t PacketsSent(const std::shared_ptr<vnt::sim::SimBoard>& board)
    {
        std::size_t n = 0;
        for (const auto& b : board->BulkLog())
            n += b.endpoint == 0x02 ? 1 : 0;
        return n;
    }
    // A run long enough to be interrupted.
    void StartLongRun(CPacketTxPanel* tx)
    {
        tx->PacketCountEdit()->setText(QStringLiteral("1000000"));
        tx->StartButton()->click();
        ASSERT_TRUE(Pump([&] { return PacketsSent(board_) > 0; }));
    }
};

TEST_F(PacketTxTest, PacketsReachAReferenceReceiver)
{
    vnt_dlg_data_t* rxRec = Listed(4);
    vnt_dlg_data_t* txRec = Listed(1);
    ASSERT_TRUE(rxRec && txRec);
    QWidget* rxWindow = Start(rxRec);
    QWidget* txWindow = Start(txRec);
    ASSERT_TRUE(rxWindow && txWindow);
    auto* rx = ChildOfClass<CPacketRxPanel>(rxWindow, "CPacketRxPanel");
    CPacketTxPanel* tx = TxPanel(txWindow);
    ASSERT_TRUE(rx && tx);
    EXPECT_TRUE(tx->isVisible()); // the Packet TX tab is the default test

    const QString dump = dir_.filePath(QStringLiteral("rx.txt"));
    Named<QTabWidget>(rxWindow, "tab6029")->setCurrentIndex(2);
    rx->PacketCountEdit()->setText(QStringLiteral("3"));
    rx->DumpFileEdit()->setText(dump);
    qx7302_->ClearLog();
    rx->StartButton()->click();
    ASSERT_TRUE(Pump([&] {
        for (const auto& q : qx7302_->Requests())
            if (q.request == 0xCD)
                return true;
        return false;
    }));

    tx->TextButton()->click();
    tx->PayloadEdit()->setPlainText(QStringLiteral("abc"));
    tx->AddressBox()->click();
    tx->AddressEdit()->setText(QStringLiteral("7"));
    tx->PacketCountEdit()->setText(QStringLiteral("3"));
    EXPECT_EQ(tx->PacketLengthEdit()->text(), QStringLiteral("4"));
    board_->ClearLog();
    tx->StartButton()->click();
    ASSERT_TRUE(Pump([&] {
        return rx->IsStopped() && tx->IsStopped() && rx->StartButton()->isEnabled() && tx->StartButton()->isEnabled();
    })) << tx->StatusBox()->toPlainText().toStdString();
    EXPECT_EQ(tx->StatusBox()->toPlainText(), QStringLiteral("Transmitted 3 of 3 packets"));
    EXPECT_TRUE(rx->StatisticsBox()->toPlainText().startsWith(QStringLiteral("Received 3 packets\n")))
        << rx->StatisticsBox()->toPlainText().toStdString();
    QFile lines(dump);
    ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
    EXPECT_EQ(lines.readAll().count("07 61 62 63"), 3);

    // The board: packet mode, the packet engine's request, then idle.
    std::vector<int> modes;
    bool engine = false;
    for (const auto& q : board_->Requests()) {
        if (q.request == 0xC5)
            modes.push_back(q.index);
        engine = engine || q.request == 0xCC;
    }
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.front(), 1);
    EXPECT_EQ(modes.back(), 10);
    EXPECT_TRUE(engine);
    EXPECT_EQ(script_->Messages(), QStringList());

    rxWindow->close();
    txWindow->close();
    EXPECT_TRUE(Pump([&] { return rxRec->state.load() == VNT_STATE_CLOSED && !rxRec->pDialog; }));
    EXPECT_TRUE(Pump([&] { return txRec->state.load() == VNT_STATE_CLOSED && !txRec->pDialog; }));
}

// On two busy cores, a QX7372 sends a thousand packets on channel 5 of 2441.5 MHz at 76.8 kBaud
// GFSK (not the chips' reset tuning, which is 2-FSK) and a reference QX7302 takes every one, each
// window's start having written the tuning; from channel 6 it takes none. The exchange runs on the
// held clock: it moves only while both workers wait on it, so the sender cannot fill the receiving
// board's queue while the receiver is not scheduled.
TEST_F(PacketTxTest, AThousandPacketsOnAnotherFrequencyAndRateReachAReferenceReceiverAndNoneFromTheNextChannel)
{
    vnt::test::BusyTwoCores busy;
    vnt_dlg_data_t* rxRec = Listed(4);
    vnt_dlg_data_t* txRec = Listed(1);
    ASSERT_TRUE(rxRec && txRec);
    QWidget* rxWindow = Start(rxRec);
    QWidget* txWindow = Start(txRec);
    ASSERT_TRUE(rxWindow && txWindow);
    auto* rx = ChildOfClass<CPacketRxPanel>(rxWindow, "CPacketRxPanel");
    CPacketTxPanel* tx = TxPanel(txWindow);
    ASSERT_TRUE(rx && tx);
    // The Normal View record's crystal, RF frequency, spacing, channel and data rate fields, and its
    // modulation and Manchester fields where each family's record keeps them (the reference record
    // at 72 and 76, the transmitter's at 60 and 64), through a configuration the window opens.
    constexpr std::int32_t kGfsk = 1;
    auto tune = [&](QWidget* window, std::int32_t channel, int modulationAt) {
        QByteArray config = SaveConfiguration(window);
        Patch<double>(config, 8, 26.0);
        Patch<double>(config, 16, 2441.5);
        Patch<double>(config, 32, 199.95);
        Patch<std::int32_t>(config, 40, channel);
        Patch<double>(config, 48, 76.8);
        Patch<std::int32_t>(config, modulationAt, kGfsk);
        Patch<std::int32_t>(config, modulationAt + 4, 0);
        OpenConfiguration(window, config);
    };
    constexpr int kReferenceModulation = 72;
    constexpr int kTransmitterModulation = 60;
    tune(rxWindow, 5, kReferenceModulation);
    tune(txWindow, 6, kTransmitterModulation);
    Named<QTabWidget>(rxWindow, "tab6029")->setCurrentIndex(2);
    rx->PacketCountEdit()->setText(QStringLiteral("1000"));
    qx7302_->ClearLog();
    rx->StartButton()->click();
    ASSERT_TRUE(Pump([&] {
        for (const auto& q : qx7302_->Requests())
            if (q.request == 0xCD)
                return true;
        return false;
    }));
    // The windows are tuned on the running clock.
    auto sendAll = [&](const char* count, const std::function<bool()>& done) {
        const vnt::test::HeldTime held;
        tx->PacketCountEdit()->setText(QString::fromLatin1(count));
        tx->StartButton()->click();
        return vnt::test::RunHeldWorkers(done, [&] { return (rx->IsStopped() ? 0 : 1) + (tx->IsStopped() ? 0 : 1); });
    };
    ASSERT_TRUE(sendAll("5", [&] { return tx->IsStopped() && tx->StartButton()->isEnabled(); }));
    EXPECT_EQ(rx->StatisticsBox()->toPlainText(), QStringLiteral("Waiting..."));
    // FREQ = trunc(2441.5e6 * 2^16 / 26e6) = 0x5DE762; (256 + 0x83) * 2^11 is the data rate word
    // nearest trunc(76.8e3 * 2^28 / 26e6).
    for (const auto& [board, channel] : {std::pair{qx7302_, 5}, std::pair{board_, 6}}) {
        auto& radio = dynamic_cast<vnt::sim::SimPacketRadioModel&>(*board->SpiDevice()).Radio();
        EXPECT_EQ(radio.Register(0x0D), 0x5D);
        EXPECT_EQ(radio.Register(0x0E), 0xE7);
        EXPECT_EQ(radio.Register(0x0F), 0x62);
        EXPECT_EQ(radio.Register(0x0A), channel);
        EXPECT_EQ(radio.Register(0x10) & 0x0F, 0x0B);
        EXPECT_EQ(radio.Register(0x11), 0x83);
        EXPECT_EQ((radio.Register(0x12) >> 4) & 7, kGfsk);
    }

    tune(txWindow, 5, kTransmitterModulation);
    ASSERT_TRUE(sendAll("1000",
                        [&] {
                            return tx->IsStopped() && rx->IsStopped() && tx->StartButton()->isEnabled() &&
                                   rx->StartButton()->isEnabled();
                        }))
        << tx->StatusBox()->toPlainText().toStdString() << "\n"
        << rx->StatisticsBox()->toPlainText().toStdString();
    EXPECT_EQ(tx->StatusBox()->toPlainText(), QStringLiteral("Transmitted 1000 of 1000 packets"));
    EXPECT_TRUE(rx->StatisticsBox()->toPlainText().startsWith(
        QStringLiteral("Received 1000 packets\nLost 0 packets\nCRC errors: 0\n")))
        << rx->StatisticsBox()->toPlainText().toStdString();
    rxWindow->close();
    txWindow->close();
    EXPECT_TRUE(Pump([&] { return rxRec->state.load() == VNT_STATE_CLOSED && !rxRec->pDialog; }));
    EXPECT_TRUE(Pump([&] { return txRec->state.load() == VNT_STATE_CLOSED && !txRec->pDialog; }));
}

// Unchecked "Manual init": the start resets the chip, writes the set-up in its order (FSCAL1
// left out) with the panel's bits merged, then the PATABLE, and the packets carry the Normal
// View's channel. Checked: the registers the user set stay, nothing but the stop's SIDLE reaches
// the chip's registers, and the packets carry no channel. Both start the board's packet engine.
// Settings: 2410 MHz (FREQ 0x5CB13B from the 26 MHz crystal), channel 3, "-14" dBm (0x59), a
// 12-byte preamble (NUM_PREAMBLE 5) and the 32-bit sync word (SYNC_MODE 3), variable length with
// CRC (PKTCTRL0 0x05); none of them the chip's reset value.
TEST_F(PacketTxTest, ManualInitKeepsTheUsersRegistersOtherwiseTheStartWritesTheSetUp)
{
    const vnt::test::SetUpWrite setUp[] = {
        {0x0C, 0x00, 0xFF}, {0x0D, 0x5C, 0xFF}, {0x0E, 0xB1, 0xFF}, {0x0F, 0x3B, 0xFF}, {0x10, 0x00, 0x00},
        {0x11, 0x00, 0x00}, {0x12, 0x03, 0x07}, {0x13, 0x50, 0xF0}, {0x14, 0x00, 0x00}, {0x0A, 0x03, 0xFF},
        {0x15, 0x00, 0x00}, {0x22, 0x00, 0x00}, {0x08, 0x05, 0xFF}, {0x02, 0x06, 0xFF}, {0x06, 0xFF, 0xFF},
        {0x18, 0x00, 0x00}, {0x23, 0x00, 0x00}, {0x24, 0x00, 0x00}, {0x26, 0x00, 0x00}, {0x29, 0x00, 0x00},
        {0x2C, 0x00, 0x00}, {0x2D, 0x00, 0x00}, {0x2E, 0x00, 0x00}, {0x03, 0x00, 0x00}};
    const vnt::test::RegisterValue user[] = {{0x0D, 0x21}, {0x08, 0x33}, {0x06, 0x2A}, {0x13, 0x72}};
    const vnt::test::PacketTxStartFigures figures{setUp, user, 3, 0x59};
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual init" : "init");
        vnt_dlg_data_t* r = Listed(1);
        ASSERT_NE(r, nullptr);
        QWidget* window = Start(r);
        ASSERT_NE(window, nullptr);
        QByteArray config = SaveConfiguration(window);
        Patch(config, 16, 2410.0);
        Patch(config, 40, std::int32_t{3});
        Patch(config, 56, std::int32_t{9});
        OpenConfiguration(window, config);
        CPacketTxPanel* tx = TxPanel(window);
        ASSERT_NE(tx, nullptr);
        tx->PreambleList()->setCurrentIndex(5);
        tx->SyncList()->setCurrentIndex(1);
        tx->PacketCountEdit()->setText(QStringLiteral("2"));
        tx->ManualInitBox()->setChecked(manual);
        vnt::test::SetUserRegisters(*board_, figures);
        board_->ClearLog();
        tx->StartButton()->click();
        ASSERT_TRUE(
            Pump([&] { return PacketsSent(board_) == 2 && tx->IsStopped() && tx->StartButton()->isEnabled(); }));
        vnt::test::ExpectPacketTxStart(*board_, manual, figures, 2);
        EXPECT_EQ(script_->Messages(), QStringList());
        window->close();
        ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
    }
}

TEST_F(PacketTxTest, BoardLostDuringARunLeavesNoDevice)
{
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    CPacketTxPanel* tx = TxPanel(window);
    ASSERT_NE(tx, nullptr);
    StartLongRun(tx);
    board_->Unplug();
    ASSERT_TRUE(Pump([&] {
        return r->state.load() == VNT_STATE_LOST && tx->IsStopped() &&
               window->windowTitle().startsWith(QStringLiteral("Lost Device"));
    }));
    EXPECT_FALSE(tx->StartButton()->isEnabled());
    EXPECT_LT(PacketsSent(board_), 1000000u);
    window->close();
    EXPECT_TRUE(Pump([&] { return r->pDialog == nullptr; }));
}

TEST_F(PacketTxTest, DeviceStateZeroStopsTheRunBeforeTheBoardIsLeft)
{
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    CPacketTxPanel* tx = TxPanel(window);
    ASSERT_NE(tx, nullptr);
    StartLongRun(tx);
    vnt::PostMessage(window, UWM_DEVICE_STATE, 0);
    ASSERT_TRUE(Pump([&] { return tx->IsStopped() && !tx->StartButton()->isEnabled(); }));
    const std::size_t sent = PacketsSent(board_);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(PacketsSent(board_), sent); // no packet once the host took the board
    vnt::PostMessage(window, UWM_DEVICE_STATE, 1);
    ASSERT_TRUE(Pump([&] { return tx->StartButton()->isEnabled(); }));
    window->close();
    EXPECT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
}

TEST_F(PacketTxTest, StopThenCloseEndsWithTheBoardIdle)
{
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    CPacketTxPanel* tx = TxPanel(window);
    ASSERT_NE(tx, nullptr);
    StartLongRun(tx);
    // Closing, opening a configuration or loading a state while the test runs only beeps.
    window->close();
    QCoreApplication::processEvents();
    EXPECT_NE(r->pDialog, nullptr);
    Command(window, QStringLiteral("Open configuration..."))->trigger();
    Command(window, QStringLiteral("Load QX7372 state..."))->trigger();
    EXPECT_EQ(script_->Beeps(), 3);
    for (const vnt::ui::Shown& shown : script_->shown())
        EXPECT_TRUE(shown.kind == vnt::ui::Shown::Beep) << shown.text.toStdString();
    tx->StopButton()->click();
    ASSERT_TRUE(Pump([&] { return tx->IsStopped() && tx->StartButton()->isEnabled(); }));
    EXPECT_EQ(board_->Mode(), 10u);
    window->close();
    EXPECT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
}

} // namespace
