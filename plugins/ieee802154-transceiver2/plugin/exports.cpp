// The plug-in's two exports, found by the host by their plain names.
#include "plugins/ieee802154-transceiver2/ui/family/qx6592family.h"
#include "plugins/kit/shell/pluginentry.h"

#define VNTS_EXPORT extern "C" __attribute__((visibility("default")))

VNTS_EXPORT void StartVNTS6592SecThread(void* record)
{
    RunPluginWindow(static_cast<vnt_dlg_data_t*>(record), vnt::qx6592::CQx6592Family::Instance());
}

VNTS_EXPORT void StartVNTS6592(void* record)
{
    StartPluginThread(static_cast<vnt_dlg_data_t*>(record), vnt::qx6592::CQx6592Family::Instance());
}
