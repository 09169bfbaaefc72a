// The QX6583/QX6586 window through the device manager on simulated boards: the attach with its
// debug reset and clock start-up, the Normal View's registers and range extender, the Register
// View's writes, the status readouts, the FIFO and strobe panel, and a calculation window that
// reaches no board.
#include <QApplication>
#include <QMouseEvent>

#include "boards/koraleb.h"
#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/tabctrlex.h"
#include "framework/controls/tooltipctrlex.h"
#include "framework/registers/regviewsettings.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/windowjob.h"
#include "sim/chips/chipmodels.h"
#include "tests/plugins/ieee802154-soc/window/qx6583fixture.h"
#include "tests/support/heldboard.h"
#include "tests/support/registerrows.h"
#include "tests/support/windowjobs.h"

namespace vnt::test {
namespace {

constexpr std::uint8_t CLKCON = 0xC6, SLEEP = 0xBE, P1 = 0x90, P1DIR = 0xFE;

// The second line of the board's display, as text (the 04 boards' display sets bit 7 of letters
// and digits).
std::string DisplayLine2(const sim::SimBoard& board)
{
    const auto bytes = board.Display();
    std::string text;
    for (std::size_t i = 16; i < bytes.size() && i < 32; ++i)
        text += static_cast<char>(bytes[i] >= 0xA0 ? bytes[i] - 0x80 : bytes[i]);
    return text;
}

QString RegisterText(QWidget* window)
{
    return Qx6583WindowTest::Named<QPlainTextEdit>(window, "registers6083")->toPlainText();
}

TEST_F(Qx6583WindowTest, AttachResetsForDebugStartsTheClockAndShowsTheChip)
{
    for (std::uint16_t chip : {0x6583, 0x6586}) {
        SCOPED_TRACE(chip);
        const std::uint16_t did = chip == 0x6583 ? 1 : 2;
        auto board = AddBoard(0x6583, chip, did);
        MakeDialog();
        vnt_dlg_data_t* r = Listed(did);
        ASSERT_NE(r, nullptr);
        const int resetsBefore = Soc(board).DebugResets();
        QWidget* window = Start(r);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(board->Mode(), 0u);
        EXPECT_EQ(Soc(board).DebugResets(), resetsBefore + 1);
        EXPECT_EQ(DisplayLine2(*board), QString::asprintf("    DID %04X    ", did).toStdString());
        EXPECT_EQ(r->pEb->GetSpiSpeed(), KORAL_SPI_SLOW); // as the menu shows
        EXPECT_TRUE(MenuItem(window, "Slow speed")->isChecked());
        EXPECT_FALSE(MenuItem(window, "Fast speed")->isChecked());
        EXPECT_EQ(Soc(board).Sfr(CLKCON), 0x80);
        EXPECT_EQ(Soc(board).Sfr(SLEEP), 0x04);

        auto* resetWrite = ByText<QPushButton>(window, QString::asprintf("Reset QX%x and write settings", chip));
        ASSERT_NE(resetWrite, nullptr);
        EXPECT_TRUE(resetWrite->isEnabled()); // state 1
        EXPECT_EQ(Named<QLineEdit>(window, "frequency6037")->text(), "2405");
        EXPECT_EQ(Named<QComboBox>(window, "channel6168")->currentText(), "0B");
        EXPECT_EQ(Named<QComboBox>(window, "power6134")->currentText(), "-0.4");
        EXPECT_TRUE(RegisterText(window).contains("FSCTRLL = 0x65"));
        EXPECT_TRUE(RegisterText(window).contains("TXCTRLL = 0x5F"));

        // The readouts poll once the window is idle; the radio sits in its reset state.
        auto* state = Named<QLabel>(window, "state6166");
        ASSERT_NE(state, nullptr);
        clock_->Advance(100);
        ASSERT_TRUE(Pump([&] { return state->text().startsWith("FSM state:"); }));
        EXPECT_EQ(state->text(), "FSM state:\n(46)");

        window->close();
        ASSERT_TRUE(Pump([&] { return r->pDialog == nullptr; }));
        dlg_.reset();
        board->Unplug();
    }
}

TEST_F(Qx6583WindowTest, RegisterViewWriteReachesTheChipAndNamesTheRegister)
{
    auto board = AddBoard(0x6583, 0x6583, 1);
    MakeDialog();
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    ExpectRegisterViewWrite(window, board, 0xDF11, 0x66, "Write FSCTRLL (0xDF11) = 0x66");
}

TEST_F(Qx6583WindowTest, RangeExtenderPowerPortsAndResetAndWrite)
{
    auto board = AddBoard(0x6583, 0x6583, 1);
    MakeDialog();
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    auto* power = Named<QComboBox>(window, "power6134");
    auto* tabs = Named<QTabWidget>(window, "testTabs6029");
    auto* highGain = ByText<QCheckBox>(window, "High Gain Mode (RX)");

    ByText<QRadioButton>(window, "QX7386")->click();
    EXPECT_EQ(power->currentText(), "19");
    EXPECT_TRUE(ByText<QCheckBox>(window, "EM rev. 2.x")->isChecked());
    EXPECT_TRUE(RegisterText(window).contains("TXCTRLL = 0xFF"));
    // High gain is an RX setting: usable on the Packet RX tab only.
    EXPECT_FALSE(highGain->isEnabled());
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(highGain->isEnabled());
    tabs->setCurrentIndex(0);
    ASSERT_TRUE(Idle(window));

    // Reset and write: debug reset, clock start-up, the block, the port pins and the TX test
    // modes' registers, off the window's thread.
    const int resets = Soc(board).DebugResets();
    Soc(board).SetSfr(CLKCON, 0);
    ByText<QPushButton>(window, "Reset QX6583 and write settings")->click();
    EXPECT_TRUE(InputBlocked(window));
    ASSERT_TRUE(Idle(window));
    EXPECT_EQ(Soc(board).DebugResets(), resets + 1);
    EXPECT_EQ(Soc(board).Sfr(CLKCON), 0x80);
    EXPECT_EQ(Soc(board).Xdata(0xDF11), 0x65);
    EXPECT_EQ(Soc(board).Xdata(0xDF0B), 0xFF);
    EXPECT_EQ(Soc(board).Xdata(0xDF05), 0x0C);
    EXPECT_EQ(Soc(board).Sfr(P1DIR) & 0x82, 0x82);
    EXPECT_EQ(Soc(board).Sfr(P1) & 0x80, 0x80);

    // Reset configuration puts "None" back through the radio buttons: its own list and default power.
    script_->AnswerMessage(ui::IDNO);
    MenuItem(window, "Reset configuration...")->trigger();
    ASSERT_TRUE(Idle(window));
    EXPECT_TRUE(ByText<QRadioButton>(window, "None")->isChecked());
    EXPECT_EQ(power->count(), 16);
    EXPECT_EQ(power->currentText(), "-0.4");
    EXPECT_TRUE(RegisterText(window).contains("TXCTRLL = 0x5F"));
}

TEST_F(Qx6583WindowTest, FrequencyInputsColourAndWithdrawTheBlock)
{
    AddBoard(0x6583, 0x6583, 1);
    MakeDialog();
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    auto* frequency = Named<CColorEdit>(window, "frequency6037");
    auto* channel = Named<CColorComboBox>(window, "channel6168");
    // Each entry as typed (only edits by the user recalculate): the colours of the frequency edit
    // and the channel list, the channel shown, and whether the block stays.
    struct Case {
        const char* mhz;
        vnt::COLORREF background, text;
        int channelIndex; // -1: kept
        bool block;
    };
    const vnt::COLORREF white = vnt::RGB(255, 255, 255), black = vnt::RGB(0, 0, 0), red = vnt::RGB(160, 0, 0),
                        warning = vnt::RGB(255, 224, 0);
    const Case cases[] = {
        {"2410", white, black, 2, true},    // channel 0C
        {"2490", warning, black, -1, true}, // beyond 2483
        {"2401", warning, black, -1, true}, // below 2405
        {"2407", warning, black, 0, true},  // off the grid: "Invalid"
        {"2399", red, white, -1, false},    // out of range
        {"240", white, black, 0, false},    // not 4 digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mhz);
        frequency->setText(c.mhz);
        Q_EMIT frequency->textEdited(c.mhz);
        EXPECT_EQ(frequency->GetBkColor(), c.background);
        EXPECT_EQ(frequency->GetTextColor(), c.text);
        EXPECT_EQ(channel->GetShownBkColor(), c.background);
        EXPECT_EQ(channel->GetShownTextColor(), c.text);
        if (c.channelIndex >= 0) {
            EXPECT_EQ(channel->currentIndex(), c.channelIndex);
        }
        EXPECT_EQ(RegisterText(window).startsWith("RF frequency:"), !c.block) << RegisterText(window).toStdString();
    }
    frequency->setText("2501");
    Q_EMIT frequency->textEdited("2501");
    EXPECT_EQ(RegisterText(window), "RF frequency: Min=2400, Max=2500");
    channel->setCurrentIndex(16);
    Q_EMIT channel->activated(16);
    EXPECT_EQ(frequency->text(), "2480");
    EXPECT_TRUE(RegisterText(window).contains("FSCTRLL = 0xB0"));
}

// An edit is calculated and shown at once; the chip's P1DIR and P1, whose other pins the block's
// port bytes keep, are read on the window's job: while the board keeps the read waiting the window
// drops input and another window takes a click and reaches its own board, and the block shows the
// chip's ports once the board is free.
TEST_F(Qx6583WindowTest, NormalViewEditReadsThePortsOnTheJobWhileAnotherWindowTakesInput)
{
    auto board = AddBoard(0x6583, 0x6583, 1);
    const auto windows = OpenWithWorkingWindow(1, AddBoard(0x6583, 0x6583, 2));
    QWidget* window = windows.window;
    SocOf(board).SetSfr(P1DIR, 0x24);
    SocOf(board).SetSfr(P1, 0x5A);
    auto* frequency = Named<QLineEdit>(window, "frequency6037");
    ASSERT_TRUE(RunWithBoardHeld(windows, [&] {
        frequency->setText("2450");
        Q_EMIT frequency->textEdited("2450");
        EXPECT_TRUE(RegisterText(window).contains("FSCTRLL = 0x92")) << RegisterText(window).toStdString();
    }));
    // Without a range extender P1DIR gets bit 1 and P1 loses bits 1 and 7.
    EXPECT_TRUE(RegisterText(window).contains("P1DIR = 0x26")) << RegisterText(window).toStdString();
    EXPECT_TRUE(RegisterText(window).contains("P1 = 0x58")) << RegisterText(window).toStdString();
}

// "Copy settings to Register View" puts the Normal View's block and the selected test's registers
// into the Register View's values and leaves the chip alone.
TEST_F(Qx6583WindowTest, CopySettingsToRegisterViewTakesTheBlockNotTheChip)
{
    auto board = AddBoard(0x6583, 0x6583, 1);
    MakeDialog();
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    auto* channel = Named<QComboBox>(window, "channel6168");
    channel->setCurrentIndex(10); // channel 20, 2450 MHz
    Q_EMIT channel->activated(10);
    Named<CTabCtrlEx>(window, "testTabs6029")->setCurrentIndex(1); // Packet RX
    const std::uint8_t fsctrll = SocOf(board).Xdata(0xDF11), mdmctrl0h = SocOf(board).Xdata(0xDF02);
    const int beeps = script_->Beeps();
    ByText<QPushButton>(window, "Copy settings to Register View")->click();
    ASSERT_TRUE(Idle(window));
    EXPECT_EQ(script_->Beeps(), beeps);
    EXPECT_EQ(SocOf(board).Xdata(0xDF11), fsctrll);
    EXPECT_EQ(SocOf(board).Xdata(0xDF02), mdmctrl0h);
    // The Register View holds the block's values for 2450 MHz (FREQ = 2450 - 2048 = 0x192 with
    // LOCK_THR 1), not the reset values 0x65 0x65 0x1C; write all then takes them to the chip.
    auto* dlg = dynamic_cast<CPluginMainDlg*>(window);
    ASSERT_NE(dlg, nullptr);
    CRegisterViewSettings shown;
    dlg->RegisterView()->SaveSettings(shown);
    const struct {
        std::uint16_t address;
        std::uint8_t value;
    } copied[] = {{0xDF10, 0x41}, {0xDF11, 0x92}, {0xDF17, 0x04}};
    for (const auto& c : copied)
        EXPECT_EQ(shown.edited[c.address - 0xDF02], c.value) << std::hex << c.address;
    script_->AnswerMessage(ui::IDYES);
    dlg->OnCommand(ID_WRITE_ALL_REGISTERS);
    ASSERT_TRUE(Idle(window));
    for (const auto& c : copied)
        EXPECT_EQ(SocOf(board).Xdata(c.address), c.value) << std::hex << c.address;

    // With the test's entries invalid the page beeps.
    Named<QLineEdit>(window, "rxCount6094")->setText("0");
    ByText<QPushButton>(window, "Copy settings to Register View")->click();
    ASSERT_TRUE(Idle(window));
    EXPECT_EQ(script_->Beeps(), beeps + 1);
}

TEST_F(Qx6583WindowTest, CalculationWindowReachesNoBoard)
{
    auto board = AddBoard(0x6583, 0x6583, 1);
    MakeDialog();
    ASSERT_NE(Listed(1), nullptr);
    vnt_dlg_data_t* calc = CalculationEntry(0x6583);
    ASSERT_NE(calc, nullptr);
    const int batches = Soc(board).BatchCount();
    QWidget* window = Start(calc);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Calculation Window - QX6583 - Vantrel\u00AE Studio"));
    EXPECT_FALSE(ByText<QPushButton>(window, "Reset QX6583 and write settings")->isEnabled());
    EXPECT_TRUE(RegisterText(window).contains("P1DIR = 0x02"));
    EXPECT_TRUE(RegisterText(window).contains("P1 = 0x7D"));
    EXPECT_EQ(Soc(board).BatchCount(), batches);
    EXPECT_EQ(ReadoutsEnabled(window), 0) << "a calculation window's readouts are greyed";
}

TEST_F(Qx6583WindowTest, ALostBoardComesBackAsANewBoardObject)
{
    auto board = AddBoard(0x6583, 0x6583, 1);
    MakeDialog();
    vnt_dlg_data_t* r = Listed(1);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    const int resets = Soc(board).DebugResets();
    board->Unplug();
    ASSERT_TRUE(Pump([&] { return window->windowTitle().startsWith("Lost Device - QX6583"); }));
    Page()->ActiveList()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnListRightDoubleClick();
    board->Plug();
    ASSERT_TRUE(Pump([&] { return Page()->FindRecord(1) != nullptr && Page()->FindRecord(1) != r; }));
    vnt_dlg_data_t* fresh = Page()->FindRecord(1);
    Page()->ActiveList()->SetCurSel(Page()->RowOfRecord(fresh));
    Page()->OnListLeftDoubleClick();
    ASSERT_TRUE(Pump([&] {
        return r->state.load() == VNT_STATE_OPEN &&
               window->windowTitle() == QString::fromUtf8("0x0001 - QX6583 - Vantrel\u00AE Studio");
    }));
    ASSERT_TRUE(Idle(window));
    // The new board object went through the attach (the debug reset) and takes the window's writes.
    EXPECT_EQ(Soc(board).DebugResets(), resets + 1);
    QObject* row = ChildOfClass(window, "CRegisterRow");
    ASSERT_TRUE(
        QMetaObject::invokeMethod(row, "WriteRequest", Q_ARG(std::uint32_t, 0xDF11), Q_ARG(std::uint32_t, 0x70)));
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(Soc(board).Xdata(0xDF11), 0x70);
    window->close();
    ASSERT_TRUE(Pump([&] { return r->pDialog == nullptr; }));
}

TEST_F(Qx6583WindowTest, FifoPanelWritesTheTxFifoStrobesAndResets)
{
    auto board = AddBoard(0x6583, 0x6583, 1);
    MakeDialog();
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    auto* tx = Named<QPlainTextEdit>(window, "txFifo6124");
    ASSERT_NE(tx, nullptr);

    tx->setPlainText("AA BB CC\nDD");
    EXPECT_EQ(Named<QLineEdit>(window, "length6125")->text(), "3");
    ByText<QCheckBox>(window, "Insert length")->setChecked(true);
    QPushButton* write = ByText<QPushButton>(window, "Write TX FIFO");
    clock_->SetCursorPos(write->mapToGlobal(write->rect().center()));
    write->click();
    ASSERT_TRUE(Idle(window));
    EXPECT_EQ(RadioOf(board).TxFifo(), (std::vector<std::uint8_t>{0x03, 0xAA, 0xBB, 0xCC}));
    // The note of what was written stays up, however long, until the next click.
    auto note = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* tip = qobject_cast<CToolTipCtrlEx*>(top); tip && tip->isVisible())
                return tip;
        return static_cast<CToolTipCtrlEx*>(nullptr);
    };
    clock_->Advance(0);
    ASSERT_NE(note(), nullptr);
    EXPECT_TRUE(note()->GetText().startsWith("Written to TX FIFO:\r\n\r\n03 AA BB CC "));
    clock_->Advance(60000);
    ASSERT_NE(note(), nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), tx->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tx->viewport(), &press);
    EXPECT_EQ(note(), nullptr);
    clock_->Advance(100);
    ASSERT_TRUE(Pump([&] {
        QLabel* pane = PaneStartingWith(window, "Last executed command: ");
        return pane && pane->text().endsWith("Write TX FIFO");
    }));

    ByText<QPushButton>(window, "SFLUSHTX")->click();
    ASSERT_TRUE(Idle(window));
    EXPECT_TRUE(RadioOf(board).TxFifo().empty());
    ByText<QPushButton>(window, "SRXON")->click();
    ASSERT_TRUE(Idle(window));
    EXPECT_EQ(RadioOf(board).State(), sim::ieee802154::RadioState::Rx);

    // "Read RX FIFO": the frame another radio sent shows as hex, and the FIFO is empty after it.
    sim::DefaultAir().SetLevelDbm(-60);
    RadioOf(board).WriteRegister(0x02, 0x02); // MDMCTRL0H: no address filtering
    sim::ieee802154::SimIeee802154Radio sender(sim::ieee802154::Qx6592Profile(), &sim::DefaultAir());
    sender.WriteRegister(0x2E, static_cast<std::uint16_t>(RadioOf(board).FrequencyMhz() - 2394)); // FREQCTRL
    const std::uint8_t frame[] = {5, 0x41, 0x88, 0x07};
    sender.WriteTxFifo(frame, sizeof frame);
    sender.Strobe(0x43); // STXON
    ASSERT_EQ(RadioOf(board).RxFifo().size(), 6u);
    ByText<QPushButton>(window, "Read RX FIFO")->click();
    ASSERT_TRUE(Pump([&] { return RadioOf(board).RxFifo().empty(); }));
    ASSERT_TRUE(Pump([&] { return !Named<QPlainTextEdit>(window, "rxFifo6136")->toPlainText().isEmpty(); }));
    EXPECT_EQ(Named<QPlainTextEdit>(window, "rxFifo6136")->toPlainText(), "05 41 88 07 F1 EC "); // -60 + 45

    ByText<QPushButton>(window, "SRFOFF")->click();
    ASSERT_TRUE(Idle(window));
    EXPECT_NE(RadioOf(board).State(), sim::ieee802154::RadioState::Rx);

    // A text the FIFO cannot take: a beep, nothing written.
    tx->setPlainText("AA ZZZ");
    const int beeps = script_->Beeps();
    ByText<QPushButton>(window, "Write TX FIFO")->click();
    ASSERT_TRUE(Idle(window));
    EXPECT_EQ(script_->Beeps(), beeps + 1);
    EXPECT_TRUE(RadioOf(board).TxFifo().empty());

    // "Reset QX6583": the debug reset and the clock start-up, off the window's thread.
    const int resets = SocOf(board).DebugResets();
    SocOf(board).SetSfr(0xC6, 0);
    ByText<QPushButton>(window, "Reset QX6583")->click();
    ASSERT_TRUE(Idle(window));
    EXPECT_EQ(SocOf(board).DebugResets(), resets + 1);
    EXPECT_EQ(SocOf(board).Sfr(0xC6), 0x80);
}

