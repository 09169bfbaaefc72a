// The kit's rules that act on the whole window, for a family that keeps them: they sit above the
// window, apart from the family's declaration that the window itself reads.
#include <cstdint>

#include "plugins/kit/files/filecommands.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginfamily.h"
#include "plugins/kit/shell/pluginmaindlg.h"

bool CPluginFamily::DeviceUsable(const CPluginMainDlg& window) const
{
    CBoardAccess* board = window.GetBoardAccess();
    return board && (board->GetBoardType() & 0xFFFF) != 0;
}

BoardExchange CPluginFamily::ApplySpiChoice(CPluginMainDlg& window, std::uint32_t value) const
{
    CBoardAccess* board = window.GetBoardAccess();
    if (!board)
        return {};
    return [board, value] { board->SetSpiSpeed(static_cast<std::uint16_t>(value)); };
}

void CPluginFamily::OnFileCommand(CPluginMainDlg& window, int commandId) const
{
    vnt::pluginfiles::RunFileCommand(window, commandId);
}
