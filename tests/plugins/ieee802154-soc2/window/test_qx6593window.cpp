// The QX6593/QX6597 window through the device manager on simulated boards: the attach with its
// debug reset and clock start-up, the Normal View's registers, range extender and port settings,
// the General Purpose I/O dialog, the Register View's writes, the strobes, the readouts, and a
// calculation window that reaches no board.
#include <QAbstractButton>

#include <QComboBox>
#include <QTabWidget>
#include <array>

#include "boards/koraleb.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "sim/chips/chipmodels.h"
#include "tests/plugins/ieee802154-soc2/window/qx6593fixture.h"
#include "tests/support/heldboard.h"
#include "tests/support/registerrows.h"
#include "tests/support/testenv.h"
#include "tests/support/windowjobs.h"

namespace vnt::test {
namespace {

constexpr std::uint8_t SLEEP = 0xBE, P0 = 0x80, P1 = 0x90, P0DIR = 0xFD, P1DIR = 0xFE;

TEST_F(Qx6593WindowTest, BothChipsOpenWithTheDebugResetClockAndPortPresets)
{
    for (std::uint16_t chip : {0x6593, 0x6597}) {
        SCOPED_TRACE(chip);
        const std::uint16_t did = chip == 0x6593 ? 1 : 2;
        auto board = AddChip(chip, did);
        MakeDialog();
        vnt_dlg_data_t* r = Listed(did);
        ASSERT_NE(r, nullptr);
        const int resets = Soc(board).DebugResets();
        QWidget* window = Start(r);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(
            window->windowTitle(),
            QString::fromUtf8("0x%1 - QX%2 - Vantrel\u00AE Studio").arg(did, 4, 16, QLatin1Char('0')).arg(chip, 0, 16));
        EXPECT_EQ(board->Mode(), 0u);
        EXPECT_EQ(Soc(board).DebugResets(), resets + 1);
        EXPECT_EQ(r->pEb->GetSpiSpeed(), KORAL_SPI_SLOW);
        EXPECT_TRUE(MenuItem(window, "Slow speed")->isChecked());
        EXPECT_EQ(Soc(board).Sfr(SLEEP), 0x04);
        EXPECT_NE(MenuItem(window, QString::asprintf("Export QX%x code...", chip)), nullptr);

        EXPECT_EQ(Named<QLineEdit>(window, "frequency6037")->text(), "2405");
        EXPECT_EQ(Named<QComboBox>(window, "channel6168")->currentText(), "0B");
        EXPECT_EQ(Named<QComboBox>(window, "power6134")->currentText(), "1");
        EXPECT_EQ(RegisterText(window),
                  "FREQCTRL = 0x0B\r\nTXPOWER = 0xD5\r\nFSCAL1 = 0x00\r\nAGCCTRL1 = 0x15\r\nTXFILTCFG = 0x09\r\n");
        // The extender-off presets: P0.7, P1.1 and P1.4 outputs driven low.
        EXPECT_EQ(Soc(board).Sfr(P0DIR) & 0x80, 0x80);
        EXPECT_EQ(Soc(board).Sfr(P0) & 0x80, 0x00);
        EXPECT_EQ(Soc(board).Sfr(P1DIR) & 0x12, 0x12);
        EXPECT_EQ(Soc(board).Sfr(P1) & 0x12, 0x00);

        // The readouts poll once the window is idle; the radio is idle after its reset.
        auto* state = Named<QLabel>(window, "state6166");
        clock_->Advance(100);
        ASSERT_TRUE(Pump([&] { return state->text().startsWith("FSM state:\n"); }));
        EXPECT_EQ(state->text(), "FSM state:\n( 0) IDLE");
        EXPECT_EQ(Named<QLabel>(window, "rssi6074")->text(), "RSSI: NV");

        window->close();
        ASSERT_TRUE(Pump([&] { return r->pDialog == nullptr; }));
        dlg_.reset();
        board->Unplug();
    }
}

TEST_F(Qx6593WindowTest, RegisterViewWriteAndStrobesReachTheChip)
{
    auto board = AddChip(0x6593, 1);
    MakeDialog();
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectRegisterViewWrite(window, board, 0x6190, 0xF5, "Write TXPOWER (0x6190) = 0xF5"));

