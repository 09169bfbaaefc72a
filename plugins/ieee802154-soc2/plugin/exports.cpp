// The plug-in's two exports, found by the host by their plain names.
#include "plugins/ieee802154-soc2/ui/family/qx6593family.h"
#include "plugins/kit/shell/pluginentry.h"

#define VNTS_EXPORT extern "C" __attribute__((visibility("default")))

VNTS_EXPORT void StartVNTS6593SecThread(void* record)
{
    RunPluginWindow(static_cast<vnt_dlg_data_t*>(record), vnt::qx6593::CQx6593Family::Instance());
}

VNTS_EXPORT void StartVNTS6593(void* record)
{
    StartPluginThread(static_cast<vnt_dlg_data_t*>(record), vnt::qx6593::CQx6593Family::Instance());
}
