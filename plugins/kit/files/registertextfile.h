#pragma once
// The register text file: a readable list of register addresses, values and names, CR LF separated
// without a final line end:
//   (empty line)
//   :Reg:Data<TAB>Name (x = non-default)
//   :00:29<TAB><TAB>IOCFG2 (x)
// one line per register header of the description table, in table order; " (x)" marks a register
// the current settings set. A family's lines take one of three forms (RegisterTextForm):
// ":%02X:%02X" (the default), ":%04X:%02X" for 16-bit addresses, ":%02X:%04X" for 16-bit values
// (the EZ-USB boards' transceivers, whose lines have one TAB before the name);
// the value is the edited value cut to its width. Edited values are indexed by address - base.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/regdesc/regdesc.h"
#include "plugins/kit/shell/pluginfamily.h"

namespace vnt::pluginfiles {

// edited holds editedCount values indexed by address - base; an address outside them exports 0.
std::string BuildRegisterText(const REG_DESC_ITEM* table, const std::uint32_t* edited, std::size_t editedCount,
                              const std::function<bool(std::uint32_t address)>& marked,
                              RegisterTextForm form = RegisterTextForm::Addr8Value8, std::uint32_t base = 0,
                              int tabs = 0);

// Reads the text as a line-buffered reader of 200 bytes does (a longer line comes as several
// pieces, each taken as a line; CR LF and LF both end a line). A piece counts when it holds a ":"
// followed by a hex digit, and the address and value fields of the form read as hex bytes, two
// characters each (":%02X:%02X": the two characters after that ":" and the two from the fourth
// position after it): then edited[address - base] = value. Addresses outside the values are
// skipped; a later line for an address wins. Returns the number of lines applied.
int ApplyRegisterText(std::string_view text, std::uint32_t* edited, std::size_t editedCount,
                      RegisterTextForm form = RegisterTextForm::Addr8Value8, std::uint32_t base = 0);

} // namespace vnt::pluginfiles
