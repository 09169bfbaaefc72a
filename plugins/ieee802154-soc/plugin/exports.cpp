// The plug-in's two exports, found by the host by their plain names.
#include "plugins/ieee802154-soc/ui/family/qx6583family.h"
#include "plugins/kit/shell/pluginentry.h"

VNTS_PLUGIN_EXPORTS(6583, vnt::qx6583::CQx6583Family::Instance());
