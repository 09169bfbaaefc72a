// The four-wire normal views in the studio on simulated chips: Update Device order and the mode
// check, Reset's version check, the start button's pulses, the diagnose timer on the manual clock,
// and the registers printout.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "oldstudio/views/fourwireview.h"
#include "sim/pport/simolderchips.h"
#include "tests/oldstudio/studiotest.h"
#include "tests/support/testenv.h"

namespace {

using Writes = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Drives the normal view as a user would, through its controls and menu commands, and judges the
// result by the frames the simulated chip received, the texts in the controls and the recorded
// message boxes. StartOn attaches the chip to the port and then starts the studio on a device.
// Most tests clear the chip's frames or the script just before the action, so that start-up
// traffic does not count. Buttons that start a port job return before it ends, so those tests wait
// for the job before reading frames. Timer tests advance a manual clock instead of sleeping.
class FourWireViewTest : public StudioTest {
protected:
    // The cast gives null when the attached model is not a four-wire chip. The chip is attached
    // before Start, so it is already on the port when the studio comes up.
    vnt::sim::SimFourWireChip* StartOn(int device, const char* model)
    {
        auto* chip =
            dynamic_cast<vnt::sim::SimFourWireChip*>(vnt::sim::AttachOlderChip(lpt1, vnt::sim::OlderChipModel(model)));
        Start(device);
        return chip;
    }
    // Looked up anew on each call, since the active view can change. It is null while a view of
    // another type is active.
    CFourWireView* View() const { return dynamic_cast<CFourWireView*>(frame()->GetActiveView()); }
    // Keeps the order of the writes and drops reads and pulses, so an empty result does not mean
    // that the port was idle.
    Writes Written(const vnt::sim::SimFourWireChip* chip) const
    {
        Writes w;
        for (const auto& f : chip->Frames())
            if (f.kind == vnt::sim::SimFrame::Write)
                w.emplace_back(f.address, f.value);
        return w;
    }
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // signal is emitted by hand to reach the view's handler.
    void Pick(int id, int index)
    {
        auto* c = View()->findChild<QComboBox*>(QString::number(id));
        c->setCurrentIndex(index);
        Q_EMIT c->activated(index);
    }
};

TEST_F(FourWireViewTest, QX9356UpdateDeviceWritesMainLast)
{
    auto* chip = StartOn(kQX9356, "9356");
    ASSERT_NE(View(), nullptr);
    ASSERT_NE(chip, nullptr);
    chip->ClearFrames();
    Command(ID_UPDATE_DEVICE);
    const Writes w = Written(chip);
    // Addresses 1 to 32 come first and address 0 last, 33 writes in all. Address a is therefore
    // found at index a - 1.
    ASSERT_EQ(w.size(), 33u);
    const CRegister& image = *doc()->m_pRegister;
    for (std::uint32_t a = 1; a <= 32; ++a)
        EXPECT_EQ(w[a - 1], std::make_pair(a, image.GetRegC(static_cast<int>(a)))) << a;
    EXPECT_EQ(w.back(), std::make_pair(0u, image.GetRegC(0)));
}

TEST_F(FourWireViewTest, ModeMismatchSendsNothing)
{
    auto* chip = StartOn(kQX9356, "9356");
    View()->findChild<QAbstractButton*>(QStringLiteral("1249"))->click(); // A active
    View()->findChild<QAbstractButton*>(QStringLiteral("1397"))->click(); // A is Tx
    // The active frequency A was just made a Tx frequency, so asking for receive is a mismatch.
    Pick(1020, kFwRx);
    script.Clear();
    chip->ClearFrames();
    Command(ID_UPDATE_DEVICE);
    EXPECT_TRUE(Written(chip).empty());
    ASSERT_FALSE(script.Messages().isEmpty());
    // Just the start of the text is compared, and the last message is taken because others may
    // come before it.
    EXPECT_TRUE(script.Messages().last().startsWith(QStringLiteral("Rx frequency not activated.")));
    EXPECT_EQ(script.shown().back().type, vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
}

TEST_F(FourWireViewTest, CalculationWarningsAndTheResetQuestionCarryTheirIcons)
{
    StartOn(kQX9356, "9356");
    View()->findChild<QLineEdit*>(QStringLiteral("1191"))->setText(QStringLiteral("100")); // ppm
    script.Clear();
    Command(ID_RECALCULATE);
    // Counts by the start of the text, so other messages may appear, but this warning must come
    // exactly once.
    int warnings = 0;
    for (const vnt::ui::Shown& m : script.shown())
        if (m.kind == vnt::ui::Shown::Message &&
            m.text.startsWith(QStringLiteral("This combination gives a too large"))) {
            EXPECT_EQ(m.type, vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
            ++warnings;
        }
    EXPECT_EQ(warnings, 1);

    script.Clear();
    // The answer is queued before the command, because the question is asked while the command
    // runs.
    script.AnswerMessage(vnt::ui::IDNO);
    Command(ID_RESET_SETTINGS);
    ASSERT_FALSE(script.shown().empty());
    EXPECT_EQ(script.shown().front().text,
              QStringLiteral("Are you sure that you want to reset the system parameters to defaults?"));
    EXPECT_EQ(script.shown().front().type, vnt::ui::MB_YESNO | vnt::ui::MB_ICONQUESTION);
}

TEST_F(FourWireViewTest, QX9383WritesFromMain)
{
    auto* chip = StartOn(kQX9383, "9383");
    chip->ClearFrames();
    Command(ID_UPDATE_DEVICE);
    const Writes w = Written(chip);
    ASSERT_EQ(w.size(), 33u);
    // Unlike the QX9356, which gets address 0 last, this chip is written in plain address order
    // from 0 to 32.
    for (std::uint32_t a = 0; a <= 32; ++a)
        EXPECT_EQ(w[a].first, a);
}

TEST_F(FourWireViewTest, ResetChecksTheVersionOnTheTransceiverOnly)
{
    struct Case {
        int device;
        const char* model;
        std::uint8_t version;
        bool message;
    };
    // The third case has the same version as the first but another chip, and must stay silent.
    const Case cases[] = {{kQX9356, "9356", 1, true}, {kQX9356, "9356", 2, false}, {kQX9361, "9361", 1, false}};
    for (const Case& c : cases) {
        auto* chip = StartOn(c.device, c.model);
        // The version sits in the top three bits of register 0x46: version 1 is stored as 0x20 and
        // version 2 as 0x40.
        chip->registers[0x46] = static_cast<std::uint8_t>(c.version << 5);
        script.Clear();
        View()->findChild<QPushButton*>(QStringLiteral("1216"))->click();
        ASSERT_TRUE(WaitFor([] { return !PortJobRunning(); }));
        // Lets events still queued when the job ends be handled, so that a late message is not
        // missed.
        QCoreApplication::processEvents();
        bool shown = false;
        for (const QString& m : script.Messages())
            shown = shown || m.startsWith(QStringLiteral("Chip version is incompatible"));
        EXPECT_EQ(shown, c.message) << c.model << int(c.version);
        // Each case needs a fresh studio, so the fixture is taken down and set up by hand. The
        // closing SetUp pairs with the TearDown that the framework runs after the test.
        TearDown();
        SetUp();
    }
}

TEST_F(FourWireViewTest, StartButtonPulses)
{
    auto* chip = StartOn(kQX9356, "9356");
    auto* start = View()->findChild<QPushButton*>(QStringLiteral("1404"));
    View()->findChild<QAbstractButton*>(QStringLiteral("1397"))->click();
    Pick(1020, kFwTxPn9);
    EXPECT_EQ(start->text(), QStringLiteral("Start PN9"));
    chip->ClearFrames();
    start->click();
    ASSERT_TRUE(WaitFor([] { return !PortJobRunning(); }));
    ASSERT_FALSE(chip->Frames().empty());
    // Just the last frame is checked, so register writes may come before the pulse.
    EXPECT_EQ(chip->Frames().back().kind, vnt::sim::SimFrame::ResetPulse);
    // The mode decides both the caption and the kind of pulse: reset for PN9, select for wake-up.
    Pick(1020, kFwAutoPowerUp);
    EXPECT_EQ(start->text(), QStringLiteral("Wake-Up"));
    chip->ClearFrames();
    start->click();
    ASSERT_TRUE(WaitFor([] { return !PortJobRunning(); }));
    ASSERT_FALSE(chip->Frames().empty());
    EXPECT_EQ(chip->Frames().back().kind, vnt::sim::SimFrame::SelectPulse);
}

TEST_F(FourWireViewTest, DiagnoseTimerShowsAveragesAndStops)
{
    auto* chip = StartOn(kQX9356, "9356");
    chip->samples[0] = {20, 20, 20, 20, 22};
    // The bytes are signed: 0xFD read as unsigned would be 253, and the edit below could not show
    // a negative number.
    chip->samples[1] = {0xFD, 0xFD, 0xFD, 0xFD, 0xFE}; // -3 -3 -3 -3 -2
    View()->findChild<QLineEdit*>(QStringLiteral("1192"))->setText(QStringLiteral("868"));
    View()->findChild<QLineEdit*>(QStringLiteral("1193"))->setText(QStringLiteral("868"));
    Pick(1200, 2);
    auto* enable = View()->findChild<QCheckBox*>(QStringLiteral("1206"));
    enable->click();
    // Moves the manual clock by one second, which lets the diagnose timer fire without a real
    // wait.
    clock.Advance(1000);
    ASSERT_EQ(View()->Settings().dataRateKBaud, 4.8);
    EXPECT_EQ(View()->findChild<QLineEdit*>(QStringLiteral("1406"))->text(), QStringLiteral("-110.50"));
    EXPECT_EQ(View()->findChild<QLineEdit*>(QStringLiteral("1407"))->text(), QStringLiteral("-0.600"));
    // With OOK the edit must show N.A in place of a number, while the timer goes on running.
    Pick(1201, kFwOok);
    clock.Advance(1000);
    EXPECT_EQ(View()->findChild<QLineEdit*>(QStringLiteral("1406"))->text(), QStringLiteral("N.A"));
    // The second click switches the timer off and must also empty the edit, so that no old reading
    // stays on show.
    enable->click();
    EXPECT_TRUE(View()->findChild<QLineEdit*>(QStringLiteral("1406"))->text().isEmpty());
    chip->ClearFrames();
    // Three more seconds without a frame prove that the timer has stopped and not just that its
    // output is hidden.
    clock.Advance(3000);
    EXPECT_TRUE(chip->Frames().empty());
}

TEST_F(FourWireViewTest, RegisterPrintoutHasFortyLines)
{
    StartOn(kQX9356, "9356");
    // The lambda is called on the spot and copies the document's register image into the array
    // that the printout takes.
    const std::string text = FourWireRegisterText(View()->Settings(), [this] {
        FourWireRegs r{};
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = doc()->m_pRegister->GetRegC(static_cast<int>(i));
        return r;
    }());
    // The heading holds two line ends, one before and one after its text, which leaves 40 for the
    // register lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 42);
    EXPECT_EQ(text.rfind("\nRegister:\tData:\tmode:\n", 0), 0u);
}

TEST_F(FourWireViewTest, PrintoutsListComponentsAndRoles)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("settings.txt"));
    StartOn(kQX9356, "9356");
    View()->findChild<QLineEdit*>(QStringLiteral("1192"))->setText(QStringLiteral("433.92"));
    View()->findChild<QLineEdit*>(QStringLiteral("1193"))->setText(QStringLiteral("433.92"));
    Command(ID_RECALCULATE);
    script.AnswerFile(settings);
    Command(ID_PRINT_SETTINGS);
    const std::string text = ReadAll(settings);
    const std::size_t parts = text.find("\r\nComponent values, Match\r\n");
    ASSERT_NE(parts, std::string::npos);
    // Compares everything from this heading to the end of the file, so extra text after the last
    // component fails too.
    EXPECT_EQ(text.substr(parts),
              "\r\nComponent values, Match\r\nC1 = 10.0 pF\r\nR10 = 82.0 Ohm\r\nC3 = 5.6 pF\r\nL1 = 33.0 nH\r\n"
              "L2 = 22.0 nH\r\n\r\nComponent values, LC-filter\r\nC71 = DNM pF\r\nC72 = 4.7 pF\r\nL71 = 39.0 nH\r\n"
              "\r\nComponent values, PLL loop filter:\r\nR2 = 2.2 k Ohm\r\nR3 = 6.8 k Ohm\r\nC6 = 100.0 nF\r\n"
              "C7 = 3900.0 pF\r\nC8 = 1000.0 pF\r\n");

    FourWireSettings tx;
    tx.chip = FourWireChip::QX9383;
    FourWireRegs regs{};
    const std::string listing = FourWireRegisterText(tx, regs);
    // The array is all zero, yet address 00 is listed three times with values that are not zero,
    // so these lines are not plain copies of the array.
    EXPECT_EQ(listing.rfind("\nRegister:\tData:\tmode:\n00\t\t81\tTX A\n00\t\tC1\tTX B\n00\t\t1F\tPD\n", 0), 0u);
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 2 + 6 + 21);
}

