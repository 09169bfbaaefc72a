// The QX9372 and QX9327 normal views in the studio, on simulated three-wire chips: Update Device,
// the mode check, Calibrate and Reset on virtual time, the RX options, the printouts byte for byte
// and the current in the dialog bar.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "oldstudio/bus/portjob.h"
#include "oldstudio/core/stdiofile.h"
#include "oldstudio/views/threewireviews.h"
#include "platform/fileio.h"
#include "sim/pport/simolderchips.h"
#include "tests/oldstudio/studiotest.h"
#include "tests/support/testenv.h"

namespace {

// The fixture pairs a simulated chip with a started studio. The studio's parts that the tests use
// without declaring them, such as lpt1, script, clock, app, doc() and frame(), come from
// StudioTest.
class ThreeWireViewTest : public StudioTest {
protected:
    vnt::sim::SimThreeWireChip* StartOn(int device, const char* model)
    {
        // The chip is attached before Start, so it is already on the port when the studio comes
        // up. The cast gives null if the model text yields a chip that is not a three-wire one.
        // The frame log is not cleared here, unlike in the word-chip fixtures, so tests that
        // compare the whole log also require that start-up wrote nothing to the chip.
        auto* chip =
            dynamic_cast<vnt::sim::SimThreeWireChip*>(vnt::sim::AttachOlderChip(lpt1, vnt::sim::OlderChipModel(model)));
        Start(device);
        return chip;
    }
    template <class V>
    V* View() const
    {
        // Gives null when the active view is of another class, which is how the tests check that
        // the device number opened the right view.
        return dynamic_cast<V*>(frame()->GetActiveView());
    }
    QTemporaryDir dir;
};

using Writes = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Reduces the chip's log to (address, value) pairs in the order sent. Frames of other kinds are
// skipped, so a register read between two writes does not upset a comparison.
Writes Written(const vnt::sim::SimThreeWireChip* chip)
{
    Writes w;
    for (const auto& f : chip->Frames())
        if (f.kind == vnt::sim::SimFrame::Write)
            w.emplace_back(f.address, f.value);
    return w;
}

} // namespace

TEST_F(ThreeWireViewTest, QX9372DefaultsReachTheChipInWriteOrder)
{
    auto* chip = StartOn(kQX9372, "9372");
    ASSERT_NE(View<CConfigView_QX9372>(), nullptr);
    Command(ID_UPDATE_DEVICE);
    // The comparison covers order, count and values. Addresses rise but have gaps: 0x0F, 0x10 and
    // 0x12, for example, must not be written for this chip, though the QX9327 list below has them.
    const Writes want = {{0x00, 0x01}, {0x01, 0x58}, {0x02, 0x33}, {0x03, 0x25}, {0x04, 0x58},
                         {0x05, 0x33}, {0x06, 0x25}, {0x07, 0x01}, {0x08, 0xAB}, {0x09, 0xF3},
                         {0x0A, 0x00}, {0x0B, 0x50}, {0x0C, 0x30}, {0x0D, 0x10}, {0x0E, 0x26},
                         {0x11, 0x27}, {0x13, 0x01}, {0x1C, 0x40}, {0x42, 0x25}};
    EXPECT_EQ(Written(chip), want);
    EXPECT_TRUE(script.Messages().isEmpty());
    // The current is read only after virtual time has moved on; no real waiting is involved.
    clock.Advance(500);
    EXPECT_EQ(CurrentText(), QStringLiteral("14.20000"));
}

TEST_F(ThreeWireViewTest, QX9372DataRateFollowsTheModem)
{
    StartOn(kQX9372, "9372");
    auto* rate = View<CConfigView_QX9372>()->findChild<QLineEdit*>(QStringLiteral("1194"));
    // 1.0 is not kept as typed: recalculating replaces it with 1.200 in the edit field. The upper
    // four bits of entry 15 of array B must follow the corrected rate, here with the value 1.
    rate->setText(QStringLiteral("1.0"));
    Command(ID_RECALCULATE);
    EXPECT_EQ(rate->text(), QStringLiteral("1.200"));
    EXPECT_EQ(doc()->m_pRegister->GetRegB(15) >> 4, 1u);
}

