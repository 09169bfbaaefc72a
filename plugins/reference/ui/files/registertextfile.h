#pragma once
// The register text file: a readable list of register addresses, values and names, CR LF separated
// without a final line end:
//   (empty line)
//   :Reg:Data<TAB>Name (x = non-default)
//   :00:29<TAB><TAB>IOCFG2 (x)
// one line per register header of the description table, in table order, the value being the low
// byte of the edited value; " (x)" marks a register the current settings set.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/regdesc/regdesc.h"

namespace vnt::pluginfiles {

// edited holds editedCount values indexed by address; an address past them exports value 0.
std::string BuildRegisterText(const REG_DESC_ITEM* table, const std::uint32_t* edited, std::size_t editedCount,
                              const std::function<bool(std::uint32_t address)>& marked);

// Reads the text as a line-buffered reader of 200 bytes does (a longer line comes as several
// pieces, each taken as a line; CR LF and LF both end a line). A piece counts when it holds a ":"
// followed by a hex digit, and the two characters after that ":" and the two from the fourth
// position after it each read as one hex byte: then edited[address] = value. Addresses at or past
// editedCount are skipped; a later line for an address wins. Returns the number of lines applied.
int ApplyRegisterText(std::string_view text, std::uint32_t* edited, std::size_t editedCount);

} // namespace vnt::pluginfiles
