// The plug-in's two exports, found by the host by their plain names.
#include "plugins/kit/shell/pluginentry.h"
#include "plugins/radio-soc/ui/family/radiosocfamily.h"

#define VNTS_EXPORT extern "C" __attribute__((visibility("default")))

VNTS_EXPORT void StartVNTS7318SecThread(void* record)
{
    RunPluginWindow(static_cast<vnt_dlg_data_t*>(record), CRadioSocFamily::Instance());
}

VNTS_EXPORT void StartVNTS7318(void* record)
{
    StartPluginThread(static_cast<vnt_dlg_data_t*>(record), CRadioSocFamily::Instance());
}
