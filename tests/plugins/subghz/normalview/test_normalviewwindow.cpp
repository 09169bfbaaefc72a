// The Normal View in a plug-in window of the reference family on a simulated board: its two
// buttons reach the chip and the Register View through the window.
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <array>

#include "devmgr/devicerecord.h"
#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/tabctrlex.h"
#include "framework/registers/regviewsettings.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/reference/ui/shell/referencefamily.h"
#include "plugins/subghz/ui/normalview/normalviewpage.h"
#include "plugins/subghz/ui/packettests/packetrxpanel.h"
#include "plugins/subghz/ui/packettests/packettxpanel.h"
#include "sim/chips/chipmodels.h"
#include "tests/plugins/reference/shell/otherwindow.h"
#include "tests/plugins/reference/shell/shellfixture.h"
#include "tests/plugins/subghz/normalview/fakes.h"
#include "tests/support/heldboard.h"
#include "tests/support/testenv.h"

namespace vnt::test {
namespace {

namespace reg = vnt::rf::reg;

class NormalViewWindowTest : public PluginWindowTest {
protected:
    void TearDown() override
    {
        if (dlg)
            dlg->close();
        Pump();
        PluginWindowTest::TearDown();
    }
    CNormalViewPage* Open(vnt_dlg_data_t* rec)
    {
        dlg = new CPluginMainDlg(rec, CReferenceFamily::Instance());
        dlg->resize(1200, 760);
        dlg->show();
        Pump();
        return dynamic_cast<CNormalViewPage*>(dlg->NormalView());
    }
    sim::SimPacketRadio& Radio() const { return dynamic_cast<sim::SimPacketRadioModel*>(sim->SpiDevice())->Radio(); }

    QPointer<CPluginMainDlg> dlg;
};

TEST_F(NormalViewWindowTest, ButtonsWriteTheChipAndTheRegisterView)
{
    CNormalViewPage* page = Open(BoardRecord(0x8203));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ResetButton()->text(), QStringLiteral("Reset QX8203 and write settings"));
    EXPECT_TRUE(page->ResetButton()->isEnabled());
    // The window loaded the chip's defaults: 868.3 MHz, and its first preset applied at start.
    EXPECT_DOUBLE_EQ(page->Entered().rfFrequency, 868.3);

    page->ResetButton()->click();
    Pump();
    for (int i = 0; i < reg::kCount; ++i)
        EXPECT_EQ(Radio().Register(page->GetRegisterAddress(i)), page->GetRegisterBlock()[i]) << "register " << i;
    EXPECT_EQ(Radio().PaTable()[0], page->GetPaTable()[0]);
    EXPECT_EQ(dlg->readValues[0x0D], page->GetRegisterBlock()[reg::FREQ2]) << "read back after writing";

    // The selected test (Packet RX by default) adds its registers.
    CPluginPanel* packetRx = page->GetTestPanel(2);
    ASSERT_NE(packetRx, nullptr);
    ASSERT_TRUE(packetRx->PrepareRegisters());
    EXPECT_EQ(Radio().Register(0x08), packetRx->registerList[3]) << "PKTCTRL0";
    EXPECT_EQ(Radio().Register(0x06), packetRx->registerList[7]) << "PKTLEN";

