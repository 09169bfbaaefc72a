// The transmitters' packet TX test in its window: packets handed to the board's packet engine are
// received by a reference QX7302 packet RX window on the same air; a board lost, a host's
// DEVICE_STATE(0) or Stop end the run with the worker joined.
#include <QRadioButton>
#include <QTabWidget>

#include "devmgr/devicerecord.h"
#include "framework/controls/coloredit.h"
#include "platform/messages.h"
#include "plugins/subghz/ui/packettests/packetrxpanel.h"
#include "plugins/subghz/ui/packettests/packettxpanel.h"
#include "tests/plugins/transmitter/studio/txstudiofixture.h"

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
