// The plug-in's two exports, found by the host by their plain names.
#include "plugins/kit/shell/pluginentry.h"
#include "plugins/reference/ui/shell/referencefamily.h"

#define VNTS_EXPORT extern "C" __attribute__((visibility("default")))

VNTS_EXPORT void StartVNTS7302SecThread(vnt_dlg_data_t* record)
{
    RunPluginWindow(record, CReferenceFamily::Instance());
}

VNTS_EXPORT void StartVNTS7302(vnt_dlg_data_t* record)
{
    StartPluginThread(record, CReferenceFamily::Instance());
}
