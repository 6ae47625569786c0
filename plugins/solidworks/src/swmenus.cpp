// The add-in's menu "&Steerline" and toolbar, and the small state queries and toggles the
// menu, toolbar and motion code share.
#include "swapp.h"
#include "swhost.h"

namespace vlnsw {

namespace {

const wchar_t kMenu[] = L"&Steerline";

// One item of the menu: its text and the callback text after the module's name; a
// separator has neither.
struct MenuRow {
    const wchar_t* text;
    const wchar_t* callback;
};
// Rows go to the host in this order. A callback text reads @command, then @update function where
// there is one, then a comma and the hint. AddMenu puts the module name in front of it.
const MenuRow kMenuRows[] = {
    {L"&Toolbar", L"@MenuItemShowToolbar@MenuItemShowToolbarUpdate, Show/hide the Steerline toolbar"},
    {nullptr, nullptr},
    {L"&Export...", L"@MenuItemExportSettings, Export Steerline settings"},
    {L"&Import...", L"@MenuItemImportSettings, Import Steerline settings"},
    {nullptr, nullptr},
    {L"&Next configuration",
     L"@MenuItemNextConfiguration@MenuItemConfigurationUpdate, Load next button mapping configuration"},
    {L"&Previous configuration",
     L"@MenuItemPrevConfiguration@MenuItemConfigurationUpdate, Load previous button mapping configuration"},
    {nullptr, nullptr},
    {L"&Translation", L"@MenuItemTranslationState@MenuItemTranslationStateUpdate, Enable/disable translation"},
    {L"&Rotation", L"@MenuItemRotationState@MenuItemRotationStateUpdate, Enable/disable rotation"},
    {L"&Dominant", L"@MenuItemDominantState@MenuItemDominantStateUpdate, Enable/disable dominant"},
    {nullptr, nullptr},
    {L"&Properties...", L"@MenuItemProperties, Show Properties"},
};

}  // namespace

void CSwtestApp::AddMenu() {
    if (!host_) return;
    comkit::ComPtr<IDispatch> frameObject;
    if (FAILED(swhost::App(host_.Get()).Frame(&frameObject)) || !frameObject) return;
    swhost::Frame frame(frameObject.Get());
    bool ok = false;
    frame.AddMenu(kMenu, 5, &ok);
    for (const MenuRow& row : kMenuRows) {
        // A separator's null pointers are turned into empty strings here and in the call below; a
        // null must not be appended to a std::wstring.
        const std::wstring callback = row.callback ? std::wstring(swhost::kModuleName) + row.callback : std::wstring();
        frame.AddMenuItem(kMenu, row.text ? row.text : L"", -1, callback, &ok);
    }
}

void CSwtestApp::RemoveMenu(int docType) {
    bool ok = false;
    if (host_) swhost::App(host_.Get()).RemoveMenu(docType, kMenu, &ok);
}

void CSwtestApp::ShowToolbar() {
    bool ok = false;
    if (host_ && toolbarId_ != -1) swhost::App(host_.Get()).ShowToolbar(toolbarId_, &ok);
}

void CSwtestApp::HideToolbar() {
    bool ok = false;
    if (host_ && toolbarId_ != -1) swhost::App(host_.Get()).HideToolbar(toolbarId_, &ok);
}

// The id goes back to -1 whatever the host answers, so ShowToolbar, HideToolbar and
// GetToolbarState leave the host alone from then on.
void CSwtestApp::RemoveToolbar() {
    bool ok = false;
    if (!host_ || toolbarId_ == -1) return;
    swhost::App(host_.Get()).RemoveToolbar(toolbarId_, &ok);
    toolbarId_ = -1;
}

bool CSwtestApp::GetToolbarState(long* state) {
    if (!host_ || toolbarId_ == -1) return false;
    return SUCCEEDED(swhost::App(host_.Get()).ToolbarState(toolbarId_, 0, state));
}

// The type is 0 when there is no host or no active document, so a caller that ignores the result
// still reads a defined value.
bool CSwtestApp::GetActiveDocType(long* type) {
    *type = 0;
    if (!host_) return false;
    comkit::ComPtr<IDispatch> doc;
    if (FAILED(swhost::App(host_.Get()).ActiveDoc(&doc)) || !doc) return false;
    return SUCCEEDED(swhost::Doc(doc.Get()).Type(type));
}

int CSwtestApp::ToggleSubPartMovement() {
    if (!docData_) return 1;
    DocViewRecord& record = docData_->Current();
    // Types 2 and 3 are assemblies and drawings, where HandleMotion reads this flag: it permits a
    // part drag or a drawing-view move even with the matching option off.
    if (record.documentType == 2 || record.documentType == 3) record.subPartMovement = !record.subPartMovement;
    return 1;
}

// HandleMotion asks this before it starts a part drag. A query that the host refuses counts as a
// no.
bool CSwtestApp::MayNavigate() {
    if (!host_) return false;
    swhost::App app(host_.Get());
    if (hostVersion_ >= 10.0) {
        comkit::ComPtr<IDispatch> doc;
        if (FAILED(app.ActiveDoc(&doc))) return false;
        long state = 0;
        // Having no active document is no obstacle here; a document with a non-zero edit state is.
        if (doc && (FAILED(swhost::Doc(doc.Get()).EditState(&state)) || state != 0)) return false;
    }
    // One active mode among 1 to 4 is enough to refuse.
    for (long mode = 1; mode <= 4; ++mode) {
        long active = 0;
        if (FAILED(app.ModeActive(mode, &active)) || active != 0) return false;
    }
    return true;
}

}  // namespace vlnsw
