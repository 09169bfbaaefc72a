/*
 * Gives a panel neutral answers for whatever it does not override, and keeps the list of jobs it
 * owns, from which WorkerRunning and the TestEnded signal are derived.
 */
#include "plugins/kit/shell/panelprotocol.h"

#include <algorithm>

#include "plugins/kit/jobs/testjob.h"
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
    // Only the length is checked; with the default SettingsSize() of 0 even an empty record
    // passes.
    return size >= SettingsSize();
}

bool CPluginPanel::IsOutsideRegisterList(std::uint32_t) const
{
    return true;
}

bool CPluginPanel::WorkerRunning() const
{
    return std::any_of(jobs_.begin(), jobs_.end(), [](const vnt::kit::TestJob* job) { return job->IsRunning(); });
}

void CPluginPanel::AddJob(const vnt::kit::TestJob* job)
{
    jobs_.push_back(job);
}

void CPluginPanel::RemoveJob(const vnt::kit::TestJob* job)
{
    std::erase(jobs_, job);
}

void CPluginPanel::JobEnded()
{
    // A job that ends while another still runs stays silent here, leaving the signal to a later
    // report.
    if (!WorkerRunning())
        Q_EMIT TestEnded();
}
