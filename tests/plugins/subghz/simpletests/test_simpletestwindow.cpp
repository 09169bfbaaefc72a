// The simple test panels in a plug-in window on a simulated board: made by the window's Normal
// View, fed by its register block, driving the chip through the window's chip access and the whole
// window through its UI state.
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "devmgr/devicerecord.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/tabctrlex.h"
#include "framework/registers/registerviewpage.h"
#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/windowjob.h"
#include "plugins/reference/ui/shell/referencefamily.h"
#include "plugins/subghz/ui/commandpanel/commandpanel.h"
#include "plugins/subghz/ui/normalview/normalviewpage.h"
#include "plugins/subghz/ui/simpletests/simpletestpanel.h"
#include "sim/chips/chipmodels.h"
#include "tests/plugins/reference/shell/otherwindow.h"
#include "tests/plugins/reference/shell/shellfixture.h"
#include "tests/support/heldboard.h"
#include "tests/support/testenv.h"

namespace vnt::test {
namespace {

using sim::radio::State;

constexpr std::uint8_t kFscal2 = 0x24, kTest0 = 0x2E;

class SimpleTestWindowTest : public PluginWindowTest {
protected:
    void Open(std::uint16_t chipId)
    {
        record = BoardRecord(chipId);
        ASSERT_NE(record->pEb, nullptr);
        dlg = new CPluginMainDlg(record, CReferenceFamily::Instance());
        Pump();
        page = dynamic_cast<CNormalViewPage*>(dlg->NormalView());
        ASSERT_NE(page, nullptr);
        rx = dynamic_cast<CSimpleRxPanel*>(page->GetTestPanel(0));
        tx = dynamic_cast<CSimpleTxPanel*>(page->GetTestPanel(1));
        ASSERT_NE(rx, nullptr);
        ASSERT_NE(tx, nullptr);
    }
    void TearDown() override
    {
        if (dlg)
            dlg->close();
        Pump();
        PluginWindowTest::TearDown();
    }
    // A start's chip sequence runs on the window's job; the window is back once it has ended.
    void Start(CSimpleTestPanel* panel)
    {
        panel->OnStart();
        ASSERT_TRUE(PumpUntil([&] { return !dlg->Job()->Running() && dlg->isEnabled(); }));
    }
    // The stop's strobe runs on the window's job too.
    void Stop(CSimpleTestPanel* panel)
    {
        panel->OnStop();
        ASSERT_TRUE(PumpUntil([&] { return !dlg->Job()->Running() && dlg->isEnabled(); }));
    }
    sim::SimPacketRadio& Radio() const { return dynamic_cast<sim::SimPacketRadioModel*>(sim->SpiDevice())->Radio(); }
    CCommandPanel* CommandPanel() const { return dynamic_cast<CCommandPanel*>(dlg->RegisterView()->CommandPanel()); }

