// The plug-in's two exports, found by the host by their plain names.
#include "plugins/ieee802154-transceiver2/ui/family/qx6592family.h"
#include "plugins/kit/shell/pluginentry.h"

VNTS_PLUGIN_EXPORTS(6592, vnt::qx6592::CQx6592Family::Instance());
