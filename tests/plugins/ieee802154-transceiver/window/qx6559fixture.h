#pragma once
// The device manager's dialog over simulated QX6559 boards, opening the real QX6559 plug-in from
// the program folder; the window's timers run on a manual clock.
#include <QAbstractButton>

#include "tests/support/ezusbwindowtest.h"
#include "tests/support/windowjobs.h"

namespace vnt::test {

class Qx6559WindowTest : public EzUsbWindowTest {
protected:
    Qx6559WindowTest() : EzUsbWindowTest(sim::kEzUsbKindQx6559, "QX6559") {}

    // A click, then the wait for the board exchanges it started on the window job.
    static bool ClickAndWait(QAbstractButton* button)
    {
        button->click();
        return Pump([] { return WindowJobsIdle(); });
    }
};

} // namespace vnt::test
