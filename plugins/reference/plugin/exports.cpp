// The plug-in's two exports, found by the host by their plain names.
#include "plugins/kit/shell/pluginentry.h"
#include "plugins/reference/ui/shell/referencefamily.h"

VNTS_PLUGIN_EXPORTS(7302, CReferenceFamily::Instance());
