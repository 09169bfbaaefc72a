// The Normal View page against a stand-in main dialog: typed RF parameters, closest values, presets,
// revisions, the PA ramping question, the two buttons and the help tips.
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/listctrlex.h"
#include "framework/controls/tabctrlex.h"
#include "framework/controls/tooltipctrlex.h"
#include "framework/controls/uiclock.h"
#include "platform/fileio.h"
#include "platform/userdialogs.h"
#include "plugins/subghz/core/presets/presets.h"
#include "plugins/subghz/ui/normalview/normalviewhelp.h"
#include "tests/plugins/subghz/normalview/fakes.h"
#include "tests/support/cursor.h"
#include "tests/support/testenv.h"

namespace {

using vnt::test::Retype;
namespace reg = vnt::rf::reg;

using Window = vnt::test::NormalViewWindow;

// Drives the page through its real controls with typed text, clicks and signals, then compares the
// typed record, the closest values, the register block and the PA table with what is expected. For
// exact results StateOf copies the page's state and CalculateRegisters runs on that copy, so page
// and core calculation have to agree without fixed numbers. The fake host behind each window
// supplies the test panels' bytes and logs what the page asks of the chip, the board and the
// Register View. A Script collects message boxes and beeps, so it has to exist before the action
// that raises them.
QString F(double v)
{
    return QString::fromStdString(vnt::io::CFormat("%f", v));
}

// Both events go out with sendEvent, so the page has handled them when this returns. The release
// names the button but passes NoButton as the buttons still held, as Qt does for a real click.
void Click(QWidget* w, Qt::MouseButton button, QPoint at = QPoint(5, 5))
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(w->mapToGlobal(at)), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Takes copies, so the result stays as it was while the page goes on changing. CalculateRegisters
// updates such a state in place, which makes this the starting point for an expected result.
vnt::rf::RfCalcState StateOf(const CNormalViewPage& page)
{
    vnt::rf::RfCalcState s;
    std::copy_n(page.GetRegisterBlock(), reg::kCount, s.block.value);
    std::copy_n(page.GetPaTable(), 8, s.paTable);
    s.actual = page.Actual();
    return s;
}

TEST(NormalViewPage, TypedFieldsUpdateTheRecordAndTheBlockAsTheCoreComputesThem)
{
    Window w(0x8203);
    CNormalViewPage& page = *w.page;
    // The eight bytes are values by position, not address and value pairs. Byte 1, here 0x20,
    // supplies the upper half of MDMCFG1, which is checked below.
    w.host.panels[2]->bytes = {0x03, 0x20, 0x04, 0x05, 0x06, 0x29, 0x07, 0x3D};
    page.TestTabs()->setCurrentIndex(2);
    // Taken before any typing, because the expected state has to start where the page started.
    const vnt::rf::RfCalcState before = StateOf(page);

    Retype(page.DataRateEdit(), QStringLiteral("100"));
    Retype(page.DeviationEdit(), QStringLiteral("47"));
    Retype(page.RxFilterBandwidthEdit(), QStringLiteral("325"));

    const CNormalViewSettings& e = page.Entered();
    EXPECT_DOUBLE_EQ(e.dataRate, 100.0);
    EXPECT_DOUBLE_EQ(e.deviation, 47.0);
    EXPECT_DOUBLE_EQ(e.rxFilterBandwidth, 325.0);
    // The typed text stays; a hand edit of these fields drops the preset selection.
    EXPECT_EQ(page.DataRateEdit()->text(), QStringLiteral("100"));
    EXPECT_EQ(page.PresetList()->GetCurSel(), -1);

    // Three fields were retyped one after another, but the expected state comes from a single run
    // with the final record. Equality therefore also shows that the steps in between leave no
    // trace in the registers.
    vnt::rf::RfCalcState expected = before;
    vnt::rf::TestPanelRegisters merge{2, w.host.panels[2]->bytes.data(), 8, false};
    // The false marks a plain recalculation after a hand edit; the preset test below passes true.
    vnt::rf::CalculateRegisters(e, page.Profile(), false, expected, &merge);
    for (int i = 0; i < reg::kCount; ++i)
        EXPECT_EQ(page.GetRegisterBlock()[i], expected.block.value[i]) << "register " << i;
    EXPECT_TRUE(std::equal(expected.paTable, expected.paTable + 8, page.GetPaTable()));
    // Compares pointers: the list the page offers is its own block, not a copy of it.
    EXPECT_EQ(page.registerList, page.GetRegisterBlock());
    EXPECT_EQ(page.GetRegisterBlock()[reg::MDMCFG1] & 0xF0, 0x20); // the packet panel's bits
    // Tab 2 leaves this flag off. The loading test further down shows tab 3 turning it on.
    EXPECT_TRUE(w.host.packetTxSpeedMenu == false);

    // A right click shows the closest values in place of the typed ones.
    Click(page.DataRateEdit(), Qt::RightButton);
    EXPECT_EQ(page.DataRateEdit()->text(), F(expected.actual.dataRate));
    // One right click on the data rate field replaces the text of the bandwidth field too. F
    // prints six decimals, so the page has to use the same format.
    EXPECT_EQ(page.RxFilterBandwidthEdit()->text(), F(expected.actual.rxFilterBandwidth));
}

TEST(NormalViewPage, KeysThatCannotChangeANumberDoNotRecalculate)
{
    Window w(0x7302);
    CNormalViewPage& page = *w.page;
    const double rate = page.Entered().dataRate;
    const int preset = page.PresetList()->GetCurSel();
    // The preset selection is the witness here. A recalculation after a hand edit would drop it to
    // -1, as in the test above, so an unchanged selection shows that none took place.
    QTest::keyClick(page.DataRateEdit(), Qt::Key_Period);
    QTest::keyClick(page.DataRateEdit(), Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(page.Entered().dataRate, rate);
    EXPECT_EQ(page.PresetList()->GetCurSel(), preset);
    // The next digit takes the whole text as it stands.
    Retype(page.DataRateEdit(), QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(page.Entered().dataRate, 12.5);
    EXPECT_EQ(page.DataRateEdit()->text(), QStringLiteral("12.5"));

    // Enter shows the closest values and goes no further (the dialog never sees it).
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(QApplication::sendEvent(page.DataRateEdit(), &enter));
    EXPECT_EQ(page.DataRateEdit()->text(), F(page.Actual().dataRate));
    // Enter changes only the text on display. The record keeps the typed 12.5, so later
    // calculations do not start from a rounded value.
    EXPECT_DOUBLE_EQ(page.Entered().dataRate, 12.5);
}

TEST(NormalViewPage, RfFrequencyIsChannelZeroAndTheDisplayShowsTheChannelsFrequency)
{
    Window w(0x8203);
    CNormalViewPage& page = *w.page;
    // Channel 5 is set first so that the fall back to 0 can be seen when a frequency is typed.
    Retype(page.ChannelNumberEdit(), QStringLiteral("5"));
    EXPECT_EQ(page.Entered().channelNumber, 5);
    Retype(page.RfFrequencyEdit(), QStringLiteral("868"));
    // A typed frequency is taken as the base, that of channel 0. If channel 5 stayed selected, the
    // field would have to show the base plus five channel spacings instead of what was typed.
    EXPECT_EQ(page.Entered().channelNumber, 0);
    EXPECT_EQ(page.ChannelNumberEdit()->text(), QStringLiteral("0"));

    // The spin steps the channel; the field then shows base plus offset, the record keeps the base.
    page.ChannelSpinUp()->click();
    page.ChannelSpinUp()->click();
    EXPECT_EQ(page.Entered().channelNumber, 2);
    EXPECT_DOUBLE_EQ(page.Entered().rfFrequency, 868.0);
    EXPECT_EQ(page.RfFrequencyEdit()->text(), F(page.Actual().rfFrequency));
    // The spacing is in kHz and the frequency in MHz, hence the division by 1000: with a spacing
    // of 200 kHz, channel 2 would lie 0.4 MHz above the base. The tolerance of 0.001 MHz leaves
    // room for the rounding of the registers.
    EXPECT_NEAR(page.Actual().rfFrequency, 868.0 + 2 * page.Actual().channelSpacing / 1000.0, 0.001);
    // Three steps down from channel 2 go to 1, then 0, and the third has to stay at 0 and not
    // reach -1.
    page.ChannelSpinDown()->click();
    page.ChannelSpinDown()->click();
    page.ChannelSpinDown()->click();
    EXPECT_EQ(page.Entered().channelNumber, 0);
}

TEST(NormalViewPage, ClosestValueTipShowsWhatTheRegistersGiveForTheFocusedField)
{
    // Declared before the window and so destroyed after it: the page never outlives the clock its
    // tips depend on.
    vnt::ui::ManualClock clock;
    Window w(0x7302);
    CNormalViewPage& page = *w.page;
    page.show();
    page.activateWindow();
    // A widget gets keyboard focus only in an active window, and this tip belongs to the focused
    // field. Without activation the checks below would mean nothing, so the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.window()));
    CColorEdit* rate = page.DataRateEdit();
    rate->setFocus();
    clock.SetCursorPos(rate->mapToGlobal(QPoint(3, 3)));
    Retype(rate, QStringLiteral("2.4"));
    EXPECT_EQ(page.ClosestValueTip()->GetText(), vnt::normalview::ClosestValueText(page.Actual().dataRate));
    // The registers hold the data rate in steps, and the step nearest to 2.4 is 2.398968.
    EXPECT_TRUE(page.ClosestValueTip()->GetText().startsWith(QStringLiteral("Closest value = 2.398968\r\n")));
    clock.Advance(1);
    EXPECT_TRUE(page.ClosestValueTip()->isVisible());

    // MSK: the deviation field is a phase and its tip an integer.
    page.ClosestValueTip()->Hide();
    page.PresetList()->SetCurSel(4);
    page.ApplyPreset();
    EXPECT_EQ(page.DeviationLabel()->text(), QStringLiteral("Phase:"));
    EXPECT_EQ(page.DeviationUnit()->text(), QString());
    page.DeviationEdit()->setFocus();
    Retype(page.DeviationEdit(), QStringLiteral("3"));
    // With MSK selected the same edit field feeds mskPhase, so the typed 3 arrives there as an
    // integer and the tip text is built from the phase.
    EXPECT_EQ(page.Entered().mskPhase, 3);
    EXPECT_EQ(page.ClosestValueTip()->GetText(), vnt::normalview::ClosestPhaseText(3));
    page.close();
}

// One row of the preset test: the chip, the number of presets its list should hold, the row to
// choose, the frequency typed beforehand and the modulation expected afterwards.
struct PresetCase {
    std::uint32_t chip;
    int rows;
    int row;
    double rf;
    int modulation;
};

TEST(NormalViewPage, PresetsPerChipApplyTheirRowWithTheOptimisedValues)
{
    // Row 5 of 0x8214 appears twice on purpose: at 315 MHz it should give modulation 0 and at 868
    // MHz modulation 1. A preset's modulation can thus depend on the frequency already entered.
    const PresetCase cases[] = {
        {0x7302, 7, 2, 2433.0, 0}, {0x8203, 11, 5, 868.0, 0}, {0x8214, 18, 5, 315.0, 0},
        {0x8214, 18, 5, 868.0, 1}, {0x8209, 18, 9, 480.0, 1}, {0x8217, 20, 15, 868.0, 1},
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(c.chip);
        Window w(c.chip);
        CNormalViewPage& page = *w.page;
        ASSERT_EQ(page.PresetList()->GetItemCount(), c.rows);
        EXPECT_EQ(page.PresetList()->GetItemText(c.row), QString::fromLatin1(page.Profile().presets[c.row].text));
        // The frequency has to be in place before the preset is applied, because the choice of
        // modulation depends on it.
        Retype(page.RfFrequencyEdit(), QString::number(c.rf));
        page.PresetList()->SetCurSel(c.row);
        // Item views receive their mouse events on the viewport, so the click is sent there and
        // not to the list itself.
        Click(page.PresetList()->viewport(), Qt::LeftButton);

        const CNormalViewSettings& e = page.Entered();
        const vnt::rf::PresetRow& row = page.Profile().presets[c.row];
        EXPECT_EQ(e.preset, c.row);
        EXPECT_DOUBLE_EQ(e.dataRate, row.dataRate);
        EXPECT_DOUBLE_EQ(e.rxFilterBandwidth, row.rxFilterBandwidth);
        // Checked against the case and not against the preset row, since one row can lead to
        // different modulations.
        EXPECT_EQ(e.modulation, c.modulation);
        EXPECT_EQ(page.ModulationList()->currentIndex(), c.modulation);
        EXPECT_EQ(page.DataRateEdit()->text(), F(page.Actual().dataRate));

        // Starts from the finished state of the page: running the calculation again with the same
        // record, now with the preset flag set, must not alter any register.
        vnt::rf::RfCalcState expected = StateOf(page);
        vnt::rf::TestPanelRegisters merge{e.testTab, w.host.panels[0]->bytes.data(), 8, false};
        vnt::rf::CalculateRegisters(e, page.Profile(), true, expected, &merge);
        EXPECT_TRUE(std::equal(expected.block.value, expected.block.value + reg::kCount, page.GetRegisterBlock()));
    }
}

TEST(NormalViewPage, LoadingARecordClampsWhatTheControlsShowAndKeepsTheRecord)
{
    Window w(0x8203);
    CNormalViewPage& page = *w.page;
    CNormalViewSettings in = vnt::rf::DefaultNormalViewSettings(page.Profile(), 7);
    // These values go past what the controls can show. Preset 25 in a list of 11 rows appears as
    // row 10, and revision 7 in a list of three appears as index 2, while the record keeps 25 and
    // 7 so that loading does not rewrite stored settings.
    in.preset = 25;
    in.modulation = 7;
    in.mskPhase = 9;
    in.deviation = 99.0;
    in.testTab = 3;
    page.LoadSettings(in);
    EXPECT_EQ(page.PresetList()->GetCurSel(), 10);
    EXPECT_EQ(page.Entered().preset, 25);
    EXPECT_EQ(page.RevisionList()->currentIndex(), 2);
    EXPECT_EQ(page.Entered().revision, 7);
    EXPECT_EQ(page.DeviationEdit()->text(), QStringLiteral("9"));
    // Modulation 7 is MSK, where the field shows the phase 9. The loaded deviation of 99.0 is not
    // kept in that case.
    EXPECT_NE(page.Entered().deviation, 99.0);
    EXPECT_EQ(page.TestTabs()->currentIndex(), 3);
    EXPECT_TRUE(w.host.packetTxSpeedMenu);

    // A tab the chip's control does not have (the QX583 parts have no PER test) keeps the current one.
    Window q(0x8217);
    CNormalViewSettings noPer = vnt::rf::DefaultNormalViewSettings(q.page->Profile(), 1);
    noPer.testTab = 4;
    q.page->LoadSettings(noPer);
    EXPECT_EQ(q.page->GetTestTab(), 2);

    CNormalViewSettings saved;
    // With false the record is saved as entered, with true the values the registers really give
    // take the place of the typed ones.
    page.SaveSettings(saved, false);
    EXPECT_EQ(saved.mskPhase, 9);
    EXPECT_EQ(saved.testTab, 3);
    page.SaveSettings(saved, true);
    EXPECT_DOUBLE_EQ(saved.dataRate, page.Actual().dataRate);
}

TEST(NormalViewPage, ARecordWithNoTestKeepsNoTestUntilATabIsClicked)
{
    Window w(0x8203);
    CNormalViewPage& page = *w.page;
    ASSERT_EQ(page.GetTestTab(), 2);
    auto* shown = w.host.panels[2];
    CNormalViewSettings in = vnt::rf::DefaultNormalViewSettings(page.Profile(), 1);
    in.testTab = -1;
    // Read before loading, so that the comparison shows whether loading alone prepared the panel.
    // With no test selected it must not.
    const int prepares = shown->prepares;
    page.LoadSettings(in);
    EXPECT_EQ(page.GetTestTab(), -1);
    EXPECT_EQ(shown->prepares, prepares);
    EXPECT_TRUE(shown->isHidden());
    EXPECT_FALSE(w.host.packetTxSpeedMenu);
    CNormalViewSettings saved;
    page.SaveSettings(saved, false);
    EXPECT_EQ(saved.testTab, -1);

    // The tab still drawn as current selects its test when clicked.
    QTabBar* bar = page.TestTabs()->tabBar();
    // QTabBar reports no change when the current tab is clicked again, and setCurrentIndex(2)
    // would do nothing either. Only a real click shows that the page reacts to the click itself.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
    EXPECT_EQ(page.GetTestTab(), 2);
    EXPECT_GT(shown->prepares, prepares);
    EXPECT_FALSE(shown->isHidden());
}

TEST(NormalViewPage, RevisionListPerChipIsSelectableOnlyWithoutADevice)
{
    const std::pair<std::uint32_t, QStringList> cases[] = {
        {0x7302, {"C   (VERSION = 0x01)", "D   (VERSION = 0x02)", "E   (VERSION = 0x03)"}},
        {0x8203, {"C   (VERSION = 0x01)", "E   (VERSION = 0x02)", "F   (VERSION = 0x03)"}},
        {0x8214, {"A   (VERSION = 0x04)"}},
        {0x8209, {"A   (VERSION = 0x05)"}},
        {0x8217, {"A   (HW Rev. 0x10)"}},
    };
    for (const auto& [chip, texts] : cases) {
        Window w(chip);
        CColorComboBox* list = w.page->RevisionList();
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->itemText(i);
        EXPECT_EQ(shown, texts) << chip;
        // State 0 is a window without a device and state 1 one with a device. The revision is open
        // to choice only in the first.
        w.page->SetUIState(0);
        EXPECT_TRUE(list->isEnabled());
        w.page->SetUIState(1);
        EXPECT_FALSE(list->isEnabled());
    }
    // Choosing a revision selects its optimised values: QX8203 revision 1 has its own FSCAL0.
    Window w(0x8203);
    w.page->SetUIState(0);
    w.page->RevisionList()->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is raised by hand. Index 0 stands for revision 1 on this chip.
    QMetaObject::invokeMethod(w.page->RevisionList(), "activated", Q_ARG(int, 0));
    EXPECT_EQ(w.page->Entered().revision, 1);
}

TEST(NormalViewPage, UiStatesEnableWhatTheStatePermits)
{
    Window w(0x8203);
    CNormalViewPage& page = *w.page;
    page.SetUIState(2);
    EXPECT_FALSE(page.CopyButton()->isEnabled());
    EXPECT_FALSE(page.ResetButton()->isEnabled());
    EXPECT_FALSE(page.DataRateEdit()->isEnabled());
    // Only the tab bar is disabled. Disabling the whole tab control would disable its children as
    // well, and with them the panel of the running test.
    EXPECT_FALSE(page.TestTabs()->tabBar()->isEnabled());
    EXPECT_TRUE(page.TestTabs()->isEnabled()); // the running test's panel keeps its Stop
    EXPECT_TRUE(page.SideTabs()->isEnabled());
    // The state is passed on to the test panels, including one whose tab is not the current one.
    EXPECT_EQ(w.host.panels[1]->lastState, 2);
    page.SetUIState(0);
    EXPECT_TRUE(page.CopyButton()->isEnabled());
    // Copying needs no chip and is allowed in state 0, while resetting has nothing to act on until
    // a device is there.
    EXPECT_FALSE(page.ResetButton()->isEnabled());
    page.SetUIState(1);
    EXPECT_TRUE(page.ResetButton()->isEnabled());
    EXPECT_TRUE(page.PaRampingCheck()->isEnabled());
    EXPECT_FALSE(page.XtalAccuracyEdit()->isEnabled());
    EXPECT_EQ(page.ResetButton()->text(), QStringLiteral("Reset QX8203 and write settings"));

    Window q(0x7302);
    q.page->SetUIState(1);
    // The same state that enables PA ramping on 0x8203 leaves it disabled on 0x7302, so the check
    // box depends on the chip as well as on the state.
    EXPECT_FALSE(q.page->PaRampingCheck()->isEnabled());
}

TEST(NormalViewPage, PaRampingAboveTheLimitAsksAndFollowsTheAnswer)
{
    Window w(0x8203);
    CNormalViewPage& page = *w.page;
    Retype(page.RfFrequencyEdit(), QStringLiteral("868"));
    page.OutputPowerList()->setCurrentIndex(9); // "+10"
    QMetaObject::invokeMethod(page.OutputPowerList(), "activated", Q_ARG(int, 9));

    {
        // Each Script lives in its own block, so its message count covers just the one action
        // inside.
        vnt::ui::Script script;
        script.AnswerMessage(vnt::ui::IDYES);
        page.PaRampingCheck()->click();
        ASSERT_EQ(script.Messages().size(), 1);
        EXPECT_EQ(script.Messages()[0],
                  QStringLiteral("Max Output power with PA ramping is -1.\n Do you want to use PA ramping?"));
        EXPECT_EQ(script.shown()[0].caption, QStringLiteral("Warning!"));
        EXPECT_EQ(script.shown()[0].type, vnt::ui::MB_YESNO | vnt::ui::MB_ICONWARNING);
    }
    // After Yes the power gives way: index 9, "+10", falls to index 5, "-1", and ramping stays on.
    EXPECT_EQ(page.OutputPowerList()->currentText(), QStringLiteral("-1"));
    EXPECT_EQ(page.Entered().outputPower, 5);
    EXPECT_EQ(page.Entered().paRamping, 1);
    // With ramping the table climbs through all eight entries up to 0x3F, and the low three bits
    // of FREND0 hold 7, the index of the last entry.
    const std::uint8_t ramp[8] = {0x00, 0x32, 0x34, 0x36, 0x38, 0x3A, 0x3C, 0x3F};
    EXPECT_TRUE(std::equal(ramp, ramp + 8, page.GetPaTable()));
    EXPECT_EQ(page.GetRegisterBlock()[reg::FREND0] & 0x07, 7);

    // Index 7 is again above the limit at index 5, so choosing it while ramping is on has to bring
    // the question back.
    page.OutputPowerList()->setCurrentIndex(7); // "+5"
    {
        vnt::ui::Script script;
        script.AnswerMessage(vnt::ui::IDNO);
        QMetaObject::invokeMethod(page.OutputPowerList(), "activated", Q_ARG(int, 7));
        EXPECT_EQ(script.Messages().size(), 1);
    }
    EXPECT_FALSE(page.PaRampingCheck()->isChecked());
    // After No it is ramping that gives way and the chosen power stays. Entry 0 alone then carries
    // the power, 0x85, and the index in FREND0 returns to 0.
    EXPECT_EQ(page.Entered().paRamping, 0);
    EXPECT_EQ(page.Entered().outputPower, 7);
    EXPECT_EQ(page.GetPaTable()[0], 0x85);
    EXPECT_EQ(page.GetRegisterBlock()[reg::FREND0] & 0x07, 0);
}

TEST(NormalViewPage, CopyPutsBlockPaTableAndTestRegistersIntoTheRegisterView)
{
    Window w(0x8203);
    CNormalViewPage& page = *w.page;
    page.TestTabs()->setCurrentIndex(3);
    // By position: byte 0 goes into the low three bits of MDMCFG2, byte 1 into the upper half of
    // MDMCFG1, byte 3 to address 0x08 and byte 6 to address 0x06.
    w.host.panels[3]->bytes = {0x05, 0x80, 0x00, 0x45, 0x06, 0x07, 0x3D, 0x00};
    // Filled with ones so that leftovers would show. The upper five bits have to come from the
    // block and the lower three from the panel, none from the old value.
    w.host.edited[0x12] = 0xFF;
    {
        vnt::ui::Script script;
        page.CopyButton()->click();
        EXPECT_EQ(script.Beeps(), 0);
    }
    const std::uint8_t* block = page.GetRegisterBlock();
    EXPECT_EQ(w.host.edited[0x0D], block[reg::FREQ2]);
    EXPECT_EQ(w.host.edited[0x03], block[reg::FIFOTHR]);
    EXPECT_EQ(w.host.edited[0x12], (block[reg::MDMCFG2] & 0xF8u) | 0x05u);
    EXPECT_EQ(w.host.edited[0x13], (block[reg::MDMCFG1] & 0x0Fu) | 0x80u);
    EXPECT_EQ(w.host.edited[0x08], 0x45u);
    EXPECT_EQ(w.host.edited[0x06], 0x3Du);
    EXPECT_TRUE(std::equal(w.host.registerView.paTable.begin(), w.host.registerView.paTable.end(), page.GetPaTable()));
    EXPECT_EQ(w.host.registerViewRefreshes, 1);

    // An invalid test panel: the Normal View part is copied, then a beep and nothing more.
    w.host.panels[3]->valid = false;
    // Cleared so that the check below can tell whether the refused panel's byte was written after
    // all.
    w.host.edited[0x08] = 0;
    vnt::ui::Script script;
    page.CopyButton()->click();
    EXPECT_EQ(script.Beeps(), 1);
    EXPECT_EQ(w.host.edited[0x08], 0u);
    EXPECT_EQ(w.host.edited[0x0D], block[reg::FREQ2]);
    EXPECT_EQ(w.host.registerViewRefreshes, 1);
}

TEST(NormalViewPage, ResetAndWriteResetsThenWritesBlockPaTableAndTheTestsRegisters)
{
    Window w(0x8203);
    CNormalViewPage& page = *w.page;
    page.SetUIState(1);
    page.TestTabs()->setCurrentIndex(1);
    // Here byte 0 goes to address 0x08, byte 1 to 0x00, byte 2 to 0x02, byte 3 into the low bits
    // of 0x12 and byte 4 to 0x15.
    w.host.panels[1]->bytes = {0x32, 0x0B, 0x0C, 0x03, 0x00, 0, 0, 0};
    w.host.panels[1]->unmodulated = true;
    page.ResetAndWrite();
    const auto& log = w.host.chipLog;
    // One reset, 29 block registers, one PA table and five registers of the test make 36 entries.
    // The log uses -1 for the reset and -2 for the PA table, as neither has a register address.
    ASSERT_EQ(log.size(), 1u + 29u + 1u + 5u);
    EXPECT_EQ(log[0].first, -1);
    for (int i = 0; i < reg::kCount; ++i)
        EXPECT_EQ(log[1 + i].first, page.GetRegisterAddress(i));
    EXPECT_EQ(log[30].first, -2);
    // The test's registers come last because 0x12 is also part of the block: written earlier, the
    // test's low bits would be overwritten. The upper five bits are taken from the block again.
    const std::pair<int, std::uint32_t> tail[] = {{0x08, 0x32},
                                                  {0x02, 0x0C},
                                                  {0x00, 0x0B},
                                                  {0x12, (page.GetRegisterBlock()[reg::MDMCFG2] & 0xF8u) | 0x03u},
                                                  {0x15, 0x00}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(log[31 + i], tail[i]);
    EXPECT_EQ(w.host.refreshes, 1);

    w.host.chipLog.clear();
    w.host.panels[1]->valid = false;
    vnt::ui::Script script;
    page.ResetAndWrite();
    EXPECT_EQ(script.Beeps(), 1);
    // 1 + 29 + 1 entries: the panel is refused only after the reset, the block and the PA table
    // have been written.
    EXPECT_EQ(w.host.chipLog.size(), 31u);
    EXPECT_EQ(w.host.refreshes, 1) << "no read-back after a refused test";
}

TEST(NormalViewPage, DataRateSwitchesThePacketTxPreambleAtThreeHundredKBaud)
{
    Window w(0x8203);
    CNormalViewPage& page = *w.page;
    Retype(page.DataRateEdit(), QStringLiteral("250"));
    // Packet TX is not the current tab here, and its preamble list follows all the same. 250
    // selects index 2, 500 index 4, and going back to 100 restores index 2.
    EXPECT_EQ(w.host.panels[3]->preambleList->currentIndex(), 2);
    Retype(page.DataRateEdit(), QStringLiteral("500"));
    EXPECT_EQ(w.host.panels[3]->preambleList->currentIndex(), 4);
    Retype(page.DataRateEdit(), QStringLiteral("100"));
    EXPECT_EQ(w.host.panels[3]->preambleList->currentIndex(), 2);
}

TEST(NormalViewPage, PacketTestsShareTheFecSettingOfTheActiveOne)
{
    Window w(0x8203);
    w.host.panels[3]->fecBox->setChecked(true);
    // Switching to a tab makes its panel the source: tab 3 hands its checked box to panel 2, and
    // the later switch to tab 2 hands the cleared one back to panel 3.
    w.page->TestTabs()->setCurrentIndex(3);
    EXPECT_TRUE(w.host.panels[2]->fecBox->isChecked());
    w.host.panels[2]->fecBox->setChecked(false);
    w.page->TestTabs()->setCurrentIndex(2);
    EXPECT_FALSE(w.host.panels[3]->fecBox->isChecked());
}

TEST(NormalViewPage, TabsPerChip)
{
    Window q(0x8217);
    // This chip has one test tab and one side tab fewer than 0x7302 below, which has five test
    // tabs and a Components tab.
    EXPECT_EQ(q.page->TestTabs()->count(), 4);
    EXPECT_EQ(q.page->SideTabs()->count(), 1);
    Window w(0x7302);
    EXPECT_EQ(w.page->TestTabs()->count(), 5);
    EXPECT_EQ(w.page->SideTabs()->tabText(1), QStringLiteral("Components"));
}

TEST(NormalViewPage, HelpTipsFollowTheControlAndStayAwayAfterAClick)
{
    vnt::ui::ManualClock clock;
    Window w(0x7302);
    CNormalViewPage& page = *w.page;
    page.show();
    // The tip appears only after a delay, so moving the cursor is not enough: the manual clock is
    // advanced by exactly that delay, with no real waiting.
    auto hover = [&](QWidget* target, QPoint local) {
        vnt::test::MoveCursorOver(target, clock, local);
        clock.Advance(CToolTipCtrlEx::kDelayMs);
    };
    CToolTipCtrlEx* tip = page.HelpTip();
    hover(page.DataRateEdit(), QPoint(4, 4));
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->GetText(), vnt::normalview::HelpText(vnt::normalview::kIdDataRate, 0x7302));
    EXPECT_TRUE(tip->GetText().endsWith(QStringLiteral("internal IF filter bandwidth")));

    // Hidden between two hovers so that a tip left over from the control before cannot pass for a
    // new one.
    tip->Hide();
    hover(page.PresetList()->viewport(), QPoint(20, 30));
    EXPECT_TRUE(tip->GetText().endsWith(QStringLiteral("See Data Sheet for further details.")));

    // Over the tabs the text is the tab's.
    tip->Hide();
    QTabBar* bar = page.TestTabs()->tabBar();
    hover(bar, bar->tabRect(3).center());
    EXPECT_EQ(tip->GetText(), vnt::normalview::TestTabHelpText(3));
    tip->Hide();
    hover(bar, bar->tabRect(0).center());
    EXPECT_EQ(tip->GetText(), vnt::normalview::TestTabHelpText(0));

    // A click hides it and keeps it away from that control until the mouse leaves the page.
    hover(page.ManchesterCheck(), QPoint(4, 4));
    EXPECT_TRUE(tip->isVisible());
    QTest::mousePress(page.ManchesterCheck(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(tip->isVisible());
    // Moves to another point of the same check box and waits the full delay again. The tip must
    // stay hidden because the press has dismissed it for this control.
    hover(page.ManchesterCheck(), QPoint(5, 5));
    EXPECT_FALSE(tip->isVisible());
    // Sent by hand, as no real pointer leaves the page. It clears the dismissed control, after
    // which the same check box may show its tip again.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&page, &leave);
    EXPECT_EQ(tip->GetDismissedTool(), nullptr);
    hover(page.ManchesterCheck(), QPoint(6, 6));
    EXPECT_EQ(tip->GetDismissedTool(), nullptr);
    EXPECT_EQ(tip->GetCurrentTool(), page.ManchesterCheck());
    EXPECT_TRUE(tip->isVisible());
    tip->Hide();
    page.close();
}

TEST(NormalViewPage, ShowingThePageAgainPutsTheBoardInNormalViewMode)
{
    Window w(0x8203);
    w.host.boardAccess = true;
    w.page->show();
    w.page->hide();
    w.page->show();
    // The page is shown twice but the list holds a single 10: the first showing asks for no board
    // mode, only the repeated one does.
    EXPECT_EQ(w.host.boardModes, std::vector<int>{10});
    w.page->close();
}

TEST(NormalViewPage, RendersToPng)
{
    for (std::uint32_t chip : {0x7302u, 0x8203u}) {
        Window w(chip);
        CNormalViewPage& page = *w.page;
        page.show();
        Retype(page.RfFrequencyEdit(), chip == 0x7302 ? QStringLiteral("2500") : QStringLiteral("868"));
        // The right click replaces the typed frequency with the closest value, so the picture
        // shows a number the registers can give.
        Click(page.RfFrequencyEdit(), Qt::RightButton);
        // Base 16 puts the chip's usual number into the name, for example normal_view_7302.png.
        // The test checks that the picture can be saved, not what it looks like.
        const QString name = QStringLiteral("normal_view_%1.png").arg(chip, 0, 16);
        EXPECT_TRUE(page.grab().save(QString::fromStdString((vnt::test::OutputDir() / name.toStdString()).string())));
        page.close();
    }
}

} // namespace
