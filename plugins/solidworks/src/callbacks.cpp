// The menu and toolbar callbacks and their update callbacks. The host calls them only
// while the add-in object exists; without it they do nothing and updates answer 0.
#include <algorithm>
#include "comkit/guard.h"
#include "exports.h"
#include "commands.h"
#include "settingsfile.h"
#include "startup.h"
#include "uiseams/uiseams.h"

using vlnsw::CSwtestApp;

namespace {

// Passes the host's menu and toolbar callbacks on to the add-in object and tells the host how to
// show each item. Actions go through WithApp and state queries through UpdateWithApp, while
// settings export and import use the guard directly because they also run without the object. No
// state is kept here: an action changes the object, and the matching update callback reads it back
// when the host next asks.
const int kDisabled = 0, kEnabled = 1, kChecked = 3;

// A callback's body with the add-in object, guarded.
template <class F>
void WithApp(F body) {
    comkit::GuardOr(0, [&] {
        if (CSwtestApp* app = vlnsw::TheApp()) body(app);
    });
}

// An update callback's body with the add-in object: its answer, 0 without it.
template <class F>
int UpdateWithApp(F body) {
    // kDisabled serves both as the guard's fallback and as the answer without an object.
    return comkit::GuardOr(kDisabled, [&] {
        CSwtestApp* app = vlnsw::TheApp();
        return app ? body(app) : kDisabled;
    });
}

// The device test outranks the filter's own state: a filter that is on gives 3 with the device and
// 0 without it.
int FilterState(CSwtestApp* app, int on) {
    if (!app->IsDeviceType29()) return kDisabled;
    return on ? kChecked : kEnabled;
}

// The document type is read once, so the neighbouring configuration is looked up and selected for
// the same type.
void StepConfiguration(CSwtestApp* app, bool next) {
    vlnsw::CCommands* commands = app->Commands();
    if (!commands) return;
    const int type = static_cast<int>(app->CurrentDocType());
    app->SelectConfiguration(type, next ? commands->NextConfiguration(type) : commands->PreviousConfiguration(type));
}

// The document type for the toolbar's update callbacks: false without a device or
// without a readable active document.
bool ToolbarDocType(CSwtestApp* app, long* type) { return app->DeviceType() >= 1 && app->GetActiveDocType(type); }

int CentreState(CSwtestApp* app, bool axis) {
    long type = 0;
    // ToolbarDocType fills in the type, so it has to run before the comparisons. Types other than
    // 1 and 2 give 0, and so does missing document data, which must be ruled out before Current is
    // called.
    if (!ToolbarDocType(app, &type) || (type != 1 && type != 2) || !app->DocData()) return kDisabled;
    const vlnsw::DocViewRecord& record = app->DocData()->Current();
    return (axis ? record.centreAxisSet : record.centrePointSet) ? kChecked : kEnabled;
}

int DocumentState(CSwtestApp* app) {
    long type = 0;
    return ToolbarDocType(app, &type) ? kEnabled : kDisabled;
}

}  // namespace

VLNSW_EXPORT void __cdecl MenuItemProperties() {
    WithApp([](CSwtestApp* app) { app->ShowProperties(); });
}

// State 0 leads to ShowToolbar and any other value to HideToolbar; if the state cannot be read,
// nothing changes.
VLNSW_EXPORT void __cdecl MenuItemShowToolbar() {
    WithApp([](CSwtestApp* app) {
        long state = 0;
        if (!app->GetToolbarState(&state)) return;
        if (state == 0) app->ShowToolbar();
        else app->HideToolbar();
    });
}

VLNSW_EXPORT int __cdecl MenuItemShowToolbarUpdate() {
    return UpdateWithApp([](CSwtestApp* app) {
        long state = 0;
        if (!app->GetToolbarState(&state)) return kDisabled;
        return state == 0 ? kEnabled : kChecked;
    });
}

VLNSW_EXPORT void __cdecl MenuItemNextConfiguration() {
    WithApp([](CSwtestApp* app) { StepConfiguration(app, true); });
}

VLNSW_EXPORT void __cdecl MenuItemPrevConfiguration() {
    WithApp([](CSwtestApp* app) { StepConfiguration(app, false); });
}

// Only the device type counts here, and StepConfiguration does not repeat that test.
VLNSW_EXPORT int __cdecl MenuItemConfigurationUpdate() {
    return UpdateWithApp([](CSwtestApp* app) { return app->IsDeviceType29() ? kEnabled : kDisabled; });
}

// Flips the value that MenuItemTranslationStateUpdate reads, so the tick follows at the next
// update. The rotation and dominant toggles work the same way.
VLNSW_EXPORT void __cdecl MenuItemTranslationState() {
    WithApp([](CSwtestApp* app) { app->SetTranslations(!app->GetTranslations()); });
}

VLNSW_EXPORT void __cdecl MenuItemRotationState() {
    WithApp([](CSwtestApp* app) { app->SetRotations(!app->GetRotations()); });
}

