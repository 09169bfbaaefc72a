#include "plugins/reference/ui/shell/referencefamily.h"

#include "plugins/reference/core/power/outputpowertable.h"
#include "plugins/reference/core/presets/presets.h"
#include "plugins/reference/core/profile/rfprofile.h"
#include "plugins/reference/core/regtable/regtable.h"
#include "plugins/reference/ui/commandpanel/commandpanel.h"
#include "plugins/reference/ui/files/filecommands.h"
#include "plugins/reference/ui/normalview/normalviewpage.h"
#include "plugins/reference/ui/shell/normalviewbase.h"

namespace {

// Chips the family does not know are treated as the QX8214.
const vnt::rf::RfChipProfile& Profile(std::uint32_t chipId)
{
    const vnt::rf::RfChipProfile* p = vnt::rf::GetReferenceProfile(chipId);
    return p ? *p : *vnt::rf::GetReferenceProfile(0x8214);
}

vnt::io::Bytes Words(std::initializer_list<std::uint32_t> words, std::size_t zeros = 0)
{
    vnt::io::RecordWriter w;
    for (std::uint32_t v : words)
        w.U32(v);
    w.Zeros(zeros);
    return w.data();
}

} // namespace

QString CReferenceFamily::ModuleName() const
{
    return QStringLiteral("VNTS7302");
}

const REG_DESC_ITEM* CReferenceFamily::RegisterTable() const
{
    return vnt::reference::kRegisterTable;
}

CNormalViewBase* CReferenceFamily::CreateNormalView(CPluginMainDlg* mainDlg, QWidget* parent) const
{
    return CNormalViewPage::Create(mainDlg, parent);
}

CRegisterViewCommandPanel* CReferenceFamily::CreateCommandPanel(CPluginMainDlg* mainDlg, QWidget* parent) const
{
    return CreateReferenceCommandPanel(mainDlg, parent);
}

CNormalViewSettings CReferenceFamily::DefaultNormalViewSettings(std::uint32_t chipId, int revision) const
{
    return vnt::rf::DefaultNormalViewSettings(Profile(chipId), revision);
}

void CReferenceFamily::DefaultPaTable(std::uint32_t chipId, std::uint8_t table[8]) const
{
    const vnt::rf::RfChipProfile& p = Profile(chipId);
    std::fill(table, table + 8, std::uint8_t{0});
    p.power->GetPaTable(p.power->GetDefault(p.listBand), p.listBand, true, table);
}

vnt::io::Bytes CReferenceFamily::DefaultTestPanelRecord(int testTab) const
{
    switch (testTab) {
    case TEST_TAB_SIMPLE_RX: return Words({0, 0, 0});
    case TEST_TAB_SIMPLE_TX: return Words({1, 0, 0});
    case TEST_TAB_PACKET_RX: return Words({3, 1, 0, 0, 0, 61, 200, 1, 0, 1, 0});
    case TEST_TAB_PACKET_TX: return Words({2, 1, 1, 0, 0, 0, 1, 0, 10, 200, 0}, 300);
    case TEST_TAB_PER: return Words({0, 2, 11, 1, 3, 1, 0, 1, 0});
    default: return {};
    }
}

int CReferenceFamily::RevisionFromChip(std::uint32_t chipId, int versionRegister, const std::uint8_t* hwVersion) const
{
    const vnt::rf::RfChipProfile& p = Profile(chipId);
    if (versionRegister < 0)
        return p.revisionWithoutDevice;
    std::optional<std::uint32_t> hw;
    if (hwVersion)
        hw = *hwVersion;
    return vnt::rf::RevisionFromChip(p, versionRegister, hw);
}

bool CReferenceFamily::RevisionFromHwVersion(std::uint32_t chipId) const
{
    return Profile(chipId).revisionFromHwVersion;
}

void CReferenceFamily::OnFileCommand(CPluginMainDlg& mainDlg, int commandId) const
{
    vnt::pluginfiles::RunFileCommand(mainDlg, commandId);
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
    static const CReferenceFamily family;
    return family;
}
