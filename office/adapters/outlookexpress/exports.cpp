/*
 * Exports the Outlook Express adapter class through the shared adapter macro.
 */
#include "kofadapters/kofadapter.h"
#include "outlookexpressplugin.h"

KOF_ADAPTER_EXPORTS(CKof_OutlookExpressPlugin)