// The FIFO panel's commands and the TX test's stop run their board exchanges on the window's job:
// while this window's board keeps them waiting, the window drops input, another window takes a
// click and reaches its own board, and what the command did shows once the board is free.
TEST_F(Qx6583WindowTest, FifoPanelAndTxTestStopWaitForTheBoardWhileAnotherWindowTakesInput)
{
    auto board = AddBoard(0x6583, 0x6583, 1);
    const auto windows = OpenWithWorkingWindow(1, AddBoard(0x6583, 0x6583, 2));
    QWidget* window = windows.window;
    constexpr std::uint16_t TXCTRLL = 0xDF0B; // reset value 0x7F
    auto click = [&](const char* text) { return [&, text] { ByText<QPushButton>(window, text)->click(); }; };
    const std::uint8_t frame[] = {5, 0x41, 0x88, 0x07};
    sim::ieee802154::SimIeee802154Radio sender(sim::ieee802154::Qx6592Profile(), &sim::DefaultAir());
    int resets = 0;
    const struct {
        const char* what;
        std::function<void()> before;
        std::function<void()> command;
        std::function<void()> shown; // once the board is free
    } cases[] = {
        {"strobe", [] {}, click("SRXON"),
         [&] {
             EXPECT_EQ(RadioOf(board).State(), sim::ieee802154::RadioState::Rx);
             EXPECT_EQ(ReadValueShown(window, TXCTRLL), "Read value: 0x3D");
         }},
        {"write TX FIFO",
         [&] {
             ByText<QPushButton>(window, "SFLUSHTX")->click();
             ASSERT_TRUE(Idle(window));
             Named<QPlainTextEdit>(window, "txFifo6124")->setPlainText("3C 5D 7E");
         },
         click("Write TX FIFO"),
         [&] {
             EXPECT_EQ(RadioOf(board).TxFifo(), (std::vector<std::uint8_t>{0x3C, 0x5D, 0x7E}));
         }},
        {"read RX FIFO",
         [&] {
             sim::DefaultAir().SetLevelDbm(-60);
             RadioOf(board).WriteRegister(0x02, 0x02); // MDMCTRL0H: no address filtering
             sender.WriteRegister(0x2E, static_cast<std::uint16_t>(RadioOf(board).FrequencyMhz() - 2394));
             sender.WriteTxFifo(frame, sizeof frame);
             sender.Strobe(0x43); // STXON
             ASSERT_EQ(RadioOf(board).RxFifo().size(), 6u);
         },
         click("Read RX FIFO"),
         [&] {
             EXPECT_TRUE(RadioOf(board).RxFifo().empty());
             EXPECT_EQ(Named<QPlainTextEdit>(window, "rxFifo6136")->toPlainText(), "05 41 88 07 F1 EC ");
         }},
        {"reset", [&] { resets = SocOf(board).DebugResets(); }, click("Reset QX6583"),
         [&] {
             EXPECT_EQ(SocOf(board).DebugResets(), resets + 1);
             EXPECT_EQ(ReadValueShown(window, TXCTRLL), "Read value: 0x7F");
         }},
        {"TX test stop",
         [&] {
             ByText<QPushButton>(window, "Start TX test")->click();
             ASSERT_TRUE(Idle(window));
             ASSERT_EQ(RadioOf(board).State(), sim::ieee802154::RadioState::TxEndless);
         },
         click("Stop TX test"),
         [&] {
             EXPECT_NE(RadioOf(board).State(), sim::ieee802154::RadioState::TxEndless);
             EXPECT_TRUE(ByText<QPushButton>(window, "Start TX test")->isEnabled());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SocOf(board).SetXdata(TXCTRLL, 0x3D);
        ASSERT_NO_FATAL_FAILURE(c.before());
        ASSERT_TRUE(RunWithBoardHeld(windows, c.command));
        c.shown();
    }
}

// "Reset QX6583" gives the radio its reset values back, and the Register View's bars show what
// the chip then holds.
TEST_F(Qx6583WindowTest, ResetButtonGivesTheRadioItsResetValuesAndShowsThem)
{
    auto board = AddBoard(0x6583, 0x6583, 1);
    MakeDialog();
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    struct Register {
        std::uint16_t address;
        std::uint8_t reset; // the register map's reset value
        std::uint8_t set;   // what it holds before the reset
    };
    const Register registers[] = {
        {0xDF02, 0x0A, 0x1B}, {0xDF03, 0xE2, 0x42}, {0xDF08, 0xA7, 0x5C}, {0xDF0B, 0x7F, 0x3D}, {0xDF0D, 0xE5, 0x96}};
    for (const Register& r : registers)
        SocOf(board).SetXdata(r.address, r.set);
    ByText<QPushButton>(window, "Reset QX6583")->click();
    ASSERT_TRUE(Idle(window));
    for (const Register& r : registers) {
        SCOPED_TRACE(r.address);
        EXPECT_EQ(SocOf(board).Xdata(r.address), r.reset);
        EXPECT_EQ(ReadValueShown(window, r.address), QString::asprintf("Read value: 0x%02X", r.reset));
    }
}

TEST_F(Qx6583WindowTest, TxTestModeHoldsACarrierUntilStopped)
{
    auto board = AddBoard(0x6583, 0x6583, 1);
    MakeDialog();
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Named<QPlainTextEdit>(window, "txPreview6083")->toPlainText().contains("DAC_SRC[2:0] = 1"));
    auto* start = ByText<QPushButton>(window, "Start TX test");
    auto* stop = ByText<QPushButton>(window, "Stop TX test");
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual);
        ByText<QCheckBox>(start->parentWidget(), "Manual init")->setChecked(manual);
        const int resets = SocOf(board).DebugResets();
        // Manual init leaves the registers as the user set them: here endless TX of DAC values.
        SocOf(board).SetXdata(0xDF05, 0x0C);
        SocOf(board).SetXdata(0xDF3C, 0x17);
        start->click();
        ASSERT_TRUE(Idle(window));
        EXPECT_EQ(RadioOf(board).State(), sim::ieee802154::RadioState::TxEndless);
        EXPECT_EQ(SocOf(board).DebugResets(), resets + (manual ? 0 : 1));
        EXPECT_EQ(SocOf(board).Xdata(0xDF3C), manual ? 0x17 : 0x18);
        EXPECT_FALSE(start->isEnabled());
        EXPECT_TRUE(stop->isEnabled());
        clock_->Advance(1000);
        QCoreApplication::processEvents();
        EXPECT_EQ(RadioOf(board).State(), sim::ieee802154::RadioState::TxEndless);
        stop->click();
        ASSERT_TRUE(Idle(window));
        EXPECT_NE(RadioOf(board).State(), sim::ieee802154::RadioState::TxEndless);
        EXPECT_TRUE(start->isEnabled());
    }
}

