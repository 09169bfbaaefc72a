#pragma once
// The class table of the four-wire chips' register views: which registers each form shows (label,
// edit, Update button, name in the read-back listing), the test registers' start values, the
// FILTER bits the QX9361 view clears, and the listings of Read and Diagnose.
#include <cstdint>
#include <span>
#include <string>

#include "oldstudio/calc/fourwire.h"

namespace vnt::old {

struct FourWireRegRow {
    std::uint8_t address;
    const char* label;
    int edit;
    int button;
    const char* listName;
};

struct FourWireRegClass {
    FourWireChip chip;
    int slots;                               // 40 (0x00-0x27) or 41 (0x00-0x28)
    std::span<const FourWireRegRow> rows;    // the form's register edits in address order
    std::span<const std::uint8_t> testStart; // from 0x21 on
    std::uint32_t filterMask;                // what stays of a FILTER entry
    bool calibrateIr;
};

const FourWireRegClass& FourWireRegisterClass(FourWireChip chip);

// The register an Update button writes: id - 1179 below 1200, else id - 1212, lowered by 6 above 32.
int UpdateButtonAddress(int id);

inline constexpr int kFourWireStatusCount = 12; // 0x40-0x4B
// The message texts of Read (values by address, one per slot) and Diagnose (0x40-0x4B).
std::string ReadListing(const FourWireRegClass& c, std::span<const std::uint32_t> values);
std::string DiagnoseListing(const FourWireRegClass& c, std::span<const std::uint32_t, kFourWireStatusCount> status);

} // namespace vnt::old
