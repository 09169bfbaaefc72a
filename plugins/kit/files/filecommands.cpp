/*
 * Carries out the file commands of a plug-in window, with RunFileCommand mapping each id to its
 * routine. The save and open routines ask for a path, end silently when the dialog is cancelled
 * and report a failed read or write in a message box. A configuration is gathered block by block
 * through SaveRecord and handed back through LoadRecord. A state file holds register words, which
 * travel between file and chip in a register command of the window. Register text is built from,
 * and applied to, a record of the Register View's settings.
 */
#include "plugins/kit/files/filecommands.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "devmgr/devicerecord.h"
#include "framework/registers/registerviewpage.h"
#include "framework/registers/regviewsettings.h"
#include "platform/userdialogs.h"
#include "plugins/kit/files/configurationfile.h"
#include "plugins/kit/files/familylayout.h"
#include "plugins/kit/files/filehead.h"
#include "plugins/kit/files/registertextfile.h"
#include "plugins/kit/files/statefile.h"
#include "plugins/kit/shell/kitnormalview.h"
#include "plugins/kit/shell/pluginfamily.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/viewtabdlg.h"

namespace vnt::pluginfiles {

namespace {

const QString kProduct = QStringLiteral("Vantrel\u00AE Studio");
// Register text files are small; anything beyond this is not one.
constexpr std::size_t kMaxRegisterTextSize = 16u << 20;

// Looks the name up by the record's own chipId, while ChipIdOf asks the family for the id. Both
// fall back to 0 when the window has no record.
QString ChipName(const CPluginMainDlg& dlg)
{
    return QString::fromStdString(dlg.GetChipName(dlg.Record() ? dlg.Record()->chipId : 0));
}

std::filesystem::path ToPath(const QString& path)
{
    // encodeName gives the bytes in Qt's encoding for file names, which a POSIX
    // std::filesystem::path takes over unchanged.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

std::optional<std::filesystem::path> AskSave(CPluginMainDlg& dlg, const QString& filter, const QString& suffix)
{
    const auto path = vnt::ui::GetSaveFileName(&dlg, QStringLiteral("Save As"), QString(), filter, suffix);
    // No path and an empty path are both treated as a cancelled dialog.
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

const FamilyDeclaration& Decl(const CPluginMainDlg& dlg)
{
    return dlg.Family().Declaration();
}

std::uint32_t ChipIdOf(const CPluginMainDlg& dlg)
{
    return dlg.Record() ? dlg.Family().ChipId(*dlg.Record()) : 0;
}

QString ConfigurationSuffix(const CPluginMainDlg& dlg, const QString& chip)
{
    // The pluginfiles:: qualifier reaches the function of the outer namespace; unqualified, the
    // name would find only this wrapper, which hides it. The same holds for the three wrappers
    // below.
    return pluginfiles::ConfigurationSuffix(Decl(dlg), ChipIdOf(dlg), chip);
}

QString StateSuffix(const CPluginMainDlg& dlg, const QString& chip)
{
    return pluginfiles::StateSuffix(Decl(dlg), ChipIdOf(dlg), chip);
}

QString ConfigurationFilter(const CPluginMainDlg& dlg, const QString& chip)
{
    return pluginfiles::ConfigurationFilter(Decl(dlg), ChipIdOf(dlg), chip);
}

QString StateFilter(const CPluginMainDlg& dlg, const QString& chip, bool saving)
{
    return pluginfiles::StateFilter(Decl(dlg), ChipIdOf(dlg), chip, saving);
}

CNotesPage* Notes(CPluginMainDlg& dlg)
{
    return dlg.ViewTabs() ? dlg.ViewTabs()->Notes() : nullptr;
}

CPluginPanel* TestPanel(CPluginMainDlg& dlg, int testTab)
{
    CKitNormalView* nv = dlg.NormalView();
    return nv ? nv->GetTestPanel(testTab) : nullptr;
}

// Lists the block sizes in the order of configRecords. Saving and opening both rely on this: index
// i means the same record in the layout, the blocks and the declaration.
std::vector<std::size_t> ConfigLayout(const CPluginMainDlg& dlg)
{
    std::vector<std::size_t> layout;
    for (const ConfigRecord& r : Decl(dlg).configRecords)
        layout.push_back(r.size);
    return layout;
}

// Fetches the bytes of one part. A part the window does not have yields an empty result, which
// EncodeConfiguration fills up with zeros to the declared size, so the blocks after it do not
// move.
vnt::io::Bytes SaveRecord(CPluginMainDlg& dlg, const ConfigRecord& r)
{
    switch (r.part) {
    case ConfigPart::Main: return dlg.SaveSettings();
    case ConfigPart::NormalView:
        if (CKitNormalView* nv = dlg.NormalView())
            return nv->SaveSettings();
        break;
    case ConfigPart::TestPanel:
        if (CPluginPanel* panel = TestPanel(dlg, r.index))
            return panel->SaveSettings();
        break;
    case ConfigPart::RegisterView:
        if (CRegisterViewPage* page = dlg.RegisterView()) {
            CRegisterViewSettings record;
            // The window shapes the fresh record before the page fills it; loading keeps the same
            // order, with ShapeRecord ahead of FromBytes.
            dlg.ShapeRecord(record);
            page->SaveSettings(record);
            return record.ToBytes();
        }
        break;
    case ConfigPart::Notes:
        if (CNotesPage* notes = Notes(dlg))
            return notes->SaveSettings();
        break;
    case ConfigPart::ViewTab:
        if (CPluginPanel* page = dlg.ViewTabs() ? dlg.ViewTabs()->ExtraPage(r.index) : nullptr)
            return page->SaveSettings();
        break;
    case ConfigPart::Family: return dlg.Family().SaveFamilyRecord(dlg, r.index);
    }
    return {};
}

// Counterpart of SaveRecord: hands a block to the part it came from and drops it when the window
// has no such part. The block has the declared size, so a part that was absent when the file was
// saved receives zeros.
void LoadRecord(CPluginMainDlg& dlg, const ConfigRecord& r, const vnt::io::Bytes& b)
{
    switch (r.part) {
    case ConfigPart::Main: dlg.LoadSettings(b.data(), b.size()); break;
    case ConfigPart::NormalView:
        if (CKitNormalView* nv = dlg.NormalView())
            nv->LoadSettings(b);
        break;
    case ConfigPart::TestPanel:
        if (CPluginPanel* panel = TestPanel(dlg, r.index))
            panel->LoadSettings(b);
        break;
    case ConfigPart::RegisterView:
        if (CRegisterViewPage* page = dlg.RegisterView()) {
            CRegisterViewSettings record;
            dlg.ShapeRecord(record);
            // Bytes the record refuses leave the page as it is.
            if (record.FromBytes(b))
                page->LoadSettings(record, false);
        }
        break;
    case ConfigPart::Notes:
        if (CNotesPage* notes = Notes(dlg))
            notes->LoadSettings(b);
        break;
    case ConfigPart::ViewTab:
        if (CPluginPanel* page = dlg.ViewTabs() ? dlg.ViewTabs()->ExtraPage(r.index) : nullptr)
            page->LoadSettings(b);
        break;
    case ConfigPart::Family: dlg.Family().LoadFamilyRecord(dlg, r.index, b); break;
    }
}

StateLayout StateLayoutOf(const CPluginMainDlg& dlg)
{
    return StateLayout{Decl(dlg).stateWords, Decl(dlg).stateWordBytes};
}

} // namespace

void SaveConfiguration(CPluginMainDlg& dlg)
{
    const QString chip = ChipName(dlg);
    const auto path = AskSave(dlg, ConfigurationFilter(dlg, chip), ConfigurationSuffix(dlg, chip));
    if (!path)
        return;

    // The parts are asked for their settings only after a path was chosen, so a cancelled dialog
    // calls none of them.
    const std::vector<ConfigRecord>& records = Decl(dlg).configRecords;
    ConfigurationBlocks blocks;
    for (const ConfigRecord& r : records)
        blocks.push_back(SaveRecord(dlg, r));
    if (!io::WriteFileAtomic(*path, EncodeConfiguration(ConfigLayout(dlg), blocks)))
        ReportWriteFailure(dlg);
}

void OpenConfiguration(CPluginMainDlg& dlg)
{
    const auto path = AskOpen(dlg, ConfigurationFilter(dlg, ChipName(dlg)));
    if (!path)
        return;
    const std::vector<std::size_t> layout = ConfigLayout(dlg);
    // Asks for no more bytes than the layout needs, since DecodeConfiguration ignores whatever
    // follows the last block.
    const auto data = ReadFileHead(*path, ConfigurationSize(layout));
    // A file too short for every block is refused before anything is applied.
    const auto blocks = data ? DecodeConfiguration(layout, data->data(), data->size()) : std::nullopt;
    if (!blocks) {
        ReportReadFailure(dlg);
        return;
    }
    const std::vector<ConfigRecord>& records = Decl(dlg).configRecords;
    // configApplyOrder holds indexes into configRecords, for families whose parts must be loaded
    // in another order than they are stored. An empty list means the stored order. With three
    // records and the order {2, 0}, record 2 is loaded first, then record 0, and record 1 is not
    // loaded.
    std::vector<int> order = Decl(dlg).configApplyOrder;
    if (order.empty())
        for (std::size_t i = 0; i < records.size(); ++i)
            order.push_back(static_cast<int>(i));
    // An index outside the records is skipped; the blocks need no check of their own, as there is
    // one for each record.
    for (int i : order)
        if (i >= 0 && static_cast<std::size_t>(i) < records.size())
            LoadRecord(dlg, records[static_cast<std::size_t>(i)], (*blocks)[static_cast<std::size_t>(i)]);
}

void SaveState(CPluginMainDlg& dlg)
{
    const QString chip = ChipName(dlg);
    const auto path = AskSave(dlg, StateFilter(dlg, chip, true), StateSuffix(dlg, chip));
    if (!path)
        return;
    const StateLayout layout = StateLayoutOf(dlg);
    // Shared by the register command, which fills the words, and by save, which writes them
    // afterwards. Both can run after this function has returned, hence the shared ownership and
    // the copied path and layout. The window itself is captured by reference and has to outlive
    // them. Words that no span covers stay 0.
    auto words = std::make_shared<std::vector<std::uint32_t>>(layout.words, 0);
    const auto save = [&dlg, path = *path, words, layout] {
        if (!io::WriteFileAtomic(path, EncodeState(*words, layout)))
            ReportWriteFailure(dlg);
    };
    // Without chip access no command is started, and the file is written at once with all words
    // zero.
    if (!dlg.GetChipAccess()) {
        save();
        return;
    }
    // The chip is read on the window job; the file is written once it is back.
    dlg.RunRegisterCommand(
        [words, spans = StateSpans(Decl(dlg), CPluginMainDlg::kRegisterValueCount)](CChipAccess& access) {
            for (const StateSpan& s : spans) {
                // StateSpans was given the same value count, so a span never has more registers
                // than the buffer has entries.
                std::uint32_t buffer[CPluginMainDlg::kRegisterValueCount] = {};
                access.ReadRegisterRange(s.first, s.last, buffer);
                // The buffer starts at the span's first register, the words at its place in the
                // file: a span 0x10 to 0x12 with word 16 fills words 16, 17 and 18. The span was
                // cut to the layout, so the copy ends inside the vector.
                std::copy_n(buffer, s.last - s.first + 1, words->begin() + static_cast<std::ptrdiff_t>(s.word));
            }
        },
        save, false);
}

void LoadState(CPluginMainDlg& dlg)
{
    const auto path = AskOpen(dlg, StateFilter(dlg, ChipName(dlg), false));
    if (!path)
        return;
    const StateLayout layout = StateLayoutOf(dlg);
    const auto data = ReadFileHead(*path, layout.Size());
    // A short file is refused only for families that set stateFileWhole; for the others
    // DecodeState gets the bytes there are, along with the full layout.
    if (!data || (Decl(dlg).stateFileWhole && data->size() < layout.Size())) {
        ReportReadFailure(dlg);
        return;
    }
    // With no chip to write to, the file's words are not decoded and the window only refreshes its
    // registers.
    if (!dlg.GetChipAccess()) {
        dlg.RefreshRegisters();
        return;
    }
    // The writes and the read-back run on the window job.
    dlg.RunRegisterCommand([words = DecodeState(data->data(), data->size(), layout),
                            spans = StateSpans(Decl(dlg), CPluginMainDlg::kRegisterValueCount)](CChipAccess& chip) {
        // Writes the main range before the extra one, the order DeclaredRanges gives them. The
        // closure owns both words and spans, so it does not depend on this function's locals.
        for (const StateSpan& s : spans)
            chip.WriteRegisterRange(s.first, s.last, &words[s.word]);
    });
}

void ExportRegisters(CPluginMainDlg& dlg)
{
    CKitNormalView* nv = dlg.NormalView();
    CRegisterViewPage* page = dlg.RegisterView();
    if (!nv || !page)
        return;
    // Exported from the Normal View, the values are the Normal View's.
    if (dlg.ViewTabs() && dlg.ViewTabs()->CurrentTab() == VIEW_TAB_NORMAL)
        nv->CopyToRegisterView();
    // The snapshot is taken after the copy from the Normal View, which would otherwise be missing
    // from it, and before the dialog opens, so the file holds the values from the moment of the
    // command. The test tab is noted at the same time.
    CRegisterViewSettings record;
    dlg.ShapeRecord(record);
    page->SaveSettings(record);
    const int testTab = nv->GetTestTab();

    const auto path = AskSave(dlg, RegisterTextFilter(ChipName(dlg)), QStringLiteral("txt"));
    if (!path)
        return;
    // The tab index is checked against the panel count first; without a matching panel only the
    // Normal View's own block decides below.
    CPluginPanel* test = testTab >= 0 && testTab < nv->TestPanelCount() ? nv->GetTestPanel(testTab) : nullptr;
    // The predicate accepts a register that lies in the Normal View's block or in the list of the
    // current test panel. An address outside the block is rejected when there is no test panel or
    // when that panel does not list it either.
    const std::string text = BuildRegisterText(
        dlg.GetRegisterTable(), record.edited.data(), record.edited.size(),
        [&](std::uint32_t a) { return !nv->IsOutsideRegisterBlock(a) || (test && !test->IsOutsideRegisterList(a)); },
        Decl(dlg).registerText, dlg.RegisterBase(), Decl(dlg).registerTextTabs);
    if (!io::WriteFileAtomic(*path, text))
        ReportWriteFailure(dlg);
}

void ImportRegisters(CPluginMainDlg& dlg)
{
    CRegisterViewPage* page = dlg.RegisterView();
    if (!page)
        return;
    // The record starts from what the page shows now, so the text is applied on top of the present
    // settings rather than to an empty record.
    CRegisterViewSettings record;
    dlg.ShapeRecord(record);
    page->SaveSettings(record);
    const auto path = AskOpen(dlg, RegisterTextFilter(ChipName(dlg)));
    if (!path)
        return;
    const auto data = io::ReadFile(*path, kMaxRegisterTextSize);
    std::error_code ec;
    // Some platforms let a directory be opened like a file, so it is ruled out separately. The
    // error_code overload keeps a failing query from throwing.
    if (!data || std::filesystem::is_directory(*path, ec)) {
        ReportReadFailure(dlg);
        return;
    }
    ApplyRegisterText(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()), record.edited.data(),
                      record.edited.size(), Decl(dlg).registerText, dlg.RegisterBase());
    page->LoadSettings(record, false);
}

// Returns true for each id handled here, even when the user cancels, the file fails or the command
// is held back; false tells the caller that the id is not a file command.
bool RunFileCommand(CPluginMainDlg& dlg, int commandId)
{
    // While a packet or PER test runs its worker and timer own the chip and read the settings:
    // the commands that would reach the chip or replace the settings under it only beep, as the
    // toolbar's open button is disabled then.
    const bool testRuns = dlg.GetUIState() == UI_STATE_PACKET_TEST;
    // Saving a configuration and the two register text commands are not held back during a test.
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
    case ID_FILE_EXPORT_CODE: dlg.Family().ExportCode(dlg); return true;
    default: return false;
    }
}

} // namespace vnt::pluginfiles
