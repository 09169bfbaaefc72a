#pragma once
// The records a board page owns, each known by a key the page's list rows carry as item data: a
// row never holds a record's address, so a row that outlives its record finds nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "devmgr/devicerecord.h"

class CListCtrlEx;

namespace vnt::devmgr {

class DeviceRecords {
public:
    // Takes the record; returns its key (never 0).
    std::uint32_t Add(std::unique_ptr<vnt_dlg_data_t> record);
    // 0 for a record not held here.
    std::uint32_t KeyOf(const vnt_dlg_data_t* record) const;
    vnt_dlg_data_t* RecordOfKey(std::uint32_t key) const;
    // The record of a row of `list`; null for no list, a row out of range or a stale key.
    vnt_dlg_data_t* RecordOfRow(const CListCtrlEx* list, int row) const;
    void Remove(std::uint32_t key);
    std::vector<vnt_dlg_data_t*> All() const;
    // The keys as they stand now: a walk that may remove records goes by these.
    std::vector<std::uint32_t> Keys() const;
    // True while a record's window is open.
    bool AnyOpen() const;
    // Closes each record's window, then frees the record, first to last.
    void CloseAll();

    template <class Pred>
    vnt_dlg_data_t* Find(Pred pred) const
    {
        for (const Entry& e : m_entries)
            if (pred(*e.record))
                return e.record.get();
        return nullptr;
    }

private:
    struct Entry {
        std::uint32_t key;
        std::unique_ptr<vnt_dlg_data_t> record;
    };
    std::vector<Entry> m_entries;
    std::uint32_t m_nextKey = 1;
};

// The first row of `list` whose item data is `key`; -1 for none, no list or key 0.
int RowOfKey(const CListCtrlEx* list, std::uint32_t key);
// Deletes every row of `list` whose item data is `key`.
void DeleteRowsOfKey(CListCtrlEx* list, std::uint32_t key);

} // namespace vnt::devmgr
