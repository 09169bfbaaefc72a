// The plug-in's two exports, found by the host by their plain names.
#include "plugins/kit/shell/pluginentry.h"
#include "plugins/radio-soc/ui/family/radiosocfamily.h"

VNTS_PLUGIN_EXPORTS(7318, CRadioSocFamily::Instance());
