#pragma once
// The chip reset strobe in a plug-in window on a simulated sub-GHz radio: the radio's registers
// hold other values first, SRES gives each its register table's reset value, and the Register
// View's bars read them back.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <span>

#include "sim/chips/packetradio.h"
#include "tests/support/registerrows.h"

namespace vnt::test {

struct ResetRegister {
    std::uint8_t address;
    std::uint8_t reset; // the register table's reset value
    std::uint8_t set;   // what the register holds before the strobe
    bool shown;         // on one of the bars as the window opens
};

// Gives every register its `set` value, runs `pressSres` (done once the strobe and the window's
// read-back have run), then expects each register at its reset value and each shown one's bar to
// read that value.
inline void ExpectSresGivesResetValues(const QWidget* window, sim::SimPacketRadio& radio,
                                       std::span<const ResetRegister> registers, const std::function<void()>& pressSres)
{
    for (const ResetRegister& r : registers)
        radio.SetRegister(r.address, r.set);
    pressSres();
    if (testing::Test::HasFatalFailure())
        return;
    for (const ResetRegister& r : registers) {
        SCOPED_TRACE(testing::Message() << std::hex << int{r.address});
        EXPECT_EQ(radio.Register(r.address), r.reset);
        if (r.shown) {
            EXPECT_EQ(ReadValueShown(window, r.address).toStdString(),
                      QString::asprintf("Read value: 0x%02X", r.reset).toStdString());
        }
    }
}

} // namespace vnt::test
