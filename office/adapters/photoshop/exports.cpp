/*
 * Exports the Photoshop adapter class through the shared adapter macro.
 */
#include "kofadapters/kofadapter.h"
#include "photoshopplugin.h"

KOF_ADAPTER_EXPORTS(CKof_PhotoshopPlugin)
