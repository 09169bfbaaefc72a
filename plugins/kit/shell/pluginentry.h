#pragma once
// How a plug-in module starts its windows: its two exports, for any family.
#include <type_traits>

#include "platform/pluginthread.h"

struct vnt_dlg_data_t;
class CPluginFamily;

// Starts the window thread for the record and returns at once. With the record's keepThread set
// the thread object is stored in pThread and kept after the thread has ended; otherwise it
// deletes itself and pThread is left alone. Nothing happens when no thread can be started.
void StartPluginThread(vnt_dlg_data_t* record, const CPluginFamily& family);

// The window thread's procedure, on the GUI thread: builds and shows the main window for the
// record; once the window has been destroyed the host is sent UWM_PLUGIN_EXITED.
void RunPluginWindow(vnt_dlg_data_t* record, const CPluginFamily& family);

// Defines a module's two exports, found by the host by their plain names: StartVNTS<model>
// (StartPluginThread) and StartVNTS<model>SecThread (RunPluginWindow), both taking the record as
// the host calls them (vnt::PluginStartFn). family: an expression giving the module's family.
#define VNTS_PLUGIN_EXPORTS(model, family)                                                                             \
    extern "C" __attribute__((visibility("default"))) void StartVNTS##model##SecThread(void* record)                   \
    {                                                                                                                  \
        RunPluginWindow(static_cast<vnt_dlg_data_t*>(record), family);                                                 \
    }                                                                                                                  \
    extern "C" __attribute__((visibility("default"))) void StartVNTS##model(void* record)                              \
    {                                                                                                                  \
        StartPluginThread(static_cast<vnt_dlg_data_t*>(record), family);                                               \
    }                                                                                                                  \
    static_assert(std::is_same_v<decltype(&StartVNTS##model), vnt::PluginStartFn> &&                                   \
                  std::is_same_v<decltype(&StartVNTS##model##SecThread), vnt::PluginStartFn>)
