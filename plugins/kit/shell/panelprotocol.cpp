#include "plugins/kit/shell/panelprotocol.h"

CPluginPanel::CPluginPanel(CPluginMainDlg* mainDlg, QWidget* parent) : QWidget(parent), mainDlg_(mainDlg) {}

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
