// The menu commands that reach the board (SPI speed, reset configuration, load and save state) run
// their exchanges on the window job: a board that keeps them waiting holds only its own window, and
// one that stops answering ends with the communication message at the next poll.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "codeexport/codeexport.h"
#include "framework/controls/tabctrlex.h"
#include "framework/registers/registerviewpage.h"
#include "framework/registers/regviewsettings.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/viewtabdlg.h"
#include "plugins/kit/shell/windowjob.h"
#include "plugins/reference/ui/shell/referencefamily.h"
#include "sim/chips/chipmodels.h"
#include "tests/plugins/reference/shell/shellfixture.h"
#include "tests/support/boardholder.h"
#include "tests/support/testenv.h"

namespace vnt::test {
namespace {

// A state file of the reference layout: 64 little-endian words, word n for register n.
QString WriteStateFile(const std::string& name, const std::vector<std::uint32_t>& words)
{
    // The file is as long as the list it is given: the 21 words of the load test make 84 bytes,
    // for registers 0x00 to 0x14.
    const QString path = QString::fromStdString((OutputDir() / name).string());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The low byte goes first whatever the host's byte order, so 0x29 is stored as 29 00 00 00.
    for (std::uint32_t w : words)
        for (int b = 0; b < 4; ++b)
            file.putChar(static_cast<char>((w >> (8 * b)) & 0xFF));
    return path;
}

// A file that can't be opened reads as empty, so a caller's size check fails before it indexes the
// bytes.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MenuCommandTest : public PluginWindowTest {
protected:
    // Windows have to go before the base fixture is taken down. An entry is null when its window
    // has already deleted itself, as after the silent board test, and is then skipped.
    void TearDown() override
    {
        for (const QPointer<CPluginMainDlg>& w : windows)
            if (w)
                w->close();
        Pump();
        PluginWindowTest::TearDown();
    }
    // Each call leaves the new window's board in sim, so a test that needs an earlier board copies
    // the pointer before it opens the next window.
    CPluginMainDlg* Open(std::uint16_t deviceId)
    {
        auto* w = new CPluginMainDlg(BoardRecord(0x7302, deviceId), CReferenceFamily::Instance());
        w->show();
        windows.emplace_back(w);
        Pump();
        return w;
    }
    // The board's SPI device must be a SimPacketRadioModel: for any other type the cast gives
    // null, and the result is used at once.
    static sim::SimPacketRadio& RadioOf(const std::shared_ptr<sim::SimBoard>& board)
    {
        return dynamic_cast<sim::SimPacketRadioModel*>(board->SpiDevice())->Radio();
    }
    // The button is found by position, as the fifth action of the tool bar. An action inserted
    // before it means changing the index here.
    static QWidget* ReadButton(CPluginMainDlg* w)
    {
        return w->ToolBar()->widgetForAction(w->ToolBar()->actions().at(4));
    }
    // Starting and checking are separate, so one table serves both a board that is held for a
    // while and a silent one, where only run is called.
    struct Command {
        const char* what;
        std::function<void()> run;   // on the first window
        std::function<void()> shown; // checked once its job is back
    };
    // The commands, each on a board holding values other than its reset values.
    std::vector<Command> Commands(CPluginMainDlg*& dlg, std::shared_ptr<sim::SimBoard>& board)
    {
        // The index is the register address: state[0x03] is 0x47 and the last entry, state[0x14],
        // is 0xF8.
        const std::vector<std::uint32_t> state = {0x29, 0x2E, 0x06, 0x47, 0xD3, 0x91, 0xFF, 0x04, 0x45, 0x00, 0x00,
                                                  0x0F, 0x00, 0x21, 0x65, 0x6A, 0xF5, 0x83, 0x13, 0x22, 0xF8};
        // The lambdas hold dlg and board by reference because the silent board test builds the
        // table while both are still null and sets them for each command. The state list is local
        // to this function, so it is captured by value.
        return {
            {"SPI slow", [&dlg] { dlg->OnCommand(ID_SPI_SLOW); },
             [&dlg, &board] {
                 // The speed bits are compared only after another register read has finished, so
                 // the board has been used with the new setting by then.
                 EXPECT_TRUE(dlg->Action(ID_SPI_SLOW)->isChecked());
                 dlg->OnCommand(ID_READ_REGISTERS);
                 ASSERT_TRUE(WaitForJob(dlg));
                 EXPECT_EQ(board->SpiSpeedBits(), 0x100);
             }},
            {"reset configuration",
             [this, &dlg] {
                 // 5000 is a marker that differs from the default of 100. It must still be there
                 // when the command returns and be replaced once the job is back.
                 dlg->SetPollingInterval(5000);
                 script->AnswerMessage(ui::IDNO);
                 dlg->OnCommand(ID_FILE_RESET_CONFIG);
                 EXPECT_EQ(dlg->GetPollingInterval(), 5000u) << "the defaults wait for the chip's revision";
             },
             [&dlg] { EXPECT_EQ(dlg->GetPollingInterval(), 100u); }},
            {"load state",
             [this, &dlg, state] {
                 script->AnswerFile(WriteStateFile("menucommands_load.stat7302", state));
                 dlg->OnCommand(ID_FILE_LOAD_STATE);
             },
             [&dlg, &board, state] {
                 // Addresses from the start, middle and end of the list are compared twice, in the
                 // radio and in the window's own values, so a load that updates just one side
                 // fails.
                 for (std::uint8_t a : {0x00, 0x03, 0x0E, 0x14}) {
                     EXPECT_EQ(RadioOf(board).Register(a), state[a]) << int(a);
                     EXPECT_EQ(dlg->readValues[a], state[a]) << int(a);
                 }
             }},
            {"save state",
             [this, &dlg, &board] {
                 // The values are put straight into the radio, past the window, so they reach the
                 // file only if the command reads the chip.
                 RadioOf(board).SetRegister(0x0D, 0x5B);
                 RadioOf(board).SetRegister(0x0E, 0xA4);
                 const QString path = QString::fromStdString((OutputDir() / "menucommands_save.stat7302").string());
                 // A file left by an earlier run would otherwise satisfy the check even if this
                 // save wrote nothing.
                 QFile::remove(path);
                 script->AnswerFile(path);
                 dlg->OnCommand(ID_FILE_SAVE_STATE);
             },
             [] {
                 const QByteArray saved =
                     ReadFile(QString::fromStdString((OutputDir() / "menucommands_save.stat7302").string()));
                 // 64 words of 4 bytes make 256. Register 0x0D therefore starts at offset 52,
                 // where its low byte lies.
                 ASSERT_EQ(saved.size(), 256);
                 EXPECT_EQ(static_cast<std::uint8_t>(saved[0x0D * 4]), 0x5B);
                 EXPECT_EQ(static_cast<std::uint8_t>(saved[0x0E * 4]), 0xA4);
             }},
        };
    }

