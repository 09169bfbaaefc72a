// The QX6592 window on a simulated board: power-up, strobes, pins, the instruction line, the
// Memory View's RAM and FIFO, the SPI speed rule and the first-poll watchdog.
#include <gtest/gtest.h>

#include <QAction>
#include <QPointer>

#include "framework/registers/regviewsettings.h"
#include "plugins/ieee802154-transceiver2/core/regtable/qx6592regtable.h"
#include "plugins/ieee802154-transceiver2/ui/family/qx6592family.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592commandpanel.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592memoryview.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592readouts.h"
#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/viewtabdlg.h"
#include "sim/chips/chipmodels.h"
#include "tests/plugins/ieee802154-transceiver2/window/qx6592fixture.h"
#include "tests/support/windowjobs.h"

using namespace vnt::qx6592;

namespace vnt::test {
namespace {

// The simulated chip is the reference here: the window's boxes, cached register values and state
// text are each compared with the pins or memory that Radio() reports.
TEST_F(Qx6592WindowTest, OpensPowersTheChipUpAndPollsItsState)
{
    Open();
    EXPECT_TRUE(ResetNHigh());
    EXPECT_TRUE(VregEnHigh());
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_IDLE);
    EXPECT_TRUE(Panel()->ResetNBox()->isChecked());
    EXPECT_TRUE(Panel()->VregEnBox()->isChecked());
    // the reset values of both ranges were read
    EXPECT_EQ(dlg->readValues[REG_FREQCTRL], Radio().Memory(REG_FREQCTRL));
    EXPECT_EQ(dlg->readValues[0x40], Radio().Memory(0x40));