VLNSW_EXPORT void __cdecl MenuItemDominantState() {
    WithApp([](CSwtestApp* app) { app->SetDominant(!app->GetDominant()); });
}

VLNSW_EXPORT int __cdecl MenuItemTranslationStateUpdate() {
    return UpdateWithApp([](CSwtestApp* app) { return FilterState(app, app->GetTranslations()); });
}

VLNSW_EXPORT int __cdecl MenuItemRotationStateUpdate() {
    return UpdateWithApp([](CSwtestApp* app) { return FilterState(app, app->GetRotations()); });
}

VLNSW_EXPORT int __cdecl MenuItemDominantStateUpdate() {
    return UpdateWithApp([](CSwtestApp* app) { return FilterState(app, app->GetDominant()); });
}

// Without the add-in object a null app is passed on, and ThreadMainWindow supplies the window
// instead of the object.
VLNSW_EXPORT void __cdecl MenuItemExportSettings() {
    comkit::GuardOr(0, [] {
        CSwtestApp* app = vlnsw::TheApp();
        vlnsw::ExportSettings(app, app ? app->HostMainWindow() : vlnsw::ThreadMainWindow());
    });
}

VLNSW_EXPORT void __cdecl MenuItemImportSettings() {
    comkit::GuardOr(0, [] {
        CSwtestApp* app = vlnsw::TheApp();
        vlnsw::ImportSettings(app, app ? app->HostMainWindow() : vlnsw::ThreadMainWindow());
    });
}

// The numbers given to RunTool are positions in kTools and also the ids that ExecuteButton passes
// for tool records, so the three have to keep the same order.
VLNSW_EXPORT void __cdecl ToolbarButton0() {
    WithApp([](CSwtestApp* app) { app->RunTool(0); });
}

VLNSW_EXPORT void __cdecl ToolbarButton1() {
    WithApp([](CSwtestApp* app) { app->RunTool(1); });
}

VLNSW_EXPORT void __cdecl ToolbarButton2() {
    WithApp([](CSwtestApp* app) { app->RunTool(2); });
}

VLNSW_EXPORT void __cdecl ToolbarButton3() {
    WithApp([](CSwtestApp* app) { app->RunTool(3); });
}

VLNSW_EXPORT void __cdecl ToolbarButton4() {
    WithApp([](CSwtestApp* app) { app->RunTool(4); });
}

VLNSW_EXPORT void __cdecl ToolbarButton5() {
    WithApp([](CSwtestApp* app) { app->RunTool(5); });
}

VLNSW_EXPORT void __cdecl ToolbarButton6() {
    WithApp([](CSwtestApp* app) { app->RunTool(6); });
}

VLNSW_EXPORT void __cdecl ToolbarButton7() {
    WithApp([](CSwtestApp* app) { app->RunTool(7); });
}

// False asks for the centre point, matching tool 0; the next callback passes true for the axis of
// tool 1.
VLNSW_EXPORT int __cdecl ToolbarUpdateButton0() {
    return UpdateWithApp([](CSwtestApp* app) { return CentreState(app, false); });
}

VLNSW_EXPORT int __cdecl ToolbarUpdateButton1() {
    return UpdateWithApp([](CSwtestApp* app) { return CentreState(app, true); });
}

VLNSW_EXPORT int __cdecl ToolbarUpdateButton2() { return UpdateWithApp(DocumentState); }
VLNSW_EXPORT int __cdecl ToolbarUpdateButton3() { return UpdateWithApp(DocumentState); }
VLNSW_EXPORT int __cdecl ToolbarUpdateButton4() { return UpdateWithApp(DocumentState); }

VLNSW_EXPORT int __cdecl ToolbarUpdateButton5() {
    return UpdateWithApp([](CSwtestApp* app) {
        long type = 0;
        if (!ToolbarDocType(app, &type)) return kDisabled;
        return app->IsMappingOpen() ? kChecked : kEnabled;
    });
}

VLNSW_EXPORT int __cdecl ToolbarUpdateButton6() {
    return UpdateWithApp([](CSwtestApp* app) {
        long type = 0;
        if (!ToolbarDocType(app, &type) || !app->DocData()) return kDisabled;
        if (type == 2) {
            // For type 2, a sub-part move in progress keeps the button usable even when
            // MayNavigate says no. With MayNavigate false, IsMovingSubPart true and
            // subPartMovement set, the answer is 3. Type 3 skips this test.
            if (!app->MayNavigate() && !app->IsMovingSubPart()) return kDisabled;
        } else if (type != 3) {
            return kDisabled;
        }
        return app->DocData()->Current().subPartMovement ? kChecked : kEnabled;
    });
}

// Enabled even without the add-in object, a device or a document, because none of them is
// consulted.
VLNSW_EXPORT int __cdecl ToolbarUpdateButton7() { return 1; }
