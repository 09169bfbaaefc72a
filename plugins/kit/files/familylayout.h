#pragma once
// Where a family's declaration meets its files and start values: the register ranges the window
// reads and writes at once, the state file's words, the file dialogs' extensions and filters, and
// the start value of a register. Every family's table base, ranges and address width pass through
// here, so a table base below the first register, a second range or 16-bit addresses are handled
// once for all of them.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/regdesc/regdesc.h"

struct FamilyDeclaration;

namespace vnt::pluginfiles {

// Registers first..last, as addresses.
struct RegisterRange {
    std::uint32_t first;
    std::uint32_t last;
};

// The declared ranges (first, then the extra one) that lie at or above the table base and whose
// value indexes fit in `valueCount` values; empty or misordered ranges are left out.
std::vector<RegisterRange> DeclaredRanges(const FamilyDeclaration& d, std::size_t valueCount);

// A run of registers and the state word that holds the first of them.
struct StateSpan {
    std::uint32_t first;
    std::uint32_t last;
    std::size_t word;
};

// The state file's word w holds register firstRegister + w, whatever the table base: each
// declared range gives the registers that have a word in the layout (a range beyond the last word
// is not stored).
std::vector<StateSpan> StateSpans(const FamilyDeclaration& d, std::size_t valueCount);

// The file dialogs' texts. `chipId` is the window's chip, `chipName` its name ("QX6583").
QString ConfigurationSuffix(const FamilyDeclaration& d, std::uint32_t chipId, const QString& chipName);
QString StateSuffix(const FamilyDeclaration& d, std::uint32_t chipId, const QString& chipName);
QString ConfigurationFilter(const FamilyDeclaration& d, std::uint32_t chipId, const QString& chipName);
// The state filter of the load dialog and of the save dialog (some families word them apart).
QString StateFilter(const FamilyDeclaration& d, std::uint32_t chipId, const QString& chipName, bool saving);
QString RegisterTextFilter(const QString& chipName);

// The start value of the register at a full address: its reset value in the table (0 when the
// table has no such register). Pages that start from reset values take them here, never by an
// offset into a block.
std::uint32_t StartValue(const REG_DESC_ITEM* table, std::uint32_t address);

} // namespace vnt::pluginfiles
