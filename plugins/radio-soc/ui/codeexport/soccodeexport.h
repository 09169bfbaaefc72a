#pragma once
// What the radio-SoC window hands the code export library: the 28 radio registers (16-bit XDATA
// addresses), then the packet registers of the selected test, the Normal View summary with the
// packet summary, and the chip type. Pure code over the values the window gathered.
#include <optional>

#include "plugins/subghz/ui/codeexport/codeexportcontent.h"

namespace vnt::radiosoc {

// Nothing when a calculation window lacks a value it needs (the Normal View's block, or the
// register list of a panel the selected test takes values from).
std::optional<vnt::pluginexport::CodeExportContent> BuildSocCodeExport(const vnt::pluginexport::CodeExportSources& s);

} // namespace vnt::radiosoc
