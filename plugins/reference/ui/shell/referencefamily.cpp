/*
 * Answers the plug-in kit's questions about one chip family: its limits and file layout, its
 * register table, its views, its default settings and its chip revisions. The constructor builds
 * the declaration once, and the methods are const and take the window, record or chip id as an
 * argument, so the shared instance holds no state of a single window. Default settings, PATABLE
 * bytes and revisions are looked up through Profile(), while chip 0x8217 gets special cases by its
 * id.
 */
#include "plugins/reference/ui/shell/referencefamily.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <cstring>

#include "devmgr/devicerecord.h"
#include "framework/registers/regviewsettings.h"
#include "platform/userdialogs.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/reference/core/regtable/regtable.h"
#include "plugins/reference/ui/shell/referencefiles.h"
#include "plugins/reference/ui/shell/statusreadouts.h"
#include "plugins/subghz/core/calc/rfcalc.h"
#include "plugins/subghz/core/power/outputpowertable.h"
#include "plugins/subghz/core/presets/presets.h"
#include "plugins/subghz/core/profile/rfprofile.h"
#include "plugins/subghz/ui/codeexport/plugincodeexport.h"
#include "plugins/subghz/ui/commandpanel/commandpanel.h"
#include "plugins/subghz/ui/normalview/normalviewbase.h"
#include "plugins/subghz/ui/normalview/normalviewpage.h"

namespace {

// Chips the family does not know are treated as the QX8214.
const vnt::rf::RfChipProfile& Profile(std::uint32_t chipId)
{
    // The fallback result is dereferenced without a check, so the profile lookup must keep an
    // entry for 0x8214.
    const vnt::rf::RfChipProfile* p = vnt::rf::GetReferenceProfile(chipId);
    return p ? *p : *vnt::rf::GetReferenceProfile(0x8214);
}

// Chip id that takes its name from the probe's record, reports revision 1 when lost and has two
// settings menu items disabled.
constexpr std::uint32_t kProbePartChip = 0x8217;

FamilyDeclaration MakeDeclaration()
{
    using vnt::pluginfiles::kReferenceConfigLayout;
    FamilyDeclaration d;
    d.registerBase = 0x00;
    d.firstRegister = 0x00;
    d.lastRegister = 0x3B;
    d.versionRegister = 0xF1;
    d.splitterStart = 250;
    d.commandAreaHeight = 180;
    d.packetSpeedTitle = QStringLiteral("Packet TX speed");
    d.packetSpeeds = {{0, QStringLiteral("Normal")}, {1, QStringLiteral("Receiver QX8238EM")}};
    // The menu starts with "Normal" ticked while the window's value is 100 until a record sets it.
    d.startPacketSpeed = 100;
    d.packetSpeedTickedAtStart = 0;
    d.packetSpeedMenuEnabled = false;
    d.selectEmEnabled = false;
    // Runs parallel to kReferenceConfigLayout: entry i says who owns block i. The loop below is
    // bounded by the layout's size, so a block added there needs an entry here at the same place.
    const ConfigPart parts[] = {ConfigPart::Main,      ConfigPart::NormalView,   ConfigPart::TestPanel,
                                ConfigPart::TestPanel, ConfigPart::TestPanel,    ConfigPart::TestPanel,
                                ConfigPart::TestPanel, ConfigPart::RegisterView, ConfigPart::Notes};
    for (std::size_t i = 0; i < kReferenceConfigLayout.size(); ++i) {
        // Test panels are numbered from the first test block: block 2 gives 0 and block 6 gives 4.
        // Outside the test blocks the number has no meaning (block 0 would give -2), so 0 is
        // stored instead.
        const int test = static_cast<int>(i) - vnt::pluginfiles::CONFIG_BLOCK_SIMPLE_RX;
        d.configRecords.push_back({parts[i], parts[i] == ConfigPart::TestPanel ? test : 0, kReferenceConfigLayout[i]});
    }
    d.stateWords = 64;
    d.stateWordBytes = 4;
    d.registerText = RegisterTextForm::Addr8Value8;
    // The reference chips' files are named after the chip's name ("vntsQX7302").
    d.configSuffix = QStringLiteral("vnts%s");
    d.stateSuffix = QStringLiteral("stat%s");
    return d;
}

} // namespace

CReferenceFamily::CReferenceFamily() : declaration_(MakeDeclaration()) {}

QString CReferenceFamily::ModuleName() const
{
    return QStringLiteral("VNTS7302");
}

const REG_DESC_ITEM* CReferenceFamily::RegisterTable() const
{
    return vnt::reference::kRegisterTable;
}

void CReferenceFamily::PatchRegisterTable(REG_DESC_ITEM* table, std::uint32_t chipId) const
{
    // Changes go into the table passed in; the shared kRegisterTable is handed out only as const.
    PatchRegisterTableForChip(table, chipId);
}

