#pragma once
// Output-power tables: per chip and frequency band, the dBm label, the PATABLE value used without
// ramping and the PA ramp with the index of its last step.
#include <cstdint>
#include <span>

// One tested output-power setting. Kept as 22 bytes of plain data so band arrays stay constant.
struct PA_TABLE_ENTRY {
    char dBm[12];            // label shown in the output-power list ("-30", "0", "+10")
    std::uint8_t finalIndex; // last PATABLE index of the ramp (FREND0.PA_POWER when ramping)
    std::uint8_t noRamp;     // the single PATABLE value used without ramping
    std::uint8_t ramp[8];    // PATABLE values used with ramping; entries after finalIndex unused
};
static_assert(sizeof(PA_TABLE_ENTRY) == 22);

// The interface through which the Normal View and the reset-to-defaults read the tables. Every
// index is range-checked: an index below 0 or at or beyond the band's count is a failure (FALSE, 0
// or nullptr), never a read outside the band; output-power indexes come from files.
class COutputPowerTable {
public:
    constexpr COutputPowerTable() = default;
    virtual ~COutputPowerTable() = default;

    // The eight PATABLE bytes of entry index of the band. FALSE (out untouched) for an index out of
    // range; TRUE with out untouched for an unknown band.
    virtual bool GetPaTable(int index, int band, bool ramping, std::uint8_t out[8]) const = 0;
    // The entry's final ramp index; 0 for an unknown band or an index out of range.
    virtual std::uint8_t GetFinalIndex(int index, int band) const = 0;
    // The entry (its dBm text first); nullptr for an unknown band or an index out of range.
    virtual const PA_TABLE_ENTRY* GetEntry(int index, int band) const = 0;
    // Number of entries and the entry the reset-to-defaults selects; 0 for an unknown band.
    virtual int GetCount(int band) const = 0;
    virtual int GetDefault(int band) const = 0;

    // Work on one band array of count entries. CopyPaTable: FALSE (out untouched) when index is out
    // of range. With ramping out[0..finalIndex] = ramp[0..finalIndex] and the other bytes are left
    // as they are (callers clear out first); without, out = noRamp and seven zero bytes.
    static bool CopyPaTable(const PA_TABLE_ENTRY* table, int index, bool ramping, int count, std::uint8_t out[8]);
    static std::uint8_t GetFinalIndexOf(const PA_TABLE_ENTRY* table, int index, int count);
    static const PA_TABLE_ENTRY* GetEntryOf(const PA_TABLE_ENTRY* table, int index, int count);
};

// One band: its entries, their count and the entry the reset-to-defaults selects.
struct PowerBand {
    const PA_TABLE_ENTRY* entries;
    int count;
    int defaultIndex;
};

template <std::size_t N>
constexpr PowerBand MakePowerBand(const PA_TABLE_ENTRY (&entries)[N], int defaultIndex)
{
    return {entries, static_cast<int>(N), defaultIndex};
}

// A table of constant bands numbered 0..n-1; a family gives its band array.
class CBandPowerTable : public COutputPowerTable {
public:
    constexpr explicit CBandPowerTable(std::span<const PowerBand> bands) : bands_(bands) {}

    bool GetPaTable(int index, int band, bool ramping, std::uint8_t out[8]) const override;
    std::uint8_t GetFinalIndex(int index, int band) const override;
    const PA_TABLE_ENTRY* GetEntry(int index, int band) const override;
    int GetCount(int band) const override;
    int GetDefault(int band) const override;

private:
    const PowerBand* FindBand(int band) const;

    std::span<const PowerBand> bands_;
};

// The reference plug-in's fourteen bands (0..13). Stateless; one object per Normal View.
class CPaRampTable : public CBandPowerTable {
public:
    static constexpr int kBandCount = 14;

    CPaRampTable();
};
