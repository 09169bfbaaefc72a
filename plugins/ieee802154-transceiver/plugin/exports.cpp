// The plug-in's two exports, found by the host by their plain names.
#include "plugins/ieee802154-transceiver/ui/family/qx6559family.h"
#include "plugins/kit/shell/pluginentry.h"

#define VNTS_EXPORT extern "C" __attribute__((visibility("default")))

VNTS_EXPORT void StartVNTS6559SecThread(void* record)
{
    RunPluginWindow(static_cast<vnt_dlg_data_t*>(record), vnt::qx6559::CQx6559Family::Instance());
}

VNTS_EXPORT void StartVNTS6559(void* record)
{
    StartPluginThread(static_cast<vnt_dlg_data_t*>(record), vnt::qx6559::CQx6559Family::Instance());
}
