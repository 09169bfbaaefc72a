/*
 * Drives the code export dialog through its controls and compares the rendered text, the template
 * files on disk and the messages shown. A test sets up the template folders first, adds a Script
 * where messages or file choosers are expected, then builds the dialog and fills it. Changing a
 * format field renders the output again, so checks read OutputText right after a change. Script
 * supplies answers and records what was shown, which lets Save, Delete and Write finish inside one
 * click.
 */
#include <QApplication>
#include <QClipboard>
#include <QTabBar>
#include <gtest/gtest.h>

#include "codeexport/codeexport.h"
#include "platform/userdialogs.h"
#include "tests/codeexport/dialogdriver.h"
#include "tests/codeexport/templatefolders.h"

using namespace vnt::codeexport;
using namespace vnt::test;
namespace fs = std::filesystem;
using vnt::ui::Script;

namespace {

const char* const kSaveError =
    "The template name is used directly to name the template file. The file could not be opened for write "
    "access, most likely because the file name contains illegal characters.";

// Registers, summary and chip type go in before OnInitDialog, so the template list and the summary
// box can reflect them. The names differ in length, which makes alignment visible.
void Fill(CCodeExportDlg& dlg, const char* chipType, const char* summary)
{
    dlg.AddRegister("FSCTRL1", "Frequency synthesizer control", 0x0B, 1, 0x0C, 1);
    dlg.AddRegister("PKTLEN", "Packet length", 0x06, 1, 0xFF, 1);
    dlg.SetNormalViewSummary(summary);
    dlg.SetChipType(chipType);
    dlg.OnInitDialog();
}

void TypeFormat(QWidget* dlg)
{
    SetLine(dlg, "commentStart", "//");
    SetCheck(dlg, "normalViewSummary", true);
    SetMulti(dlg, "header", "/* QX@CHIPID@ */\n#pragma once");
    SetLine(dlg, "registerFormat", "#define @RN@@<<@ 0x@VH@");
    SetMulti(dlg, "footer", "/* end */");
    SetLine(dlg, "fileName", "regs_@CHIPID@.h");
}

// The summary line is commentStart, a space and the summary. @<<@ pads to the longest name:
// FSCTRL1 has 7 characters, so PKTLEN with 6 gets one extra space. Line feeds typed in the header
// come out as CR LF.
const char* const kRendered =
    "// Product = QX7302\r\n/* QX7302 */\r\n#pragma once\r\n#define FSCTRL1 0x0C\r\n#define PKTLEN  0xFF\r\n"
    "/* end */\r\n";

} // namespace

