#pragma once
// "Export <chip> code...": hands the window's register settings and Normal View summary to the code
// export library and runs its dialog.
#include <functional>
#include <optional>

#include "plugins/subghz/ui/codeexport/codeexportcontent.h"

class IPluginWindow;

namespace vnt::pluginexport {

// What a family hands over, built from the values the window gathered: its content table.
using ContentBuilder = std::function<std::optional<CodeExportContent>(const CodeExportSources&)>;

// With a board the settings are first written to the chip and the values read back are exported;
// in a calculation window the values the Normal View and the selected test compute. Nothing to
// export (no Normal View, or a test without valid register values) only beeps. A family whose chip
// needs a clock set-up before its registers are written (the window's "write all" prologue, the
// Normal View's reset-and-write) exports once the writes have been made.
void ExportCode(IPluginWindow& window, const vnt::rf::RfChipProfile& profile, const ContentBuilder& build);
// The reference chips' export.
void ExportCode(IPluginWindow& window);

} // namespace vnt::pluginexport
