// "Export <chip> code..." from a plug-in window through the code export library, headless: the
// library's dialog is driven while it is open and closed again.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>
#include <functional>

#include "codeexport/codeexport.h"
#include "plugins/kit/shell/viewtabdlg.h"
#include "tests/codeexport/dialogdriver.h"
#include "tests/plugins/reference/files/fakefamily.h"
#include "tests/plugins/reference/shell/shellfixture.h"

namespace vnt::test {
namespace {

class PluginCodeExportTest : public PluginWindowTest {
protected:
    void TearDown() override
    {
        delete dlg.data();
        PluginWindowTest::TearDown();
    }

    void Open(vnt_dlg_data_t* r)
    {
        rec = r;
        dlg = new CPluginMainDlg(rec, family);
        FakeNormalView* nv = FakeView(dlg);
        CNormalViewSettings& s = nv->actual;
        s.xtalAccuracy = 10;
        s.xtalFrequency = 26.0;
        s.rfFrequency = 2433.0;
        s.deviation = 38.0;
        s.channelSpacing = 199.95;
        s.dataRate = 2.4;
        s.outputPower = 16;
        s.rxFilterBandwidth = 203.0;
        s.revision = 3;
        s.testTab = TEST_TAB_PACKET_RX;
        nv->entered = s;
        nv->Panel(TEST_TAB_SIMPLE_RX)->list = {0x12, 0x0B, 0x0C, 0x00};
        nv->Panel(TEST_TAB_SIMPLE_TX)->list = {0x12, 0x0B, 0x0C, 0x00, 0x00};
        nv->Panel(TEST_TAB_PACKET_RX)->list = {0x03, 0x20, 0x04, 0x05, 0x06, 0x07, 0x00, 0x3D};
        nv->Panel(TEST_TAB_PACKET_TX)->list = {0x03, 0x20, 0x04, 0x05, 0x06, 0x07, 0x0A};
        nv->Panel(TEST_TAB_PER)->list = {0x03, 0x20, 0x04, 0x05, 0x3D, 0x30, 0x18, 0x06, 0xFF};
        CallLog().clear();
    }

    // Runs the export; while the library's dialog is open, records what it was given and renders
    // one line per register. With a chip the dialog opens once the window's job has brought the
    // chip up to date and read it back.
    CodeExportCapture Export()
    {
        CodeExportCapture seen;
        // Owned here, so that a dialog that never opens leaves no pending call behind.
        QTimer drive;
        QObject::connect(&drive, &QTimer::timeout, [&seen] {
            if (CCodeExportDlg* d = GetCodeExportDlg(); d && !seen.opened)
                seen = ReadPlainExport(d);
        });
        EXPECT_TRUE(WaitForJob(dlg));
        drive.start(0);
        dlg->OnCommand(ID_FILE_EXPORT_CODE);
        EXPECT_TRUE(WaitForJob(dlg));
        return seen;
    }

    FakeFamily family;
    vnt_dlg_data_t* rec = nullptr;
    QPointer<CPluginMainDlg> dlg;
};

TEST_F(PluginCodeExportTest, CalculationWindowExportsTheComputedValues)
{
    Open(CalcRecord(0x7302));
    const CodeExportCapture seen = Export();
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(GetCodeExportDlg(), nullptr) << "the dialog is destroyed after the export";
    EXPECT_EQ(seen.chipType, "7302");
    ASSERT_EQ(seen.registers.size(), 35u);
    EXPECT_EQ(seen.registers.front().name, "FSCTRL1");
    EXPECT_EQ(seen.registers.front().value, 0x83u) << "block index 3";
    EXPECT_EQ(seen.registers.back().name, "PKTLEN");
    EXPECT_EQ(seen.registers.back().value, 0x3Du);
    for (const CodeExportRegister& r : seen.registers) {
        EXPECT_EQ(r.addressBytes, 1) << r.name;
        EXPECT_EQ(r.valueBytes, 1) << r.name;
    }
    // The Normal View recalculates without optimisation, then every panel prepares, in order.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"calculate", "simple RX prepare", "simple TX prepare",
                                                   "packet RX prepare", "packet TX prepare", "PER test prepare"}));
    // The summary goes in front of the register lines.
    EXPECT_EQ(seen.output.rfind("// Brelund\r\n// Product = QX7302\r\n", 0), 0u) << seen.output;
    EXPECT_NE(seen.output.find("// GDO2 signal selection = "), std::string::npos);
    EXPECT_NE(seen.output.find("\r\nFSCTRL1=83\r\n"), std::string::npos) << seen.output;
    EXPECT_NE(seen.output.find("\r\nPKTLEN=3D\r\n"), std::string::npos);
    EXPECT_EQ(script->Beeps(), 0);
}