std::string CReferenceFamily::ChipName(const vnt_dlg_data_t& record) const
{
    // Without this case the general "QX%04X" form would show the chip as "QX8209".
    if (record.chipId == 0x8209)
        return "QX8203E";
    if (record.chipId == kProbePartChip) {
        const char* name = record.probeInfo.deviceName;
        // The length is capped at the field's size, so a name that fills deviceName without a NUL
        // is not read past its end.
        return std::string(name, strnlen(name, sizeof record.probeInfo.deviceName));
    }
    return CPluginFamily::ChipName(record);
}

CKitNormalView* CReferenceFamily::CreateNormalView(CPluginMainDlg* window, QWidget* parent) const
{
    return CNormalViewPage::Create(window, parent);
}

CRegisterViewCommandPanel* CReferenceFamily::CreateCommandPanel(CPluginMainDlg* window, QWidget* parent) const
{
    return CreateReferenceCommandPanel(window, parent);
}

CStatusReadouts* CReferenceFamily::CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const
{
    // The cast is not checked at run time: the parent passed in must really be a CChipStatusPanel.
    return new CReferenceStatusReadouts(window, static_cast<CChipStatusPanel*>(parent));
}

void CReferenceFamily::LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings& registerView) const
{
    const std::uint32_t chip = window.Record()->chipId;
    // Without a Normal View, its settings and those of the test panels are skipped, but the
    // PATABLE bytes are still filled in.
    if (auto* nv = ReferenceNormalView(&window)) {
        nv->LoadSettings(vnt::rf::DefaultNormalViewSettings(Profile(chip), window.ReadChipRevision()));
        for (int tab = 0; tab < TEST_TAB_COUNT; ++tab) {
            // A tab that has no panel is passed over.
            if (CPluginPanel* panel = nv->GetTestPanel(tab))
                panel->LoadSettings(DefaultTestPanelRecord(tab));
        }
    }
    // The command panel starts with the PATABLE bytes of the default output power.
    DefaultPaTable(chip, registerView.paTable.data());
}

// The array parameter is really a pointer, so the compiler does not check its length; the caller
// must provide room for 8 bytes.
void CReferenceFamily::DefaultPaTable(std::uint32_t chipId, std::uint8_t table[8]) const
{
    vnt::rf::DefaultPaTable(Profile(chipId), table);
}

int CReferenceFamily::ChipRevision(CPluginMainDlg& window, const ChipVersion& read) const
{
    const std::uint32_t chip = window.Record()->chipId;
    const vnt::rf::RfChipProfile& p = Profile(chip);
    // Tested before the hardware version, so a missing device gives the profile's own revision
    // without an error box.
    if (read.version < 0)
        return p.revisionWithoutDevice;
    // Only the low byte counts: a reading of 0x104 becomes version 0x04.
    const auto version = static_cast<std::uint32_t>(read.version & 0xFF);
    // Stays empty for chips whose profile does not derive the revision from the hardware version.
    std::optional<std::uint32_t> hw;
    if (p.revisionFromHwVersion) {
        // A negative value means there is no reading; the user is told and the revision becomes 0.
        if (read.hwVersion < 0) {
            vnt::ui::MessageBox(&window, QStringLiteral("Not able to read HW version from QX583!"),
                                QStringLiteral("Vantrel\u00AE Studio"), vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
            return 0;
        }
        hw = static_cast<std::uint32_t>(read.hwVersion);
    }
    return vnt::rf::RevisionFromChip(p, static_cast<int>(version), hw);
}

int CReferenceFamily::LostRevision(std::uint32_t chipId) const
{
    // Decided by the id alone, so ids unknown to Profile() also give 2.
    return chipId == kProbePartChip ? 1 : 2;
}

void CReferenceFamily::OnWindowOpened(CPluginMainDlg& window) const
{
    if (window.Record()->pProbeEb)
        window.SetPollingInterval(500);
    if (window.Record()->chipId == kProbePartChip) {
        // Items are found by position, and separators count as actions too, so the SETTINGS_POS
        // values must follow the menu's order. A position past the end is ignored.
        const QList<QAction*> items = window.SettingsMenu()->actions();
        for (int pos : {SETTINGS_POS_SPI_SPEED, SETTINGS_POS_SELECT_EM}) {
            if (pos < items.size())
                items[pos]->setEnabled(false);
        }
    }
}

void CReferenceFamily::ExportCode(CPluginMainDlg& window) const
{
    vnt::pluginexport::ExportCode(window);
}

QString CReferenceFamily::RevisionChips() const
{
    return QStringLiteral("QX7302, QX8203, QX8203E, QX8214 and QX583");
}

std::vector<RevisionBlock> CReferenceFamily::RevisionHistory() const
{
    return {
        {QStringLiteral("1.0.0.0"),
         {QStringLiteral("- ADD: Normal View, Register View, status panel, packet and continuous RF tests."),
          QStringLiteral("- ADD: Configuration, state and register files, code export.")}},
    };
}

const CReferenceFamily& CReferenceFamily::Instance()
{
    // Built on the first call and shared by later ones; C++ makes this initialisation happen once
    // even with several threads.
    static const CReferenceFamily family;
    return family;
}
