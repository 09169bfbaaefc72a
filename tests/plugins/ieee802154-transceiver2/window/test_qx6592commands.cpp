// The QX6592 window's commands on the chip (command panel, Memory View, reset and write, TX test
// modes, code export) run their board exchanges on the window's job: while this window's board
// keeps them waiting the window takes no input and another window takes its clicks; a board that
// does not answer ends with the communication message. The reset button and code export with a
// board, against the chip's own figures.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "plugins/ieee802154-transceiver2/core/calc/testregisters.h"
#include "plugins/ieee802154-transceiver2/core/regtable/qx6592regtable.h"
#include "tests/plugins/ieee802154-transceiver2/window/qx6592fixture.h"
#include "tests/support/boardholder.h"
#include "tests/support/codeexportcapture.h"

using namespace vnt::qx6592;

namespace vnt::test {
namespace {

class Qx6592CommandsTest : public Qx6592WindowTest {
protected:
    // This window on device 5 and another on device 6, each with its own chip; the fixture's board
    // stays this window's.
    void OpenTwo()
    {
        Open();
        const auto own = sim;
        otherRec = BoardRecord(0x6592, 6, KORAL_EBTYPE_VANTREL05EB);
        otherModel = dynamic_cast<sim::SimQx6592Model*>(sim->SpiDevice());
        ASSERT_NE(otherModel, nullptr);
        other = new CPluginMainDlg(otherRec, CQx6592Family::Instance());
        other->show();
        sim = own;
        Pump();
    }
    void TearDown() override
    {
        if (other)
            other->close();
        Qx6592WindowTest::TearDown();
    }
    static QPushButton* Button(QWidget* parent, const char* text)
    {
        for (auto* b : parent->findChildren<QPushButton*>())
            if (b->text() == QLatin1String(text))
                return b;
        return nullptr;
    }
    QPushButton* Strobe(const char* caption) const { return Panel()->StrobeButton(StrobeIndex(caption)); }
    // A check box takes a click on its box only.
    void Click(QWidget* w) const
    {
        const bool box = qobject_cast<QCheckBox*>(w) != nullptr;
        QTest::mouseClick(w, Qt::LeftButton, {}, box ? QPoint(6, w->height() / 2) : QPoint());
    }