TEST(CodeExportDlg, SavesLoadsAndDeletesTemplates)
{
    TemplateFolders dirs("dlg-store");
    TemplateFolders::Write(dirs.shipped / "Alpha.vntsexp", EncodeTemplateFile({}));
    Script script;
    CCodeExportDlg dlg;
    Fill(dlg, "7302", "Product = QX7302");
    EXPECT_EQ(ListEntries(&dlg), QStringList{"Alpha"});

    TypeFormat(&dlg);
    SetLine(&dlg, "templateName", "My regs");
    SetCheck(&dlg, "chipSpecific", true);
    Click(&dlg, "save");
    // The stored header has CR LF line ends, and format tags are stored unexpanded, even in the
    // file name. The 1 is the checked summary box.
    const TemplateFile expected = {"//",
                                   "",
                                   1,
                                   "/* QX@CHIPID@ */\r\n#pragma once",
                                   "#define @RN@@<<@ 0x@VH@",
                                   "/* end */",
                                   std::string("regs_@CHIPID@.h")};
    // The chip type is appended to the extension; the star appears in the list only, not in the
    // file name.
    EXPECT_EQ(vnt::io::ReadFile(dirs.user / "My regs.vntsexp7302"), EncodeTemplateFile(expected));
    EXPECT_EQ(ListEntries(&dlg), (QStringList{"*My regs", "Alpha"})) << "chip-specific entries sort first";

    CCodeExportDlg other;
    Fill(other, "8203", "");
    EXPECT_EQ(ListEntries(&other), QStringList{"Alpha"}) << "another chip type does not list it";

    // Loading restores every field and renders.
    for (const char* f : {"commentStart", "registerFormat", "fileName", "templateName"})
        SetLine(&dlg, f, "");
    // The fields are emptied first, so that what is checked after loading can only come from the
    // file.
    SetMulti(&dlg, "header", "");
    SetCheck(&dlg, "chipSpecific", false);
    SetCheck(&dlg, "normalViewSummary", false);
    ASSERT_TRUE(SelectEntry(&dlg, "*My regs", true));
    EXPECT_EQ(Line(&dlg, "templateName"), "My regs");
    EXPECT_TRUE(Control<QCheckBox>(&dlg, "chipSpecific")->isChecked());
    EXPECT_EQ(Line(&dlg, "fileName"), "regs_@CHIPID@.h");
    EXPECT_EQ(dlg.OutputText(), kRendered);
    EXPECT_EQ(dlg.OutputKind(), "h");

    // Saving what was loaded gives the same bytes.
    SetLine(&dlg, "templateName", "Copy");
    // The chip type lives in the extension, not in the content, so the copy has the same bytes
    // without it.
    SetCheck(&dlg, "chipSpecific", false);
    Click(&dlg, "save");
    EXPECT_EQ(vnt::io::ReadFile(dirs.user / "Copy.vntsexp"), EncodeTemplateFile(expected));

    // An older file without its last field leaves "Filename:" empty.
    TemplateFile older = expected;
    older.outputFileName.reset();
    TemplateFolders::Write(dirs.user / "Older.vntsexp", EncodeTemplateFile(older));
    Click(&dlg, "refreshList");
    ASSERT_TRUE(SelectEntry(&dlg, "Older", true));
    // The box still held the name from the template loaded before, so loading has to clear it.
    EXPECT_EQ(Line(&dlg, "fileName"), "");

    // Delete asks first; No keeps the file.
    ASSERT_TRUE(SelectEntry(&dlg, "*My regs", false));
    // The answer is queued before the click, because the question is asked and answered inside it.
    script.AnswerMessage(vnt::ui::IDNO);
    Click(&dlg, "delete");
    EXPECT_TRUE(fs::exists(dirs.user / "My regs.vntsexp7302"));
    // One message in all also shows that the saves and loads above raised none.
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Are you sure that you want to delete this template file from the disk?");
    EXPECT_EQ(script.shown()[0].caption, "Confirmation required");
    EXPECT_EQ(script.shown()[0].type, unsigned(vnt::ui::MB_YESNO | vnt::ui::MB_ICONQUESTION));
    script.AnswerMessage(vnt::ui::IDYES);
    Click(&dlg, "delete");
    EXPECT_FALSE(fs::exists(dirs.user / "My regs.vntsexp7302"));
    EXPECT_EQ(ListEntries(&dlg), (QStringList{"Alpha", "Copy", "Older"}));

    // A file removed behind the dialog's back just leaves the list.
    fs::remove(dirs.user / "Copy.vntsexp");
    ASSERT_TRUE(SelectEntry(&dlg, "Copy", false));
    script.Clear();
    Click(&dlg, "delete");
    EXPECT_EQ(script.Messages().size(), 1) << "only the question";
    EXPECT_EQ(ListEntries(&dlg), (QStringList{"Alpha", "Older"}));
}

TEST(CodeExportDlg, ListSortsIgnoringCase)
{
    TemplateFolders dirs("dlg-sort");
    // A plain byte comparison would put Mid and Zed ahead of abc, as capitals have lower codes.
    for (const char* name : {"Zed.vntsexp", "abc.vntsexp", "Mid.vntsexp"})
        TemplateFolders::Write(dirs.user / name, EncodeTemplateFile({}));
    TemplateFolders::Write(dirs.user / "beta.vntsexp7302", EncodeTemplateFile({}));
    CCodeExportDlg dlg;
    Fill(dlg, "7302", "");
    const QStringList entries = ListEntries(&dlg);
    EXPECT_EQ(entries.indexOf("abc") + 1, entries.indexOf("Mid"));
    EXPECT_EQ(entries.indexOf("Mid") + 1, entries.indexOf("Zed"));
    EXPECT_LT(entries.indexOf("*beta"), entries.indexOf("abc"));
}

