/*
 * Exports the Internet Explorer adapter class through the shared adapter macro.
 */
#include "kofadapters/kofadapter.h"
#include "msiexplorerplugin.h"

KOF_ADAPTER_EXPORTS(CKof_MSIExplorerPlugin)
