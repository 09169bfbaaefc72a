#pragma once
// The device manager's dialog over simulated QX6559 boards, opening the real QX6559 plug-in from
// the program folder; the window's timers run on a manual clock.
#include "tests/support/ezusbwindowtest.h"

namespace vnt::test {

class Qx6559WindowTest : public EzUsbWindowTest {
protected:
    Qx6559WindowTest() : EzUsbWindowTest(sim::kEzUsbKindQx6559, "QX6559") {}
};

} // namespace vnt::test
