#include "plugins/kit/shell/panelprotocol.h"

#include "plugins/kit/shell/pluginwindow.h"

CPluginPanel::CPluginPanel(IPluginWindow* window, QWidget* parent)
    : QWidget(parent), pluginWindow_(window), mainDlg_(window ? window->Dialog() : nullptr)
{
}

CPluginPanel::~CPluginPanel() = default;

bool CPluginPanel::PrepareRegisters()
{
    registerList = nullptr;
    registerListSize = 0;
    return true;
}

bool CPluginPanel::LoadSettings(const std::uint8_t*, std::size_t size)
{
    return size >= SettingsSize();
}

bool CPluginPanel::IsOutsideRegisterList(std::uint32_t) const
{
    return true;
}
