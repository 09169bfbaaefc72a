/*
 * Drives the export dialog through the free functions that a plug-in calls: create, fill with
 * registers and a chip type, open, reset, destroy. Opening blocks in a modal loop, so WhileOpen
 * queues the work on the open dialog before the call. The tests compare the written file, the
 * clipboard and the output text with exact strings, and watch through QPointer when a dialog is
 * deleted.
 */
#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include "codeexport/codeexport.h"
#include "platform/userdialogs.h"
#include "tests/codeexport/dialogdriver.h"
#include "tests/codeexport/templatefolders.h"

using namespace vnt::test;
namespace fs = std::filesystem;

namespace {

// Runs `drive` inside the dialog's modal loop, then closes the dialog.
void WhileOpen(std::function<void(CCodeExportDlg*)> drive)
{
    // A zero timer fires only once an event loop runs, so WhileOpen has to come before
    // OpenCodeExportDlg. The lambda holds its own copy of drive, because WhileOpen has returned by
    // then.
    QTimer::singleShot(0, [drive] {
        // The dialog is looked up when the timer fires, so nested calls get whichever dialog is
        // current at that moment.
        CCodeExportDlg* dlg = GetCodeExportDlg();
        if (!dlg) {
            ADD_FAILURE() << "no dialog while open";
            return;
        }
        EXPECT_TRUE(dlg->isVisible());
        drive(dlg);
        // The close click ends the modal loop; without it OpenCodeExportDlg would not return and
        // the test would hang.
        Click(dlg, "close");
    });
}

} // namespace

TEST(CodeExportFunctions, NoDialogOutsideCreateAndDestroy)
{
    EXPECT_EQ(GetCodeExportDlg(), nullptr);
    // Both calls must be harmless with no dialog. Nothing is queued to close one, so an open that
    // did start a modal loop here would never come back.
    DestroyCodeExportDlg();
    OpenCodeExportDlg();
    CreateCodeExportDlg();
    // QPointer turns null when its object is deleted, which tells a destroyed dialog from one that
    // the getter has merely forgotten.
    QPointer<CCodeExportDlg> dlg = GetCodeExportDlg();
    ASSERT_TRUE(dlg);
    DestroyCodeExportDlg();
    EXPECT_EQ(GetCodeExportDlg(), nullptr);
    EXPECT_TRUE(dlg.isNull());
}

// One export exactly as a plug-in runs it.
TEST(CodeExportFunctions, PluginExportReachesFileAndClipboard)
{
    TemplateFolders dirs("e2e");
    vnt::ui::Script script;
    const fs::path out = FreshDir("e2e-out") / "vnts_7302.h";
    script.AnswerFile(QString::fromStdString(out.string()));

    CreateCodeExportDlg();
    CCodeExportDlg* dlg = GetCodeExportDlg();
    ASSERT_TRUE(dlg);
    const struct {
        const char* name;
        const char* help;
        unsigned address;
        unsigned value;
    } regs[] = {{"FSCTRL1", "Frequency synthesizer control", 0x0B, 0x0C},
                {"MDMCFG4", "Modem configuration", 0x10, 0x2D},
                {"PKTLEN", "Packet length", 0x06, 0xFF}};
    for (const auto& r : regs) {
        // The plug-in's texts may be gone as soon as the call returns.
        std::string name = r.name, help = r.help;
        dlg->AddRegister(name.c_str(), help.c_str(), r.address, 1, r.value, 1);
        // Same length, so the characters are overwritten in place: a dialog that had kept the
        // pointers would export rows of '#'.
        name.assign(name.size(), '#');
        help.assign(help.size(), '#');
    }
    dlg->SetNormalViewSummary("Product = QX7302\r\nX-tal frequency = 26 MHz\r\n");
    dlg->SetChipType("7302");

    WhileOpen([](CCodeExportDlg* d) {
        EXPECT_TRUE(Control<QCheckBox>(d, "normalViewSummary")->isEnabled());
        SetLine(d, "commentStart", "/*");
        SetLine(d, "commentEnd", "*/");
        SetCheck(d, "normalViewSummary", true);
        SetMulti(d, "header", "#ifndef QX@CHIPID@_H\n#define QX@CHIPID@_H");
        // For FSCTRL1 this gives the name, 0x0C in hex, the description in lower case and address
        // 0x0B as decimal 11. PKTLEN is one character shorter, so it gets one more space.
        SetLine(d, "registerFormat", "#define @RN@@<<@ 0x@VH@ /* @rd@ at @AD@ */");
        SetMulti(d, "footer", "#endif");
        SetLine(d, "fileName", "vnts_@CHIPID@.h");
        Click(d, "writeToFile");
        Click(d, "copyToClipboard");
    });
    OpenCodeExportDlg();
    // The dialog outlives its modal loop: closing only hides it from the user, and the pointer
    // stays valid until DestroyCodeExportDlg.
    dlg->ResetRegisters();
    EXPECT_TRUE(dlg->Registers().empty());
    DestroyCodeExportDlg();
    EXPECT_EQ(GetCodeExportDlg(), nullptr);

    const std::string expected = "/* Product = QX7302 */\r\n/* X-tal frequency = 26 MHz */\r\n"
                                 "#ifndef QX7302_H\r\n#define QX7302_H\r\n"
                                 "#define FSCTRL1 0x0C /* frequency synthesizer control at 11 */\r\n"
                                 "#define MDMCFG4 0x2D /* modem configuration at 16 */\r\n"
                                 "#define PKTLEN  0xFF /* packet length at 6 */\r\n"
                                 "#endif\r\n";
    const auto file = vnt::io::ReadFile(out);
    ASSERT_TRUE(file);
    EXPECT_EQ(std::string(file->begin(), file->end()), expected);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected);
    EXPECT_TRUE(script.Messages().isEmpty());
}

