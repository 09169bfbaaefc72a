// The radio-SoC Normal View in windows on simulated boards: the lists and crystal of each chip, the
// reset-and-write with its clock set-up, the PA ramping question, loading clamps and the register
// block's addresses.
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <array>
#include <gtest/gtest.h>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/listctrlex.h"
#include "framework/registers/regviewsettings.h"
#include "plugins/subghz/core/calc/rfcalc.h"
#include "tests/plugins/radio-soc/window/windowfixture.h"
#include "tests/plugins/reference/shell/otherwindow.h"
#include "tests/support/heldboard.h"
#include "tests/support/registerrows.h"

namespace vnt::test {
namespace {

namespace reg = vnt::rf::reg;

using RadioSocNormalViewTest = RadioSocWindowTest;

TEST_F(RadioSocNormalViewTest, ListsAndCrystalFollowTheChip)
{
    struct Case {
        std::uint32_t chip;
        int presets;
        int powers;
        const char* firstPower;
        const char* lastPower;
        int revisions;
        bool ramping;
        const char* crystal;
        bool crystalEnabled;
    };
    const Case cases[] = {
        {0x7318, 6, 18, "-55", "+1", 5, false, "26.000000", true},
        {0x7319, 6, 18, "-55", "+1", 5, false, "48.000000", false},
        {0x8238, 8, 10, "-30", "+10", 4, true, "26.000000", true},
        {0x8241, 8, 10, "-30", "+10", 4, true, "48.000000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.chip);
        CPluginMainDlg* w = Open(CalcRecord(c.chip));
        CNormalViewPage& nv = NormalView(w);
        EXPECT_EQ(nv.PresetList()->GetItemCount(), c.presets);
        EXPECT_EQ(nv.OutputPowerList()->count(), c.powers);
        EXPECT_EQ(nv.OutputPowerList()->itemText(0), QLatin1String(c.firstPower));
        EXPECT_EQ(nv.OutputPowerList()->itemText(c.powers - 1), QLatin1String(c.lastPower));
        EXPECT_EQ(nv.RevisionList()->count(), c.revisions);
        EXPECT_EQ(nv.PaRampingCheck()->isEnabled(), c.ramping);
        EXPECT_EQ(nv.XtalList()->currentText(), QLatin1String(c.crystal));
        EXPECT_EQ(nv.XtalList()->isEnabled(), c.crystalEnabled);
        w->close();
    }
    CPluginMainDlg* w = Open(CalcRecord(0x7319));
    EXPECT_TRUE(NormalView(w).PresetList()->GetItemText(4).contains(QStringLiteral("600 kHz")));
    EXPECT_DOUBLE_EQ(NormalView(w).Entered().xtalFrequency, 24.0);
    w->close();
}

TEST_F(RadioSocNormalViewTest, ResetAndWriteSetsUpTheClockThenWritesTheBlockThePaTableAndTheTest)
{
    CPluginMainDlg* w = Open(BoardRecord(0x8238));
    CNormalViewPage& nv = NormalView(w);
    ASSERT_EQ(nv.ResetButton()->text(), QStringLiteral("Reset QX8238 and write settings"));
    ASSERT_TRUE(nv.ResetButton()->isEnabled());
    const int resets = Soc().DebugResets();
    ASSERT_NE(w->GetChipAccess(), nullptr);
    ASSERT_EQ(w->GetUIState(), 1);

    sim::clock::HoldTime(true);
    nv.ResetButton()->click();
    ASSERT_TRUE(PumpUntil([] { return sim::clock::HeldWaits() == 1; }));
    EXPECT_EQ(Soc().DebugResets(), resets + 1);
    EXPECT_EQ(Soc().Sfr(0xC6), 0x00); // CLKCON stopped, the 700 ms pass on the window's job
    EXPECT_TRUE(w->Job()->InputBlocked());
    EXPECT_EQ(Soc().Xdata(0xDF09), 0x5E) << "the reset's FREQ2: nothing written before the clock runs";
    sim::clock::Advance(700);
    ASSERT_TRUE(WaitForJob(w));
    sim::clock::HoldTime(false);
    EXPECT_EQ(Soc().Sfr(0xC6), 0x80);
    EXPECT_TRUE(w->isEnabled());
    for (int i = 0; i < reg::kCount; ++i) {
        const std::uint8_t offset = nv.GetRegisterAddress(i);
        if (offset == vnt::rf::kNoRegister || i == reg::MDMCFG2 || i == reg::MDMCFG1)
            continue; // the packet test's bits are merged into those two
        EXPECT_EQ(Soc().Xdata(static_cast<std::uint16_t>(0xDF00 + offset)), nv.GetRegisterBlock()[i]) << "block " << i;
    }
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Soc().Xdata(static_cast<std::uint16_t>(0xDF2E - i)), nv.GetPaTable()[i]) << "PA_TABLE" << i;
    CPluginPanel* packetRx = nv.GetTestPanel(2);
    ASSERT_TRUE(packetRx->PrepareRegisters());
    EXPECT_EQ(Soc().Xdata(0xDF04), packetRx->registerList[3]) << "PKTCTRL0";
    EXPECT_EQ(Soc().Xdata(0xDF02), packetRx->registerList[5]) << "PKTLEN";
    EXPECT_EQ(Soc().Xdata(0xDF0E) & 0x07, packetRx->registerList[0]) << "sync mode merged";
    EXPECT_EQ(w->readValues[0x09], nv.GetRegisterBlock()[reg::FREQ2]) << "read back";

    // The copy fills the Register View's values, not the chip.
    w->editedValues[0x25] = 0;
    Soc().SetXdata(0xDF25, 0x55);
    nv.CopyButton()->click();
    EXPECT_EQ(w->editedValues[0x25], nv.GetRegisterBlock()[reg::TEST0]);
    EXPECT_EQ(Soc().Xdata(0xDF25), 0x55);
    EXPECT_FALSE(nv.IsOutsideRegisterBlock(0xDF25));
    EXPECT_TRUE(nv.IsOutsideRegisterBlock(0xDF04));
    w->close();
}

// The reset-and-write's debug reset, clock set-up, writes and read-back wait for a busy board off
// the window's thread: the window takes no input meanwhile and another window takes its clicks.
TEST_F(RadioSocNormalViewTest, ResetAndWriteWaitsForABusyBoardWhileAnotherWindowTakesInput)
{
    CPluginMainDlg* other = Open(BoardRecord(0x8238, 2));
    CPluginMainDlg* w = Open(BoardRecord(0x8238));
    CNormalViewPage& nv = NormalView(w);
    const int resets = Soc().DebugResets();
    Soc().SetXdata(0xDF2E, static_cast<std::uint8_t>(nv.GetPaTable()[0] ^ 0x5A));
    ASSERT_TRUE(RunWithBoardHeld(
        w->GetChipAccess(), w, [&] { return ClickReachesItsBoard(other, QStringLiteral("S&IDLE")); },
        [&] { QTest::mouseClick(nv.ResetButton(), Qt::LeftButton); }));
    EXPECT_EQ(Soc().DebugResets(), resets + 1);
    EXPECT_EQ(Soc().Sfr(0xC6), 0x80);
    EXPECT_EQ(Soc().Xdata(0xDF09), nv.GetRegisterBlock()[reg::FREQ2]);
    EXPECT_EQ(Soc().Xdata(0xDF2E), nv.GetPaTable()[0]);
    EXPECT_EQ(w->readValues[0x09], nv.GetRegisterBlock()[reg::FREQ2]) << "read back";
    w->close();
    other->close();
}

// "Reset QX8238 and write settings" resets the radio before it writes the settings: the registers
// it does not write come back to the register table's reset values from what the user left in
// them, and the Register View's bars read them back.
TEST_F(RadioSocNormalViewTest, ResetAndWriteLeavesWhatItDoesNotWriteAtTheResetValues)
{
    CPluginMainDlg* w = Open(BoardRecord(0x8238));
    CNormalViewPage& nv = NormalView(w);
    struct Register {
        std::uint16_t address;
        std::uint8_t reset;
        std::uint8_t set;
        bool shown; // on one of the bars as the window opens
    };
    const Register registers[] = {{0xDF00, 0xD3, 0x5A, true},
                                  {0xDF01, 0x91, 0x3C, true},
                                  {0xDF12, 0x07, 0x02, false},
                                  {0xDF13, 0x30, 0x3F, false},
                                  {0xDF30, 0x00, 0x2E, false}};
    for (const Register& r : registers)
        Soc().SetXdata(r.address, r.set);
    nv.ResetButton()->click();
    ASSERT_TRUE(WaitForJob(w));
    Pump();
    for (const Register& r : registers) {
        SCOPED_TRACE(testing::Message() << std::hex << r.address);
        EXPECT_EQ(Soc().Xdata(r.address), r.reset);
        if (r.shown) {
            EXPECT_EQ(ReadValueShown(w, r.address), QString::asprintf("Read value: 0x%02X", r.reset));
        }
    }
    w->close();
}

// "Copy settings to Register View" at 433.92 MHz, channel 5: the Register View shows what these
// give (FREQ = 433.92 MHz x 2^16 / 26 MHz = 0x10B071, CHANNR 5), neither the radio's reset values
// nor the window's start; the radio keeps its registers until they are written.
TEST_F(RadioSocNormalViewTest, CopySettingsShowsTheNormalViewsValuesAndLeavesTheRadio)
{
    CPluginMainDlg* w = Open(BoardRecord(0x8238));
    CNormalViewPage& nv = NormalView(w);
    CNormalViewSettings s;
    nv.SaveSettings(s, false);
    ASSERT_DOUBLE_EQ(s.xtalFrequency, 26.0);
    s.rfFrequency = 433.92;
    s.channelNumber = 5;
    nv.LoadSettings(s);
    std::array<std::uint8_t, 0x32> radio{};
    for (std::uint16_t a = 0; a < radio.size(); ++a)
        radio[a] = Soc().Xdata(static_cast<std::uint16_t>(0xDF00 + a));

    nv.CopyButton()->click();
    Pump();
    CRegisterViewSettings shown;
    w->RegisterView()->SaveSettings(shown);
    const std::pair<std::uint16_t, std::uint8_t> copied[] = {
        {0xDF09, 0x10}, {0xDF0A, 0xB0}, {0xDF0B, 0x71}, {0xDF06, 0x05}};
    for (const auto& [address, value] : copied) {
        EXPECT_EQ(shown.edited[address - 0xDF00], value) << std::hex << address;
    }
    for (std::uint16_t a = 0; a < radio.size(); ++a)
        EXPECT_EQ(Soc().Xdata(static_cast<std::uint16_t>(0xDF00 + a)), radio[a]) << std::hex << a;
    w->close();
}

TEST_F(RadioSocNormalViewTest, PaRampingAboveTheLimitAsksAndLoadingClamps)
{
    CPluginMainDlg* w = Open(CalcRecord(0x8238));
    CNormalViewPage& nv = NormalView(w);
    CNormalViewSettings s;
    nv.SaveSettings(s, false);
    s.outputPower = 9; // "+10"
    s.paRamping = 1;
    s.rfFrequency = 868.3;
    script->AnswerMessage(ui::IDYES);
    nv.LoadSettings(s);
    ASSERT_FALSE(script->Messages().isEmpty());
    EXPECT_EQ(script->Messages().front(),
              QStringLiteral("Max Output power with PA ramping is -1.\n Do you want to use PA ramping?"));
    EXPECT_EQ(nv.OutputPowerList()->currentText(), QStringLiteral("-1"));
    EXPECT_EQ(nv.Entered().outputPower, 5);

    script->AnswerMessage(ui::IDNO);
    s.outputPower = 9;
    nv.LoadSettings(s);
    EXPECT_EQ(nv.Entered().paRamping, 0);
    EXPECT_FALSE(nv.PaRampingCheck()->isChecked());
    EXPECT_EQ(nv.GetRegisterBlock()[reg::FREND0] & 0x07, 0);
    EXPECT_EQ(nv.GetPaTable()[0], 0xC2); // band 1 "+10" without ramping

    // A record from a file: power beyond the list and a low RF frequency are clamped.
    s.outputPower = 40;
    s.paRamping = 0;
    s.rfFrequency = 100.0;
    nv.LoadSettings(s);
    EXPECT_EQ(nv.Entered().outputPower, 9);
    EXPECT_DOUBLE_EQ(nv.Entered().rfFrequency, 300.0);
    w->close();
}

} // namespace
} // namespace vnt::test
