#pragma once
// A user's command in a plug-in window while its board is held (BoardHolder): the
// command returns without the board, the window shows it waits for it, and another window on a
// board of its own still takes a click and reaches its board; once the board is free the command
// runs to its end. The caller then checks what reached the chip.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>

#include "sim/ezusb/ezusbboard.h"
#include "tests/support/boardholder.h"
#include "tests/support/windowjobs.h"

namespace vnt::test {

// A window that must keep working: a click on its check box `box` writes memory-map byte
// `address` of its board.
struct WorkingWindow {
    QWidget* window = nullptr;
    QWidget* box = nullptr;
    sim::SimEzUsbBoard* board = nullptr;
    std::uint16_t address = 0;
};

inline bool PumpUntilHeldStepDone(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return done();
}

// The window drops input: its job runs (the job's child "windowJob" blocks input).
inline bool DropsInput(const QWidget* window)
{
    const QObject* job = window->findChild<QObject*>(QStringLiteral("windowJob"));
    return job && job->property("inputBlocked").toBool();
}

// The window took a click on its box: its board's byte changed and its job has ended.
inline bool TakesAClick(const WorkingWindow& other)
{
    const std::uint8_t before = other.board->Memory(other.address);
    // A check box takes a click on its box only.
    QTest::mouseClick(other.box, Qt::LeftButton, {}, QPoint(6, other.box->height() / 2));
    return PumpUntilHeldStepDone(
        [&] { return other.board->Memory(other.address) != before && !DropsInput(other.window); });
}

// Runs `command` in `window` while the board behind `chip` is held and checks the steps above;
// `otherTakesAClick` clicks in another window and says whether that reached its own board.
// `waiting` says the window waits for its board (by default: it drops input); `settled` that the
// command has ended once the board is free (by default: no window's job runs and the window is
// enabled), which is the result.
[[nodiscard]] inline bool RunWithBoardHeld(CChipAccess* chip, QWidget* window,
                                           const std::function<bool()>& otherTakesAClick,
                                           const std::function<void()>& command,
                                           const std::function<bool()>& waiting = {},
                                           const std::function<bool()>& settled = {})
{
    const auto waits = [&] { return waiting ? waiting() : DropsInput(window); };
    {
        BoardHolder held(chip);
        command();
        EXPECT_TRUE(held.Holding()) << "the command returned while the board was busy";
        EXPECT_TRUE(waits()) << "the window does not wait for its board";
        EXPECT_TRUE(otherTakesAClick()) << "another window did not take its click";
        EXPECT_TRUE(held.Holding()) << "the window's thread waited for the board";
        EXPECT_TRUE(waits()) << "the command ended without its board";
    }
    return PumpUntilHeldStepDone(
        settled ? settled : std::function<bool()>([window] { return WindowJobsIdle() && window->isEnabled(); }));
}

// The same with a window on an EZ-USB board as the other window.
[[nodiscard]] inline bool RunWithBoardHeld(CChipAccess* chip, QWidget* window, const WorkingWindow& other,
                                           const std::function<void()>& command,
                                           const std::function<bool()>& waiting = {},
                                           const std::function<bool()>& settled = {})
{
    return RunWithBoardHeld(
        chip, window, [&other] { return TakesAClick(other); }, command, waiting, settled);
}

// A held-board test's two windows, as a family's fixture opens them: `window` on the board the test
// holds (through `chip`, the window's access), and `other` on a board of its own that must keep
// working meanwhile; `otherTakesAClick` clicks in `other` and says whether that reached its board.
struct HeldBoardWindows {
    QWidget* window = nullptr;
    CChipAccess* chip = nullptr;
    QWidget* other = nullptr;
    std::function<bool()> otherTakesAClick;
};

// The same with the windows a fixture opened.
[[nodiscard]] inline bool RunWithBoardHeld(const HeldBoardWindows& windows, const std::function<void()>& command,
                                           const std::function<bool()>& waiting = {},
                                           const std::function<bool()>& settled = {})
{
    return RunWithBoardHeld(windows.chip, windows.window, windows.otherTakesAClick, command, waiting, settled);
}

} // namespace vnt::test
