#include "plugins/radio-soc/ui/family/recordpages.h"

#include <algorithm>

#include "devmgr/devicerecord.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/radio-soc/core/regtable/regtable.h"

using namespace vnt::radiosoc;

CRecordPanel::CRecordPanel(CPluginMainDlg* mainDlg, QWidget* parent, std::vector<std::uint8_t> defaults)
    : CPluginPanel(mainDlg, parent), record_(std::move(defaults))
{
}

bool CRecordPanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    if (record == nullptr || size < record_.size())
        return false;
    std::copy_n(record, record_.size(), record_.begin());
    return true;
}

vnt::io::Bytes CPerRecordPanel::SaveSettings()
{
    const auto bytes = record_.Save();
    return vnt::io::Bytes(bytes.begin(), bytes.end());
}

bool CPerRecordPanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    if (record == nullptr || size < kPerRecordSize)
        return false;
    record_.Load(record, size);
    return true;
}

CRadioSocNormalView::CRadioSocNormalView(CPluginMainDlg* mainDlg, QWidget* parent) : CKitNormalView(mainDlg, parent)
{
    setObjectName(QStringLiteral("CNormalViewPage"));
    const std::uint32_t chip = mainDlg->Record()->chipId;
    entered_ = DefaultNormalViewSettings(chip, DefaultRevision(chip));
    panels_ = {
        new CRecordPanel(mainDlg, this, DefaultSimpleRxRecord()),
        new CRecordPanel(mainDlg, this, DefaultSimpleTxRecord()),
        new CRecordPanel(mainDlg, this, DefaultPacketRxRecord()),
        new CRecordPanel(mainDlg, this, DefaultPacketTxRecord()),
        new CPerRecordPanel(mainDlg, this),
    };
    for (CPluginPanel* p : panels_)
        p->hide();
}

vnt::io::Bytes CRadioSocNormalView::SaveSettings()
{
    const auto bytes = entered_.Encode();
    return vnt::io::Bytes(bytes.begin(), bytes.end());
}

bool CRadioSocNormalView::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    CNormalViewSettings in;
    if (!in.Decode(record, size))
        return false;
    LoadRecord(in);
    return true;
}

void CRadioSocNormalView::LoadRecord(const CNormalViewSettings& record)
{
    const int rssiOffset = entered_.rssiOffset;
    entered_ = record;
    entered_.rssiOffset = rssiOffset;
}

void CRadioSocNormalView::SetUIState(int state)
{
    for (std::size_t i = 0; i < panels_.size(); ++i)
        panels_[i]->EnableControls(i == RADIOSOC_PANEL_PER ? 0 : state);
}

CPluginPanel* CRadioSocNormalView::GetTestPanel(int testTab) const
{
    return testTab >= 0 && testTab < RADIOSOC_PANEL_COUNT ? panels_[static_cast<std::size_t>(testTab)] : nullptr;
}

int CRadioSocNormalView::GetTestTab() const
{
    return entered_.testTab >= RADIOSOC_TAB_SIMPLE_RX && entered_.testTab <= RADIOSOC_TAB_PACKET_TX ? entered_.testTab
                                                                                                    : -1;
}

bool CRadioSocNormalView::IsOutsideRegisterBlock(std::uint32_t address) const
{
    return IsRegisterFree(address) != 0;
}

void CKeptCommandPart::SaveSettings(CRegisterViewSettings& record)
{
    record.txFifoText = txFifoText_;
    record.lengthText = lengthText_;
    record.paTable = paTable_;
    record.insertLength = insertLength_;
}

void CKeptCommandPart::LoadSettings(const CRegisterViewSettings& record)
{
    txFifoText_ = record.txFifoText;
    lengthText_ = record.lengthText;
    paTable_ = record.paTable;
    insertLength_ = record.insertLength;
}

CRadioSocReadouts::CRadioSocReadouts(CPluginMainDlg* window, CChipStatusPanel* panel)
    : CRadioStatusReadouts(window, panel, {kFreqEstRegister, kRssiRegister, kMarcStateRegister, kPktStatusRegister},
                           false)
{
}

RadioReadoutInputs CRadioSocReadouts::Inputs() const
{
    RadioReadoutInputs in;
    if (const auto* nv = dynamic_cast<const CRadioSocNormalView*>(Window()->NormalView())) {
        const CNormalViewSettings& s = nv->Settings();
        in.modulation = s.modulation;
        in.deviation = s.deviation;
        in.dataRate = s.dataRate;
        in.xtalMHz = s.xtalFrequency;
        in.rssiOffset = s.rssiOffset;
    }
    return in;
}
