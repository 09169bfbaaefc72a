#pragma once
// The document's image of the chip registers: the eight 13-bit words of the word chips with a
// changed flag each, three plain arrays for the views of the other chips, and the bus over which
// the word chips are written. CTmpReg is the scratch copy of the eight words a calculation fills.
#include <array>
#include <cstdint>
#include <memory>

#include "oldstudio/bus/chipbus.h"

namespace vnt::old {

class CRegister {
public:
    static constexpr std::size_t kRegA = 37, kRegB = 70, kRegC = 33;

    CRegister();
    explicit CRegister(std::unique_ptr<CChipBus> bus);
    virtual ~CRegister();

    std::uint32_t GetWord(int index) const;
    void SetWord(int index, std::uint32_t value);
    void SetBits(int index, std::uint32_t mask, int on);
    void ClearBits(int index, std::uint32_t mask);
    int TestBits(int index, std::uint32_t mask) const;
    bool IsDirty(int index) const;
    // Sends all eight words (changedOnly 0), or each changed word alone; clears the flags sent.
    void WriteToChip(int changedOnly);
    void SetPortBase(std::uint16_t address);
    CChipBus* GetBus() { return bus_.get(); }

    void SetRegA(int index, std::uint32_t value);
    std::uint32_t GetRegA(int index) const;
    void SetBitsA(int index, std::uint32_t mask, int on);
    void SetRegB(int index, std::uint32_t value);
    virtual std::uint32_t GetRegB(int index) const;
    void SetBitsB(int index, std::uint32_t mask, int on);
    void SetRegC(int index, std::uint32_t value);
    std::uint32_t GetRegC(int index) const;

private:
    std::array<std::uint32_t, 8> words_{2, 0, 64, 0, 0, 0, 0, 0};
    std::array<std::uint32_t, 8> dirty_{1, 1, 1, 1, 1, 1, 1, 1};
    std::unique_ptr<CChipBus> bus_;
    // The arrays start at zero; the views fill them before they read them.
    std::array<std::uint32_t, kRegA> regA_{};
    std::array<std::uint32_t, kRegB> regB_{};
    std::array<std::uint32_t, kRegC> regC_{};
};

class CTmpReg {
public:
    std::uint32_t GetWord(int index) const;
    void SetBits(int index, std::uint32_t mask, int on);
    std::uint32_t ClearBits(int index, std::uint32_t mask);
    // Replaces the bits of `mask` by `value` shifted to the mask's lowest bit. Only the mask's bits
    // change: a value wider than the field is cut to it. A mask of 0 changes nothing (false).
    bool SetField(int index, std::uint32_t mask, std::uint32_t value);

    std::array<std::uint32_t, 8> words{2, 0, 64, 0, 0, 0, 0, 0};
};

} // namespace vnt::old
