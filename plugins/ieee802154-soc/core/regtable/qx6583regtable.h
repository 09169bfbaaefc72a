#pragma once
// The QX6583/QX6586 radio registers: 75 8-bit registers in XDATA 0xDF02-0xDF62. Windows work on
// their own copy (vnt::RegisterTable).
#include <cstddef>

#include "framework/regdesc/regdesc.h"

namespace vnt::qx6583 {

// The rows, up to and including the end row.
extern const REG_DESC_ITEM kRegisterTable[];
extern const std::size_t kRegisterTableRows;

// RXBPF_CAP_RES[6:0]: "%d smallest capacitance setting"; text holds REG_CONVERTER_TEXT_SIZE bytes.
// A text is never parsed back (0).
int FormatCapacitanceSetting(int value, char* text);

} // namespace vnt::qx6583
