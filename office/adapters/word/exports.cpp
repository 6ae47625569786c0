/*
 * Emits the adapter library's load and unload for the Word plug-in.
 */
#include "kofadapters/kofadapter.h"
#include "wordplugin.h"

KOF_ADAPTER_EXPORTS(CKof_WordPlugin)
