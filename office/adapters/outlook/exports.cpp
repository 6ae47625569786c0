/*
 * Exports the Outlook adapter class through the shared adapter macro.
 */
#include "kofadapters/kofadapter.h"
#include "outlookplugin.h"

KOF_ADAPTER_EXPORTS(CKof_OutlookPlugin)