    vnt_dlg_data_t* otherRec = nullptr;
    sim::SimQx6592Model* otherModel = nullptr;
    QPointer<CPluginMainDlg> other;
};

struct Command {
    const char* what;
    std::function<void()> setUp;   // before the board is held
    std::function<void()> command; // the user's click
    std::function<void()> shown;   // checked once the job is back
};

TEST_F(Qx6592CommandsTest, CommandsWaitForTheBoardWhileAnotherWindowTakesInput)
{
    OpenTwo();
    auto* otherPanel = dynamic_cast<CCommandPanel*>(other->RegisterView()->CommandPanel());
    ASSERT_NE(otherPanel, nullptr);
    std::array<std::uint8_t, kRamSize> ram{};
    for (int i = 0; i < kRamSize; ++i)
        ram[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 13 + 7);
    auto chipRam = [&] {
        std::array<std::uint8_t, kRamSize> bytes{};
        for (int i = 0; i < kRamSize; ++i)
            bytes[static_cast<std::size_t>(i)] = Radio().Memory(static_cast<std::uint16_t>(kRamStart + i));
        return bytes;
    };
    CTxTestModesPanel* tx = TxTest();
    const Command cases[] = {
        {"strobe", [&] { dlg->ViewTabs()->SelectTab(VIEW_TAB_REGISTER); }, [&] { Click(Strobe("SRXON")); },
         [&] {
             EXPECT_EQ(Radio().Strobes().back(), 0x42);
             EXPECT_EQ(dlg->lastCommand, "SRXON");
             EXPECT_EQ(dlg->readValues[REG_FSMSTAT0], Radio().Memory(REG_FSMSTAT0)); // read back
         }},
        {"SXOSCON",
         {},
         [&] { Click(Strobe("SXOSCON")); },
         [&] {
             const auto strobes = Radio().Strobes();
             ASSERT_GE(strobes.size(), 2u);
             EXPECT_EQ(strobes[strobes.size() - 2], 0x40);
             EXPECT_EQ(strobes.back(), 0x00);
         }},
        {"RESET_N pin",
         {},
         [&] { Click(Panel()->ResetNBox()); },
         [&] {
             EXPECT_FALSE(ResetNHigh());
             EXPECT_FALSE(dlg->StatusPanel()->PollTimer()->IsActive());
         }},
        {"reset button",
         {},
         [&] { Click(Panel()->ResetButton()); },
         [&] {
             EXPECT_TRUE(ResetNHigh());
             EXPECT_TRUE(Panel()->ResetNBox()->isChecked());
             EXPECT_TRUE(dlg->StatusPanel()->PollTimer()->IsActive());
             EXPECT_EQ(dlg->lastCommand, "Reset QX6592");
         }},
        {"instruction line", [&] { Panel()->Instruction()->setEditText(QStringLiteral("REGRD(0x2E, 0x00, 0x00)")); },
         [&] { Click(Panel()->SendButton()); },
         [&] {
             EXPECT_EQ(Panel()->Output()->toPlainText(),
                       QString::asprintf("%02X %02X ", Radio().Memory(0x2E), Radio().Memory(0x2F)));
         }},
        {"read RAM",
         [&] {
             dlg->ViewTabs()->SelectTab(2);
             for (int i = 0; i < kRamSize; ++i)
                 Radio().SetMemory(static_cast<std::uint16_t>(kRamStart + i), ram[static_cast<std::size_t>(i)]);
         },
         [&] { Click(Button(Memory(), "Read RAM")); },
         [&] {
             std::array<std::uint8_t, kRamSize> shown{};
             Memory()->HexEdit()->GetBytes(shown.data(), 0, kRamSize);
             EXPECT_EQ(shown, ram);
         }},
        {"write RAM",
         [&] {
             for (auto& b : ram)
                 b = static_cast<std::uint8_t>(b ^ 0xA5);
             Memory()->HexEdit()->SetBytes(ram.data(), 0, kRamSize);
         },
         [&] { Click(Button(Memory(), "Write RAM")); }, [&] { EXPECT_EQ(chipRam(), ram); }},
        {"write TX FIFO", [&] { Memory()->TxData()->setPlainText(QStringLiteral("3C 5D 7E")); },
         [&] { Click(Button(Memory(), "Write TX FIFO")); },
         [&] {
             EXPECT_EQ(Radio().Memory(REG_TXFIFOCNT), 4);
             EXPECT_EQ(Radio().Memory(0x100), 0x05);
             EXPECT_EQ(Radio().Memory(0x103), 0x7E);
         }},
        {"Memory View strobe",
         {},
         [&] { Click(Memory()->StrobeButton(StrobeIndex("SFLUSHTX"))); },
         [&] {
             EXPECT_EQ(Radio().Strobes().back(), 0x48);
             EXPECT_EQ(Radio().Memory(REG_TXFIFOCNT), 0);
         }},
        {"read RX FIFO", [&] { Memory()->RxBox()->setPlainText(QStringLiteral("stale")); },
         [&] { Click(Button(Memory(), "Read RX FIFO")); },
         [&] { EXPECT_EQ(Memory()->RxBox()->toPlainText(), QString()); }},
        {"reset and write settings",
         [&] {
             dlg->ViewTabs()->SelectTab(VIEW_TAB_NORMAL);
             TypeFrequency(QStringLiteral("2470"));
         },
         [&] { Click(Normal()->ResetWriteButton()); },
         [&] {
             EXPECT_EQ(Radio().Memory(REG_FREQCTRL), 0x4C);
             EXPECT_EQ(dlg->readValues[REG_FREQCTRL], 0x4Cu);
         }},
        {"start TX test", [&] { Radio().SetMemory(REG_FRMCTRL0, 0x40); }, [&] { Click(tx->Controls().StartButton()); },
         [&] {
             EXPECT_EQ(Radio().Memory(REG_FRMCTRL0), 0x43);
             EXPECT_EQ(Radio().Strobes().back(), kStrobeStxon);
             EXPECT_EQ(dlg->GetUIState(), UI_STATE_SIMPLE_TEST);
         }},
        {"stop TX test",
         {},
         [&] { Click(tx->Controls().StopButton()); },
         [&] {
             EXPECT_EQ(Radio().Strobes().back(), kStrobeSrfoff);
             EXPECT_EQ(dlg->GetUIState(), UI_STATE_IDLE);
         }},
    };
    for (const Command& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.setUp)
            c.setUp();
        {
            BoardHolder board(dlg->GetChipAccess());
            c.command();
            EXPECT_TRUE(board.Holding()) << "the command returned while the board was busy";
            EXPECT_TRUE(dlg->Job()->InputBlocked());
            // This window drops a click; the other one takes it and runs its own command.
            const std::string last = dlg->lastCommand;
            Click(Strobe("SRFOFF"));
            EXPECT_EQ(dlg->lastCommand, last);
            Click(otherPanel->StrobeButton(StrobeIndex("SFLUSHRX")));
            EXPECT_EQ(other->lastCommand, "SFLUSHRX");
            EXPECT_TRUE(PumpUntil([&] { return !other->Job()->Running(); }));
            EXPECT_EQ(otherModel->Radio().Strobes().back(), 0x47);
            other->lastCommand.clear();
            EXPECT_TRUE(dlg->Job()->Running());
        }
        ASSERT_TRUE(JobDone());
        c.shown();
    }
}

// A board that stops answering holds only its own window through a command; the window then
// closes with the communication message at its next poll.
TEST_F(Qx6592CommandsTest, ACommandOnASilentBoardEndsWithTheCommunicationMessage)
{
    const struct {
        const char* what;
        std::function<void()> command;
    } cases[] = {
        {"strobe", [&] { Click(Strobe("SRXON")); }},
        {"instruction line",
         [&] {
             Panel()->Instruction()->setEditText(QStringLiteral("REGRD(0x2E, 0x00, 0x00)"));
             Click(Panel()->SendButton());
         }},
        {"read RAM", [&] { Click(Button(Memory(), "Read RAM")); }},
        {"reset and write settings", [&] { Click(Normal()->ResetWriteButton()); }},
    };
    std::uint16_t device = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(KORAL_EBTYPE_VANTREL04EB, device++);
        ExpectSilentBoardCommandCloses(dlg, c.command, "Vantrel04EB");
    }
}