    // The strobe buttons write their codes to the strobe SFR: the radio follows.
    ByText<QPushButton>(window, "SRXON")->click();
    ASSERT_TRUE(Idle(window));
    EXPECT_EQ(RadioOf(board).State(), sim::ieee802154::RadioState::Rx);
    ByText<QPushButton>(window, "SRFOFF")->click();
    ASSERT_TRUE(Idle(window));
    EXPECT_EQ(RadioOf(board).State(), sim::ieee802154::RadioState::Idle);
    // "Insert length" counts the two FCS bytes the radio appends.
    auto* txFifo = Named<QPlainTextEdit>(window, "txFifo6124");
    txFifo->setPlainText("01 02 03");
    ByText<QCheckBox>(window, "Insert length")->setChecked(true);
    ByText<QPushButton>(window, "Write TX FIFO")->click();
    ASSERT_TRUE(Idle(window));
    EXPECT_EQ(RadioOf(board).TxFifo(), (std::vector<std::uint8_t>{0x05, 0x01, 0x02, 0x03}));

    // "Read RX FIFO": a frame another radio sent shows as hex, and the FIFO is empty after it.
    sim::DefaultAir().SetLevelDbm(-60);
    RadioOf(board).WriteRegister(0x00, 0x0C); // FRMFILT0: no frame filtering
    ByText<QPushButton>(window, "SRXON")->click();
    ASSERT_TRUE(Idle(window));
    sim::ieee802154::SimIeee802154Radio sender(sim::ieee802154::Qx6592Profile(), &RadioOf(board).Air());
    sender.WriteRegister(0x2E, static_cast<std::uint16_t>(RadioOf(board).FrequencyMhz() - 2394)); // FREQCTRL
    const std::uint8_t frame[] = {5, 0x41, 0x88, 0x07};
    sender.WriteTxFifo(frame, sizeof frame);
    sender.Strobe(0x43); // STXON
    ASSERT_EQ(RadioOf(board).RxFifo().size(), 6u);
    ByText<QPushButton>(window, "Read RX FIFO")->click();
    auto* rxFifo = Named<QPlainTextEdit>(window, "rxFifo6136");
    ASSERT_TRUE(Pump([&] { return RadioOf(board).RxFifo().empty() && !rxFifo->toPlainText().isEmpty(); }));
    EXPECT_EQ(rxFifo->toPlainText(), "05 41 88 07 0D EC "); // -60 + 73

