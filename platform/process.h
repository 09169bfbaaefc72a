#pragma once
// Starting other programs: always with an argument list, never through a shell.
#include <QString>
#include <QStringList>
#include <functional>

namespace vnt {

// Starts `program` detached with `args` in `workDir` (empty: the current folder); false when it
// could not be started.
bool StartProcess(const QString& program, const QStringList& args, const QString& workDir = QString());

// Tests replace the starter to see what would be started; an empty function restores the real one.
using ProcessStarter = std::function<bool(const QString& program, const QStringList& args, const QString& workDir)>;
void SetProcessStarter(ProcessStarter starter);

} // namespace vnt
