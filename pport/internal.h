#pragma once
// What the parts of the library share beyond its exports.
#include "platform/portio/parallelport.h"

namespace vnt::pport {

// The time source of the open port backend (the system clock while none is open).
portio::TimeSource& Time();
bool SimulationMode();
// Closes the serial trace file; the next trace line opens it anew.
void CloseTrace();

} // namespace vnt::pport