    // "Reset QX6593": the debug reset and the clock start-up, after which the radio answers again.
    const int resets = Soc(board).DebugResets();
    ByText<QPushButton>(window, "Reset QX6593")->click();
    ASSERT_TRUE(Pump([&] { return Soc(board).DebugResets() == resets + 1 && RadioOf(board).OscillatorRunning(); }));
    ASSERT_TRUE(Idle(window));
    ByText<QPushButton>(window, "SRXON")->click();
    ASSERT_TRUE(Idle(window));
    EXPECT_EQ(RadioOf(board).State(), sim::ieee802154::RadioState::Rx);
}

// "Copy settings to Register View" at 2450 MHz (channel 20) and -6 dBm with Packet RX: the Register
// View takes FREQCTRL 0x38 ((20 - 11) x 5 + 11), TXPOWER 0x95 and the fixed FSCAL1 0x00, AGCCTRL1
// 0x15 and TXFILTCFG 0x09, none of them the window's start; the chip keeps its registers.
TEST_F(Qx6593WindowTest, CopySettingsShowsTheNormalViewsValuesAndLeavesTheChip)
{
    auto board = AddChip(0x6593, 1);
    MakeDialog();
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    auto* dlg = dynamic_cast<CPluginMainDlg*>(window);
    ASSERT_NE(dlg, nullptr);
    const auto before = dlg->editedValues;
    // The tab first: a tab change fills the power list afresh.
    Named<QTabWidget>(window, "testTabs6029")->setCurrentIndex(1);
    TypeFrequency(window, "2450");
    auto* power = Named<QComboBox>(window, "power6134");
    power->setCurrentIndex(power->findText("-6"));
    Q_EMIT power->activated(power->currentIndex());
    ASSERT_TRUE(Idle(window));
    std::array<std::uint8_t, 0x80> chip{};
    for (std::uint16_t a = 0; a < chip.size(); ++a)
        chip[a] = Soc(board).Xdata(static_cast<std::uint16_t>(0x6180 + a));

    ByText<QPushButton>(window, "Copy settings to Register View")->click();
    ASSERT_TRUE(Idle(window));
    const std::pair<std::uint16_t, std::uint8_t> copied[] = {
        {0x618F, 0x38}, {0x6190, 0x95}, {0x61AE, 0x00}, {0x61B2, 0x15}, {0x61FA, 0x09}};
    for (const auto& [address, value] : copied)
        EXPECT_EQ(dlg->editedValues[address - 0x6180], value) << std::hex << address;
    EXPECT_NE(before[0x618F - 0x6180], 0x38u);
    EXPECT_NE(before[0x6190 - 0x6180], 0x95u);
    // The bars show what the Register View holds.
    EXPECT_EQ(vnt::test::EditedValueShown(window, 0x6180), QString::asprintf("%02X", dlg->editedValues[0]));
    for (std::uint16_t a = 0; a < chip.size(); ++a)
        EXPECT_EQ(Soc(board).Xdata(static_cast<std::uint16_t>(0x6180 + a)), chip[a]) << std::hex << 0x6180 + a;
}

// "Write all registers" writes the Register View's values at once: this chip's window runs no clock
// start-up first, so the window never waits on one.
TEST_F(Qx6593WindowTest, WriteAllWritesAtOnceWithoutAClockStartUp)
{
    auto board = AddChip(0x6593, 1);
    MakeDialog();
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    const std::uint8_t txpower = Soc(board).Xdata(0x6190);
    Soc(board).SetXdata(0x6190, static_cast<std::uint8_t>(txpower ^ 0x5A));
    auto* toolbar = Named<QWidget>(window, "toolbar6002");
    ASSERT_NE(toolbar, nullptr);
    std::vector<QAction*> tools;
    for (QAction* a : toolbar->actions())
        if (!a->isSeparator())
            tools.push_back(a);
    ASSERT_EQ(tools.size(), 5u);
    script_->Clear();
    tools[4]->trigger(); // the question is answered Yes
    EXPECT_EQ(
        script_->Messages(),
        QStringList{"Write all register values, entered in Register View, into the corresponding chip registers?"});
    // Only the write itself runs on the window's job: no start-up pause holds it.
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_NE(Soc(board).Xdata(0x6190), txpower ^ 0x5A) << "TXPOWER written from the Register View";
}

TEST_F(Qx6593WindowTest, FrequencyExtenderAndTestTabPresets)
{
    auto board = AddChip(0x6593, 1);
    MakeDialog();
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    auto* power = Named<QComboBox>(window, "power6134");
    auto* channel = Named<QComboBox>(window, "channel6168");
    auto* tabs = Named<QTabWidget>(window, "testTabs6029");
    auto* extender = Named<QCheckBox>(window, "extender6322");
    auto* highGain = Named<QCheckBox>(window, "highGain6323");

    TypeFrequency(window, "2407");
    EXPECT_EQ(channel->currentText(), "Invalid");
    EXPECT_TRUE(RegisterText(window).startsWith("FREQCTRL = 0x0B\r\n"));
    TypeFrequency(window, "245");
    EXPECT_EQ(RegisterText(window), "RF frequency: 4 digits, Min=2400, Max=2500");
    channel->setCurrentIndex(16);
    Q_EMIT channel->activated(16);
    EXPECT_EQ(Named<QLineEdit>(window, "frequency6037")->text(), "2480");
    EXPECT_TRUE(RegisterText(window).startsWith("FREQCTRL = 0x56\r\n"));

    extender->click();
    EXPECT_EQ(power->currentText(), "20");
    EXPECT_TRUE(RegisterText(window).contains("TXPOWER = 0xE5"));
    // Packet RX with High Gain Mode: P0.7 high for the LNA's gain, P1.4 for the receive path.
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(highGain->isEnabled());
    ASSERT_TRUE(Idle(window));
    EXPECT_TRUE(RegisterText(window).contains("P0 = 0x80\r\nP0DIR = 0x80\r\nP1 = 0x10\r\nP1DIR = 0x12\r\n"));
    EXPECT_EQ(Soc(board).Sfr(P0) & 0x80, 0x80);
    EXPECT_EQ(Soc(board).Sfr(P1) & 0x12, 0x10);
    window->grab().save(QString::fromStdString((OutputDir() / "qx6593_normal_view.png").string()));
    highGain->click();
    ASSERT_TRUE(Idle(window));
    EXPECT_EQ(Soc(board).Sfr(P0) & 0x80, 0x00);
    extender->click();
    EXPECT_EQ(power->currentText(), "1");
}

// An edit is calculated and shown at once; the port settings reach the chip on the window's job:
// while the board keeps them waiting the window drops input and another window takes a click and
// reaches its own board. An edit made meanwhile is applied once the job has ended, with the latest
// settings.
TEST_F(Qx6593WindowTest, NormalViewEditAppliesThePortsOnTheJobWhileAnotherWindowTakesInput)
{
    auto board = AddChip(0x6593, 1);
    const auto windows = OpenWithWorkingWindow(1, AddChip(0x6593, 2));
    QWidget* window = windows.window;
    Soc(board).SetSfr(P1, 0x5A);
    auto* frequency = Named<QLineEdit>(window, "frequency6037");
    ASSERT_TRUE(RunWithBoardHeld(windows, [&] {
        frequency->setText("2450");
        Q_EMIT frequency->textEdited("2450");
        EXPECT_TRUE(RegisterText(window).startsWith("FREQCTRL = 0x38\r\n")) << RegisterText(window).toStdString();
        // The extender box while the ports still wait: port 1 becomes an output set High on pin 1.
        Named<QCheckBox>(window, "extender6322")->click();
    }));
    // The extender-off presets first cleared P1.1 and P1.4 (0x48), the box's then set P1.1.
    EXPECT_EQ(Soc(board).Sfr(P1), 0x4A);
    EXPECT_EQ(Soc(board).Sfr(P1DIR) & 0x12, 0x12);
    EXPECT_TRUE(RegisterText(window).contains("P1 = 0x4A\r\n")) << RegisterText(window).toStdString();
}

TEST_F(Qx6593WindowTest, GpioDialogIsModalToItsWindowAndAppliedOnRecalculation)
{
    auto board = AddChip(0x6593, 1);
    MakeDialog();
    QWidget* window = Start(Listed(1));
    ASSERT_NE(window, nullptr);
    QAction* item = MenuItem(window, "General Purpose I/O...");
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto* dialog = window->findChild<QDialog*>(QStringLiteral("gpioDialog6198"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Pump([&] { return dialog->isVisible(); }));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), window);
    // The extender-off presets as the dialog shows them: port 0 pin 7 an output set Low.
    auto* enable0 = ByText<QCheckBox>(dialog, "Enable setting of Port 0");
    auto* enable1 = ByText<QCheckBox>(dialog, "Enable setting of Port 1");
    ASSERT_NE(enable0, nullptr);
    EXPECT_TRUE(enable0->isChecked());
    const auto pin = [&](QWidget* d, const char* kind, int port, int n) {
        return d->findChild<QAbstractButton*>(QString::asprintf("port%d%s%d", port, kind, n));
    };
    EXPECT_TRUE(pin(dialog, "Out", 0, 7)->isChecked());
    EXPECT_TRUE(pin(dialog, "Low", 0, 7)->isChecked());
    // Pin 7 of port 0 an output set High, pin 0 an input set High (its latch bit is cleared); port 1
    // no longer applied.
    pin(dialog, "High", 0, 7)->click();
    pin(dialog, "High", 0, 0)->click();
    enable1->click();
    Soc(board).SetSfr(P0, 0x01);
    Soc(board).SetSfr(P0DIR, 0x00);
    Soc(board).SetSfr(P1, 0xFF);
    ByText<QPushButton>(dialog, "OK")->click();
    ASSERT_TRUE(Pump([&] { return window->findChild<QDialog*>(QStringLiteral("gpioDialog6198")) == nullptr; }));
    // Nothing reaches the chip until the next recalculation.
    EXPECT_EQ(Soc(board).Sfr(P0DIR), 0x00);
    TypeFrequency(window, "2410");
    EXPECT_EQ(Soc(board).Sfr(P0DIR), 0x80);
    EXPECT_EQ(Soc(board).Sfr(P0), 0x80);
    // Port 1 no longer applied; its masks are kept for the next time the dialog opens.
    EXPECT_EQ(Soc(board).Sfr(P1), 0xFF);
    item->trigger();
    dialog = window->findChild<QDialog*>(QStringLiteral("gpioDialog6198"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(ByText<QCheckBox>(dialog, "Enable setting of Port 1")->isChecked());
    EXPECT_TRUE(pin(dialog, "Out", 1, 4)->isChecked());
    ByText<QPushButton>(dialog, "Cancel")->click();
}

TEST_F(Qx6593WindowTest, CalculationWindowReachesNoBoard)
{
    auto board = AddChip(0x6593, 1);
    MakeDialog();
    ASSERT_NE(Listed(1), nullptr);
    vnt_dlg_data_t* calc = CalculationEntry(0x6593);
    ASSERT_NE(calc, nullptr);
    const int batches = Soc(board).BatchCount();
    QWidget* window = Start(calc);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Calculation Window - QX6593 - Vantrel\u00AE Studio"));
    EXPECT_FALSE(ByText<QPushButton>(window, "Reset QX6593 and write settings")->isEnabled());
    // The ports are computed from zero: P0 = direction AND level, P0DIR = direction.
    Named<QCheckBox>(window, "extender6322")->click();
    Named<QTabWidget>(window, "testTabs6029")->setCurrentIndex(1);
    EXPECT_TRUE(RegisterText(window).contains("P0 = 0x80\r\nP0DIR = 0x80\r\nP1 = 0x10\r\nP1DIR = 0x12\r\n"));
    EXPECT_EQ(Soc(board).BatchCount(), batches);
    EXPECT_EQ(ReadoutsEnabled(window), 0) << "a calculation window's readouts are greyed";
}

} // namespace
} // namespace vnt::test
