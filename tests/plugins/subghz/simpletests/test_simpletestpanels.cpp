// The simple RX and TX panels against simulated boards: the set-up they write, the radio states
// they leave, the controls per UI state, their records and previews.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/tooltipctrlex.h"
#include "framework/controls/uiclock.h"
#include "platform/userdialogs.h"
#include "plugins/subghz/ui/simpletests/panelhelptips.h"
#include "tests/plugins/subghz/simpletests/simtesthost.h"
#include "tests/support/cursor.h"
#include "tests/support/testenv.h"

using vnt::sim::radio::State;
using namespace vnt::simpletest;

namespace {

constexpr std::uint8_t kFifothr = 0x03, kFscal1 = 0x25, kPktctrl0 = 0x08, kIocfg0 = 0x02, kIocfg2 = 0x00,
                       kMdmcfg2 = 0x12, kDeviatn = 0x15;

bool Wrote(const RecordingSimpleHost& host, std::uint8_t address)
{
    // The "=" closes the address, and the two-digit format must stay the same as in the host's
    // WriteRegister, or nothing would match.
    return !host.Only(vnt::io::CFormat("w %02X=", address)).empty();
}

// The log without its register writes.
std::vector<std::string> StepsAfterSetup(const RecordingSimpleHost& host)
{
    // Register writes are left out because their order is checked by the StandardSetup test; what
    // remains keeps its order, so that the resets, strobes and pauses can be compared as one list.
    std::vector<std::string> out;
    for (const auto& l : host.log)
        if (l.rfind("w ", 0) != 0)
            out.push_back(l);
    return out;
}

// The empty subclass gives these tests a suite name of their own while they use the fixture
// unchanged.
class SimpleTestPanels : public SimChipFixture {};

} // namespace

TEST_F(SimpleTestPanels, RxStartPutsTheQx7302IntoRxAndStopIntoIdle)
{
    OpenBoard(0x7302);
    RecordingSimpleHost host(0x7302, chip_);
    CSimpleRxPanel panel(&host);
    host.panel = &panel;
    // State 1 enables Start. Without it the click below could land on a disabled button, which Qt
    // ignores.
    panel.EnableControls(1);

    QTest::mouseClick(panel.StartButton(), Qt::LeftButton);
    // The radio can be read right after the click because the host runs the sequence within the
    // call.
    EXPECT_EQ(Radio().MarcState(), State::Rx);
    EXPECT_EQ(Radio().Register(kPktctrl0), 0x12);
    EXPECT_EQ(Radio().Register(kIocfg0), 0x0C);
    EXPECT_EQ(Radio().Register(kIocfg2), 0x0B);
    const std::uint8_t* block = host.GetRegisterBlock();
    // The mask clears the three low bits, the sync mode, and keeps the rest of the Normal View's
    // value: a block value of 0x13, for example, would be written as 0x10.
    EXPECT_EQ(Radio().Register(kMdmcfg2), block[vnt::rf::reg::MDMCFG2] & 0xF8);
    EXPECT_EQ(Radio().Register(kDeviatn), block[vnt::rf::reg::DEVIATN]);
    EXPECT_EQ(Radio().PaTable()[0], host.GetPaTable()[0]);
    EXPECT_TRUE(Wrote(host, kFscal1));
    EXPECT_FALSE(Wrote(host, kFifothr)); // not on the QX7302
    // The steps must come in this order: the PA table is written after the reset, and strobe 34,
    // which puts the radio into RX, is last. The two 33 strobes appear on this chip and not in the
    // lists for the other chips.
    EXPECT_EQ(StepsAfterSetup(host), (std::vector<std::string>{"ui 3", "mode 1", "reset", "pa", "pause 5", "strobe 33",
                                                               "strobe 33", "pause 5", "strobe 34"}));
    // The running test leaves only Stop.
    EXPECT_FALSE(panel.StartButton()->isEnabled());
    EXPECT_TRUE(panel.StopButton()->isEnabled());
    EXPECT_FALSE(panel.ManualInitCheck()->isEnabled());

    // The click takes the whole way back: the host strobes the chip, then calls the panel's end
    // function, which sets UI state 1 and so enables Start again.
    QTest::mouseClick(panel.StopButton(), Qt::LeftButton);
    EXPECT_EQ(Radio().MarcState(), State::Idle);
    EXPECT_EQ(host.uiState, 1);
    EXPECT_TRUE(panel.StartButton()->isEnabled());
}

