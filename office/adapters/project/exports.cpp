/*
 * Instantiates the shared adapter export macro for the Project plug-in class.
 */
#include "kofadapters/kofadapter.h"
#include "projectplugin.h"

KOF_ADAPTER_EXPORTS(CKof_ProjectPlugin)
