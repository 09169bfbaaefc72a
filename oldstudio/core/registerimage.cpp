/*
 * Keeps the register values in memory and sends the eight words to the chip on request. Setters
 * change only the image and, for the words, raise a flag per word; WriteToChip is the step that
 * sends words over the bus, and it lowers the flags of what it sent. The A, B and C arrays carry
 * no flags and are not sent from here. CTmpReg makes similar bit edits on its own eight words,
 * with neither flags nor a bus.
 */
#include "oldstudio/core/registerimage.h"

namespace vnt::old {

namespace {

// Indexes come from the views' own tables; one outside an array touches nothing and reads 0.
template <std::size_t N>
std::uint32_t* Slot(std::array<std::uint32_t, N>& a, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? &a[static_cast<std::size_t>(index)] : nullptr;
}
template <std::size_t N>
std::uint32_t Get(const std::array<std::uint32_t, N>& a, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? a[static_cast<std::size_t>(index)] : 0;
}
// Arrays A and B: setting XORs the mask in when none of its bits is set, clearing when any is.
template <std::size_t N>
void ToggleBits(std::array<std::uint32_t, N>& a, int index, std::uint32_t mask, int on)
{
    std::uint32_t* v = Slot(a, index);
    if (!v)
        return;
    if (on ? (*v & mask) == 0 : (*v & mask) != 0)
        *v ^= mask;
}

} // namespace

CRegister::CRegister() : bus_(std::make_unique<CChipBus>()) {}
CRegister::CRegister(std::unique_ptr<CChipBus> bus) : bus_(std::move(bus)) {}
CRegister::~CRegister() = default;

std::uint32_t CRegister::GetWord(int index) const
{
    return Get(words_, index);
}

void CRegister::SetWord(int index, std::uint32_t value)
{
    if (std::uint32_t* w = Slot(words_, index)) {
        *w = value;
        // The flag goes up even if the value equals the old word, so SetWord also serves to have a
        // word sent again.
        dirty_[static_cast<std::size_t>(index)] = 1;
    }
}

void CRegister::SetBits(int index, std::uint32_t mask, int on)
{
    if (!on) {
        ClearBits(index, mask);
        return;
    }
    if (std::uint32_t* w = Slot(words_, index)) {
        if ((*w & mask) == 0)
            dirty_[static_cast<std::size_t>(index)] = 1;
        *w |= mask;
    }
}

void CRegister::ClearBits(int index, std::uint32_t mask)
{
    if (std::uint32_t* w = Slot(words_, index); w && (*w & mask) != 0) {
        *w ^= mask;
        dirty_[static_cast<std::size_t>(index)] = 1;
    }
}

int CRegister::TestBits(int index, std::uint32_t mask) const
{
    // One matching bit is enough: word 0x40 tested with mask 0x60 gives 1. An index outside the
    // array reads as 0 and so gives 0.
    return (GetWord(index) & mask) != 0 ? 1 : 0;
}

bool CRegister::IsDirty(int index) const
{
    return Get(dirty_, index) != 0;
}

// The flags start at 1, so the first call on a new object sends all eight words in either mode.
void CRegister::WriteToChip(int changedOnly)
{
    if (!changedOnly) {
        bus_->WriteWords(words_.data());
        dirty_.fill(0);
        return;
    }
    for (std::uint32_t i = 0; i < 8; ++i) {
        if (dirty_[i]) {
            // The index sits above the 13 data bits: word 2 holding 64 goes out as (2 << 13) | 64
            // = 16448. Words have to stay below 0x2000, or their upper bits would run into the
            // index.
            bus_->WriteWord((i << 13) | words_[i]);
            dirty_[i] = 0;
        }
    }
}

void CRegister::SetPortBase(std::uint16_t address)
{
    bus_->SetPortBase(address);
}

void CRegister::SetRegA(int index, std::uint32_t value)
{
    if (std::uint32_t* v = Slot(regA_, index))
        *v = value;
}

std::uint32_t CRegister::GetRegA(int index) const
{
    return Get(regA_, index);
}

void CRegister::SetBitsA(int index, std::uint32_t mask, int on)
{
    ToggleBits(regA_, index, mask, on);
}

void CRegister::SetRegB(int index, std::uint32_t value)
{
    if (std::uint32_t* v = Slot(regB_, index))
        *v = value;
}

std::uint32_t CRegister::GetRegB(int index) const
{
    return Get(regB_, index);
}

void CRegister::SetBitsB(int index, std::uint32_t mask, int on)
{
    // Tests and changes the stored array directly, not through the virtual GetRegB, so an override
    // of that getter has no influence here.
    ToggleBits(regB_, index, mask, on);
}

void CRegister::SetRegC(int index, std::uint32_t value)
{
    if (std::uint32_t* v = Slot(regC_, index))
        *v = value;
}

std::uint32_t CRegister::GetRegC(int index) const
{
    return Get(regC_, index);
}

std::uint32_t CTmpReg::GetWord(int index) const
{
    return index >= 0 && index < 8 ? words[static_cast<std::size_t>(index)] : 0;
}

void CTmpReg::SetBits(int index, std::uint32_t mask, int on)
{
    if (!on)
        ClearBits(index, mask);
    else if (index >= 0 && index < 8)
        words[static_cast<std::size_t>(index)] |= mask;
}

std::uint32_t CTmpReg::ClearBits(int index, std::uint32_t mask)
{
    if (index < 0 || index >= 8)
        return 0;
    std::uint32_t& w = words[static_cast<std::size_t>(index)];
    if (w & mask)
        w ^= mask;
    return w;
}

bool CTmpReg::SetField(int index, std::uint32_t mask, std::uint32_t value)
{
    if (mask == 0 || index < 0 || index >= 8)
        return false;
    int shift = 0;
    // Ends at the lowest set bit, 2 for mask 0x1C. The check for a zero mask above is what
    // guarantees that the loop finds one.
    while (!((mask >> shift) & 1u))
        ++shift;
    std::uint32_t& w = words[static_cast<std::size_t>(index)];
    // With mask 0x1C, value 5 is stored as 0x14, while 9 shifts to 0x24 and is cut to 0x04.
    w = (w & ~mask) | ((value << shift) & mask);
    return true;
}

} // namespace vnt::old