TEST_F(PluginCodeExportTest, CalculationWindowWithInvalidTestInputOnlyBeeps)
{
    Open(CalcRecord(0x7302));
    FakeView(dlg)->actual.testTab = TEST_TAB_PACKET_TX;
    FakeView(dlg)->Panel(TEST_TAB_PACKET_TX)->valid = false;
    const CodeExportCapture seen = Export();
    EXPECT_FALSE(seen.opened);
    EXPECT_EQ(script->Beeps(), 1);
    EXPECT_EQ(GetCodeExportDlg(), nullptr);

    // No test selected: the Normal View's registers alone, whatever the panels hold.
    FakeView(dlg)->actual.testTab = TEST_TAB_NONE;
    const CodeExportCapture normalOnly = Export();
    ASSERT_TRUE(normalOnly.opened);
    EXPECT_EQ(normalOnly.registers.size(), 29u);
    EXPECT_EQ(normalOnly.output.find("Sync mode"), std::string::npos);
}

// From the Register View tab the edited values are written to the chip and what it then holds is
// exported; from the Normal View tab the chip is reset and written by the Normal View first.
TEST_F(PluginCodeExportTest, BoardWindowWritesTheChipAndExportsWhatItHolds)
{
    Open(BoardRecord(0x7302, 2));
    dlg->ViewTabs()->SelectTab(VIEW_TAB_REGISTER);
    dlg->editedValues[0x0A] = 0x09;
    dlg->editedValues[0x0D] = 0x44;
    CodeExportCapture seen = Export();
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(dlg->GetChipAccess()->ReadRegister(0x0A), 0x09u);
    ASSERT_EQ(seen.registers.size(), 35u);
    for (const CodeExportRegister& r : seen.registers)
        EXPECT_EQ(r.value, dlg->GetChipAccess()->ReadRegister(r.address)) << r.name;
    EXPECT_EQ(seen.registers[2].name, "FREQ2");
    EXPECT_EQ(seen.registers[2].value, 0x44u);
    EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "reset and write"), 0);

    dlg->ViewTabs()->SelectTab(VIEW_TAB_NORMAL);
    CallLog().clear();
    seen = Export();
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "reset and write"), 1);
    EXPECT_EQ(seen.registers[2].value, 0x80u) << "FREQ2 as the Normal View wrote it";
    EXPECT_EQ(dlg->readValues[0x0D], 0x80u);
}

// The real family's calculation window with the packet RX test: the Normal View's block and the
// packet RX panel's values go out, FSCTRL1 first and PKTLEN last.
TEST_F(PluginCodeExportTest, ReferenceFamilyCalculationWindowExportsItsPages)
{
    rec = CalcRecord(0x7302);
    dlg = new CPluginMainDlg(rec, CReferenceFamily::Instance());
    CNormalViewBase* nv = ReferenceNormalView(dlg);
    CNormalViewSettings s;
    nv->SaveSettings(s, false);
    s.testTab = TEST_TAB_PACKET_RX;
    nv->LoadSettings(s);

    const CodeExportCapture seen = Export();
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.chipType, "7302");
    ASSERT_EQ(seen.registers.size(), 35u);
    EXPECT_EQ(seen.registers.front().name, "FSCTRL1");
    EXPECT_EQ(seen.registers.back().name, "PKTLEN");

    ASSERT_NE(nv->registerList, nullptr);
    const auto& block = vnt::rf::GetReferenceProfile(0x7302)->blockAddress;
    for (std::size_t i = 0; i < 29; ++i) {
        const CodeExportRegister& r = seen.registers[i];
        const auto at = std::find(block.begin(), block.end(), r.address) - block.begin();
        EXPECT_EQ(r.value, nv->registerList[at]) << r.name;
    }
    // Packet RX bytes: PKTCTRL1 2, PKTCTRL0 3, IOCFG0 4, IOCFG2 5, ADDR 6, PKTLEN 7.
    const CPluginPanel* rx = nv->GetTestPanel(TEST_TAB_PACKET_RX);
    ASSERT_NE(rx->registerList, nullptr);
    const int bytes[] = {5, 4, 2, 3, 6, 7}; // IOCFG2, IOCFG0, PKTCTRL1, PKTCTRL0, ADDR, PKTLEN
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(seen.registers[29 + static_cast<std::size_t>(i)].value, rx->registerList[bytes[i]])
            << seen.registers[29 + static_cast<std::size_t>(i)].name;
    EXPECT_NE(seen.output.find("// Product = QX7302\r\n"), std::string::npos);
    EXPECT_NE(seen.output.find("// Packetlength = 61\r\n"), std::string::npos) << seen.output;
}

} // namespace
} // namespace vnt::test
