#pragma once
// A fixture's step that opens a window and hands it to the test: when no window opened (the record
// is missing, or the window did not show within its wait), the test ends there as a failure instead
// of going on with a null window. GoogleTest reports the exception as the test's failure and runs
// the fixture's TearDown.
#include <QWidget>
#include <stdexcept>
#include <string>

namespace vnt::test {

class WindowNotOpened : public std::runtime_error {
public:
    explicit WindowNotOpened(const std::string& what) : std::runtime_error(what) {}
};

// `window`, or the end of the test when there is none.
inline QWidget* OpenedWindow(QWidget* window, const std::string& what)
{
    if (!window)
        throw WindowNotOpened(what + " did not open");
    return window;
}

} // namespace vnt::test
