/*
 * Expands the adapter's export macro for the Illustrator plug-in class.
 */
#include "illustratorplugin.h"
#include "kofadapters/kofadapter.h"

KOF_ADAPTER_EXPORTS(CKof_IllustratorPlugin)