    // SXOSCON sends the strobe and a no-operation, and the state text follows the chip
    Panel()->StrobeButton(StrobeIndex("SXOSCON"))->click();
    // The click only sets off the work, so the strobe list is read after JobDone() has held. The
    // same order is kept in the later tests wherever a button or command talks to the chip.
    ASSERT_TRUE(JobDone());
    const auto strobes = Radio().Strobes();
    // This must stay an ASSERT: with fewer than two strobes the unsigned size() - 2 below would
    // wrap and index outside the list.
    ASSERT_GE(strobes.size(), 2u);
    EXPECT_EQ(strobes[strobes.size() - 2], 0x40);
    EXPECT_EQ(strobes.back(), 0x00);
    Panel()->StrobeButton(StrobeIndex("SRXON"))->click();
    ASSERT_TRUE(JobDone());
    // The poll depends on the test clock, so time is moved on by hand before waiting. Without this
    // step the readout would not be expected to show the state that SRXON brought about.
    clock->Advance(100);
    ASSERT_TRUE(WaitForStatusPoll(dlg));
    // The mask keeps bits 5:0, the part that is looked up as the state field's option. The
    // expected text comes from the same register table, so it stays right if the table's wording
    // changes.
    const auto fsm = Radio().Memory(REG_FSMSTAT0) & 0x3F;
    EXPECT_TRUE(Readouts()->FsmText()->text().startsWith(QStringLiteral("FSM state:\n")));
    EXPECT_TRUE(Readouts()->FsmText()->text().endsWith(
        QString::fromStdString(GetFieldOptionText16(kRegisterTable, REG_FSMSTAT0, kFsmStateField, fsm))));
    EXPECT_TRUE(script->Messages().isEmpty());
}

TEST_F(Qx6592WindowTest, RegisterWritesAndInstructionLinesReachTheChip)
{
    Open();
    dlg->WriteRegisterAndRefresh(REG_TXPOWER, 0x5A);
    EXPECT_EQ(Radio().Memory(REG_TXPOWER), 0x5A);

    // 0x2E is the address of REG_FREQCTRL, so the line's effect can be checked in the chip and
    // also in readValues, which must follow a write made through the instruction line.
    Panel()->Instruction()->setEditText(QStringLiteral("REGWR(0x2E, 0x10)"));
    Panel()->SendButton()->click();
    ASSERT_TRUE(JobDone());
    EXPECT_EQ(Radio().Memory(REG_FREQCTRL), 0x10);
    EXPECT_EQ(dlg->readValues[REG_FREQCTRL], 0x10u);

    // Lower case is accepted too. The two zero bytes after the address clock out two values, from
    // 0x2E and the next address 0x2F.
    Panel()->Instruction()->setEditText(QStringLiteral("regrd(0x2E, 0x00, 0x00)"));
    Panel()->SendButton()->click();
    ASSERT_TRUE(JobDone());
    // The output has two upper-case hex digits and a space for each byte. The first is the 10
    // written above; the second is taken from the chip's memory, so the test does not depend on
    // that register's reset value.
    EXPECT_EQ(Panel()->Output()->toPlainText(),
              QStringLiteral("10 %1 ").arg(Radio().Memory(0x2F), 2, 16, QLatin1Char('0')).toUpper());

    Panel()->Instruction()->setEditText(QStringLiteral("REGRD(0X)"));
    Panel()->SendButton()->click();
    // Messages()[0] is read next, so a missing message has to end the test here.
    ASSERT_EQ(script->Messages().size(), 1);
    EXPECT_EQ(script->Messages()[0], QStringLiteral("Wrong format of current instruction."));
}

// Polling runs only while both pins are high. The steps go through reset low, both low, reset high
// alone and both high again, and the timer is expected to be active only at the two ends.
TEST_F(Qx6592WindowTest, PinBoxesDriveThePinsAndHoldThePolling)
{
    Open();
    auto* timer = dlg->StatusPanel()->PollTimer();
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(timer->IsActive());
    Panel()->ResetNBox()->click();
    ASSERT_TRUE(JobDone());
    EXPECT_FALSE(ResetNHigh());
    EXPECT_FALSE(timer->IsActive());
    Panel()->VregEnBox()->click();
    ASSERT_TRUE(JobDone());
    EXPECT_FALSE(VregEnHigh());
    Panel()->ResetNBox()->click(); // VREG_EN still low: polling stays off
    ASSERT_TRUE(JobDone());
    EXPECT_TRUE(ResetNHigh());
    EXPECT_FALSE(timer->IsActive());
    Panel()->VregEnBox()->click();
    ASSERT_TRUE(JobDone());
    EXPECT_TRUE(VregEnHigh());
    EXPECT_TRUE(timer->IsActive());
}

TEST_F(Qx6592WindowTest, MemoryViewRamInFourPiecesAndTxFrame)
{
    Open();
    // The cast keeps the low eight bits, so i = 36 stores 253 and i = 37 stores 260 - 256 = 4.
    // Neighbouring cells therefore always differ.
    for (int i = 0; i < kRamSize; ++i)
        Radio().SetMemory(static_cast<std::uint16_t>(kRamStart + i), static_cast<std::uint8_t>(i * 7 + 1));
    Memory()->OnReadRam();
    ASSERT_TRUE(JobDone());
    // Clearing the RAM between the read and the write makes sure that the pattern found afterwards
    // came out of the view and is not what was left in the chip.
    for (int i = 0; i < kRamSize; ++i)
        Radio().SetMemory(static_cast<std::uint16_t>(kRamStart + i), 0);
    Memory()->OnWriteRam();
    ASSERT_TRUE(JobDone());
    for (int i = 0; i < kRamSize; ++i)
        ASSERT_EQ(Radio().Memory(static_cast<std::uint16_t>(kRamStart + i)), static_cast<std::uint8_t>(i * 7 + 1)) << i;

    Memory()->TxData()->setPlainText(QStringLiteral("01 02 03"));
    EXPECT_EQ(Memory()->CountField()->text(), QStringLiteral("3"));
    Memory()->OnWriteTxFifo();
    ASSERT_TRUE(JobDone());
    // Three data bytes make four in the FIFO because the length byte goes first. Its value is 3 +
    // 2 = 5, found at 0x100, with the data from 0x101 on.
    EXPECT_EQ(Radio().Memory(REG_TXFIFOCNT), 4);
    EXPECT_EQ(Radio().Memory(0x100), 0x05);
    EXPECT_EQ(Radio().Memory(0x101), 0x01);
    EXPECT_EQ(Radio().Memory(0x103), 0x03);

    // 128 data bytes would not leave room for the length byte
    QString full;
    for (int i = 0; i < 128; ++i)
        full += QStringLiteral("AA ");
    Memory()->TxData()->setPlainText(full);
    Memory()->OnWriteTxFifo();
    ASSERT_TRUE(JobDone());
    // The refused write still ends its job normally; the beep is the only notice. The count of 0
    // shows that the flush comes before the refusal, since the four bytes of the earlier frame are
    // gone.
    EXPECT_EQ(script->Beeps(), 1);
    EXPECT_EQ(Radio().Memory(REG_TXFIFOCNT), 0); // flushed, nothing written

    // With nothing received the read must finish and leave the box empty.
    Memory()->OnReadRxFifo();
    ASSERT_TRUE(JobDone());
    EXPECT_EQ(Memory()->RxBox()->toPlainText(), QString());
}

TEST_F(Qx6592WindowTest, FullReadReturnsToSlowSpi)
{
    Open();
    dlg->Action(ID_SPI_FAST)->trigger();
    ASSERT_TRUE(WaitForJob(dlg));
    // One plain read does not disturb the fast setting: the speed bits are still 0 and the menu
    // item stays checked. Only the full read below changes both.
    dlg->ReadRegister(REG_FSMSTAT0, nullptr);
    EXPECT_EQ(sim->SpiSpeedBits(), 0);
    EXPECT_TRUE(dlg->Action(ID_SPI_FAST)->isChecked());
    dlg->OnCommand(ID_READ_REGISTERS);
    // The wait is for every window job to become idle, because the speed is looked at only when
    // the full read is over.
    ASSERT_TRUE(PumpUntil([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_TRUE(dlg->Action(ID_SPI_SLOW)->isChecked());
    EXPECT_FALSE(dlg->Action(ID_SPI_FAST)->isChecked());
    EXPECT_NE(sim->SpiSpeedBits(), 0);
}

TEST_F(Qx6592WindowTest, BoardSilentAtTheFirstPollClosesTheWindow)
{
    for (const auto& [type, name] :
         {std::pair{KORAL_EBTYPE_VANTREL04EB, "Vantrel04EB"}, std::pair{KORAL_EBTYPE_VANTREL05EB, "Vantrel05EB"}}) {
        SCOPED_TRACE(name);
        // The script is cleared on each pass so that the single message counted below belongs to
        // this board type.
        script->Clear();
        Open(type);
        // The board is removed only after Open(), so power-up has succeeded and the first status
        // poll is what meets the silent board.
        sim->Unplug();
        clock->Advance(100);
        // dlg becomes null by itself when the window is destroyed, so this waits for the real end
        // of the dialog. The record outlives it, and both of its pointers must have been cleared.
        ASSERT_TRUE(PumpUntil([&] { return dlg.isNull(); }));
        ASSERT_EQ(script->Messages().size(), 1);
        EXPECT_TRUE(script->Messages()[0].contains(QString::fromLatin1(name)));
        EXPECT_EQ(rec->pEb, nullptr);
        EXPECT_EQ(rec->pDialog, nullptr);
    }
}

// "Close" in state 0 with a board still in the record (after a loss, or while the host has taken
// the board) frees it as the close box does.
TEST_F(Qx6592WindowTest, CloseInStateZeroFreesTheBoard)
{
    for (const bool lost : {true, false}) {
        SCOPED_TRACE(lost ? "lost" : "taken by the host");
        // Messages from the previous pass are dropped, otherwise the count of one close
        // notification at the end would include them.
        host.messages.clear();
        Open(KORAL_EBTYPE_VANTREL05EB, lost ? 5 : 6);
        if (lost) {
            sim->Unplug();
            rec->state = VNT_STATE_LOST;
            vnt::PostMessage(dlg.data(), UWM_DEVICE_LOST, 0, 0);
        } else {
            vnt::PostMessage(dlg.data(), UWM_DEVICE_STATE, 0, 0);
        }
        // The state messages were posted, not sent, so they take effect only when the event loop
        // runs here.
        Pump();
        EXPECT_EQ(dlg->GetUIState(), UI_STATE_NO_DEVICE);
        // This is the condition the test is about: the window is already in the no-device state,
        // yet the record still holds a board that closing has to free.
        ASSERT_NE(rec->pEb, nullptr);
        dlg->OnCommand(ID_FILE_CLOSE);
        ASSERT_TRUE(PumpUntil([&] { return dlg.isNull(); }));
        EXPECT_EQ(rec->pEb, nullptr);
        EXPECT_EQ(rec->pDialog, nullptr);
        EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 1);
    }
}

// A packet test owns the FIFOs: Send only beeps then. Pin fields above 1 in a record check the boxes.
TEST_F(Qx6592WindowTest, SendRefusedDuringAPacketTestAndPinRecordsClamped)
{
    Open();
    // The state is set by hand; no packet test is running. It has to be put back to idle before
    // the second half.
    dlg->SetUIState(UI_STATE_PACKET_TEST);
    Radio().SetMemory(REG_FREQCTRL, 0x0B);
    Panel()->Instruction()->setEditText(QStringLiteral("REGWR(0x2E, 0x10)"));
    // The handler is called directly, so the refusal is shown to lie in the handler itself and not
    // in a disabled button. FREQCTRL keeping 0x0B instead of taking 0x10 proves that nothing was
    // sent.
    Panel()->OnSendInstruction();
    EXPECT_EQ(script->Beeps(), 1);
    EXPECT_EQ(Radio().Memory(REG_FREQCTRL), 0x0B);
    dlg->SetUIState(UI_STATE_IDLE);

    CRegisterViewSettings record;
    record.SetLayout(256, 1296);
    // The panel's part of the record is what remains of the 1296 bytes after the head, and the two
    // pin offsets count from the start of that part.
    record.panelPart.assign(1296 - CRegisterViewSettings::kHeadSize, 0);
    record.panelPart[CCommandPanel::kResetNOffset] = 5;
    record.panelPart[CCommandPanel::kVregEnOffset] = 5;
    // Both boxes start unchecked, so only loading the record can have checked them.
    Panel()->ResetNBox()->setChecked(false);
    Panel()->VregEnBox()->setChecked(false);
    Panel()->LoadSettings(record);
    EXPECT_TRUE(Panel()->ResetNBox()->isChecked());
    EXPECT_TRUE(Panel()->VregEnBox()->isChecked());
}

TEST_F(Qx6592WindowTest, CalculationWindowReachesNoChip)
{
    // The window is built here from a calculation record, without Open() and its board. The calls
    // below must then return quietly, with no message box.
    rec = CalcRecord(0x6592);
    dlg = new CPluginMainDlg(rec, CQx6592Family::Instance());
    dlg->show();
    Pump();
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_NO_DEVICE);
    EXPECT_TRUE(dlg->windowTitle().startsWith(QStringLiteral("Calculation Window - QX6592")));
    Panel()->Instruction()->setEditText(QStringLiteral("SNOP"));
    Panel()->OnSendInstruction();
    Memory()->OnReadRam();
    Memory()->OnReadRxFifo();
    EXPECT_TRUE(script->Messages().isEmpty());
}

} // namespace
} // namespace vnt::test
