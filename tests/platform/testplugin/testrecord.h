#pragma once
// The small device record the test plug-in is started with: the fields of the real record that
// the window runtime's contract is about.
#include <QObject>
#include <cstdint>

namespace vnt {
class PluginThread;
}

struct TestPluginRecord {
    QObject* hHostWnd = nullptr;
    QObject* pDialog = nullptr; // written by the plug-in's window
    std::uint32_t keepThread = 0;
    vnt::PluginThread* pThread = nullptr;
};

constexpr unsigned kNotify = 0x400; // window opened (lParam 2) / closing (lParam 3)
constexpr unsigned kExited = 0x405;
