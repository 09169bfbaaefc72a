// "Export QX7318 code..." from radio-SoC windows through the code export library, headless: the
// registers, summary and chip type of a calculation window, and a board window that programs the
// chip (clock stopped first) before it exports what it reads back.
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "codeexport/codeexport.h"
#include "plugins/kit/shell/viewtabdlg.h"
#include "tests/codeexport/dialogdriver.h"
#include "tests/plugins/radio-soc/window/windowfixture.h"

namespace vnt::test {
namespace {

// Reads and closes the export dialog as soon as the event loop runs inside it.
void DriveOnce(QTimer& drive, CodeExportCapture& seen)
{
    // Ticks until the dialog is there: a board window's export opens it once a clock set-up has passed.
    QObject::connect(&drive, &QTimer::timeout, [&drive, &seen] {
        CCodeExportDlg* d = GetCodeExportDlg();
        if (!d || !d->isVisible())
            return;
        drive.stop();
        seen = ReadPlainExport(d);
    });
    drive.start(1);
}

using RadioSocCodeExportTest = RadioSocWindowTest;

TEST_F(RadioSocCodeExportTest, CalculationWindowHandsOverTheRadioAndPacketTxRegisters)
{
    CPluginMainDlg* w = Open(CalcRecord(0x7318));
    CNormalViewPage& nv = NormalView(w);
    CNormalViewSettings s;
    nv.SaveSettings(s, false);
    s.testTab = 3;
    nv.LoadSettings(s);

    // The calculation window exports at once, inside the command.
    QTimer drive;
    CodeExportCapture seen;
    DriveOnce(drive, seen);
    w->OnCommand(ID_FILE_EXPORT_CODE);
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.chipType, "7318");
    ASSERT_EQ(seen.registers.size(), 33u);
    EXPECT_EQ(seen.registers.front().name, "FSCTRL1");
    EXPECT_EQ(seen.registers.front().address, 0xDF07u);
    EXPECT_EQ(seen.registers[27].name, "PA_TABLE0");
    EXPECT_EQ(seen.registers[27].value, nv.GetPaTable()[0]);
    EXPECT_EQ(seen.registers[28].name, "IOCFG0");
    EXPECT_EQ(seen.registers[28].value, 0x06u);
    EXPECT_EQ(seen.registers.back().name, "PKTLEN");
    EXPECT_EQ(seen.registers[2].value, nv.GetRegisterBlock()[vnt::rf::reg::FREQ2]);
    EXPECT_NE(seen.output.find("Brelund"), std::string::npos);
    EXPECT_NE(seen.output.find("Product = QX7318"), std::string::npos);
    EXPECT_NE(seen.output.find("GDO0 signal selection = "), std::string::npos);

    // A test whose input is not valid: a beep, no dialog.
    const int beeps = script->Beeps();
    CPluginPanel* tx = nv.GetTestPanel(3);
    std::vector<std::uint8_t> record = tx->SaveSettings();
    record[36] = 0; // packet count 0
    tx->LoadSettings(record.data(), record.size());
    w->OnCommand(ID_FILE_EXPORT_CODE);
    EXPECT_EQ(GetCodeExportDlg(), nullptr);
    EXPECT_GT(script->Beeps(), beeps);
    w->close();
}

TEST_F(RadioSocCodeExportTest, BoardWindowStopsTheClockWritesAllThenExportsTheChipsValues)
{
    CPluginMainDlg* w = Open(BoardRecord(0x7318));
    w->ViewTabs()->SelectTab(VIEW_TAB_REGISTER);
    w->editedValues[0x09] = 0x33;
    sim::clock::HoldTime(true);
    w->OnCommand(ID_FILE_EXPORT_CODE);
    ASSERT_TRUE(PumpUntil([] { return sim::clock::HeldWaits() == 1; }));
    EXPECT_EQ(Soc().Sfr(0xC6), 0x00) << "CLKCON first";
    EXPECT_NE(Soc().Xdata(0xDF09), 0x33) << "the range write waits for the clock";
    EXPECT_EQ(GetCodeExportDlg(), nullptr);
    QTimer drive;
    CodeExportCapture after;
    DriveOnce(drive, after);
    sim::clock::Advance(100);
    ASSERT_TRUE(PumpUntil([&] { return after.opened; }));
    sim::clock::HoldTime(false);
    EXPECT_EQ(Soc().Xdata(0xDF09), 0x33);
    ASSERT_EQ(after.registers.size(), 32u);
    EXPECT_EQ(after.registers[2].name, "FREQ2");
    EXPECT_EQ(after.registers[2].value, 0x33u);
    w->close();
}

} // namespace
} // namespace vnt::test