TEST_F(SimpleTestPanels, TxUnmodulatedOnTheQx8214WritesAPlainCarrierAndTransmits)
{
    OpenBoard(0x8214);
    RecordingSimpleHost host(0x8214, chip_);
    CSimpleTxPanel panel(&host);
    host.panel = &panel;
    CSimpleTxSettings s;
    s.pktFormat = 3;
    s.unmodulated = 1;
    // Loaded before the start, since the start takes its register values from these settings.
    panel.LoadSettings(&s);
    panel.EnableControls(1);

    QTest::mouseClick(panel.StartButton(), Qt::LeftButton);
    EXPECT_EQ(Radio().MarcState(), State::Tx);
    EXPECT_EQ(Radio().Register(kPktctrl0), 0x32);
    // The sync bits are cleared from the block's value and then bits 4 and 5 are set: 0x03, for
    // example, would become 0x30. Together with the zero deviation below this gives the plain
    // carrier.
    EXPECT_EQ(Radio().Register(kMdmcfg2), (host.GetRegisterBlock()[vnt::rf::reg::MDMCFG2] & 0xF8) | 0x30);
    EXPECT_EQ(Radio().Register(kDeviatn), 0x00);
    EXPECT_EQ(Radio().Register(kFifothr), host.GetRegisterBlock()[vnt::rf::reg::FIFOTHR]);
    EXPECT_FALSE(Wrote(host, kFscal1));
    // TX has strobe 30 where RX has the reset, and goes from its one pause straight to strobe 35,
    // which puts the radio into TX.
    EXPECT_EQ(StepsAfterSetup(host),
              (std::vector<std::string>{"ui 3", "mode 2", "strobe 30", "pa", "pause 5", "strobe 35"}));
    EXPECT_FALSE(panel.FormatList()->isEnabled());
    EXPECT_FALSE(panel.UnmodulatedCheck()->isEnabled());

    panel.OnStop();
    EXPECT_EQ(Radio().MarcState(), State::Idle);
}

TEST_F(SimpleTestPanels, ManualInitWritesNothingButStillCalibratesAndStrobes)
{
    OpenBoard(0x7302);
    // Written straight to the chip before a host exists, so it is in no log. A normal set-up would
    // write 0x12 here for RX, so finding 0x16 after the start shows that the register was left
    // alone.
    chip_->WriteRegister(kPktctrl0, 0x16); // synchronous serial data, CRC bit as a mark
    for (bool tx : {false, true}) {
        SCOPED_TRACE(tx ? "TX" : "RX");
        // A new host for each pass keeps the logs apart, while the board is shared; the stop at
        // the end of the pass returns the radio before the next one starts.
        RecordingSimpleHost host(0x7302, chip_);
        std::unique_ptr<CSimpleTestPanel> panel;
        if (tx)
            panel = std::make_unique<CSimpleTxPanel>(&host);
        else
            panel = std::make_unique<CSimpleRxPanel>(&host);
        panel->ManualInitCheck()->setChecked(true);
        panel->OnStart();
        EXPECT_TRUE(host.Only("w ").empty());
        EXPECT_TRUE(host.Only("reset").empty());
        EXPECT_TRUE(host.Only("strobe 30").empty());
        // Counts exact matches, because the prefix "pa" would also find the "pause" entries.
        EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "pa"), 0);
        EXPECT_EQ(host.Only("strobe 33").size(), 2u);
        EXPECT_EQ(Radio().MarcState(), tx ? State::Tx : State::Rx);
        EXPECT_EQ(Radio().Register(kPktctrl0), 0x16);
        panel->OnStop();
    }
}