// A chip held in reset or without its regulator answers nothing: while either pin box is unchecked,
// the toolbar's read all and write all leave status polling paused; once both are checked again
// it resumes.
TEST_F(Qx6592CommandsTest, ToolbarReadAndWriteAllLeavePollingPausedWhileAPinIsLow)
{
    Open();
    CChipStatusPanel* status = dlg->StatusPanel();
    ASSERT_TRUE(status->PollTimer()->IsActive());
    for (QCheckBox* pin : {Panel()->ResetNBox(), Panel()->VregEnBox()}) {
        SCOPED_TRACE(pin->text().toStdString());
        Click(pin);
        ASSERT_TRUE(JobDone());
        ASSERT_FALSE(pin->isChecked());
        EXPECT_FALSE(status->PollTimer()->IsActive());
        dlg->OnCommand(ID_READ_REGISTERS);
        ASSERT_TRUE(JobDone());
        EXPECT_FALSE(status->PollTimer()->IsActive()) << "after read all";
        script->AnswerMessage(vnt::ui::IDYES);
        dlg->OnCommand(ID_WRITE_ALL_REGISTERS);
        ASSERT_TRUE(JobDone());
        EXPECT_FALSE(status->PollTimer()->IsActive()) << "after write all";
        Click(pin);
        ASSERT_TRUE(JobDone());
        EXPECT_TRUE(status->PollTimer()->IsActive());
    }
}

