// The plug-in's two exports, found by the host by their plain names.
#include "plugins/ieee802154-soc/ui/family/qx6583family.h"
#include "plugins/kit/shell/pluginentry.h"

#define VNTS_EXPORT extern "C" __attribute__((visibility("default")))

VNTS_EXPORT void StartVNTS6583SecThread(void* record)
{
    RunPluginWindow(static_cast<vnt_dlg_data_t*>(record), vnt::qx6583::CQx6583Family::Instance());
}

VNTS_EXPORT void StartVNTS6583(void* record)
{
    StartPluginThread(static_cast<vnt_dlg_data_t*>(record), vnt::qx6583::CQx6583Family::Instance());
}
