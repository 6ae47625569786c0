/*
 * Instantiates the shared adapter export macro for the PowerPoint plug-in class.
 */
#include "kofadapters/kofadapter.h"
#include "powerpointplugin.h"

KOF_ADAPTER_EXPORTS(CKof_PowerPointPlugin)
