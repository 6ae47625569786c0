// The add-in's exports, which the host calls by name on its user-interface thread:
// InitUserDLL3 at load and ExitUserDLL at unload; one callback per menu item and toolbar
// button with an update callback answering the item's state (0 disabled, 1 enabled,
// 3 enabled and checked); the four service exports through which another module of the
// host process takes over motion and button events. Every export runs under the
// entry-point guard.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include "swapp.h"

#define VLNSW_EXPORT extern "C"

VLNSW_EXPORT int __cdecl InitUserDLL3(IDispatch* host);
VLNSW_EXPORT int __cdecl ExitUserDLL();
VLNSW_EXPORT int __cdecl InitializeServiceCB();
VLNSW_EXPORT int __cdecl RegisterMotionCallback(vlnsw::MotionCallback callback);
VLNSW_EXPORT int __cdecl RegisterButtonCallback(vlnsw::ButtonCallback callback);
VLNSW_EXPORT int __cdecl TerminateServiceCB();

VLNSW_EXPORT void __cdecl MenuItemProperties();
VLNSW_EXPORT void __cdecl MenuItemShowToolbar();
VLNSW_EXPORT int __cdecl MenuItemShowToolbarUpdate();
VLNSW_EXPORT void __cdecl MenuItemNextConfiguration();
VLNSW_EXPORT void __cdecl MenuItemPrevConfiguration();
VLNSW_EXPORT int __cdecl MenuItemConfigurationUpdate();
VLNSW_EXPORT void __cdecl MenuItemTranslationState();
VLNSW_EXPORT void __cdecl MenuItemRotationState();
VLNSW_EXPORT void __cdecl MenuItemDominantState();
VLNSW_EXPORT int __cdecl MenuItemTranslationStateUpdate();
VLNSW_EXPORT int __cdecl MenuItemRotationStateUpdate();
VLNSW_EXPORT int __cdecl MenuItemDominantStateUpdate();
VLNSW_EXPORT void __cdecl MenuItemExportSettings();
VLNSW_EXPORT void __cdecl MenuItemImportSettings();

VLNSW_EXPORT void __cdecl ToolbarButton0();
VLNSW_EXPORT void __cdecl ToolbarButton1();
VLNSW_EXPORT void __cdecl ToolbarButton2();
VLNSW_EXPORT void __cdecl ToolbarButton3();
VLNSW_EXPORT void __cdecl ToolbarButton4();
VLNSW_EXPORT void __cdecl ToolbarButton5();
VLNSW_EXPORT void __cdecl ToolbarButton6();
VLNSW_EXPORT void __cdecl ToolbarButton7();
VLNSW_EXPORT int __cdecl ToolbarUpdateButton0();
VLNSW_EXPORT int __cdecl ToolbarUpdateButton1();
VLNSW_EXPORT int __cdecl ToolbarUpdateButton2();
VLNSW_EXPORT int __cdecl ToolbarUpdateButton3();
VLNSW_EXPORT int __cdecl ToolbarUpdateButton4();
VLNSW_EXPORT int __cdecl ToolbarUpdateButton5();
VLNSW_EXPORT int __cdecl ToolbarUpdateButton6();
VLNSW_EXPORT int __cdecl ToolbarUpdateButton7();