TEST_F(ThreeWireViewTest, QX9327DefaultsReachTheChipInWriteOrder)
{
    auto* chip = StartOn(kQX9327, "9327");
    ASSERT_NE(View<CConfigViewQX9327>(), nullptr);
    Command(ID_UPDATE_DEVICE);
    // Built after the command, because one expected value is read from the image. Index and
    // address differ there: address 0x14 takes entry 19, while address 0x13, which is 19 in
    // decimal, is sent as 0x01.
    const Writes want = {{0x00, 0x11}, {0x01, 0x75}, {0x02, 0xA0},
                         {0x03, 0x00}, {0x04, 0x58}, {0x05, 0x33},
                         {0x06, 0x13}, {0x07, 0x01}, {0x08, 0xAB},
                         {0x09, 0x8C}, {0x0A, 0x32}, {0x0B, 0x80},
                         {0x0C, 0x40}, {0x0D, 0x10}, {0x0E, 0x26},
                         {0x0F, 0x90}, {0x10, 0x6F}, {0x11, 0x27},
                         {0x12, 0x10}, {0x13, 0x01}, {0x14, doc()->m_pRegister->GetRegA(19)},
                         {0x1C, 0x00}, {0x42, 0x25}};
    // Entry 19 of array A is not the QX9327's to compute: it holds what the last view that set it
    // left (the QX9345's FSEP1 after start-up).
    EXPECT_EQ(Written(chip), want);
    // Looks at the chip's own register contents, not at the frame log, so the write must also have
    // taken effect in the chip.
    EXPECT_EQ(chip->registers[0x0F], 0x90);
    clock.Advance(500);
    EXPECT_EQ(CurrentText(), QStringLiteral("12.00000"));
}

TEST_F(ThreeWireViewTest, QX9327ModeAndActiveFrequencyMustAgree)
{
    // Each case sets the operating mode and the selected frequency so that they contradict each
    // other: mode 1 needs selection 1, and mode 0 needs selection 0. Either mismatch has its own
    // message.
    auto* chip = StartOn(kQX9327, "9327");
    struct {
        int mode, select;
        const char* message;
    } const cases[] = {{1, 0, kMsgTxNotActivated}, {0, 1, kMsgRxNotActivated}};
    for (const auto& c : cases) {
        // The configuration is changed directly, without the controls, so the views have to be
        // refreshed from it before the command runs.
        doc()->m_pConfig->qx9327OperatorMode = c.mode;
        doc()->m_pConfig->qx9327RfSelect = c.select;
        doc()->UpdateAllViews(nullptr);
        // Drops earlier messages, so that the comparison below demands exactly one message, the
        // one of this case.
        script.Clear();
        Command(ID_UPDATE_DEVICE);
        EXPECT_EQ(script.Messages(), QStringList{QString::fromLatin1(c.message)});
        // The log is not cleared between the cases, so an empty one shows that neither start-up
        // nor either refused update sent a frame.
        EXPECT_TRUE(chip->Frames().empty());
    }
}

TEST_F(ThreeWireViewTest, QX9327LowLoOffMovesBothFrequencies)
{
    StartOn(kQX9327, "9327");
    auto* view = View<CConfigViewQX9327>();
    // The click recalculates at once, with no command needed. RF A goes from its default of
    // 868.297200 MHz to 868.260514 MHz, about 36.7 kHz lower, and RF B gets the same value. RF B
    // is locked against editing while the optimal search is on.
    view->findChild<QCheckBox*>(QStringLiteral("1204"))->click();
    EXPECT_EQ(view->findChild<QLineEdit*>(QStringLiteral("1193"))->text(), QStringLiteral("868.260514"));
    EXPECT_EQ(view->findChild<QLineEdit*>(QStringLiteral("1194"))->text(), QStringLiteral("868.260514"));
    EXPECT_FALSE(view->findChild<QLineEdit*>(QStringLiteral("1194"))->isEnabled());
    EXPECT_EQ(view->referenceDivider, 14);
    // Without the optimal search RF B may be edited again.
    view->findChild<QCheckBox*>(QStringLiteral("1206"))->click();
    EXPECT_TRUE(view->findChild<QLineEdit*>(QStringLiteral("1194"))->isEnabled());
}