TEST_F(SimpleTestPanels, UnsupportedNormalViewSettingsBeepAndLeaveTheChipAlone)
{
    OpenBoard(0x8203);
    for (bool tx : {false, true}) {
        SCOPED_TRACE(tx ? "TX" : "RX");
        // Made anew in each pass, so that the one beep expected below belongs to this panel alone.
        vnt::ui::Script script;
        RecordingSimpleHost host(0x8203, chip_);
        // Takes away the list but not the block, which is how the host shows a panel that the
        // Normal View settings cannot be used.
        host.WithdrawRegisterList();
        std::unique_ptr<CSimpleTestPanel> panel;
        if (tx)
            panel = std::make_unique<CSimpleTxPanel>(&host);
        else
            panel = std::make_unique<CSimpleRxPanel>(&host);
        panel->OnStart();
        EXPECT_EQ(script.Beeps(), 1);
        // The start sets the UI state and the test mode and then gives up before any chip
        // operation. The UI stays in state 3, where Stop is the enabled button.
        EXPECT_EQ(host.log, (std::vector<std::string>{"ui 3", tx ? "mode 2" : "mode 1"})); // Stop ends it
        EXPECT_EQ(Radio().MarcState(), State::Idle);
        // Holds when the TX panel has no list and the RX panel has one. The TX values need the
        // block's deviation as an input, whereas the RX values follow from the data format alone.
        EXPECT_EQ(panel->registerList == nullptr, tx); // the RX registers need no Normal View block
    }
}

