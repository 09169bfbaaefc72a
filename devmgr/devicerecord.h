#pragma once
// The device record every device page keeps per listed device and hands to a chip plug-in when it
// starts the device's window, and the window messages between a page (the host) and a plug-in
// window. The plug-ins are built against this header: field order and meaning are a contract.
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <cstdint>

#include "boards/koralebinfo.h"
#include "boards/toralebinfo.h"
#include "platform/messages.h"

class CKoralEb;
class CToralEb;
namespace vnt {
class PluginThread;
}

// Window states.
enum : std::uint32_t {
    VNT_STATE_LISTED = 0, // no window
    VNT_STATE_LOST = 1,   // the board went while its window is open
    VNT_STATE_OPEN = 2,   // window open
    VNT_STATE_CLOSED = 3, // window closed
};

inline constexpr std::uint32_t VNT_NO_DEVICE_NUMBER = 0xFFFFFFFF;

struct vnt_dlg_data_t {
    vnt_dlg_data_t() = default;
    vnt_dlg_data_t(const vnt_dlg_data_t&) = delete;
    vnt_dlg_data_t& operator=(const vnt_dlg_data_t&) = delete;

    std::uint32_t deviceNumber = 0;
    // Written by the host only; plug-in workers read it from their threads and stop at 1.
    std::atomic<std::uint32_t> state{VNT_STATE_LISTED};
    // The plug-in's main window, written by the plug-in; null when none.
    QPointer<QWidget> pDialog;
    // The host window that receives the plug-in's messages.
    QPointer<QObject> hHostWnd;
    std::uint32_t calcOnly = 0;
    std::uint32_t chipId = 0;
    CKoralEb* pEb = nullptr;
    CToralEb* pProbeEb = nullptr;
    std::int32_t listIndex = 0;
    CKoralEbInfo ebInfo;
    CToralEbInfo probeInfo;
    std::uint32_t keepThread = 0;
    vnt::PluginThread* pThread = nullptr;
};

// wParam: the record; lParam 2 opened, 3 closing (plug-in -> host), 0 re-attached (host -> plug-in).
inline constexpr unsigned UWM_PLUGIN_NOTIFY = vnt::WM_USER;
// The board is gone; the record's state is 1 (host -> plug-in).
inline constexpr unsigned UWM_DEVICE_LOST = vnt::WM_USER + 3;
// wParam 0: stop using the board now; 1: it may be used again (host -> plug-in).
inline constexpr unsigned UWM_DEVICE_STATE = vnt::WM_USER + 4;
// The plug-in's window thread has ended (plug-in -> host; the device manager ignores it).
inline constexpr unsigned UWM_PLUGIN_EXITED = vnt::WM_USER + 5;

inline vnt_dlg_data_t* RecordFromWParam(vnt::WPARAM w)
{
    return reinterpret_cast<vnt_dlg_data_t*>(w);
}
inline vnt::WPARAM RecordToWParam(vnt_dlg_data_t* record)
{
    return reinterpret_cast<vnt::WPARAM>(record);
}

namespace vnt::devmgr {

// What a page does after the state-change rule has run on a record.
enum class StateChangeResult { RemoveRecord, RewriteRow };

// The state-change rule shared by the board pages: a closed calculation window returns to listed;
// a lost board whose window closed, or a board without an open window that went, is to be removed
// (nothing else changes); otherwise the state is taken, and a board that went while its window is
// open is told so and loses its device number.
StateChangeResult ApplyStateChange(vnt_dlg_data_t* record, std::uint32_t newState);

// Brings a record's open plug-in window to the front; false when the record has none.
bool RaisePluginWindow(vnt_dlg_data_t* record);

// Closes the record's plug-in window, if any, and returns once the window is gone.
void ClosePluginWindow(vnt_dlg_data_t* record);

} // namespace vnt::devmgr
