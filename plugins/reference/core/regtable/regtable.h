#pragma once
// The reference plug-in's register description table: registers 0x00-0x3B of its chip family.
// Windows work on their own copy (vnt::RegisterTable) and patch that copy for their chip.
#include <cstddef>
#include <cstdint>

#include "framework/regdesc/regdesc.h"

namespace vnt::reference {

// The rows, up to and including the end row.
extern const REG_DESC_ITEM kRegisterTable[];
extern const std::size_t kRegisterTableRows;

// The chip ids the table serves; only 0x7302 and 0x8214 patch rows of their own.
inline constexpr std::uint32_t kServedChips[] = {0x7302, 0x8203, 0x8214, 0x8209, 0x8217};

} // namespace vnt::reference
