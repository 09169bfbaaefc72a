#pragma once
// How a plug-in module starts its windows: the bodies of its two exports, for any family.
struct vnt_dlg_data_t;
class CPluginFamily;

// Starts the window thread for the record and returns at once. With the record's keepThread set
// the thread object is stored in pThread and kept after the thread has ended; otherwise it
// deletes itself and pThread is left alone. Nothing happens when no thread can be started.
void StartPluginThread(vnt_dlg_data_t* record, const CPluginFamily& family);

// The window thread's procedure, on the GUI thread: builds and shows the main window for the
// record; once the window has been destroyed the host is sent UWM_PLUGIN_EXITED.
void RunPluginWindow(vnt_dlg_data_t* record, const CPluginFamily& family);