TEST(CodeExportDlg, RefusesBadNamesAndDamagedFiles)
{
    TemplateFolders dirs("dlg-bad");
    Script script;
    CCodeExportDlg dlg;
    Fill(dlg, "7302", "");
    TypeFormat(&dlg);

    // The first two names would put the file outside the folder or in a subfolder; the star is the
    // list's mark for chip-specific entries.
    for (const char* name : {"../evil", "sub/evil", "*evil"}) {
        SetLine(&dlg, "templateName", name);
        Click(&dlg, "save");
    }
    EXPECT_EQ(script.Messages(), (QStringList{kSaveError, kSaveError, kSaveError}));
    EXPECT_EQ(script.shown()[0].caption, "Error");
    EXPECT_EQ(script.shown()[0].type, unsigned(vnt::ui::MB_ICONERROR));
    // This is where ../evil would have landed; the empty folder below covers the other two.
    EXPECT_FALSE(fs::exists(dirs.user.parent_path() / "evil.vntsexp"));
    EXPECT_TRUE(fs::is_empty(dirs.user));

    SetLine(&dlg, "templateName", "");
    Click(&dlg, "save");
    EXPECT_EQ(script.Messages().size(), 3) << "an empty name does nothing";

    const vnt::io::Bytes huge = {0xFF, 0xFF, 0xFF, 0xFF, '/', '/', 0};
    TemplateFolders::Write(dirs.user / "Broken.vntsexp", huge);
    Click(&dlg, "refreshList");
    script.Clear();
    ASSERT_TRUE(SelectEntry(&dlg, "Broken", true));
    EXPECT_EQ(script.Messages(), QStringList{"The template file is damaged and could not be loaded."});
    EXPECT_EQ(Line(&dlg, "registerFormat"), "#define @RN@@<<@ 0x@VH@") << "nothing loaded";
    // The name was cleared for the empty-name check above, so this shows that a failed load does
    // not set it.
    EXPECT_EQ(Line(&dlg, "templateName"), "");
}

TEST(CodeExportDlg, WritesOutputToFileAndClipboard)
{
    TemplateFolders dirs("dlg-out");
    Script script;
    CCodeExportDlg dlg;
    Fill(dlg, "7302", "Product = QX7302");
    TypeFormat(&dlg);
    ASSERT_EQ(dlg.OutputText(), kRendered);

    const fs::path out = FreshDir("dlg-out-files") / "regs_7302.h";
    script.AnswerFile(QString::fromStdString(out.string()));
    Click(&dlg, "writeToFile");
    // The file holds the rendered bytes as they are, with no line-end conversion and no
    // terminating zero.
    EXPECT_EQ(vnt::io::ReadFile(out), vnt::io::Bytes(kRendered, kRendered + strlen(kRendered)));
    EXPECT_EQ(script.shown().back().kind, vnt::ui::Shown::SaveFile);
    EXPECT_TRUE(script.Messages().isEmpty());

    script.AnswerFile(QString("/nonexistent-folder/regs.h"));
    Click(&dlg, "writeToFile");
    EXPECT_EQ(script.Messages(), QStringList{"Could not open the specified file for write access!"});

    Click(&dlg, "copyToClipboard");
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(kRendered));

    // Copying an empty output box (nothing rendered yet) leaves the clipboard alone.
    CCodeExportDlg fresh;
    // Fill adds registers but changes no format field, so nothing has been rendered.
    Fill(fresh, "7302", "");
    Click(&fresh, "copyToClipboard");
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(kRendered));

    // The file types offered first follow the suggested name only, whatever the template's name.
    struct FilterCase {
        const char* templateName;
        const char* fileName;
        const char* firstFilter;
        const char* kind;
    } const cases[] = {
        {"Packet sniffer settings", "*.prs", "Packet sniffer radio settings (*.prs)", "prs"},
        {"Packet sniffer settings 2", "sniffer_@CHIPID@.txt", "All Files (*)", "prs"},
        {"RF settings SoC", "rf_@CHIPID@.c", "All Files (*)", "c"},
        {"Plain", "*.prs", "Packet sniffer radio settings (*.prs)", "h"},
        {"Plain 2", "regs.h", "All Files (*)", "h"},
    };
    // OutputKind follows the template name instead: Plain with *.prs stays h, while Packet sniffer
    // settings 2 with a .txt name gives prs. Each case is saved so that it can be loaded from the
    // list.
    for (const FilterCase& c : cases) {
        SetLine(&dlg, "templateName", c.templateName);
        SetLine(&dlg, "fileName", c.fileName);
        Click(&dlg, "save");
        ASSERT_TRUE(SelectEntry(&dlg, c.templateName, true)) << c.templateName;
        Click(&dlg, "writeToFile"); // cancelled
        EXPECT_TRUE(script.shown().back().caption.startsWith(c.firstFilter)) << c.templateName;
        EXPECT_EQ(dlg.OutputKind(), c.kind) << c.templateName;
    }
}