    // The pointers don't own the windows; they turn null when a window is deleted.
    std::vector<QPointer<CPluginMainDlg>> windows;
};

TEST_F(MenuCommandTest, CommandsWaitForTheBoardWhileAnotherWindowTakesInput)
{
    CPluginMainDlg* dlg = Open(1);
    std::shared_ptr<sim::SimBoard> board = sim;
    CPluginMainDlg* other = Open(2);
    sim::SimPacketRadio& otherRadio = RadioOf(sim);
    for (const Command& c : Commands(dlg, board)) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WaitForStatusPoll(dlg));
        {
            // The job can't finish until this block ends and the holder lets go, which is why
            // WaitForJob comes after the brace.
            BoardHolder holder(dlg->GetChipAccess());
            c.run();
            EXPECT_TRUE(holder.Holding()) << "the command returned while the board was busy";
            EXPECT_TRUE(dlg->Job()->Running());
            EXPECT_TRUE(dlg->Job()->InputBlocked());
            // This window drops a click (a taken one would beep: its job still runs); the other
            // window reads its chip.
            const int beeps = script->Beeps();
            QTest::mouseClick(ReadButton(dlg), Qt::LeftButton);
            EXPECT_EQ(script->Beeps(), beeps);
            otherRadio.SetRegister(0x0B, 0x0C);
            QTest::mouseClick(ReadButton(other), Qt::LeftButton);
            EXPECT_TRUE(PumpUntil([&] { return !other->Job()->Running() && other->readValues[0x0B] == 0x0C; }));
            otherRadio.SetRegister(0x0B, 0x0F);
            EXPECT_TRUE(dlg->Job()->Running());
        }
        ASSERT_TRUE(WaitForJob(dlg));
        EXPECT_TRUE(dlg->isEnabled());
        c.shown();
    }
}

