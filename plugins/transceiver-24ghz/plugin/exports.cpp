// The plug-in's two exports, found by the host by their plain names.
#include "plugins/kit/shell/pluginentry.h"
#include "plugins/transceiver-24ghz/ui/family/qx6546family.h"

#define VNTS_EXPORT extern "C" __attribute__((visibility("default")))

VNTS_EXPORT void StartVNTS6546SecThread(void* record)
{
    RunPluginWindow(static_cast<vnt_dlg_data_t*>(record), vnt::qx6546::CQx6546Family::Instance());
}

VNTS_EXPORT void StartVNTS6546(void* record)
{
    StartPluginThread(static_cast<vnt_dlg_data_t*>(record), vnt::qx6546::CQx6546Family::Instance());
}
