// The radio-SoC simple RX and TX panels in windows on simulated boards: the start on the window's
// job (debug reset, clock set-up, the set-up, the clock set-up again, the strobe), "Manual init",
// the previews and records, Stop.
#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/tabctrlex.h"
#include "plugins/kit/readouts/radioreadouts.h"
#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/kit/shell/windowjob.h"
#include "plugins/radio-soc/ui/simpletests/socsimpletests.h"
#include "tests/plugins/radio-soc/window/windowfixture.h"

namespace vnt::test {
namespace {

class RadioSocSimpleTestsTest : public RadioSocWindowTest {
protected:
    CPluginMainDlg* OpenOnTab(std::uint16_t chipId, int tab)
    {
        CPluginMainDlg* w = Open(BoardRecord(chipId));
        NormalView(w).TestTabs()->setCurrentIndex(tab);
        return w;
    }
    static CSimpleTestPanel& Panel(CPluginMainDlg* w, int tab)
    {
        return dynamic_cast<CSimpleTestPanel&>(*NormalView(w).GetTestPanel(tab));
    }
    static QString Preview(CPluginMainDlg* w, int tab) { return Panel(w, tab).PreviewBox()->toPlainText(); }
    // Start, then the window's job to its end.
    static void Start(CPluginMainDlg* w, int tab)
    {
        Panel(w, tab).StartButton()->click();
        ASSERT_TRUE(PumpUntil([&] { return !w->Job()->Running(); }));
    }
    static QString MarcState(CPluginMainDlg* w)
    {
        return dynamic_cast<CRadioStatusReadouts&>(*w->StatusPanel()->Readouts()).MarcStateText()->text();
    }
};

TEST_F(RadioSocSimpleTestsTest, SimpleTxSendsUntilStopped)
{
    CPluginMainDlg* w = OpenOnTab(0x7318, 1);
    const int resets = Soc().DebugResets();
    Soc().SetXdata(0xDF04, 0x55);
    Start(w, 1);
    EXPECT_EQ(w->GetUIState(), UI_STATE_SIMPLE_TEST);
    EXPECT_EQ(Soc().DebugResets(), resets + 1);
    EXPECT_EQ(Soc().Sfr(0xC6), 0x80);
    EXPECT_EQ(Soc().Xdata(0xDF04), 0x22); // PKTCTRL0: PN9, infinite length
    const std::uint8_t* block = NormalView(w).GetRegisterBlock();
    EXPECT_EQ(Soc().Xdata(0xDF11), block[vnt::rf::reg::DEVIATN]);
    EXPECT_EQ(Soc().Xdata(0xDF0E), block[vnt::rf::reg::MDMCFG2] & 0xF8);
    EXPECT_EQ(Soc().Xdata(0xDF2E), NormalView(w).GetPaTable()[0]);
    clock->Advance(100);
    ASSERT_TRUE(WaitForStatusPoll(w));
    EXPECT_EQ(MarcState(w), QStringLiteral("MARCSTATE:\n(19) TX / TX"));
    EXPECT_TRUE(dynamic_cast<CRadioStatusReadouts&>(*w->StatusPanel()->Readouts()).LockBox()->isChecked());
    EXPECT_FALSE(Panel(w, 1).StartButton()->isEnabled());

    Panel(w, 1).StopButton()->click();
    ASSERT_TRUE(WaitForJob(w));
    EXPECT_EQ(w->GetUIState(), UI_STATE_IDLE);
    clock->Advance(100);
    ASSERT_TRUE(WaitForStatusPoll(w));
    EXPECT_EQ(MarcState(w), QStringLiteral("MARCSTATE:\n( 1) IDLE / IDLE"));
    // Closing is allowed while a simple test runs.
    Start(w, 1);
    w->close();
    Pump();
}

// "Manual init": only the clock set-up and the strobe; the registers stay as the user set them.
TEST_F(RadioSocSimpleTestsTest, ManualInitKeepsTheRegisters)
{
    CPluginMainDlg* w = OpenOnTab(0x8238, 0);
    Panel(w, 0).ManualInitCheck()->setChecked(true);
    Soc().SetXdata(0xDF04, 0x55);
    Soc().SetSfr(0xC6, 0x00);
    const int resets = Soc().DebugResets();
    Start(w, 0);
    EXPECT_EQ(Soc().DebugResets(), resets);
    EXPECT_EQ(Soc().Xdata(0xDF04), 0x55);
    EXPECT_EQ(Soc().Sfr(0xC6), 0x80);
    clock->Advance(100);
    ASSERT_TRUE(WaitForStatusPoll(w));
    EXPECT_EQ(MarcState(w), QStringLiteral("MARCSTATE:\n(13) RX / RX"));
    w->close();
}

TEST_F(RadioSocSimpleTestsTest, PreviewsRecordsAndRegisterLists)
{
    CPluginMainDlg* w = OpenOnTab(0x7318, 0);
    EXPECT_EQ(Preview(w, 0), QStringLiteral("MDMCFG2 = 0x03\n   Sync mode -> SYNC_MODE[2:0]\n"
                                            "PKTCTRL1 = 0xE5\n   Preamble quality threshold -> PQT[2:0] = 7\n"
                                            "   Address check -> ADR_CHK[1:0] = 1\n"
                                            "PKTCTRL0 = 0x04\n   Format of RX/TX data -> PKT_FORMAT[1:0] = 0\n"
                                            "   CRC operation -> CRC_EN = 1\n"
                                            "   Length configuration -> LENGTH_CONFIG[1:0] = 0\n"));
    NormalView(w).TestTabs()->setCurrentIndex(1);
    auto& tx = dynamic_cast<CSimpleTxPanel&>(Panel(w, 1));
    EXPECT_FALSE(Preview(w, 1).contains(QStringLiteral("DEVIATN")));
    tx.UnmodulatedCheck()->click();
    EXPECT_TRUE(Preview(w, 1).startsWith(QStringLiteral("\nMDMCFG2 = 0x30\n   Sync mode -> SYNC_MODE[2:0]\n"
                                                        "   Modulation -> MOD_FORMAT[2:0]\n")))
        << Preview(w, 1).toStdString();
    EXPECT_TRUE(Preview(w, 1).endsWith(QStringLiteral("DEVIATN = 0x00\n   Frequency dev. (exponent) -> DEVIATN_E\n"
                                                      "   Frequency dev. (mantissa) -> DEVIATN_M\n")));
    // The TX record's first word is the random mode's 2 whatever the hidden list shows.
    tx.FormatList()->setCurrentIndex(0);
    const vnt::io::Bytes record = tx.SaveSettings();
    ASSERT_EQ(record.size(), 12u);
    EXPECT_EQ(record[0], 2);
    EXPECT_EQ(record[4], 1);
    // The RX record is two words.
    EXPECT_EQ(Panel(w, 0).SaveSettings().size(), 8u);
    EXPECT_FALSE(tx.IsOutsideRegisterList(0xDF11));
    EXPECT_TRUE(tx.IsOutsideRegisterList(0xDF03));
    w->close();
}

// Without a usable Normal View register list Start beeps and writes nothing; state 3 stays until
// Stop.
TEST_F(RadioSocSimpleTestsTest, StartWithoutARegisterListBeeps)
{
    CPluginMainDlg* w = OpenOnTab(0x8238, 1);
    CNormalViewSettings s;
    NormalView(w).SaveSettings(s, false);
    s.xtalFrequency = 5.0;
    NormalView(w).LoadSettings(s);
    ASSERT_EQ(NormalView(w).registerList, nullptr);
    const int resets = Soc().DebugResets();
    const int beeps = script->Beeps();
    Panel(w, 1).StartButton()->click();
    EXPECT_EQ(script->Beeps(), beeps + 1);
    EXPECT_FALSE(w->Job()->Running());
    EXPECT_EQ(Soc().DebugResets(), resets);
    EXPECT_EQ(w->GetUIState(), UI_STATE_SIMPLE_TEST);
    Panel(w, 1).StopButton()->click();
    ASSERT_TRUE(WaitForJob(w));
    EXPECT_EQ(w->GetUIState(), UI_STATE_IDLE);
    w->close();
}

} // namespace
} // namespace vnt::test
