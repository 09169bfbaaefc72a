/*
 * Carries out the window's file commands, which RunFileCommand selects by id. The save and export
 * commands ask for a path, gather records from the window's parts or words from the chip, and
 * write them in one go. The open, load and import commands read and check the file first and only
 * then hand its contents to the parts or the chip. Parts that don't exist in a window are passed
 * over. Cancelling a file dialog ends a command quietly, while a failed read or write is reported
 * in a message box.
 */
#include "plugins/reference/ui/files/filecommands.h"

#include <QFile>
#include <QString>
#include <filesystem>

#include "devmgr/devicerecord.h"
#include "framework/registers/registerviewpage.h"
#include "framework/registers/regviewsettings.h"
#include "platform/userdialogs.h"
#include "plugins/reference/ui/codeexport/plugincodeexport.h"
#include "plugins/reference/ui/files/configurationfile.h"
#include "plugins/reference/ui/files/filehead.h"
#include "plugins/reference/ui/files/registertextfile.h"
#include "plugins/reference/ui/files/statefile.h"
#include "plugins/reference/ui/shell/normalviewbase.h"
#include "plugins/reference/ui/shell/pluginfamily.h"
#include "plugins/reference/ui/shell/pluginmaindlg.h"
#include "plugins/reference/ui/shell/viewtabdlg.h"

