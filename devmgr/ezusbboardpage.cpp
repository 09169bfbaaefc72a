#include "devmgr/ezusbboardpage.h"

#include <algorithm>

CEzUsbBoardPage::CEzUsbBoardPage(QWidget* parent) : QWidget(parent)
{
    vnt::RegisterMessageTarget(this);
}

CEzUsbBoardPage::~CEzUsbBoardPage() = default;

std::uint32_t CEzUsbBoardPage::FindBoards(std::uint16_t kinds[32])
{
    std::fill(kinds, kinds + 32, std::uint16_t{0});
    return 0;
}

vnt_dlg_data_t* CEzUsbBoardPage::AddDevice(std::uint32_t boardNumber, std::uint32_t calcOnly, std::uint32_t kind)
{
    auto record = std::make_unique<vnt_dlg_data_t>();
    record->deviceNumber = boardNumber;
    record->calcOnly = calcOnly;
    record->chipId = kind;
    record->hHostWnd = this;
    m_records.push_back(std::move(record));
    return m_records.back().get();
}

vnt_dlg_data_t* CEzUsbBoardPage::FindRecord(std::uint32_t boardNumber) const
{
    for (const auto& r : m_records)
        if (r->deviceNumber == boardNumber)
            return r.get();
    return nullptr;
}

void CEzUsbBoardPage::SetDeviceState(vnt_dlg_data_t* record, std::uint32_t state)
{
    if (vnt::devmgr::ApplyStateChange(record, state) == vnt::devmgr::StateChangeResult::RemoveRecord)
        RemoveDevice(record);
}

void CEzUsbBoardPage::RemoveDevice(vnt_dlg_data_t* record)
{
    std::erase_if(m_records, [record](const auto& r) { return r.get() == record; });
}

bool CEzUsbBoardPage::CanClose() const
{
    return std::none_of(m_records.begin(), m_records.end(),
                        [](const auto& r) { return r->state.load() == VNT_STATE_OPEN; });
}