// "Reset QX6592" pulses RESET_N with VREG_EN high: every register the user had changed is back at
// the chip's reset value, on the chip and in the window, and the pin boxes are checked again.
TEST_F(Qx6592CommandsTest, ResetButtonReturnsTheChipToItsResetValues)
{
    Open();
    const struct {
        std::uint8_t address, reset, changed;
    } registers[] = {
        {0x00, 0x0D, 0x2C}, {0x01, 0x38, 0x71}, {0x0C, 0x40, 0x63}, {0x1D, 0x12, 0x95}, {0x21, 0x27, 0x44},
        {0x25, 0x90, 0x3B}, {0x26, 0x3F, 0x1E}, {0x2E, 0x0B, 0x56}, {0x30, 0x06, 0xF7}, {0x31, 0x91, 0xC1},
        {0x36, 0xE0, 0xA4}, {0x46, 0x45, 0x85}, {0x47, 0x2E, 0x14}, {0x4C, 0x55, 0x5A}, {0x53, 0x0E, 0x16},
        {0x56, 0x66, 0x10}, {0x5A, 0x05, 0x65}, {0x5B, 0x08, 0x0C},
    };
    for (const auto& r : registers)
        Radio().SetMemory(r.address, r.changed);
    dlg->OnCommand(ID_READ_REGISTERS);
    ASSERT_TRUE(JobDone());
    ASSERT_EQ(dlg->readValues[0x30], 0xF7u);
    Click(Panel()->ResetNBox());
    ASSERT_TRUE(JobDone());
    ASSERT_FALSE(Panel()->ResetNBox()->isChecked());

    Click(Panel()->ResetButton());
    ASSERT_TRUE(JobDone());
    for (const auto& r : registers) {
        SCOPED_TRACE(r.address);
        EXPECT_EQ(Radio().Memory(r.address), r.reset);
        EXPECT_EQ(dlg->readValues[r.address], r.reset);
    }
    EXPECT_TRUE(ResetNHigh());
    EXPECT_TRUE(VregEnHigh());
    EXPECT_TRUE(Panel()->ResetNBox()->isChecked());
    EXPECT_TRUE(Panel()->VregEnBox()->isChecked());
    EXPECT_TRUE(dlg->StatusPanel()->PollTimer()->IsActive());
    EXPECT_EQ(dlg->lastCommand, "Reset QX6592");
}