namespace vnt::pluginfiles {

namespace {

const QString kProduct = QStringLiteral("Vantrel\u00AE Studio");
// Register text files are small; anything beyond this is not one.
constexpr std::size_t kMaxRegisterTextSize = 16u << 20;

QString ChipName(const CPluginMainDlg& dlg)
{
    // A dialog without a record asks for the name of chip id 0.
    return QString::fromStdString(dlg.GetChipName(dlg.Record() ? dlg.Record()->chipId : 0));
}

std::filesystem::path ToPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// An empty result means the user cancelled or gave no name; callers return without a message.
std::optional<std::filesystem::path> AskSave(CPluginMainDlg& dlg, const QString& filter, const QString& suffix)
{
    const auto path = vnt::ui::GetSaveFileName(&dlg, QStringLiteral("Save As"), QString(), filter, suffix);
    if (!path || path->isEmpty())
        return std::nullopt;
    return ToPath(*path);
}

std::optional<std::filesystem::path> AskOpen(CPluginMainDlg& dlg, const QString& filter)
{
    const auto path = vnt::ui::GetOpenFileName(&dlg, QStringLiteral("Open"), QString(), filter);
    if (!path || path->isEmpty())
        return std::nullopt;
    return ToPath(*path);
}

void ReportWriteFailure(CPluginMainDlg& dlg)
{
    vnt::ui::MessageBox(&dlg, QStringLiteral("Could not open the specified file for write access!"), kProduct,
                        vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
}

void ReportReadFailure(CPluginMainDlg& dlg)
{
    vnt::ui::MessageBox(&dlg, QStringLiteral("Could not open the specified file for read access!"), kProduct,
                        vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
}

QString ConfigurationFilter(const QString& chip)
{
    // Both places of %1 take the chip name: for a chip named 7302 the pattern is *.vnts7302,
    // matching the suffix that SaveConfiguration passes to the dialog.
    return QStringLiteral("Vantrel\u00AE Studio configuration for %1 (*.vnts%1);;All files (*)").arg(chip);
}

QString StateFilter(const QString& chip)
{
    return QStringLiteral("Vantrel\u00AE Studio setup files for %1 (*.stat%1);;All files (*)").arg(chip);
}

QString RegisterTextFilter(const QString& chip)
{
    return QStringLiteral("Vantrel\u00AE Studio register for %1 (*.txt);;All files (*)").arg(chip);
}

CNotesPage* Notes(CPluginMainDlg& dlg)
{
    return dlg.ViewTabs() ? dlg.ViewTabs()->Notes() : nullptr;
}

// Null when there is no Normal View or it has no panel for this tab, so callers test the result
// before use.
CPluginPanel* TestPanel(CPluginMainDlg& dlg, int testTab)
{
    CNormalViewBase* nv = dlg.NormalView();
    return nv ? nv->GetTestPanel(testTab) : nullptr;
}

// The register range the state file holds, within its 64 words.
struct StateRange {
    std::uint32_t first;
    std::uint32_t last;
};
std::optional<StateRange> StateRangeOf(const CPluginMainDlg& dlg)
{
    const std::uint32_t first = dlg.Family().FirstRegister();
    // The last register is cut to the final word of the file. With 64 words, a family ending at
    // 0x3B is unaffected, while one ending at 0x50 would stop at 0x3F.
    const std::uint32_t last = std::min<std::uint32_t>(dlg.Family().LastRegister(), kStateWords - 1);
    // A family that starts beyond the file's last word, for example at 0x40, has no register to
    // save or load.
    if (first > last)
        return std::nullopt;
    return StateRange{first, last};
}

} // namespace

void SaveConfiguration(CPluginMainDlg& dlg)
{
    const QString chip = ChipName(dlg);
    const auto path = AskSave(dlg, ConfigurationFilter(chip), QStringLiteral("vnts") + chip);
    if (!path)
        return;

    // The blocks start out empty, and a part that is absent leaves its block so; encoding then
    // fills it with zeros, which keeps the later blocks at their offsets.
    ConfigurationBlocks blocks(CONFIG_BLOCK_COUNT);
    blocks[CONFIG_BLOCK_MAIN] = dlg.SaveSettings();
    if (CNormalViewBase* nv = dlg.NormalView())
        blocks[CONFIG_BLOCK_NORMAL_VIEW] = nv->SaveSettings();
    // The block is found by adding the tab number to the first test block, so tab 0 goes to block
    // 2 and tab 3 to block 5. The tabs must keep the order of the blocks, here and in
    // OpenConfiguration.
    for (int tab = TEST_TAB_SIMPLE_RX; tab < TEST_TAB_COUNT; ++tab)
        if (CPluginPanel* panel = TestPanel(dlg, tab))
            blocks[static_cast<std::size_t>(CONFIG_BLOCK_SIMPLE_RX + tab)] = panel->SaveSettings();
    if (CRegisterViewPage* page = dlg.RegisterView()) {
        CRegisterViewSettings record;
        page->SaveSettings(record);
        blocks[CONFIG_BLOCK_REGISTER_VIEW] = record.ToBytes();
    }
    if (CNotesPage* notes = Notes(dlg))
        blocks[CONFIG_BLOCK_NOTES] = notes->SaveSettings();

    if (!io::WriteFileAtomic(*path, EncodeConfiguration(kReferenceConfigLayout, blocks)))
        ReportWriteFailure(dlg);
}

void OpenConfiguration(CPluginMainDlg& dlg)
{
    const auto path = AskOpen(dlg, ConfigurationFilter(ChipName(dlg)));
    if (!path)
        return;
    const auto data = ReadFileHead(*path, kReferenceConfigSize);
    // A file too short for every block is refused before anything is applied.
    const auto blocks = data ? DecodeConfiguration(kReferenceConfigLayout, data->data(), data->size()) : std::nullopt;
    // Blocks are missing both when the file can't be read and when it is too short, so the two
    // cases share one message.
    if (!blocks) {
        ReportReadFailure(dlg);
        return;
    }
    const ConfigurationBlocks& b = *blocks;
    dlg.LoadSettings(b[CONFIG_BLOCK_MAIN].data(), b[CONFIG_BLOCK_MAIN].size());
    if (CNormalViewBase* nv = dlg.NormalView())
        nv->LoadSettings(b[CONFIG_BLOCK_NORMAL_VIEW]);
    for (int tab = TEST_TAB_SIMPLE_RX; tab < TEST_TAB_COUNT; ++tab)
        if (CPluginPanel* panel = TestPanel(dlg, tab))
            panel->LoadSettings(b[static_cast<std::size_t>(CONFIG_BLOCK_SIMPLE_RX + tab)]);
    if (CRegisterViewPage* page = dlg.RegisterView()) {
        CRegisterViewSettings record;
        // If the record doesn't accept its block, the register view keeps its settings while the
        // other parts still load.
        if (record.FromBytes(b[CONFIG_BLOCK_REGISTER_VIEW]))
            page->LoadSettings(record, false);
    }
    if (CNotesPage* notes = Notes(dlg))
        notes->LoadSettings(b[CONFIG_BLOCK_NOTES]);
}

void SaveState(CPluginMainDlg& dlg)
{
    const QString chip = ChipName(dlg);
    const auto path = AskSave(dlg, StateFilter(chip), QStringLiteral("stat") + chip);
    if (!path)
        return;
    // Words start at zero, and those outside the family's range are saved that way.
    StateWords words{};
    const auto range = StateRangeOf(dlg);
    if (CChipAccess* chipAccess = dlg.GetChipAccess(); chipAccess && range) {
        std::uint32_t buffer[CPluginMainDlg::kRegisterValueCount] = {};
        chipAccess->ReadRegisterRange(range->first, range->last, buffer);
        // The buffer counts from the first register but the file's words go by address: if the
        // range starts at 0x10, register 0x12 comes from buffer[2] and goes to words[0x12].
        for (std::uint32_t a = range->first; a <= range->last; ++a)
            words[a] = buffer[a - range->first];
    }
    if (!io::WriteFileAtomic(*path, EncodeStateFile(words)))
        ReportWriteFailure(dlg);
}

void LoadState(CPluginMainDlg& dlg)
{
    const auto path = AskOpen(dlg, StateFilter(ChipName(dlg)));
    if (!path)
        return;
    const auto data = ReadFileHead(*path, kStateFileSize);
    if (!data) {
        ReportReadFailure(dlg);
        return;
    }
    const StateWords words = DecodeStateFile(data->data(), data->size());
    const auto range = StateRangeOf(dlg);
    // Words are indexed by address, so the pointer starts at the range's first register. Words
    // outside the range are never sent to the chip.
    if (CChipAccess* chipAccess = dlg.GetChipAccess(); chipAccess && range)
        chipAccess->WriteRegisterRange(range->first, range->last, &words[range->first]);
    // The chip's registers may have just changed, so the window has to fetch them again.
    dlg.RefreshRegisters();
}

void ExportRegisters(CPluginMainDlg& dlg)
{
    CNormalViewBase* nv = dlg.NormalView();
    CRegisterViewPage* page = dlg.RegisterView();
    if (!nv || !page)
        return;
    // Exported from the Normal View, the values are the Normal View's.
    if (dlg.ViewTabs() && dlg.ViewTabs()->CurrentTab() == VIEW_TAB_NORMAL)
        nv->CopyToRegisterView();
    CRegisterViewSettings record;
    page->SaveSettings(record);
    CNormalViewSettings settings;
    nv->SaveSettings(settings, false);

    const auto path = AskSave(dlg, RegisterTextFilter(ChipName(dlg)), QStringLiteral("txt"));
    if (!path)
        return;
    // The saved tab number is checked before it is used to find a panel. Outside the range there
    // is no test, and the Normal View alone decides which registers are written.
    CPluginPanel* test = settings.testTab >= TEST_TAB_SIMPLE_RX && settings.testTab < TEST_TAB_COUNT
                             ? nv->GetTestPanel(settings.testTab)
                             : nullptr;
    const std::string text =
        BuildRegisterText(dlg.GetRegisterTable(), record.edited.data(), record.edited.size(), [&](std::uint32_t a) {
            // A register is exported if it belongs to the Normal View's block or, failing that, to
            // the selected test's list.
            return !nv->IsOutsideRegisterBlock(a) || (test && !test->IsOutsideRegisterList(a));
        });
    if (!io::WriteFileAtomic(*path, text))
        ReportWriteFailure(dlg);
}

void ImportRegisters(CPluginMainDlg& dlg)
{
    CRegisterViewPage* page = dlg.RegisterView();
    if (!page)
        return;
    CRegisterViewSettings record;
    // The page's present record is the base that the file's text is applied to, so the import
    // doesn't begin from blank values.
    page->SaveSettings(record);
    const auto path = AskOpen(dlg, RegisterTextFilter(ChipName(dlg)));
    if (!path)
        return;
    const auto data = io::ReadFile(*path, kMaxRegisterTextSize);
    std::error_code ec;
    // On some systems a directory can be opened like a file, so it is refused explicitly. Passing
    // ec keeps the check from throwing.
    if (!data || std::filesystem::is_directory(*path, ec)) {
        ReportReadFailure(dlg);
        return;
    }
    ApplyRegisterText(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()), record.edited.data(),
                      record.edited.size());
    // The page sees the imported values only here, after the whole text has been applied to the
    // local record.
    page->LoadSettings(record, false);
}

// Returns true for each id it knows, even if the command only beeped, was cancelled or failed.
// False means that the id isn't a file command and the caller may handle it elsewhere.
bool RunFileCommand(CPluginMainDlg& dlg, int commandId)
{
    // While a packet or PER test runs its worker and timer own the chip and read the settings:
    // the commands that would reach the chip or replace the settings under it only beep, as the
    // toolbar's open button is disabled then.
    const bool testRuns = dlg.GetUIState() == UI_STATE_PACKET_TEST;
    if (testRuns && (commandId == ID_FILE_OPEN_CONFIG || commandId == ID_FILE_SAVE_STATE ||
                     commandId == ID_FILE_LOAD_STATE || commandId == ID_FILE_EXPORT_CODE)) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return true;
    }
    switch (commandId) {
    case ID_FILE_SAVE_CONFIG: SaveConfiguration(dlg); return true;
    case ID_FILE_OPEN_CONFIG: OpenConfiguration(dlg); return true;
    case ID_FILE_SAVE_STATE: SaveState(dlg); return true;
    case ID_FILE_LOAD_STATE: LoadState(dlg); return true;
    case ID_FILE_EXPORT_REGISTERS: ExportRegisters(dlg); return true;
    case ID_FILE_IMPORT_REGISTERS: ImportRegisters(dlg); return true;
    case ID_FILE_EXPORT_CODE: vnt::pluginexport::ExportCode(dlg); return true;
    default: return false;
    }
}

} // namespace vnt::pluginfiles