TEST_F(FourWireViewTest, TransmitterStartsWithThreeSelectPulses)
{
    auto* chip = StartOn(kQX9383, "9383");
    auto* start = View()->findChild<QPushButton*>(QStringLiteral("1404"));
    Pick(1020, 1); // TX Pseudo Random
    EXPECT_TRUE(start->isEnabled());
    Pick(1020, 2); // PD: the button is disabled, but the command still pulses select
    EXPECT_FALSE(start->isEnabled());
    chip->ClearFrames();
    // Calls the handler directly, because click() does nothing on a disabled button.
    View()->OnStartMode();
    ASSERT_TRUE(WaitFor([] { return !PortJobRunning(); }));
    const auto frames = chip->Frames();
    ASSERT_EQ(frames.size(), 3u);
    for (const auto& f : frames)
        EXPECT_EQ(f.kind, vnt::sim::SimFrame::SelectPulse);
    // Times are in nanoseconds, so the pulses must start at least 1 ms apart.
    EXPECT_GE(frames[1].timeNs - frames[0].timeNs, 1000000);
    EXPECT_GE(frames[2].timeNs - frames[1].timeNs, 1000000);
}

TEST_F(FourWireViewTest, CorrectionsReachTheControls)
{
    StartOn(kQX9356, "9356");
    View()->findChild<QLineEdit*>(QStringLiteral("1192"))->setText(QStringLiteral("868"));
    View()->findChild<QLineEdit*>(QStringLiteral("1193"))->setText(QStringLiteral("868"));
    Pick(1200, 0);
    // Index 0 is not kept at 868: the view moves the choice to 1 and must show that in the
    // control.
    EXPECT_EQ(View()->findChild<QComboBox*>(QStringLiteral("1200"))->currentIndex(), 1);
    Pick(1201, kFwOok);
    // Choosing OOK forces the spacing to 500 kHz and locks the control. The configuration must
    // follow, which the value 7 below confirms.
    EXPECT_EQ(View()->findChild<QComboBox*>(QStringLiteral("1200"))->currentText(), QStringLiteral("500 kHz"));
    EXPECT_FALSE(View()->findChild<QComboBox*>(QStringLiteral("1200"))->isEnabled());
    EXPECT_FALSE(View()->findChild<QLineEdit*>(QStringLiteral("1194"))->isEnabled());
    EXPECT_EQ(doc()->m_pConfig->qx9356ChannelSpacing, 7);
    const auto out = vnt::test::OutputDir() / "oldstudio_qx9356.png";
    EXPECT_TRUE(frame()->grab().save(QString::fromStdString(out.string())));
}

