// The plug-in's two exports, found by the host by their plain names.
#include "plugins/ieee802154-transceiver/ui/family/qx6559family.h"
#include "plugins/kit/shell/pluginentry.h"

VNTS_PLUGIN_EXPORTS(6559, vnt::qx6559::CQx6559Family::Instance());