    vnt_dlg_data_t* record = nullptr;
    QPointer<CPluginMainDlg> dlg;
    CNormalViewPage* page = nullptr;
    CSimpleRxPanel* rx = nullptr;
    CSimpleTxPanel* tx = nullptr;
};

TEST_F(SimpleTestWindowTest, RxRunsFromTheNormalViewsBlockAndHoldsTheWindow)
{
    Open(0x8214);
    ASSERT_EQ(dlg->GetUIState(), 1);
    ASSERT_TRUE(page->CalculateRegisters(true));
    const std::uint8_t* block = page->GetRegisterBlock();

    Start(rx);
    EXPECT_EQ(Radio().MarcState(), State::Rx);
    EXPECT_EQ(Radio().Register(0x0D), block[vnt::rf::reg::FREQ2]);
    EXPECT_EQ(Radio().Register(0x03), block[vnt::rf::reg::FIFOTHR]);
    EXPECT_EQ(Radio().Register(0x08), 0x12);
    EXPECT_EQ(Radio().PaTable()[0], page->GetPaTable()[0]);
    EXPECT_EQ(dlg->StatusPanel()->GetTestMode(), 1);

    // UI state 3 reaches every part of the window: only Stop is left to the user here.
    EXPECT_EQ(dlg->GetUIState(), 3);
    EXPECT_FALSE(rx->StartButton()->isEnabled());
    EXPECT_TRUE(rx->StopButton()->isEnabled());
    EXPECT_FALSE(tx->StartButton()->isEnabled());
    EXPECT_FALSE(tx->UnmodulatedCheck()->isEnabled());
    EXPECT_FALSE(page->ResetButton()->isEnabled());
    EXPECT_FALSE(CommandPanel()->StrobeButton(0)->isEnabled());

    Stop(rx);
    EXPECT_EQ(Radio().MarcState(), State::Idle);
    EXPECT_EQ(dlg->GetUIState(), 1);
    EXPECT_TRUE(CommandPanel()->StrobeButton(0)->isEnabled());
    EXPECT_TRUE(tx->StartButton()->isEnabled());

    page->TestTabs()->setCurrentIndex(0);
    dlg->resize(1200, 900);
    dlg->show();
    Pump();
    EXPECT_TRUE(dlg->grab().save(QString::fromStdString((OutputDir() / "reference_window_simple_rx.png").string())));
}

TEST_F(SimpleTestWindowTest, TxUnmodulatedIsMergedIntoTheNormalView)
{
    Open(0x8203);
    tx->UnmodulatedCheck()->click(); // the user's click recalculates through the Normal View
    ASSERT_TRUE(tx->IsUnmodulated());
    Start(tx);
    EXPECT_EQ(Radio().MarcState(), State::Tx);
    EXPECT_EQ(Radio().Register(0x15), 0x00);
    EXPECT_EQ(Radio().Register(0x12) & 0x30, 0x30);
    EXPECT_EQ(dlg->StatusPanel()->GetTestMode(), 2);
    Stop(tx);
    EXPECT_EQ(Radio().MarcState(), State::Idle);
}

TEST_F(SimpleTestWindowTest, StartCalibratesTheVcoOffTheWindowsThread)
{
    Open(0x8203);
    page->SetChipRevision(1);
    tx->ManualInitCheck()->setChecked(true); // only the calibration changes FSCAL2 and TEST0
    Radio().SetRegister(kFscal2, 0x0A);
    Radio().SetRegister(kTest0, 0x0B);

    tx->OnStart();
    EXPECT_TRUE(dlg->Job()->Running());
    EXPECT_TRUE(dlg->Job()->InputBlocked());
    ASSERT_TRUE(PumpUntil([&] { return !dlg->Job()->Running() && dlg->isEnabled(); }));
    // The simulated synthesizer's result ends the calibration early: FSCAL2 bit 5 and TEST0 0x09
    // stay as the calibration set them.
    EXPECT_EQ(Radio().Register(kFscal2), 0x2A);
    EXPECT_EQ(Radio().Register(kTest0), 0x09);
    EXPECT_EQ(dlg->GetUIState(), 3);
    Stop(tx);
    EXPECT_EQ(Radio().MarcState(), State::Idle);
}

// Stop's strobe waits for a busy board off the window's thread: the window takes no input
// meanwhile, another window takes its clicks, and once the board is free the radio is idle and the
// window leaves the test.
TEST_F(SimpleTestWindowTest, StopWaitsForABusyBoardWhileAnotherWindowTakesInput)
{
    const QPointer<CPluginMainDlg> other = new CPluginMainDlg(BoardRecord(0x8214, 2), CReferenceFamily::Instance());
    Pump();
    Open(0x8214);
    Start(rx);
    ASSERT_EQ(Radio().MarcState(), State::Rx);
    ASSERT_TRUE(RunWithBoardHeld(
        dlg->GetChipAccess(), dlg, [&] { return ClickReachesItsBoard(other, QStringLiteral("S&NOP")); },
        [&] { QTest::mouseClick(rx->StopButton(), Qt::LeftButton); }));
    EXPECT_EQ(Radio().MarcState(), State::Idle);
    EXPECT_EQ(dlg->GetUIState(), 1);
    EXPECT_TRUE(rx->StartButton()->isEnabled());
    other->close();
}

// Stop while another command has the window's job (here a read that waits for the board) follows
// that command and then stops the test, instead of beeping and leaving the radio in RX.
TEST_F(SimpleTestWindowTest, StopFollowsACommandThatHasTheWindowJob)
{
    Open(0x8214);
    Start(rx);
    ASSERT_EQ(Radio().MarcState(), State::Rx);
    {
        BoardHolder held(dlg->GetChipAccess());
        ASSERT_TRUE(dlg->RunRegisterCommand({}, {}, true));
        rx->StopButton()->click();
    }
    ASSERT_TRUE(PumpUntil([&] { return dlg->GetUIState() == 1 && !dlg->Job()->Running(); }));
    EXPECT_EQ(Radio().MarcState(), State::Idle);
    EXPECT_EQ(script->Beeps(), 0);
    EXPECT_TRUE(rx->StartButton()->isEnabled());
}

TEST_F(SimpleTestWindowTest, CloseDuringTheStartSequenceFollowsItsEnd)
{
    Open(0x8203);
    page->SetChipRevision(1);
    tx->OnStart();
    // A simple test does not hold the window open; the close waits for the chip sequence (it does
    // not join it on the window's thread) and then goes through.
    dlg->close();
    EXPECT_TRUE(dlg);
    EXPECT_NE(record->pEb, nullptr) << "the board stays while the sequence uses it";
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 0);
    ASSERT_TRUE(PumpUntil([&] { return dlg.isNull(); }));
    EXPECT_EQ(script->Beeps(), 0);
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 1);
    EXPECT_EQ(record->pEb, nullptr);
    EXPECT_EQ(Radio().MarcState(), State::Tx) << "the sequence ran to its end first";
}

TEST_F(SimpleTestWindowTest, LostBoardLeavesTheWindowWithoutDevice)
{
    Open(0x7302);
    Start(rx);
    ASSERT_EQ(dlg->GetUIState(), 3);
    PostMessage(dlg, UWM_DEVICE_LOST, 0, 0);
    Pump();
    EXPECT_EQ(dlg->GetUIState(), 0);
    EXPECT_FALSE(rx->StartButton()->isEnabled());
    EXPECT_FALSE(rx->StopButton()->isEnabled());
}

} // namespace
} // namespace vnt::test