// A second export started while the first one's dialog is open gets a dialog of its own.
TEST(CodeExportFunctions, NestedExportsKeepTheirOwnDialogs)
{
    TemplateFolders dirs("nested");
    CreateCodeExportDlg();
    QPointer<CCodeExportDlg> first = GetCodeExportDlg();
    ASSERT_TRUE(first);
    first->AddRegister("A1", "", 1, 1, 0x11, 1);
    first->SetChipType("7302");

    QPointer<CCodeExportDlg> second;
    // Capturing locals by reference works because the lambda runs inside OpenCodeExportDlg below,
    // while they still exist.
    WhileOpen([&](CCodeExportDlg* a) {
        EXPECT_EQ(a, first.data());
        CreateCodeExportDlg();
        second = GetCodeExportDlg();
        if (!second || second == first) {
            ADD_FAILURE() << "the second export has no dialog of its own";
            return;
        }
        second->AddRegister("B1", "", 2, 1, 0x22, 1);
        second->SetChipType("8203");
        // Queued from within the first dialog's loop and run by the second's, so two modal loops
        // are nested here.
        WhileOpen([](CCodeExportDlg* b) {
            SetLine(b, "registerFormat", "@RN@ @CHIPID@ @VH@");
            EXPECT_EQ(b->OutputText(), "B1 8203 22\r\n");
        });
        OpenCodeExportDlg();
        second->ResetRegisters();
        DestroyCodeExportDlg();

        EXPECT_TRUE(second.isNull());
        EXPECT_EQ(GetCodeExportDlg(), first.data()) << "the first export's dialog is untouched";
        // Rendering after the inner export has ended shows that the outer dialog kept its own
        // register and chip type: A1, 7302 and 0x11, not B1, 8203 and 0x22.
        SetLine(a, "registerFormat", "@RN@ @CHIPID@ @VH@");
        EXPECT_EQ(a->OutputText(), "A1 7302 11\r\n");
    });
    OpenCodeExportDlg();
    ASSERT_TRUE(first);
    first->ResetRegisters();
    first->AddRegister("C1", "", 3, 1, 0x33, 1);
    ASSERT_EQ(first->Registers().size(), 1u) << "a reset list starts again";
    EXPECT_EQ(first->Registers()[0].name, "C1");
    DestroyCodeExportDlg();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(GetCodeExportDlg(), nullptr);
}
