// The command panel in a plug-in window on a simulated board: commands reach the radio through the
// window's chip access, name themselves in the window, and the window's UI state reaches the panel.
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "devmgr/devicerecord.h"
#include "framework/controls/coloredit.h"
#include "platform/messages.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/reference/ui/shell/referencefamily.h"
#include "plugins/subghz/ui/commandpanel/commandpanel.h"
#include "sim/chips/chipmodels.h"
#include "tests/plugins/reference/shell/shellfixture.h"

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
    EXPECT_EQ(Radio().MarcState(), State::Rx);
    EXPECT_EQ(dlg->lastCommand, "SRX");
    // The refresh after the command read the radio's state into the window.
    EXPECT_EQ(dlg->readValues[0x08], Radio().Register(0x08));

    QTest::mouseClick(Strobe("S&IDLE"), Qt::LeftButton);
    panel->TxDataEdit()->setPlainText(QStringLiteral("0A 0B"));
    panel->OnWriteTxFifo();
    EXPECT_EQ(Radio().TxBytes(), 2u);
    panel->PaWriteEdit()->setText(QStringLiteral("50 60"));
    panel->OnWritePaTable();
    EXPECT_EQ(Radio().PaTable()[1], 0x60);
}

TEST_F(CommandPanelWindowTest, YesToThePollingQuestionStopsPollingAndLetsTheChipSleep)
{
    Open(0x7302);
    const std::uint32_t txSpeed = dlg->GetPacketTxSpeed();
    ASSERT_NE(dlg->GetPollingInterval(), 0u);
    script->AnswerMessage(ui::IDYES);
    QTest::mouseClick(Strobe("S&PWD"), Qt::LeftButton);
    EXPECT_EQ(dlg->GetPollingInterval(), 0u);
    EXPECT_EQ(dlg->GetPacketTxSpeed(), txSpeed);
    EXPECT_TRUE(script->Messages().back().startsWith(QStringLiteral("Achieving the real intention of SPWD")));
    // No read-back follows, which would wake it.
    clock->Advance(2000);
    EXPECT_EQ(Radio().MarcState(), State::Sleep);

    // Answered No, polling stays and the registers are read back as after any command.
    QTest::mouseClick(Strobe("S&IDLE"), Qt::LeftButton);
    dlg->SetPollingInterval(500);
    script->AnswerMessage(ui::IDNO);
    QTest::mouseClick(Strobe("S&XOFF"), Qt::LeftButton);
    EXPECT_EQ(dlg->GetPollingInterval(), 500u);
    EXPECT_EQ(Radio().MarcState(), State::Idle); // woken by the read-back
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
