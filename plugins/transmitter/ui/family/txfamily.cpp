/*
 * Connects the transmitters to the shared plug-in window: it declares their register range and
 * file records and creates their pages and panels. The window calls it through one constant
 * instance, so anything that belongs to a window comes in as an argument. Defaults take the chip
 * id from the device record and the revision from the window. For code export, the shared sequence
 * gathers the values and calls back here, where the settings are checked before the content is
 * built.
 */
#include "plugins/transmitter/ui/family/txfamily.h"

#include <algorithm>

#include "devmgr/devicerecord.h"
#include "framework/registers/regviewsettings.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/subghz/core/calc/rfcalc.h"
#include "plugins/subghz/core/power/outputpowertable.h"
#include "plugins/subghz/ui/codeexport/plugincodeexport.h"
#include "plugins/subghz/ui/commandpanel/commandpanel.h"
#include "plugins/subghz/ui/simpletests/simpletestpanel.h"
#include "plugins/transmitter/core/check/txsettingscheck.h"
#include "plugins/transmitter/core/codeexport/txexportcontent.h"
#include "plugins/transmitter/core/profile/txprofiles.h"
#include "plugins/transmitter/core/regtable/regtable.h"
#include "plugins/transmitter/core/settings/txsettings.h"
#include "plugins/transmitter/ui/commandpanel/txcommandpanel.h"
#include "plugins/transmitter/ui/family/txpages.h"
#include "plugins/transmitter/ui/normalview/txnormalview.h"

using namespace vnt::transmitter;

namespace {

FamilyDeclaration MakeDeclaration()
{
    FamilyDeclaration d;
    d.registerBase = 0x00;
    d.firstRegister = kFirstRegister;
    d.lastRegister = kLastRegister;
    // The version is a status register, so its read address needs 0xC0 added: 0xC0 | 0x31 = 0xF1.
    d.versionRegister = 0xC0 | kVersionRegister;
    d.splitterStart = 220;
    d.commandAreaHeight = 180;
    d.packetSpeedTitle = QStringLiteral("Packet RX/TX speed");
    d.packetSpeeds = {{50, QStringLiteral("Max 20 packets / second")},
                      {100, QStringLiteral("Max 10 packets / second")},
                      {200, QStringLiteral("Max 5 packets / second")},
                      {500, QStringLiteral("Max 2 packets / second")}};
    d.startPacketSpeed = 100;
    // Each entry gives the part, its index and its size in bytes. Test panels are indexed by tab
    // id. The Normal View size is the constant the record decoder checks against, and the Register
    // View size has to agree with registerViewRecordSize below.
    d.configRecords = {
        {ConfigPart::Main, 0, 8},
        {ConfigPart::NormalView, 0, kNormalViewRecordSize},
        {ConfigPart::TestPanel, TX_TAB_SIMPLE, 12},
        {ConfigPart::TestPanel, TX_TAB_PACKET, 344},
        {ConfigPart::RegisterView, 0, 1388},
        {ConfigPart::Notes, 0, 32768},
    };
    d.registerViewValues = 64;
    d.registerViewRecordSize = 1388;
    d.stateWords = 64;
    d.stateWordBytes = 4;
    d.registerText = RegisterTextForm::Addr8Value8;
    return d;
}

// What the export hands over, from what the export sequence gathered: core/codeexport's
// registers, summary and chip type; nothing when the settings check refuses the settings.
std::optional<vnt::pluginexport::CodeExportContent> ExportContent(CPluginMainDlg& window,
                                                                  const vnt::pluginexport::CodeExportSources& in)
{
    // The cast gives null both for a missing view and for one of another type, so either case ends
    // the export without content.
    auto* page = dynamic_cast<CNormalViewPage*>(window.NormalView());
    if (page == nullptr || in.profile == nullptr)
        return std::nullopt;
    // Settings the check refuses have no values to export, whatever the register list still holds.
    if (!CheckTxSettings({in.chipId, in.settings, page->CalcState(), *in.profile}).registerList)
        return std::nullopt;
    TxCodeExportSources sources;
    sources.profile = in.profile;
    sources.table = in.table;
    sources.settings = in.settings;
    sources.powerBand = page->CalcState().powerBand;
    // The simple TX panel is this family's first tab.
    const auto* simple = dynamic_cast<const CSimpleTxPanel*>(page->GetTestPanel(TX_TAB_SIMPLE));
    // Without a simple TX panel the signal counts as modulated.
    sources.unmodulated = simple != nullptr && simple->IsUnmodulated();
    sources.readValues = in.readValues;
    sources.normalViewBlock = in.normalViewBlock;
    // The panel lists are indexed by tab id, so the tab constants must stay in step with the order
    // in which the lists are gathered.
    sources.simpleTxList = in.panelLists[TX_TAB_SIMPLE];
    sources.packetTxList = in.panelLists[TX_TAB_PACKET];
    const auto built = BuildTxCodeExport(sources);
    if (!built)
        return std::nullopt;
    vnt::pluginexport::CodeExportContent content;
    for (const TxExportedRegister& r : built->registers)
        content.registers.push_back({r.name, r.help, r.address, r.value});
    content.summary = built->summary;
    content.chipType = built->chipType;
    return content;
}

} // namespace