TEST(CodeExportDlg, EnterNeitherClosesNorPressesAButton)
{
    TemplateFolders dirs("dlg-enter");
    Script script;
    CCodeExportDlg dlg;
    Fill(dlg, "7302", "S");
    TypeFormat(&dlg);
    // With a valid name filled in, an unwanted Save would succeed and leave a file to find.
    SetLine(&dlg, "templateName", "Typed");
    dlg.show();
    for (const char* name : {"templateName", "commentStart", "commentEnd", "registerFormat", "fileName"}) {
        QWidget* w = Control<QLineEdit>(&dlg, name);
        // By default a QDialog lets Enter press a push button, so both Enter keys are tried in the
        // line edits, and Return on the dialog itself afterwards.
        PressKey(w, Qt::Key_Return);
        PressKey(w, Qt::Key_Enter);
    }
    PressKey(&dlg, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(script.shown().empty());
    EXPECT_TRUE(fs::is_empty(dirs.user)) << "Save was not pressed";

    Click(&dlg, "close");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST(CodeExportDlg, TagButtonsReplaceTheSelection)
{
    TemplateFolders dirs("dlg-tags");
    CCodeExportDlg dlg;
    Fill(dlg, "7302", "");
    auto* format = Control<QLineEdit>(&dlg, "registerFormat");
    ASSERT_TRUE(format);
    format->setText("A@XX@B");
    // Selects the 4 characters of @XX@; the 4 of @RN@ replace them, which puts the cursor at 1 + 4
    // = 5.
    format->setSelection(1, 4);
    Click(&dlg, "tagRN");
    EXPECT_EQ(format->text(), "A@RN@B");
    EXPECT_EQ(format->cursorPosition(), 5);
    EXPECT_EQ(dlg.OutputText(), "AFSCTRL1B\r\nAPKTLENB\r\n");

    // The cursor ends up after each inserted tag, so the tags appear in click order ahead of the
    // old text.
    format->setCursorPosition(0);
    for (const char* b :
         {"tagVH", "tagvh", "tagVD", "tagAH", "tagah", "tagAD", "tagRD", "tagRd", "tagrd", "tagrn", "tagAlign"})
        Click(&dlg, b);
    EXPECT_EQ(format->text(), "@VH@@vh@@VD@@AH@@ah@@AD@@RD@@Rd@@rd@@rn@@<<@A@RN@B");
}

TEST(CodeExportDlg, SummaryBoxFollowsTheSummaryAndTabsSwitch)
{
    TemplateFolders dirs("dlg-init");
    CCodeExportDlg none;
    Fill(none, "7302", "");
    EXPECT_FALSE(Control<QCheckBox>(&none, "normalViewSummary")->isEnabled());
    TypeFormat(&none); // checks the disabled box
    // setChecked works on a disabled box too, so rendering has to look at the enabled state as
    // well.
    EXPECT_FALSE(none.OutputText().starts_with("//")) << "a disabled summary box adds nothing";

    CCodeExportDlg dlg;
    Fill(dlg, "7302", "Product = QX7302");
    EXPECT_TRUE(Control<QCheckBox>(&dlg, "normalViewSummary")->isEnabled());
    EXPECT_EQ(dlg.OutputText(), "") << "empty until a field changes";
    Control<QCheckBox>(&dlg, "normalViewSummary")->click();
    // The comment start is empty, so the summary has no prefix. The two further line ends are the
    // two registers, each an empty line under an empty format; the empty header and footer add
    // none.
    EXPECT_EQ(dlg.OutputText(), "Product = QX7302\r\n\r\n\r\n");

    auto* tabs = Control<QTabBar>(&dlg, "tabs");
    auto* output = Control<QPlainTextEdit>(&dlg, "output");
    auto* help = Control<QPlainTextEdit>(&dlg, "help");
    ASSERT_TRUE(tabs && output && help);
    // The dialog is not shown here, so isVisible would be false for both boxes; isHidden tells
    // what the tab chose.
    EXPECT_FALSE(output->isHidden());
    EXPECT_TRUE(help->isHidden());
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(output->isHidden());
    EXPECT_FALSE(output->isEnabled());
    EXPECT_FALSE(help->isHidden());
    EXPECT_TRUE(help->isEnabled());
    EXPECT_TRUE(help->toPlainText().startsWith("FORMAT TAGS\nThe following format tag can be used"));
    EXPECT_TRUE(
        help->toPlainText().endsWith("Chip specific templates are marked with a star (*) in the template list"));
}

TEST(CodeExportDlg, EachFormatFieldRendersAgainOnItsOwn)
{
    TemplateFolders dirs("dlg-fields");
    CCodeExportDlg dlg;
    Fill(dlg, "7302", "S");
    TypeFormat(&dlg);
    // Baseline for the steps below: each changes one field and keeps the earlier changes, so one
    // part of the text differs at a time.
    ASSERT_EQ(dlg.OutputText(),
              "// S\r\n/* QX7302 */\r\n#pragma once\r\n#define FSCTRL1 0x0C\r\n#define PKTLEN  0xFF\r\n"
              "/* end */\r\n");

    SetLine(&dlg, "registerFormat", "@RN@");
    EXPECT_EQ(dlg.OutputText(), "// S\r\n/* QX7302 */\r\n#pragma once\r\nFSCTRL1\r\nPKTLEN\r\n/* end */\r\n");
    SetMulti(&dlg, "header", "H");
    EXPECT_EQ(dlg.OutputText(), "// S\r\nH\r\nFSCTRL1\r\nPKTLEN\r\n/* end */\r\n");
    SetMulti(&dlg, "footer", "F");
    EXPECT_EQ(dlg.OutputText(), "// S\r\nH\r\nFSCTRL1\r\nPKTLEN\r\nF\r\n");
    SetLine(&dlg, "commentStart", "/*");
    EXPECT_EQ(dlg.OutputText(), "/* S\r\nH\r\nFSCTRL1\r\nPKTLEN\r\nF\r\n");
    // A space goes in before the comment end; with an empty one, as in the step before, the line
    // ends right after the summary.
    SetLine(&dlg, "commentEnd", "*/");
    EXPECT_EQ(dlg.OutputText(), "/* S */\r\nH\r\nFSCTRL1\r\nPKTLEN\r\nF\r\n");
    // TypeFormat left the box checked, so a click clears it; the comment marks go with the
    // summary.
    Control<QCheckBox>(&dlg, "normalViewSummary")->click();
    EXPECT_EQ(dlg.OutputText(), "H\r\nFSCTRL1\r\nPKTLEN\r\nF\r\n");
}

TEST(CodeExportDlg, RendersForAReviewer)
{
    TemplateFolders dirs("dlg-render");
    TemplateFolders::Write(dirs.shipped / "C header file.vntsexp", EncodeTemplateFile({}));
    TemplateFolders::Write(dirs.user / "My regs.vntsexp7302", EncodeTemplateFile({}));
    CCodeExportDlg dlg;
    const char* const names[] = {"FSCTRL1", "FSCTRL0", "FREQ2", "FREQ1", "FREQ0", "MDMCFG4", "MDMCFG3", "CHANNR"};
    // Addresses run from 0x0B to 0x12 and values from 0x03 to 0x73 in steps of 0x10.
    for (int i = 0; i < 8; ++i)
        dlg.AddRegister(names[i], "Register", 0x0B + i, 1, 0x10 * i + 3, 1);
    dlg.SetNormalViewSummary("Product = QX7302\r\nChip version = A\r\nRF Frequency = 2433.000000 MHz");
    dlg.SetChipType("7302");
    dlg.OnInitDialog();
    TypeFormat(&dlg);
    SetLine(&dlg, "templateName", "My regs");
    SetLine(&dlg, "commentEnd", "");
    SetLine(&dlg, "registerFormat", "#define @RN@@<<@ 0x@VH@ // @Rd@ at 0x@AH@");
    dlg.show();
    // Lets pending layout and paint events run before the picture is taken. The test checks only
    // that the pictures are saved; their look is for a person to judge.
    QCoreApplication::processEvents();
    const fs::path dir = OutputDir();
    EXPECT_TRUE(dlg.grab().save(QString::fromStdString((dir / "codeexport_dialog.png").string())));
    Control<QTabBar>(&dlg, "tabs")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg.grab().save(QString::fromStdString((dir / "codeexport_dialog_help.png").string())));
}
