// The plug-in's two exports, found by the host by their plain names.
#include "plugins/ieee802154-soc2/ui/family/qx6593family.h"
#include "plugins/kit/shell/pluginentry.h"

VNTS_PLUGIN_EXPORTS(6593, vnt::qx6593::CQx6593Family::Instance());
