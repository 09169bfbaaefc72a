// The plug-in's two exports, found by the host by their plain names.
#include "plugins/kit/shell/pluginentry.h"
#include "plugins/transmitter/ui/family/txfamily.h"

VNTS_PLUGIN_EXPORTS(7372, CTransmitterFamily::Instance());