TEST(SimpleTestSequences, ChipSpecificSteps)
{
    struct Case {
        std::uint32_t chip;
        int revision;
        bool tx;
        std::vector<std::string> steps;
    };
    // What differs by chip: "vco" comes for 0x8203 at revision 1 and not at revision 2, nor for
    // 0x8214 at revision 1, and 0x8217 gets an "unbuffered" step just before the last strobe. RX
    // has a second pause after the calibration, TX does not.
    const Case cases[] = {
        {0x8203, 1, false, {"ui 3", "mode 1", "reset", "pa", "pause 5", "vco", "pause 5", "strobe 34"}},
        {0x8203, 2, false, {"ui 3", "mode 1", "reset", "pa", "pause 5", "pause 5", "strobe 34"}},
        {0x8214, 1, false, {"ui 3", "mode 1", "reset", "pa", "pause 5", "pause 5", "strobe 34"}},
        {0x8217, 1, false, {"ui 3", "mode 1", "reset", "pa", "pause 5", "pause 5", "unbuffered rx 1", "strobe 34"}},
        {0x8203, 1, true, {"ui 3", "mode 2", "strobe 30", "pa", "pause 5", "vco", "strobe 35"}},
        {0x8217, 1, true, {"ui 3", "mode 2", "strobe 30", "pa", "pause 5", "unbuffered tx 2", "strobe 35"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vnt::io::CFormat("chip %04X revision %d %s", c.chip, c.revision, c.tx ? "TX" : "RX"));
        // No board is needed: with a null chip the host still logs the steps.
        RecordingSimpleHost host(c.chip, nullptr);
        host.revision = c.revision;
        std::unique_ptr<CSimpleTestPanel> panel;
        if (c.tx) {
            auto tx = std::make_unique<CSimpleTxPanel>(&host);
            CSimpleTxSettings s;
            // This number comes back in the "unbuffered tx 2" step, just as the RX data format 1
            // does in "unbuffered rx 1".
            s.pktFormat = 2;
            tx->LoadSettings(&s);
            // The settings are loaded through the concrete type first, since the shared code below
            // has just a base class pointer.
            panel = std::move(tx);
        } else {
            auto rx = std::make_unique<CSimpleRxPanel>(&host);
            CSimpleRxSettings s;
            s.dataFormat = 1;
            rx->LoadSettings(&s);
            panel = std::move(rx);
        }
        panel->OnStart();
        EXPECT_EQ(StepsAfterSetup(host), c.steps);
        EXPECT_EQ(Wrote(host, kFifothr), c.chip == 0x8214 || c.chip == 0x8217);
        // The packet format here is 2, so the value 0x2D in IOCFG0 depends on the chip and not on
        // the asynchronous format.
        EXPECT_EQ(Wrote(host, kIocfg0) && host.Only("w 02=2D").size() == 1, c.tx && c.chip == 0x8217);
    }
}

TEST(SimpleTestPanelControls, EnabledPerUiState)
{
    RecordingSimpleHost host(0x7302, nullptr);
    CSimpleRxPanel rx(&host);
    CSimpleTxPanel tx(&host);
    struct Case {
        int state;
        bool start, stop, inputs;
    };
    // States 2 and 3 give the same controls, with Stop alone enabled. State 0 blocks both buttons
    // but leaves the inputs open, so settings can still be edited when no test can be started.
    for (const Case& c : {Case{0, false, false, true}, Case{1, true, false, true}, Case{2, false, true, false},
                          Case{3, false, true, false}}) {
        SCOPED_TRACE(c.state);
        rx.EnableControls(c.state);
        tx.EnableControls(c.state);
        for (CSimpleTestPanel* p : {static_cast<CSimpleTestPanel*>(&rx), static_cast<CSimpleTestPanel*>(&tx)}) {
            EXPECT_EQ(p->StartButton()->isEnabled(), c.start);
            EXPECT_EQ(p->StopButton()->isEnabled(), c.stop);
            EXPECT_EQ(p->ManualInitCheck()->isEnabled(), c.inputs);
        }
        EXPECT_EQ(tx.UnmodulatedCheck()->isEnabled(), c.inputs);
        EXPECT_EQ(tx.FormatList()->isEnabled(), c.inputs);
        EXPECT_TRUE(rx.FormatList()->isEnabled()); // not touched by the RX panel
    }
}

TEST(SimpleTestPanelRecords, LoadClampsSaveAndRecalculate)
{
    RecordingSimpleHost host(0x7302, nullptr);
    CSimpleTxPanel tx(&host);
    host.panel = &tx;
    // The packet format is 0, below the lowest the panel offers. It is raised to 1, which is list
    // index 0, so the saved record begins with 1 while the other two fields come back as loaded.
    const vnt::io::Bytes zeroFormat{0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    ASSERT_TRUE(tx.LoadSettings(zeroFormat.data(), zeroFormat.size()));
    EXPECT_EQ(tx.FormatList()->currentIndex(), 0);
    EXPECT_EQ(tx.SaveSettings(), (vnt::io::Bytes{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(host.recalculations, 1);
    // 8 of the 12 bytes are refused before anything is recalculated, so the count stays at 1.
    EXPECT_FALSE(tx.LoadSettings(zeroFormat.data(), 8));
    EXPECT_EQ(host.recalculations, 1);
    // The preview follows the load, through the Normal View's recalculation.
    EXPECT_TRUE(tx.PreviewBox()->toPlainText().contains(QStringLiteral("Modulation -> MOD_FORMAT[2:0]")));
    EXPECT_TRUE(tx.IsUnmodulated());

    CSimpleRxPanel rx(&host);
    // Must be switched before the load: the host refreshes the attached panel, and with tx still
    // attached the RX preview would not be filled.
    host.panel = &rx;
    CSimpleRxSettings s;
    // Too high, so it is limited to 1. In the RX list the index is the format itself, while the TX
    // index is one less than the format.
    s.dataFormat = 5;
    rx.LoadSettings(&s);
    EXPECT_EQ(rx.FormatList()->currentIndex(), 1);
    // The text box gives its lines back with "\n", so the expected preview's "\r\n" is converted
    // before the comparison.
    EXPECT_EQ(rx.PreviewBox()->toPlainText().toStdString(),
              QString::fromLatin1(SimpleRxPreview(SimpleRxRegisterValues(1), 1, 0x7302, "QX7302").c_str())
                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                  .toStdString());
    // 0x15 is DEVIATN, which is among the five TX values but not the four RX ones; 0x12 is
    // MDMCFG2, which both have.
    EXPECT_TRUE(rx.IsOutsideRegisterList(0x15));
    EXPECT_FALSE(rx.IsOutsideRegisterList(0x12));
    EXPECT_FALSE(tx.IsOutsideRegisterList(0x15));

    // A user's choice in the list recalculates.
    const int before = host.recalculations;
    rx.FormatList()->activated(0);
    EXPECT_EQ(host.recalculations, before + 1);
}

TEST(SimpleTestPanelRender, Images)
{
    RecordingSimpleHost host(0x8214, nullptr);
    CSimpleRxPanel rx(&host);
    CSimpleTxPanel tx(&host);
    for (CSimpleTestPanel* p : {static_cast<CSimpleTestPanel*>(&rx), static_cast<CSimpleTestPanel*>(&tx)}) {
        // Attached first, so that the recalculation below fills this panel's preview before the
        // picture is taken.
        host.panel = p;
        p->resize(640, 300);
        p->EnableControls(1);
        host.RecalculateAndDisplay();
        p->show();
        QApplication::processEvents();
        const QString file = QString::fromStdString(
            (vnt::test::OutputDir() / (p == &rx ? "simple_rx_panel.png" : "simple_tx_panel.png")).string());
        // The test fails if the image cannot be saved; its content is not compared with anything.
        EXPECT_TRUE(p->grab().save(file));
    }
}

// A click hides a help tip and keeps it away from that control until another control's text has
// been shown or the mouse has left the panel.
TEST(SimpleTestPanelHelpTips, ClickedControlStaysQuietUntilAnotherTextOrThePanelIsLeft)
{
    // Time moves by Advance alone, so the tip's delay does not depend on how fast the test runs.
    vnt::ui::ManualClock clock;
    RecordingSimpleHost host(0x7302, nullptr);
    CSimpleTxPanel panel(&host);
    panel.resize(640, 300);
    panel.show();
    CToolTipCtrlEx* tip = panel.HelpTips()->Tip();

    vnt::test::MoveCursorOver(panel.StopButton(), clock);
    clock.Advance(750);
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->GetText(), QStringLiteral("Stop this TX test."));
    // Here a key press sent to the button hides the tip and makes the control quiet.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(panel.StopButton(), &key);
    EXPECT_FALSE(tip->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(panel.StopButton(), &leave);
    vnt::test::MoveCursorOver(panel.StopButton(), clock);
    // Longer than the 750 that brought the tip up before, so its absence is not a matter of
    // waiting too little.
    clock.Advance(1000);
    EXPECT_FALSE(tip->isVisible()) << "leaving the control alone does not bring it back";

    // The first way out: the text of another control is shown, and after that Stop's own tip comes
    // back.
    vnt::test::MoveCursorOver(panel.UnmodulatedCheck(), clock);
    clock.Advance(750);
    EXPECT_EQ(tip->GetText(),
              QStringLiteral("Transmit an unmodulated signal by setting the frequency deviation to 0."));
    vnt::test::MoveCursorOver(panel.StopButton(), clock);
    clock.Advance(750);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->GetText(), QStringLiteral("Stop this TX test."));

    QApplication::sendEvent(panel.StopButton(), &key);
    // The second way out: the same leave event goes to the panel and not to the button, so Stop's
    // tip returns with no other text shown in between.
    QApplication::sendEvent(&panel, &leave);
    vnt::test::MoveCursorOver(panel.StopButton(), clock);
    clock.Advance(750);
    EXPECT_TRUE(tip->isVisible());
}