// With a board the export first brings the chip up to date and then hands over what it reads
// back: from the Normal View by a reset and its writes, from the Register View by writing all
// of its values. The chip held distinctive other values before.
TEST_F(Qx6592CommandsTest, CodeExportWithABoardHoldsWhatTheChipHolds)
{
    Open();
    // Values the export must not show: the chip's before the export, read into the window.
    for (std::uint8_t a : {0x2E, 0x30, 0x46, 0x47, 0x4A, 0x4C, 0x4F, 0x53, 0x56, 0x57, 0x58, 0x44, 0x0C, 0x0D})
        Radio().SetMemory(a, static_cast<std::uint8_t>(0xE1 - a));
    Radio().SetMemory(REG_MDMTEST0, 0x2D);
    dlg->OnCommand(ID_READ_REGISTERS);
    ASSERT_TRUE(JobDone());

    // Normal View: 2470 MHz (channel 24), -7 dBm, the TX test tab in modulated spectrum.
    CQx6592NormalView* nv = Normal();
    TypeFrequency(QStringLiteral("2470"));
    nv->PowerList()->setCurrentIndex(7);
    Q_EMIT nv->PowerList()->activated(7);
    TxTest()->Controls().ModeList()->setCurrentIndex(1);
    const CodeExportCapture fromNormal = CaptureCodeExport([&] {
        BoardHolder board(dlg->GetChipAccess());
        dlg->OnCommand(ID_FILE_EXPORT_CODE);
        // The export waits for the chip off the GUI thread.
        EXPECT_TRUE(board.Holding());
        EXPECT_TRUE(dlg->Job()->InputBlocked());
        EXPECT_EQ(GetCodeExportDlg(), nullptr);
        board.Release();
        EXPECT_TRUE(JobDone());
    });
    ASSERT_TRUE(fromNormal.opened);
    const struct {
        const char* name;
        std::uint8_t address, value;
    } expected[] = {
        {"FREQCTRL", 0x2E, 0x4C}, {"TXPOWER", 0x30, 0x2C},  {"MDMCTRL0", 0x46, 0x85}, {"MDMCTRL1", 0x47, 0x14},
        {"RXCTRL", 0x4A, 0x3F},   {"FSCTRL", 0x4C, 0x5A},   {"FSCAL1", 0x4F, 0x03},   {"AGCCTRL1", 0x53, 0x11},
        {"ADCTEST0", 0x56, 0x10}, {"ADCTEST1", 0x57, 0x0E}, {"ADCTEST2", 0x58, 0x03}, {"EXTCLOCK", 0x44, 0x00},
        {"FRMCTRL0", 0x0C, 0x43}, {"FRMCTRL1", 0x0D, 0x00}, {"MDMTEST0", 0x5A, 0x0D},
    };
    ASSERT_EQ(fromNormal.registers.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(fromNormal.registers[i].name, expected[i].name);
        EXPECT_EQ(fromNormal.registers[i].value, expected[i].value);
        EXPECT_EQ(Radio().Memory(expected[i].address), expected[i].value);
    }

    // Register View: its edited values are written and read back; the Packet RX tab with the
    // extender lists GPIOCTRL3 in both groups.
    nv->ExtenderBox()->click();
    nv->TestTabs()->setCurrentIndex(TEST_TAB_PACKET_RX);
    const struct {
        std::uint8_t address, value;
    } edited[] = {{0x2E, 0x21}, {0x30, 0xB3}, {0x46, 0x47}, {0x23, 0x6E}, {0x24, 0x5D},
                  {0x31, 0xD2}, {0x00, 0x0E}, {0x36, 0xC8}, {0x5A, 0x07}};
    for (const auto& e : edited)
        dlg->editedValues[e.address] = e.value;
    dlg->ViewTabs()->SelectTab(VIEW_TAB_REGISTER);
    const CodeExportCapture fromRegisters = CaptureCodeExport([&] {
        dlg->OnCommand(ID_FILE_EXPORT_CODE);
        EXPECT_TRUE(JobDone());
    });
    ASSERT_TRUE(fromRegisters.opened);
    ASSERT_EQ(fromRegisters.registers.size(), 20u);
    for (const auto& e : edited)
        EXPECT_EQ(Radio().Memory(e.address), e.value) << int(e.address);
    for (const CodeExportRegister& r : fromRegisters.registers) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.value, Radio().Memory(static_cast<std::uint16_t>(r.address)));
    }
    EXPECT_EQ(fromRegisters.registers[0].value, 0x21u);
    EXPECT_EQ(fromRegisters.registers[12].name, "GPIOCTRL3");
    EXPECT_EQ(fromRegisters.registers[12].value, 0x6Eu);
    EXPECT_EQ(fromRegisters.registers[18].name, "GPIOCTRL3");
    EXPECT_EQ(fromRegisters.registers[19].name, "CCACTRL0");
    EXPECT_EQ(fromRegisters.registers[19].value, 0xC8u);
}

} // namespace
} // namespace vnt::test
