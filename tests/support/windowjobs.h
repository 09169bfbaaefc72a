#pragma once
// The user's chip commands in a plug-in window (write all, read registers, a Register View write)
// run on the window's job, off the GUI thread: tests wait for it before they look at the chip.
#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace vnt::test {

// True once no plug-in window's job holds its window (the job's child "windowJob" blocks input
// until the window is usable again).
inline bool WindowJobsIdle()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QObject* job = w->findChild<QObject*>(QStringLiteral("windowJob"));
        if (job && job->property("inputBlocked").toBool())
            return false;
    }
    return true;
}

} // namespace vnt::test