CTransmitterFamily::CTransmitterFamily() : declaration_(MakeDeclaration()) {}

QString CTransmitterFamily::ModuleName() const
{
    return QStringLiteral("VNTS7372");
}

const REG_DESC_ITEM* CTransmitterFamily::RegisterTable() const
{
    return kRegisterTable;
}

CKitNormalView* CTransmitterFamily::CreateNormalView(CPluginMainDlg* window, QWidget* parent) const
{
    return CTxNormalViewPage::Create(window, parent);
}

CRegisterViewCommandPanel* CTransmitterFamily::CreateCommandPanel(CPluginMainDlg* window, QWidget* parent) const
{
    return CreateReferenceCommandPanel(window, parent, kTxCommandPanel);
}

CStatusReadouts* CTransmitterFamily::CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const
{
    // The cast is unchecked: the caller has to pass a CChipStatusPanel as parent.
    return new CTxReadouts(window, static_cast<CChipStatusPanel*>(parent));
}

void CTransmitterFamily::LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings& registerView) const
{
    const std::uint32_t chip = window.Record()->chipId;
    if (auto* nv = dynamic_cast<CTxNormalViewPage*>(window.NormalView())) {
        // The Normal View is loaded before its test panels, and a tab without a panel is skipped.
        nv->LoadSettings(DefaultTxNormalViewSettings(nv->Profile(), window.ReadChipRevision()));
        for (const int tab : {TX_TAB_SIMPLE, TX_TAB_PACKET})
            if (CPluginPanel* panel = nv->GetTestPanel(tab))
                panel->LoadSettings(DefaultTxTestPanelRecord(tab));
    }
    // Outside the condition above, so the PATABLE gets its defaults even when there is no
    // transmitter Normal View.
    DefaultPaTable(chip, registerView.paTable.data());
}

void CTransmitterFamily::DefaultPaTable(std::uint32_t chipId, std::uint8_t table[8])
{
    const vnt::rf::RfChipProfile* p = GetTransmitterProfile(chipId);
    // An unknown chip id gets the table of the QX8255. That id has to remain a served chip,
    // because its profile is dereferenced without a check.
    vnt::rf::DefaultPaTable(p != nullptr ? *p : *GetTransmitterProfile(0x8255), table);
}

int CTransmitterFamily::ChipRevision(CPluginMainDlg& window, const ChipVersion& read) const
{
    // A negative version means that there is no reading; 0 is a valid one. For example 0x24 keeps
    // its low five bits and gives revision 4, while -1 gives the revision set for a chip without a
    // device.
    return read.version >= 0 ? RevisionFromVersion(static_cast<std::uint32_t>(read.version))
                             : LostRevision(window.Record()->chipId);
}

int CTransmitterFamily::LostRevision(std::uint32_t chipId) const
{
    return RevisionWithoutDevice(chipId);
}

void CTransmitterFamily::ExportCode(CPluginMainDlg& window) const
{
    auto* page = dynamic_cast<CNormalViewPage*>(window.NormalView());
    if (page == nullptr)
        return;
    // The callback holds the window by reference, so it must not be called after the window is
    // gone.
    vnt::pluginexport::ExportCode(window, page->Profile(), [&window](const vnt::pluginexport::CodeExportSources& in) {
        return ExportContent(window, in);
    });
}

QString CTransmitterFamily::RevisionChips() const
{
    return QStringLiteral("QX7372, QX8255 and QX8257");
}

std::vector<RevisionBlock> CTransmitterFamily::RevisionHistory() const
{
    return {
        {QStringLiteral("1.0.0.0"),
         {QStringLiteral("- ADD: Register View with command panel, status panel with MARCSTATE, OBW and Lock."),
          QStringLiteral("- ADD: Configuration, state and register files.")}},
    };
}

const CTransmitterFamily& CTransmitterFamily::Instance()
{
    // Built on the first call and then shared by all callers; C++ makes this initialisation happen
    // once even with several threads.
    static const CTransmitterFamily family;
    return family;
}
