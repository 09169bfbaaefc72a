/*
 * Starts programs detached through Qt, unless a replacement starter has been set.
 */
#include "platform/process.h"

#include <QProcess>
#include <mutex>

namespace vnt {
namespace {
std::mutex g_mutex;
ProcessStarter g_starter;
} // namespace

bool StartProcess(const QString& program, const QStringList& args, const QString& workDir)
{
    // Called through a copy, outside the lock, so a starter may itself call SetProcessStarter
    // without a deadlock.
    ProcessStarter starter;
    {
        std::lock_guard lock(g_mutex);
        starter = g_starter;
    }
    if (starter)
        return starter(program, args, workDir);
    return QProcess::startDetached(program, args, workDir);
}

void SetProcessStarter(ProcessStarter starter)
{
    std::lock_guard lock(g_mutex);
    g_starter = std::move(starter);
}

} // namespace vnt