    dlg->editedValues[0x0E] = 0;
    page->CopyButton()->click();
    EXPECT_EQ(dlg->editedValues[0x0E], page->GetRegisterBlock()[reg::FREQ1]);
    dlg->grab().save((OutputDir() / "reference_normal_view_window.png").c_str());
}

// "Copy settings to Register View" at 433.92 MHz, channel 5, with the Packet RX test selected: the
// Register View shows what these give (FREQ = 433.92 MHz x 2^16 / 26 MHz = 0x10B071, CHANNR 5, the
// test's IOCFG0 0x06), none of them the chip's reset value or the window's start; the chip keeps
// its registers until they are written.
TEST_F(NormalViewWindowTest, CopySettingsShowsTheNormalViewsValuesAndLeavesTheChip)
{
    CNormalViewPage* page = Open(BoardRecord(0x8203));
    ASSERT_NE(page, nullptr);
    CNormalViewSettings s;
    page->SaveSettings(s, false);
    ASSERT_DOUBLE_EQ(s.xtalFrequency, 26.0);
    s.rfFrequency = 433.92;
    s.channelNumber = 5;
    s.testTab = 2;
    page->LoadSettings(s);
    std::array<std::uint8_t, 0x2F> chip{};
    for (std::uint8_t a = 0; a < chip.size(); ++a)
        chip[a] = Radio().Register(a);

    page->CopyButton()->click();
    Pump();
    CRegisterViewSettings shown;
    dlg->RegisterView()->SaveSettings(shown);
    const std::pair<std::uint8_t, std::uint8_t> copied[] = {
        {0x0D, 0x10}, {0x0E, 0xB0}, {0x0F, 0x71}, {0x0A, 0x05}, {0x02, 0x06}};
    for (const auto& [address, value] : copied) {
        EXPECT_EQ(dlg->editedValues[address], value) << std::hex << int{address};
        EXPECT_EQ(shown.edited[address], value) << std::hex << int{address};
    }
    for (std::uint8_t a = 0; a < chip.size(); ++a)
        EXPECT_EQ(Radio().Register(a), chip[a]) << std::hex << int{a};
}

// "Reset QX8203 and write settings" waits for a busy board off the window's thread: the window takes
// no input meanwhile, another window takes its clicks, and once the board is free the chip gets the
// settings (433.92 MHz, channel 5 and the Packet RX test's IOCFG0, none of them what the chip held)
// and the window shows what it read back.
TEST_F(NormalViewWindowTest, ResetAndWriteWaitsForABusyBoardWhileAnotherWindowTakesInput)
{
    const QPointer<CPluginMainDlg> other = new CPluginMainDlg(BoardRecord(0x8203, 2), CReferenceFamily::Instance());
    Pump();
    CNormalViewPage* page = Open(BoardRecord(0x8203));
    ASSERT_NE(page, nullptr);
    CNormalViewSettings s;
    page->SaveSettings(s, false);
    s.rfFrequency = 433.92;
    s.channelNumber = 5;
    s.testTab = 2;
    page->LoadSettings(s);
    const std::pair<std::uint8_t, std::uint8_t> written[] = {
        {0x0D, 0x10}, {0x0E, 0xB0}, {0x0F, 0x71}, {0x0A, 0x05}, {0x02, 0x06}};
    for (const auto& [address, value] : written)
        Radio().SetRegister(address, static_cast<std::uint8_t>(value ^ 0x5A));

    ASSERT_TRUE(RunWithBoardHeld(
        dlg->GetChipAccess(), dlg, [&] { return ClickReachesItsBoard(other, QStringLiteral("S&NOP")); },
        [&] { QTest::mouseClick(page->ResetButton(), Qt::LeftButton); }));
    for (const auto& [address, value] : written) {
        EXPECT_EQ(Radio().Register(address), value) << std::hex << int{address};
        EXPECT_EQ(dlg->readValues[address], value) << "read back " << std::hex << int{address};
    }
    other->close();
}

TEST_F(NormalViewWindowTest, DataRateSetsThePacketTxPanelsPreambleCount)
{
    CNormalViewPage* page = Open(CalcRecord(0x8203));
    ASSERT_NE(page, nullptr);
    auto* tx = dynamic_cast<CPacketTxPanel*>(page->GetTestPanel(3));
    ASSERT_NE(tx, nullptr);
    CColorEdit* rate = page->DataRateEdit();
    Retype(rate, QStringLiteral("500"));
    EXPECT_EQ(tx->PreambleList()->currentIndex(), 4);
    page->TestTabs()->setCurrentIndex(3);
    // Clicking the active packet test's FEC box recalculates, and the other packet test follows.
    tx->FecBox()->click();
    EXPECT_TRUE(dynamic_cast<CPacketRxPanel*>(page->GetTestPanel(2))->FecBox()->isChecked());
}

TEST_F(NormalViewWindowTest, CalculationWindowKeepsTheResetButtonOff)
{
    CNormalViewPage* page = Open(CalcRecord(0x8217));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->ResetButton()->isEnabled());
    EXPECT_TRUE(page->CopyButton()->isEnabled());
    EXPECT_TRUE(page->RevisionList()->isEnabled());
    EXPECT_EQ(page->SideTabs()->count(), 1);
}

} // namespace
} // namespace vnt::test
