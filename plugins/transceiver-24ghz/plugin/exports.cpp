// The plug-in's two exports, found by the host by their plain names.
#include "plugins/kit/shell/pluginentry.h"
#include "plugins/transceiver-24ghz/ui/family/qx6546family.h"

VNTS_PLUGIN_EXPORTS(6546, vnt::qx6546::CQx6546Family::Instance());