// Runs both buttons on both chips. The expected frames differ only in the main register's value,
// from which the reset pair is derived.
TEST_F(ThreeWireViewTest, CalibrateAndResetPulses)
{
    struct {
        int device;
        const char* model;
        int calButton;
        std::uint32_t main;
    } const cases[] = {{kQX9327, "9327", 1215, 0x11}, {kQX9372, "9372", 1338, 0x01}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        auto* chip = StartOn(c.device, c.model);
        QWidget* view = frame()->GetActiveView();
        // The click only starts a port job, which may still be running when click() returns. The
        // log is complete only once PortJobRunning() turns false, so both button presses are
        // followed by a wait.
        view->findChild<QPushButton*>(QString::number(c.calButton))->click();
        ASSERT_TRUE(WaitFor([] { return !PortJobRunning(); }));
        const auto f = chip->Frames();
        // The size is asserted before f[1] and f[2] are used. As it counts frames of every kind,
        // it also ensures that these two are the second and third writes.
        ASSERT_EQ(f.size(), 3u);
        // Calibration pulses bit 7 of register 0x0E: 0x26 | 0x80 = 0xA6, then back to 0x26 with
        // the other bits untouched.
        const Writes cal = {{0x0E, 0x26}, {0x0E, 0xA6}, {0x0E, 0x26}};
        EXPECT_EQ(Written(chip), cal);
        // The start bit must stay set for at least 40 ms, measured in the chip's nanosecond time
        // stamps.
        EXPECT_GE(f[2].timeNs - f[1].timeNs, 40'000'000);
        chip->ClearFrames();
        view->findChild<QPushButton*>(QStringLiteral("1216"))->click();
        ASSERT_TRUE(WaitFor([] { return !PortJobRunning(); }));
        // Reset drives bit 0 of the main register low and then high, keeping the other bits: 0x11
        // gives 0x10 then 0x11 on the QX9327, 0x01 gives 0x00 then 0x01 on the QX9372.
        const Writes reset = {{0x00, c.main & 0xFE}, {0x00, c.main | 0x01}};
        EXPECT_EQ(Written(chip), reset);
        // The next case attaches another model to the same port and starts a new studio, so this
        // chip is marked absent and the application is shut down and destroyed first.
        chip->absent = true;
        app->ExitInstance();
        app.reset();
    }
}

TEST_F(ThreeWireViewTest, QX9327PrintoutsByteForByte)
{
    StartOn(kQX9327, "9327");
    const QString regs = dir.filePath(QStringLiteral("regs.txt"));
    script.AnswerFile(regs);
    Command(ID_PRINT_REGISTERS);
    // Registers 00, 09 and 0C depend on the mode and get one row per mode; their RX or "else" rows
    // hold the values Update Device sends by default. Address 0x14 is written to the chip but has
    // no row here.
    const std::string want =
        "\r\nRegister:\tData:\tmode:\r\n"
        "00\t\t11\tRX\r\n00\t\tE1\tTX\r\n00\t\t7F\tPD\r\n00\t\t7B\tXOSC Core Only\r\n"
        "00\t\t79\tXOSC Core & Bias\r\n00\t\t71\tXOSC Core, Bias & Synth\r\n"
        "01\t\t75\r\n02\t\tA0\r\n03\t\t00\r\n04\t\t58\r\n05\t\t33\r\n06\t\t13\r\n07\t\t01\r\n08\t\tAB\r\n"
        "09\t\tF3\tTX\r\n09\t\t8C\telse\r\n0A\t\t32\r\n0B\t\t80\r\n0C\t\t30\tTX\r\n0C\t\t40\telse\r\n"
        "0D\t\t10\r\n0E\t\t26\r\n0F\t\t90\r\n10\t\t6F\r\n11\t\t27\r\n12\t\t10\r\n13\t\t01\r\n"
        "1C\t\t00\r\n42\t\t25\r\n";
    EXPECT_EQ(ReadAll(regs), want);
    // The printout changes neither the view's mode and selection nor the image.
    EXPECT_EQ(View<CConfigViewQX9327>()->Settings().rfSelect, 0);
    EXPECT_EQ(doc()->m_pRegister->GetRegA(0), 0x11u);
    EXPECT_EQ(doc()->m_pRegister->GetRegA(9), 0x8Cu);

    const QString settings = dir.filePath(QStringLiteral("settings.txt"));
    script.AnswerFile(settings);
    Command(ID_PRINT_SETTINGS);
    // The settings part is produced by the configuration's own summary function, collected as
    // text, so only the component values that the view appends are spelled out here.
    CStdioFile summary({});
    doc()->m_pConfig->WriteSummaryQX9327(summary);
    EXPECT_EQ(ReadAll(settings), summary.Text() + "\r\nComponent values, VCO inductor:\r\nL101 = 4.7 nH\r\n"
                                                  "\r\nComponent values, Match\r\nL32 = 120.0 nH\r\nL41 = 2.5 nH\r\n"
                                                  "C31 = 10.0 pF\r\nC41 = N.A pF\r\nC42 = 4.7 pF\r\n");
    // The screenshot is for looking at; the test checks only that it could be saved.
    const auto out = vnt::test::OutputDir() / "oldstudio_qx9327.png";
    EXPECT_TRUE(frame()->grab().save(QString::fromStdString(out.string())));
}

