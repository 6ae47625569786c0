// The plug-in's own button commands: ten views set through the host's view matrix, ten
// picks of the host's menu manager, and the four model display styles, with their
// entries in the command catalogue.
//
// A built-in view or pick is a CKvoCommand with an empty name, its kind tag
// (KVO_KIND_VIEW, KVO_KIND_MENU_PICK) and an item id that is also the string resource of
// its display text (resource.h). A display style is a host command by its name whose
// identifier is one of ProCmdViewWireframe, ProCmdViewHiddenline, ProCmdViewNoHidden and
// ProCmdViewShaded (any case).
//
// Threads: the thread that delivers the button, the host's user-interface thread. The
// texts come from the module of GetModuleInstance, in the library's resource language.
#pragma once
#include "kvoframework/kvorecords.h"

// A view of kind KVO_KIND_VIEW and a known item: its matrix (ProViewMatrixSet) and a
// refit (ProViewRefit), or only the refit for the refit view. Host statuses are not
// looked at: TRUE when a view ran, FALSE for any other command.
BOOL ExecuteViewFunction(const CKvoCommand& command);
// A pick of kind KVO_KIND_MENU_PICK and item 611 to 620: its macro to the host. TRUE
// when the host accepted it.
BOOL ExecuteMenuPick(const CKvoCommand& command);
BOOL IsDisplayStyleCommand(const CKvoCommand& command);
// The display style's macro to the host; TRUE when the host accepted it, FALSE for a
// command that is no display style.
BOOL ExecuteDisplayStyle(const CKvoCommand& command);

// --- the command catalogue
// A view or pick with a known item.
BOOL IsBuiltinCommand(const CKvoCommand& command);
// The display text of a built-in: the string resource of its item id.
BOOL GetBuiltinText(const CKvoCommand& command, _Kvo::CString& text);
// The views of the view category (the refit view is not among them), named by their
// texts, appended in the category's order.
void AppendViewCommands(CKvoCommandList& list);
// The picks of the pick category, likewise.
void AppendMenuPickCommands(CKvoCommandList& list);
// The category names (string resources).
_Kvo::CString ViewCategoryName();
_Kvo::CString MenuPickCategoryName();
// Appends a category's name to both lists, unless the first one holds it already.
void AddCategoryName(_Kvo::CStringList& first, _Kvo::CStringList& second, const _Kvo::CString& name);
