#include "plugins/transmitter/ui/family/txpages.h"

#include <algorithm>

#include "devmgr/devicerecord.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/reference/ui/shell/normalviewbase.h"
#include "plugins/reference/ui/shell/referencefamily.h"
#include "plugins/transmitter/core/profile/txprofiles.h"
#include "plugins/transmitter/core/regtable/regtable.h"
#include "plugins/transmitter/core/settings/txsettings.h"
#include "plugins/transmitter/ui/family/txfamily.h"

using namespace vnt::transmitter;

namespace {

// Chips the family does not serve are treated as the QX8255.
const vnt::rf::RfChipProfile& ProfileOf(std::uint32_t chipId)
{
    const vnt::rf::RfChipProfile* p = GetTransmitterProfile(chipId);
    return p ? *p : *GetTransmitterProfile(0x8255);
}

} // namespace

vnt::io::Bytes DefaultTxTestPanelRecord(int txTab)
{
    return CReferenceFamily::DefaultTestPanelRecord(txTab == TX_TAB_SIMPLE ? TEST_TAB_SIMPLE_TX : TEST_TAB_PACKET_TX);
}

CTxRecordPanel::CTxRecordPanel(CPluginMainDlg* mainDlg, QWidget* parent, vnt::io::Bytes defaults)
    : CPluginPanel(mainDlg, parent), record_(std::move(defaults))
{
}

bool CTxRecordPanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    if (record == nullptr || size < record_.size())
        return false;
    std::copy_n(record, record_.size(), record_.begin());
    return true;
}

CTxNormalView::CTxNormalView(CPluginMainDlg* mainDlg, QWidget* parent)
    : CKitNormalView(mainDlg, parent), profile_(&ProfileOf(mainDlg->Record()->chipId))
{
    setObjectName(QStringLiteral("CNormalViewPage"));
    entered_ = DefaultTxNormalViewSettings(*profile_, RevisionWithoutDevice(mainDlg->Record()->chipId));
    for (const int tab : {TX_TAB_SIMPLE, TX_TAB_PACKET})
        panels_.push_back(new CTxRecordPanel(mainDlg, this, DefaultTxTestPanelRecord(tab)));
    for (CPluginPanel* p : panels_)
        p->hide();
}

std::size_t CTxNormalView::SettingsSize() const
{
    return kNormalViewRecordSize;
}

vnt::io::Bytes CTxNormalView::SaveSettings()
{
    return EncodeNormalViewRecord(entered_);
}

bool CTxNormalView::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    CNormalViewSettings in = entered_;
    if (!DecodeNormalViewRecord(record, size, in))
        return false;
    LoadRecord(in);
    return true;
}

void CTxNormalView::LoadRecord(const CNormalViewSettings& record)
{
    LoadTxNormalViewSettings(entered_, record, *profile_);
}

void CTxNormalView::SetUIState(int state)
{
    for (CPluginPanel* p : panels_)
        p->EnableControls(state);
}

CPluginPanel* CTxNormalView::GetTestPanel(int testTab) const
{
    return testTab >= 0 && testTab < TestPanelCount() ? panels_[static_cast<std::size_t>(testTab)] : nullptr;
}

int CTxNormalView::GetTestTab() const
{
    return entered_.testTab == TX_TAB_SIMPLE || entered_.testTab == TX_TAB_PACKET ? entered_.testTab : -1;
}

bool CTxNormalView::IsOutsideRegisterBlock(std::uint32_t address) const
{
    return address == vnt::rf::kNoRegister || std::find(profile_->blockAddress.begin(), profile_->blockAddress.end(),
                                                        address) == profile_->blockAddress.end();
}

CTxReadouts::CTxReadouts(CPluginMainDlg* window, CChipStatusPanel* panel)
    : CRadioStatusReadouts(window, panel, {0, 0, kMarcStateRegister, 0}, true, false)
{
}

RadioReadoutInputs CTxReadouts::Inputs() const
{
    RadioReadoutInputs in;
    if (auto* page = dynamic_cast<CTxNormalView*>(Window()->NormalView())) {
        const CNormalViewSettings& s = page->Settings();
        in.modulation = s.modulation;
        in.deviation = s.deviation;
        in.dataRate = s.dataRate;
        in.xtalMHz = s.xtalFrequency;
    }
    return in;
}
