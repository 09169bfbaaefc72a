/*
 * Looks up output-power settings by band and entry index and turns a chosen entry into the eight
 * PATABLE bytes. The band methods first resolve the band number with FindBand, then pass that
 * band's array and count to the static helpers, where GetEntryOf does the range check. Nothing is
 * modified except the caller's out buffer.
 */
#include "plugins/subghz/core/power/outputpowertable.h"

#include <cstring>

bool COutputPowerTable::CopyPaTable(const PA_TABLE_ENTRY* table, int index, bool ramping, int count,
                                    std::uint8_t out[8])
{
    const PA_TABLE_ENTRY* e = GetEntryOf(table, index, count);
    if (e == nullptr) {
        return false;
    }
    if (ramping) {
        // Caps the last index at 7, so the copy never exceeds the eight bytes of ramp and out;
        // finalIndex 3 copies four bytes.
        const int last = e->finalIndex < 8 ? e->finalIndex : 7;
        std::memcpy(out, e->ramp, static_cast<std::size_t>(last) + 1);
    } else {
        std::memset(out, 0, 8);
        out[0] = e->noRamp;
    }
    return true;
}

std::uint8_t COutputPowerTable::GetFinalIndexOf(const PA_TABLE_ENTRY* table, int index, int count)
{
    const PA_TABLE_ENTRY* e = GetEntryOf(table, index, count);
    return e != nullptr ? e->finalIndex : 0;
}

const PA_TABLE_ENTRY* COutputPowerTable::GetEntryOf(const PA_TABLE_ENTRY* table, int index, int count)
{
    if (table == nullptr || index < 0 || index >= count) {
        return nullptr;
    }
    return table + index;
}

const PowerBand* CBandPowerTable::FindBand(int band) const
{
    // The negative test stands before the cast to size_t. The pointer refers into the array behind
    // the span, which must outlive the table.
    return band >= 0 && static_cast<std::size_t>(band) < bands_.size() ? &bands_[static_cast<std::size_t>(band)]
                                                                       : nullptr;
}

bool CBandPowerTable::GetPaTable(int index, int band, bool ramping, std::uint8_t out[8]) const
{
    const PowerBand* b = FindBand(band);
    if (b == nullptr) {
        // An unknown band counts as success, so callers that need to notice it must ask GetEntry
        // or GetCount.
        return true;
    }
    return CopyPaTable(b->entries, index, ramping, b->count, out);
}

std::uint8_t CBandPowerTable::GetFinalIndex(int index, int band) const
{
    const PowerBand* b = FindBand(band);
    return b != nullptr ? GetFinalIndexOf(b->entries, index, b->count) : 0;
}

const PA_TABLE_ENTRY* CBandPowerTable::GetEntry(int index, int band) const
{
    const PowerBand* b = FindBand(band);
    return b != nullptr ? GetEntryOf(b->entries, index, b->count) : nullptr;
}

int CBandPowerTable::GetCount(int band) const
{
    const PowerBand* b = FindBand(band);
    return b != nullptr ? b->count : 0;
}

int CBandPowerTable::GetDefault(int band) const
{
    const PowerBand* b = FindBand(band);
    // 0 is also a valid entry index, so this result alone doesn't reveal an unknown band.
    return b != nullptr ? b->defaultIndex : 0;
}