TEST_F(ThreeWireViewTest, QX9372PrintoutsByteForByte)
{
    StartOn(kQX9372, "9372");
    const QString regs = dir.filePath(QStringLiteral("regs.txt"));
    script.AnswerFile(regs);
    Command(ID_PRINT_REGISTERS);
    // Unlike the QX9327 printout there is no RX row, and registers 09 and 0C have a single row
    // each, since their values do not vary with the mode here.
    const std::string want =
        "\r\nRegister:\tData:\tmode:\r\n"
        "00\t\t01\tTX\r\n00\t\t1F\tPD\r\n00\t\t1B\tXOSC Core Only\r\n00\t\t19\tXOSC Core & Bias\r\n"
        "00\t\t11\tXOSC Core, Bias & Synth\r\n"
        "01\t\t58\r\n02\t\t33\r\n03\t\t25\r\n04\t\t58\r\n05\t\t33\r\n06\t\t25\r\n07\t\t01\r\n08\t\tAB\r\n"
        "09\t\tF3\r\n0A\t\t00\r\n0B\t\t50\r\n0C\t\t30\r\n0D\t\t10\r\n0E\t\t26\r\n"
        "11\t\t27\r\n13\t\t01\r\n1C\t\t40\r\n42\t\t25\r\n";
    EXPECT_EQ(ReadAll(regs), want);

    const QString settings = dir.filePath(QStringLiteral("settings.txt"));
    script.AnswerFile(settings);
    Command(ID_PRINT_SETTINGS);
    CStdioFile summary({});
    doc()->m_pConfig->WriteSummaryQX9372(summary);
    EXPECT_EQ(ReadAll(settings), summary.Text() +
                                     "\r\nComponent values, VCO inductor:\r\nL1 = 5.6 nH\r\n"
                                     "\r\nComponent values, Match\r\nL2 = 2.5 nH\r\nC1 = 4.7 pF\r\nC2 = 5.6 pF\r\n");
    const auto out = vnt::test::OutputDir() / "oldstudio_qx9372.png";
    EXPECT_TRUE(frame()->grab().save(QString::fromStdString(out.string())));
}

TEST_F(ThreeWireViewTest, ResetSettingsAsksThenRestoresTheDefaults)
{
    StartOn(kQX9327, "9327");
    auto* rfA = View<CConfigViewQX9327>()->findChild<QLineEdit*>(QStringLiteral("1193"));
    // setText changes only the field. The recalculation moves the value into the configuration,
    // which gives the reset something to undo.
    rfA->setText(QStringLiteral("433.92"));
    Command(ID_RECALCULATE);
    // The answer is queued before the command, because the question comes up while the command
    // runs. No must leave the typed frequency in place, and Yes must restore the defaults.
    script.AnswerMessage(vnt::ui::IDNO);
    Command(ID_RESET_SETTINGS);
    EXPECT_EQ(doc()->m_pConfig->qx9327RfAMHz, 433.92);
    script.AnswerMessage(vnt::ui::IDYES);
    Command(ID_RESET_SETTINGS);
    EXPECT_EQ(rfA->text(), QStringLiteral("868.297200"));
    // The register image has to be recomputed as well, not just the field: 0x75 is the value the
    // defaults give for register 0x01.
    EXPECT_EQ(doc()->m_pRegister->GetRegA(1), 0x75u);
}