// Stop while another command has the window's job (here a register read waiting for the board, as
// a Normal View edit's port read does) follows that command and then ends the test.
TEST_F(Qx6583WindowTest, TxTestStopFollowsACommandThatHasTheWindowJob)
{
    auto board = AddBoard(0x6583, 0x6583, 1);
    MakeDialog();
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    auto* dlg = dynamic_cast<CPluginMainDlg*>(window);
    ASSERT_NE(dlg, nullptr);
    auto* start = ByText<QPushButton>(window, "Start TX test");
    start->click();
    ASSERT_TRUE(Idle(window));
    ASSERT_EQ(RadioOf(board).State(), sim::ieee802154::RadioState::TxEndless);
    {
        BoardHolder held(dlg->GetChipAccess());
        ASSERT_TRUE(dlg->RunRegisterCommand([](CChipAccess& chip) { chip.ReadRegister(0xDF0B); }, {}, false));
        ByText<QPushButton>(window, "Stop TX test")->click();
    }
    ASSERT_TRUE(Pump([&] { return dlg->GetUIState() == UI_STATE_IDLE && !dlg->Job()->Running(); }));
    EXPECT_NE(RadioOf(board).State(), sim::ieee802154::RadioState::TxEndless);
    EXPECT_TRUE(start->isEnabled());
}

} // namespace
} // namespace vnt::test