TEST_F(FourWireViewTest, StatusListing)
{
    auto* chip = StartOn(kQX9356, "9356");
    // 0xA5 is 1010 0101, so the listing must show bits 7, 5, 2 and 0 as 1.
    chip->registers[0x40] = 0xA5;
    chip->registers[0x42] = 200;
    // Set to 0xFF to show the sign: AFC is listed as -1, while RSS with 200 stays unsigned.
    chip->registers[0x43] = 0xFF;
    chip->registers[0x44] = 3;
    script.Clear();
    View()->findChild<QPushButton*>(QStringLiteral("1405"))->click();
    // Waits for the message itself, since it may come after click() has returned.
    ASSERT_TRUE(WaitFor([this] { return !script.Messages().isEmpty(); }));
    EXPECT_EQ(script.Messages().front(),
              QStringLiteral("Status from QX9356 version: 2\n\nValue\tRegister/Bit\n\nA5\tSTATUS\n"
                             "1\tSTATUS[7] / CAL_COMPLETE\n0\tSTATUS[6] / SEQ_ERROR\n1\tSTATUS[5] / LOCK_INSTANT\n"
                             "0\tSTATUS[4] / LOCK_CONTINOUS\n0\tSTATUS[3] / CARRER SENSE\n1\tSTATUS[2] / LOCK\n"
                             "0\tSTATUS[1] / DCLK\n1\tSTATUS[0] / DIO\n200\tRSS\n-1\tAFC\n3\tGAUSS_FILTER\n"));
}

} // namespace
