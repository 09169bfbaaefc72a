#include "plugins/radio-soc/ui/family/radioaccess.h"

#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/radio-soc/core/regtable/regtable.h"

namespace vnt::radiosoc {

const std::vector<ChipStep> kClockSetUp = {
    {kClkcon, 0x00, 0},
    {kSleepSfr, 0x00, 700},
    {kClkcon, 0x80, 0},
    {kSleepSfr, 0x04, 0},
};

const std::vector<ChipStep> kWriteAllPrologue = {{kClkcon, 0x00, 100}};

void RunClockSetUp(CPluginMainDlg& window, std::function<void()> done)
{
    RunChipSequence(window, kClockSetUp, std::move(done));
}

void WritePaTable(CPluginMainDlg& window, const std::uint8_t bytes[8])
{
    for (std::uint32_t i = 0; i < 8; ++i)
        window.WriteRegisterAndRefresh(kPaTable0 - i, bytes[i]);
}

void ReadPaTable(CPluginMainDlg& window, std::uint8_t bytes[8])
{
    for (std::uint32_t i = 0; i < 8; ++i) {
        std::uint32_t v = 0;
        bytes[i] = window.ReadRegister(kPaTable0 - i, &v) ? static_cast<std::uint8_t>(v) : 0;
    }
}

} // namespace vnt::radiosoc
