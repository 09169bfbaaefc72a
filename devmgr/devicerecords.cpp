/*
 * Owns a page's records and ties them to list rows through number keys. A page adds a record,
 * stores the key as a row's item data and later goes from row to key to record; a removed record
 * is simply not found. Searches run in the order of adding.
 */
#include "devmgr/devicerecords.h"

#include <algorithm>

#include "framework/controls/listctrlex.h"

namespace vnt::devmgr {

std::uint32_t DeviceRecords::Add(std::unique_ptr<vnt_dlg_data_t> record)
{
    // Keys count up and a removed record's key is not given to the next one, so an old row does
    // not reach a newer record.
    const std::uint32_t key = m_nextKey++;
    m_entries.push_back({key, std::move(record)});
    return key;
}

std::uint32_t DeviceRecords::KeyOf(const vnt_dlg_data_t* record) const
{
    for (const Entry& e : m_entries)
        if (e.record.get() == record)
            return e.key;
    return 0;
}

vnt_dlg_data_t* DeviceRecords::RecordOfKey(std::uint32_t key) const
{
    for (const Entry& e : m_entries)
        if (e.key == key)
            return e.record.get();
    return nullptr;
}

vnt_dlg_data_t* DeviceRecords::RecordOfRow(const CListCtrlEx* list, int row) const
{
    if (!list || row < 0 || row >= list->GetItemCount())
        return nullptr;
    return RecordOfKey(list->GetItemData(row));
}

void DeviceRecords::Remove(std::uint32_t key)
{
    std::erase_if(m_entries, [key](const Entry& e) { return e.key == key; });
}

std::vector<vnt_dlg_data_t*> DeviceRecords::All() const
{
    std::vector<vnt_dlg_data_t*> out;
    for (const Entry& e : m_entries)
        out.push_back(e.record.get());
    return out;
}

std::vector<std::uint32_t> DeviceRecords::Keys() const
{
    std::vector<std::uint32_t> out;
    for (const Entry& e : m_entries)
        out.push_back(e.key);
    return out;
}

// A lost board's window does not count, as its record is in the lost state.
bool DeviceRecords::AnyOpen() const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const Entry& e) { return e.record->state.load() == VNT_STATE_OPEN; });
}

void DeviceRecords::CloseAll()
{
    // Each window lets go of its record as it closes, so a record is freed only after its window.
    while (!m_entries.empty()) {
        ClosePluginWindow(m_entries.front().record.get());
        m_entries.erase(m_entries.begin());
    }
}

int RowOfKey(const CListCtrlEx* list, std::uint32_t key)
{
    if (!list || key == 0)
        return -1;
    for (int row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemData(row) == key)
            return row;
    return -1;
}

void DeleteRowsOfKey(CListCtrlEx* list, std::uint32_t key)
{
    // Runs from the last row up, since a deletion moves the later rows: with rows 2 and 3
    // matching, deleting 2 first would move 3 into its place and skip it.
    for (int row = list->GetItemCount() - 1; row >= 0; --row)
        if (list->GetItemData(row) == key)
            list->DeleteItem(row);
}

} // namespace vnt::devmgr