// Showing a view tab sets the board's mode, and the code export brings the chip up to date and reads
// it back, on the window job: a held board holds only its own window. A tab shown while a command
// runs sets its mode after that command.
TEST_F(MenuCommandTest, TabModesAndCodeExportWaitForTheBoardWhileAnotherWindowTakesInput)
{
    CPluginMainDlg* dlg = Open(1);
    std::shared_ptr<sim::SimBoard> board = sim;
    CPluginMainDlg* other = Open(2);
    sim::SimPacketRadio& otherRadio = RadioOf(sim);
    // A page's first show sets no mode.
    dlg->ViewTabs()->SelectTab(VIEW_TAB_REGISTER);
    // Ending on the Normal View makes the first case below a real change of tab.
    dlg->ViewTabs()->SelectTab(VIEW_TAB_NORMAL);
    Pump();
    std::vector<CodeExportRegister> exported;
    QTimer drive;
    // The export's dialog is met by this timer, which fires whenever an event loop is idle, the
    // dialog's own included. It copies the registers and dismisses the dialog, so a list that is
    // not empty also tells that the dialog has appeared.
    QObject::connect(&drive, &QTimer::timeout, [&] {
        if (CCodeExportDlg* d = GetCodeExportDlg()) {
            exported = d->Registers();
            d->reject();
        }
    });
    drive.start(0);
    const auto modeBecomes = [&](std::uint32_t mode) {
        EXPECT_TRUE(PumpUntil([&] { return board->Mode() == mode && !dlg->Job()->Running(); }));
    };
    const Command cases[] = {
        {"Register View shown", [&] { dlg->ViewTabs()->SelectTab(VIEW_TAB_REGISTER); }, [&] { modeBecomes(1); }},
        {"Normal View shown", [&] { dlg->ViewTabs()->SelectTab(VIEW_TAB_NORMAL); }, [&] { modeBecomes(10); }},
        {"Register View shown during a read",
         [&] {
             // The tab changes while the read's job is still waiting for the board. The case
             // before left mode 10, so reaching mode 1 shows that the later request was not lost.
             dlg->OnCommand(ID_READ_REGISTERS);
             dlg->ViewTabs()->SelectTab(VIEW_TAB_REGISTER);
         },
         [&] { modeBecomes(1); }},
        {"code export from the Register View",
         [&] {
             CRegisterViewSettings rv;
             // Saving the page's settings, changing one value and loading them again makes an edit
             // in the view alone. The export has to write it to the chip before reading back,
             // hence the checks on both the radio and the exported list.
             dlg->RegisterView()->SaveSettings(rv);
             rv.edited[0x0B] = 0x1D; // FSCTRL1
             dlg->RegisterView()->LoadSettings(rv, false);
             dlg->OnCommand(ID_FILE_EXPORT_CODE);
         },
         [&] {
             EXPECT_TRUE(PumpUntil([&] { return !exported.empty(); }));
             EXPECT_EQ(RadioOf(board).Register(0x0B), 0x1D);
             const auto it = std::find_if(exported.begin(), exported.end(),
                                          [](const CodeExportRegister& r) { return r.address == 0x0B; });
             ASSERT_NE(it, exported.end());
             EXPECT_EQ(it->value, 0x1Du);
         }},
    };
    for (const Command& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WaitForStatusPoll(dlg));
        {
            BoardHolder holder(dlg->GetChipAccess());
            c.run();
            EXPECT_TRUE(holder.Holding()) << "the command returned while the board was busy";
            EXPECT_TRUE(dlg->Job()->InputBlocked());
            otherRadio.SetRegister(0x0B, 0x0C);
            QTest::mouseClick(ReadButton(other), Qt::LeftButton);
            EXPECT_TRUE(PumpUntil([&] { return !other->Job()->Running() && other->readValues[0x0B] == 0x0C; }));
            otherRadio.SetRegister(0x0B, 0x0F);
            EXPECT_TRUE(holder.Holding()) << "the window's thread waited for the board";
            EXPECT_TRUE(dlg->Job()->Running());
            // This holds in each pass because the export is the last case. A case added after it
            // would have to clear the list first.
            EXPECT_TRUE(exported.empty());
        }
        c.shown();
    }
}

TEST_F(MenuCommandTest, CommandOnASilentBoardEndsWithTheCommunicationMessage)
{
    // Each command ends with its window gone, so the next one gets a new device and a new window.
    std::uint16_t device = 1;
    CPluginMainDlg* dlg = nullptr;
    std::shared_ptr<sim::SimBoard> board;
    for (const Command& c : Commands(dlg, board)) {
        SCOPED_TRACE(c.what);
        dlg = Open(device++);
        board = sim;
        // dlg dangles once the window deletes itself; the QPointer turns null instead and can
        // still be tested.
        const QPointer<CPluginMainDlg> window = dlg;
        // Closings of earlier windows are already in the host's record, so only a rise above this
        // count belongs to this window.
        const int closes = CountMessages(UWM_PLUGIN_NOTIFY, 3);
        // Clearing comes before run, which puts its own answers into the script.
        script->Clear();
        SilenceBoard();
        c.run();
        ASSERT_TRUE(PumpUntil([&] { return !window->Job()->Running(); }));
        EXPECT_TRUE(window->isEnabled());
        // The command's job ends without closing the window. Moving the test clock on makes the
        // next poll due, and that poll brings the message and the close.
        clock->Advance(100);
        EXPECT_TRUE(PumpUntil([&] {
            Pump();
            return window.isNull() && CountMessages(UWM_PLUGIN_NOTIFY, 3) > closes;
        }));
        ASSERT_FALSE(script->Messages().isEmpty());
        EXPECT_TRUE(script->Messages().back().startsWith(
            QStringLiteral("Problem with communication between PC and Vantrel04EB")));
    }
}

} // namespace
} // namespace vnt::test
