// The command panel in a plug-in window on a simulated board: commands reach the radio through the
// window's chip access, name themselves in the window, and the window's UI state reaches the panel.
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "devmgr/devicerecord.h"
#include "framework/controls/coloredit.h"
#include "platform/messages.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/windowjob.h"
#include "plugins/reference/ui/shell/referencefamily.h"
#include "plugins/subghz/ui/commandpanel/commandpanel.h"
#include "sim/chips/chipmodels.h"
#include "tests/plugins/reference/shell/shellfixture.h"
#include "tests/support/boardholder.h"
#include "tests/support/chipreset.h"

namespace vnt::test {
namespace {

using sim::radio::State;

class CommandPanelWindowTest : public PluginWindowTest {
protected:
    void Open(std::uint16_t chipId)
    {
        record = BoardRecord(chipId);
        ASSERT_NE(record->pEb, nullptr);
        dlg = new CPluginMainDlg(record, CReferenceFamily::Instance());
        Pump();
        ASSERT_NE(dlg->RegisterView(), nullptr);
        panel = dynamic_cast<CCommandPanel*>(dlg->RegisterView()->CommandPanel());
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override
    {
        if (dlg)
            dlg->close();
        Pump();
        PluginWindowTest::TearDown();
    }
    sim::SimPacketRadio& Radio() const { return dynamic_cast<sim::SimPacketRadioModel*>(sim->SpiDevice())->Radio(); }
    QPushButton* Strobe(const char* text) const
    {
        for (int i = 0; i < 14; ++i)
            if (panel->StrobeButton(i)->text() == QLatin1String(text))
                return panel->StrobeButton(i);
        return nullptr;
    }

    vnt_dlg_data_t* record = nullptr;
    QPointer<CPluginMainDlg> dlg;
    CCommandPanel* panel = nullptr;
};

TEST_F(CommandPanelWindowTest, StrobesAndFifoGoThroughTheWindow)
{
    Open(0x8214);
    ASSERT_EQ(dlg->GetUIState(), 1);
    QTest::mouseClick(Strobe("S&RX"), Qt::LeftButton);
    Pump();
    EXPECT_EQ(Radio().MarcState(), State::Rx);
    EXPECT_EQ(dlg->lastCommand, "SRX");
    // The refresh after the command read the radio's state into the window.
    EXPECT_EQ(dlg->readValues[0x08], Radio().Register(0x08));

    QTest::mouseClick(Strobe("S&IDLE"), Qt::LeftButton);
    Pump();
    panel->TxDataEdit()->setPlainText(QStringLiteral("0A 0B"));
    panel->OnWriteTxFifo();
    Pump();
    EXPECT_EQ(Radio().TxBytes(), 2u);
    panel->PaWriteEdit()->setText(QStringLiteral("50 60"));
    panel->OnWritePaTable();
    Pump();
    EXPECT_EQ(Radio().PaTable()[1], 0x60);
}

// "S&RES" gives the radio its register table's reset values, and the Register View's bars read
// them back: every register held something else before.
TEST_F(CommandPanelWindowTest, SresGivesTheRadioItsResetValuesAndTheRegisterViewShowsThem)
{
    Open(0x7302);
    const ResetRegister registers[] = {
        {0x00, 0x29, 0x06, true},  {0x01, 0x2E, 0x0B, true},  {0x03, 0x07, 0x0C, true},  {0x04, 0xD3, 0x5A, true},
        {0x05, 0x91, 0x3C, true},  {0x06, 0xFF, 0x21, true},  {0x07, 0x04, 0x0E, true},  {0x08, 0x45, 0x05, true},
        {0x09, 0x00, 0x17, true},  {0x0B, 0x0A, 0x06, false}, {0x0D, 0x1E, 0x21, false}, {0x12, 0x12, 0x13, false},
        {0x19, 0x36, 0x1D, false}, {0x21, 0x56, 0xB6, false}, {0x2D, 0x31, 0x35, false}, {0x2E, 0x0B, 0x09, false}};
    ExpectSresGivesResetValues(dlg, Radio(), registers, [&] {
        QTest::mouseClick(Strobe("S&RES"), Qt::LeftButton);
        Pump();
    });
    EXPECT_EQ(dlg->lastCommand, "SRES");
}

TEST_F(CommandPanelWindowTest, YesToThePollingQuestionStopsPollingAndLetsTheChipSleep)
{
    Open(0x7302);
    const std::uint32_t txSpeed = dlg->GetPacketTxSpeed();
    ASSERT_NE(dlg->GetPollingInterval(), 0u);
    script->AnswerMessage(ui::IDYES);
    QTest::mouseClick(Strobe("S&PWD"), Qt::LeftButton);
    Pump();
    EXPECT_EQ(dlg->GetPollingInterval(), 0u);
    EXPECT_EQ(dlg->GetPacketTxSpeed(), txSpeed);
    EXPECT_TRUE(script->Messages().back().startsWith(QStringLiteral("Achieving the real intention of SPWD")));
    // No read-back follows, which would wake it.
    clock->Advance(2000);
    EXPECT_EQ(Radio().MarcState(), State::Sleep);

    // Answered No, polling stays and the registers are read back as after any command.
    QTest::mouseClick(Strobe("S&IDLE"), Qt::LeftButton);
    Pump();
    dlg->SetPollingInterval(500);
    script->AnswerMessage(ui::IDNO);
    QTest::mouseClick(Strobe("S&XOFF"), Qt::LeftButton);
    Pump();
    EXPECT_EQ(dlg->GetPollingInterval(), 500u);
    EXPECT_EQ(Radio().MarcState(), State::Idle); // woken by the read-back
}

// The panel's commands run their board exchanges on the window job: while this window's board
// keeps them waiting, the window takes no input, another window takes its clicks, and what the
// command read shows once the job is back.
TEST_F(CommandPanelWindowTest, CommandsWaitForTheBoardWhileAnotherWindowTakesInput)
{
    Open(0x7302);
    sim::SimPacketRadio& radio = Radio();
    const QPointer<CPluginMainDlg> other = new CPluginMainDlg(BoardRecord(0x7302, 2), CReferenceFamily::Instance());
    Pump();
    auto* otherPanel = dynamic_cast<CCommandPanel*>(other->RegisterView()->CommandPanel());
    ASSERT_NE(otherPanel, nullptr);
    sim::SimPacketRadio& otherRadio = Radio();
    ASSERT_NE(&otherRadio, &radio);
    const struct {
        const char* what;
        std::function<void()> command;
        std::function<void()> shown; // checked once the job is back
    } cases[] = {
        {"write TX FIFO",
         [&] {
             panel->TxDataEdit()->setPlainText(QStringLiteral("3C 5D 7E"));
             QTest::mouseClick(panel->WriteTxButton(), Qt::LeftButton);
         },
         [&] { EXPECT_EQ(radio.TxBytes(), 3u); }},
        {"write PA table",
         [&] {
             panel->PaWriteEdit()->setText(QStringLiteral("A7 C3"));
             QTest::mouseClick(panel->WritePaButton(), Qt::LeftButton);
         },
         [&] { EXPECT_EQ(radio.PaTable()[1], 0xC3); }},
        {"read PA table", [&] { QTest::mouseClick(panel->ReadPaButton(), Qt::LeftButton); },
         [&] { EXPECT_EQ(panel->PaReadEdit()->text(), QStringLiteral("A7 C3 00 00 00 00 00 00 ")); }},
        {"strobe", [&] { QTest::mouseClick(Strobe("S&RX"), Qt::LeftButton); },
         [&] {
             EXPECT_EQ(radio.MarcState(), State::Rx);
             EXPECT_EQ(dlg->lastCommand, "SRX");
         }},
        {"read RX FIFO",
         [&] {
             // The other board sends a packet the first one, in RX, takes into its FIFO.
             otherPanel->TxDataEdit()->setPlainText(QStringLiteral("02 B4 96"));
             otherPanel->OnWriteTxFifo();
             ASSERT_TRUE(PumpUntil([&] { return !other->Job()->Running(); }));
             otherPanel->OnStrobe(5); // STX
             ASSERT_TRUE(PumpUntil([&] { return !other->Job()->Running() && radio.RxBytes() > 0; }));
             QTest::mouseClick(panel->ReadRxButton(), Qt::LeftButton);
         },
         [&] {
             const QString shown = panel->RxDataEdit()->toPlainText();
             EXPECT_TRUE(shown.startsWith(QStringLiteral("02 B4 96 "))) << shown.toStdString();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            BoardHolder board(dlg->GetChipAccess());
            c.command();
            EXPECT_TRUE(board.Holding()) << "the command returned while the board was busy";
            EXPECT_TRUE(dlg->Job()->InputBlocked());
            // This window drops a click; the other one takes it and runs its own command.
            const std::string last = dlg->lastCommand;
            QTest::mouseClick(Strobe("S&NOP"), Qt::LeftButton);
            EXPECT_EQ(dlg->lastCommand, last);
            QTest::mouseClick(otherPanel->StrobeButton(13), Qt::LeftButton);
            EXPECT_EQ(other->lastCommand, "SNOP");
            EXPECT_TRUE(PumpUntil([&] { return !other->Job()->Running(); }));
            other->lastCommand.clear();
            EXPECT_TRUE(dlg->Job()->Running());
        }
        Pump();
        EXPECT_TRUE(dlg->isEnabled());
        c.shown();
    }
    other->close();
}

// A board that stops answering holds only its own window through a command; the window then
// closes with the communication message at its next poll.
TEST_F(CommandPanelWindowTest, ACommandOnASilentBoardEndsWithTheCommunicationMessage)
{
    const struct {
        const char* what;
        std::function<void()> command;
    } cases[] = {
        {"strobe", [&] { QTest::mouseClick(Strobe("S&RX"), Qt::LeftButton); }},
        {"read RX FIFO", [&] { QTest::mouseClick(panel->ReadRxButton(), Qt::LeftButton); }},
        {"write PA table",
         [&] {
             panel->PaWriteEdit()->setText(QStringLiteral("A7"));
             QTest::mouseClick(panel->WritePaButton(), Qt::LeftButton);
         }},
    };
    std::uint16_t device = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        record = BoardRecord(0x7302, device++);
        dlg = new CPluginMainDlg(record, CReferenceFamily::Instance());
        Pump();
        panel = dynamic_cast<CCommandPanel*>(dlg->RegisterView()->CommandPanel());
        ASSERT_NE(panel, nullptr);
        ExpectSilentBoardCommandCloses(dlg, c.command, "Vantrel04EB");
    }
}

TEST_F(CommandPanelWindowTest, WindowStatesReachThePanel)
{
    Open(0x7302);
    // The window's defaults gave the panel the chip's default PATABLE bytes.
    std::uint8_t pa[8];
    CReferenceFamily::Instance().DefaultPaTable(0x7302, pa);
    EXPECT_EQ(panel->PaWriteEdit()->text().toStdString(), FormatHexBytes(pa, 8));
    EXPECT_TRUE(Strobe("S&RES")->isEnabled());
    dlg->SetUIState(2);
    EXPECT_FALSE(Strobe("S&RES")->isEnabled());
    EXPECT_FALSE(panel->WriteTxButton()->isEnabled());
    dlg->SetUIState(1);
    EXPECT_TRUE(panel->ReadPaButton()->isEnabled());

    PostMessage(dlg, UWM_DEVICE_LOST, 0, 0);
    Pump();
    EXPECT_EQ(dlg->GetUIState(), 0);
    EXPECT_FALSE(Strobe("S&RX")->isEnabled());
    EXPECT_FALSE(panel->ReadRxButton()->isEnabled());
    EXPECT_TRUE(panel->TxDataEdit()->isEnabled());
}

} // namespace
} // namespace vnt::test
