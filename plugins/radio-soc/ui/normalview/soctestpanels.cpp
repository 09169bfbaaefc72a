/*
 * Keeps the record of a simple RX or simple TX test and turns it into register values, with kind_
 * choosing the default record, the calculation and the address list; PrepareRegisters has to run
 * before registerList and Message() reflect the record.
 */
#include "plugins/radio-soc/ui/normalview/soctestpanels.h"

#include <algorithm>

#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/radio-soc/core/settings/panelrecords.h"
#include "plugins/radio-soc/core/settings/panelregisters.h"
#include "plugins/reference/ui/normalview/normalviewpage.h"

using namespace vnt::radiosoc;

namespace {

std::vector<std::uint8_t> DefaultRecord(CSocTestPanel::Kind kind)
{
    return kind == CSocTestPanel::Kind::SimpleRx ? DefaultSimpleRxRecord() : DefaultSimpleTxRecord();
}

} // namespace

CSocTestPanel::CSocTestPanel(CPluginMainDlg* mainDlg, QWidget* parent, Kind kind)
    : CRecordPanel(mainDlg, parent, DefaultRecord(kind)), kind_(kind)
{
}

bool CSocTestPanel::IsUnmodulated() const
{
    // Bytes 4 to 7 are the word; OR-ing them makes the test independent of byte order, and a
    // record shorter than 8 bytes counts as modulated.
    return kind_ == Kind::SimpleTx && record_.size() >= 8 && (record_[4] | record_[5] | record_[6] | record_[7]) != 0;
}

bool CSocTestPanel::PrepareRegisters()
{
    const auto* nv = dynamic_cast<const CNormalViewPage*>(MainDlg() != nullptr ? MainDlg()->NormalView() : nullptr);
    const PanelRegisters p = kind_ == Kind::SimpleRx
                                 ? SimpleRxRegisters()
                                 : SimpleTxRegisters(IsUnmodulated(), nv != nullptr ? nv->GetRegisterBlock() : nullptr,
                                                     vnt::rf::reg::DEVIATN);
    values_ = p.values;
    message_ = p.message;
    // Points into values_, so it must not be used after the panel is gone; after a failed check it
    // is null with size 0.
    registerList = p.valid ? values_.data() : nullptr;
    registerListSize = p.valid ? p.size : 0;
    return p.valid;
}

bool CSocTestPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    auto outside = [address](const auto& list) { return std::find(list.begin(), list.end(), address) == list.end(); };
    return kind_ == Kind::SimpleRx ? outside(kSimpleRxList) : outside(kSimpleTxList);
}
