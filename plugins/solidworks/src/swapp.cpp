/*
 * Ties the host application, the driver link, the button catalog and the mapping panel together.
 * Start checks the host's revision, then builds the toolbar, the event sink, the view records and
 * the link; Terminate takes these apart in an order that keeps callbacks and borrowed pointers
 * valid. In between, link notifications and host events update the device type and document type,
 * and these select which assignments are shown, run or sent to the driver. Most methods test their
 * parts for null, since the catalog appears with the first device notification and the panel comes
 * and goes.
 */
#include "swapp.h"
#include <commctrl.h>
#include <algorithm>
#include "banner.h"
#include "comkit/guard.h"
#include "commands.h"
#include "mapping.h"
#include "mappingres.h"
#include "messages.h"
#include "resource.h"
#include "uiseams/uiseams.h"
#include "rpcguard.h"
#include "startup.h"
#include "swevents.h"
#include "swhost.h"

namespace vlnsw {

namespace {

const double kLowestRevision = 14.2;
const long kPreferenceToggle = 119;
const int kToolbarButtons = 8;

struct ToolbarButtonText {
    const wchar_t* tip;
    const wchar_t* hint;
};
// The order is fixed by RunTool: entry i describes the tool that its case i runs, so both must
// change together.
const ToolbarButtonText kToolbarTexts[kToolbarButtons] = {
    {L"Sets the center point of rotation", L"Sets Center Point"},
    {L"Sets the center axis of rotation", L"Sets Center Axis"},
    {L"Increases the Tactimo/Orbalon Sensitivity", L"Increase Sensitivity"},
    {L"Decreases the Tactimo/Orbalon Sensitivity", L"Decrease Sensitivity"},
    {L"Resets the Tactimo/Orbalon Sensitivity", L"Reset Sensitivity"},
    {L"Shows the Button Mapping Panel", L"Show Mapping Panel"},
    {L"Toggles Sub-Part Movement", L"Toggle Sub-Part Movement"},
    {L"Show Marovin Add-in for SolidWorks Help File", L"Steerline Help"},
};

// A call of a service callback, guarded: a C++ exception is caught here, a structured
// one by the RPC client's guard around this function.
struct CallbackCall {
    CSwtestApp* app;
    // One of motion and button is set per call; RunCallback tests motion first and otherwise calls
    // button without a null check.
    MotionCallback motion;
    const int16_t* axes;
    ButtonCallback button;
    int number, pressed;
    bool threw;
};

void RunCallback(void* argument) {
    CallbackCall* call = static_cast<CallbackCall*>(argument);
    try {
        if (call->motion) call->motion(call->app, call->axes);
        else call->button(call->app, call->number, call->pressed);
    } catch (...) {
        call->threw = true;
    }
}

// True when neither guard caught anything. The callers unregister a callback on false, so one that
// failed is not called again.
bool CallGuarded(CallbackCall* call) { return VwmRpcGuardCall(RunCallback, call) == 0 && !call->threw; }

}  // namespace

CSwtestApp::CSwtestApp(IDispatch* host, HMODULE module) : host_(host), module_(module) {}

CSwtestApp::~CSwtestApp() {
    // The bitmaps live as long as the object, not the toolbar, so CreateToolbar can reuse them on
    // a later call.
    if (largeBitmap_) DeleteObject(largeBitmap_);
    if (smallBitmap_) DeleteObject(smallBitmap_);
}

// Without a link, as during early start-up and after Terminate has deleted it, the window is
// searched for on the calling thread, so messages still get an owner where one exists.
HWND CSwtestApp::HostMainWindow() const { return link_ ? link_->HostMainWindow() : ThreadMainWindow(); }

void CSwtestApp::ShowMessage(UINT id) const { ShowModuleMessage(HostMainWindow(), id); }

DWORD CSwtestApp::CurrentDocType() const { return docData_ ? docData_->Current().documentType : 0; }

void CSwtestApp::SetCurrentDocType(DWORD type) {
    if (docData_) docData_->Current().documentType = type;
}

// ---------------------------------------------------------------------------------
// Start-up and end

bool CSwtestApp::Start() {
    std::wstring revision;
    if (!host_ || FAILED(swhost::App(host_.Get()).RevisionNumber(&revision))) {
        ShowMessage(IDS_MSG_HOST_2001);
        return false;
    }
    hostVersion_ = ParseHostRevision(revision);
    // The revision is a sum of two parsed parts, such as 14 + 0.2, so the small tolerance keeps
    // rounding from rejecting 14.2 itself.
    if (hostVersion_ < kLowestRevision - 1e-9) {
        ShowMessage(IDS_MSG_HOST_2006);
        return false;
    }
    CreateToolbar();
    const std::wstring folder = ModuleFolder(module_);
    hlpPath_ = folder + L"\\sw2000.hlp";
    chmPath_ = folder + L"\\SolidWorks Help.chm";

    swAppEvents* events = new swAppEvents(this);
    // A sink that cannot connect is dropped and start-up goes on without it.
    if (FAILED(events->Connect(host_.Get()))) events->Drop();
    docData_ = new CDataSW(host_.Get());

    link_ = new CVlnObj(this);
    const int linked = link_->Connect(L"SolidWorks/Marovin Interface");
    if (linked != 0) {
        ShowMessage(ConnectMessage(linked));
        // Result 2 is reported but start-up continues. Any other non-zero result ends here, before
        // the hook, beep and banner; what was already made stays until Terminate.
        if (linked != 2) return false;
    }
    // The hook covers just this thread of the same process, so no module handle is passed.
    mouseHook_ = SetWindowsHookExW(WH_MOUSE, MouseHookProc, nullptr, GetCurrentThreadId());
    if (options_.Beep) link_->Beep(250);
    if (options_.Banner) {
        CDlgInit* banner = new CDlgInit(&banner_);
        if (banner->Create(GetDesktopWindow())) banner_ = banner;
    }
    return true;
}

void CSwtestApp::CreateToolbar() {
    // An id of -1 means no toolbar yet. A failed AddToolbar leaves it at -1, so a later call tries
    // again.
    if (toolbarId_ != -1 || !host_) return;
    if (!largeBitmap_) largeBitmap_ = CreateMappedBitmap(module_, IDB_TOOLBAR_LARGE, 0, nullptr, 0);
    if (!smallBitmap_) smallBitmap_ = CreateMappedBitmap(module_, IDB_TOOLBAR_SMALL, 0, nullptr, 0);
    long id = -1;
    swhost::App app(host_.Get());
    if (FAILED(app.AddToolbar(L"Steerline", smallBitmap_, largeBitmap_, 1, 15, &id)) || id == -1) return;
    toolbarId_ = id;
    for (int i = 0; i < kToolbarButtons; ++i) {
        const std::wstring n = std::to_wstring(i);
        // Button 0 gives "ToolbarButton0@ToolbarUpdateButton0,Sets the center point of rotation",
        // a line break, then "Sets Center Point". The callback names carry the button's number.
        const std::wstring text = L"ToolbarButton" + n + L"@ToolbarUpdateButton" + n + L"," + kToolbarTexts[i].tip +
                                  L"\n" + kToolbarTexts[i].hint;
        bool ok = false;
        app.AddToolbarCommand(toolbarId_, i, text, &ok);
    }
}

void CSwtestApp::Terminate() {
    // The hook goes first, since its procedure reaches into this object and the link. Pointers are
    // cleared as their parts go, so a second call finds nothing left to release.
    if (mouseHook_) UnhookWindowsHookEx(mouseHook_);
    mouseHook_ = nullptr;
    delete link_;
    link_ = nullptr;
    if (host_) {
        RemoveDocumentMenus();
        RemoveToolbar();
    }
    // The panel was given the catalog's pointer when it was created, so it must go before the
    // catalog is deleted.
    CloseMappingPanel();
    delete commands_;
    commands_ = nullptr;
    delete docData_;
    docData_ = nullptr;
    if (banner_) banner_->Destroy();
    banner_ = nullptr;
    // Iterates over a copy, because a sink that unregisters itself while it ends would erase from
    // sinks_ during the loop. With the host already forgotten, sinks are dropped instead of
    // deleted.
    const std::vector<CControlItem*> sinks = sinks_;
    for (CControlItem* sink : sinks) {
        if (host_) sink->Delete();
        else sink->Drop();
    }
    host_.Reset();
}

void CSwtestApp::EndGesture() {
    if (!motionActive_) return;
    // Without a host the preference cannot be put back, but the gesture is still marked as ended.
    if (host_) swhost::App(host_.Get()).SetPreferenceToggle(kPreferenceToggle, savedPreference_ != 0);
    motionActive_ = 0;
}

LRESULT CALLBACK CSwtestApp::MouseHookProc(int code, WPARAM message, LPARAM data) {
    // The guard keeps exceptions from crossing into the system's hook code. The early returns
    // leave just the lambda, so the message is passed on to the next hook in each case.
    comkit::GuardOr(0, [&] {
        CSwtestApp* app = TheApp();
        // A left click while a part is being dragged ends the drag on the active document.
        if (code < 0 || message != WM_LBUTTONDOWN || !app || !app->IsMovingSubPart() || !app->host_) return;
        comkit::ComPtr<IDispatch> doc;
        if (SUCCEEDED(swhost::App(app->host_.Get()).ActiveDoc(&doc)) && doc) app->EndPartDrag(doc.Get());
    });
    return CallNextHookEx(nullptr, code, message, data);
}

// ---------------------------------------------------------------------------------
// Device, catalog and mapping panel

void CSwtestApp::OnDeviceNotification(int deviceType, int deviceData) {
    const int previous = deviceType_;
    deviceType_ = deviceType;
    deviceData_ = deviceData;
    // On the first notification the catalog does not exist yet, so the refresh inside this call
    // does nothing; the catalog is created on the next line.
    UpdateDocumentMenus();
    if (!commands_) commands_ = CCommands::Create(this);
    if (deviceType == previous || !commands_) return;
    commands_->OnDeviceType(deviceType);
    commands_->Resolve(false);
    if (mapping_) {
        // The panel's dialog template is chosen by device type when it is created, so a new type
        // needs a new panel, not a refresh.
        CloseMappingPanel();
        OpenMapping();
    }
}

void CSwtestApp::ToggleMapping() {
    long type = 0;
    // Without an active document the panel is neither opened nor closed.
    if (!GetActiveDocType(&type) || type == 0) return;
    if (mapping_) CloseMappingPanel();
    else OpenMapping();
}

void CSwtestApp::OpenMapping() {
    if (mapping_ || !commands_) return;
    commands_->Rebuild();
    mapping_ = CMapping::Create(this, commands_, deviceType_, deviceData_, IsDeviceType29() ? IDD_MAPPING_CONFIG : IDD_MAPPING);
}

void CSwtestApp::CloseMappingPanel() {
    delete mapping_;
    mapping_ = nullptr;
}

int CSwtestApp::ShowMappingPanel(int show) { return mapping_ ? mapping_->Show(show) : 0; }

void CSwtestApp::ReloadMappingPanel() {
    if (!mapping_) return;
    ShowMappingPanel(0);
    ShowMappingPanel(1);
}

void CSwtestApp::SelectConfiguration(int type, int number) {
    // An open panel makes the switch itself, from the number alone; type is used when the catalog
    // is switched directly.
    if (mapping_) {
        mapping_->SelectConfigurationNumber(number);
        return;
    }
    if (!commands_) return;
    // Saved before the switch, while the outgoing configuration is still the selected one.
    commands_->SaveAll();
    commands_->SelectConfiguration(type, number);
    commands_->Resolve(true);
}

void CSwtestApp::OnButtonFunction(int button, int function) {
    if (!commands_) return;
    const int type = static_cast<int>(CurrentDocType());
    const bool changed = commands_->SetDriverAssignment(type, button, function) != 0;
    if (!mapping_) return;
    // A changed assignment reloads the whole panel; an unchanged one just redraws its button
    // texts.
    if (changed) ReloadMappingPanel();
    else mapping_->ShowButtonTexts(type);
}

int CSwtestApp::SendButtonLabels() {
    if (!link_ || !commands_) return 0;
    const int type = static_cast<int>(CurrentDocType());
    std::wstring title = commands_->GetTitle(type);
    if (title.empty()) title = L"SolidWorks";
    link_->SetInfoLine(title);
    for (int button = 15; button >= 1; --button) {
        const ButtonAssignment assignment = commands_->GetButtonAssignment(type, button);
        // A non-zero function is a driver function, so its name is sent empty; with function 0 the
        // assignment's own name goes out.
        link_->SetButtonName(button, assignment.function ? std::wstring() : assignment.name);
        link_->SetButtonAssignment(button, assignment.function);
    }
    return 1;
}

void CSwtestApp::RefreshConfiguration() {
    if (!commands_) return;
    commands_->Rebuild();
    commands_->Resolve(true);
}

void CSwtestApp::SetConfigurationTitle(const std::wstring& text) {
    if (commands_) commands_->SetTitle(static_cast<int>(CurrentDocType()), text);
    if (link_) link_->SetInfoLine(text);
}

void CSwtestApp::RunTool(int tool) {
    switch (tool) {
    case 0: SetCenterPoint(); break;
    case 1: SetCenterAxis(); break;
    case 2: {
        const float s = GetScale();
        // Doubling from 1 reaches 64 and stops there. The floor of 0.03 lifts very small scales:
        // 0.01 becomes 0.03, not 0.02.
        if (s < 64.0f) SetScale(std::max(2.0f * s, 0.03f));
        break;
    }
    case 3: {
        const float s = GetScale();
        // Halving stops at 1/64: 1/32 becomes 1/64, which then fails this test.
        if (s > 1.0f / 64.0f) SetScale(s / 2.0f);
        break;
    }
    case 4:
        if (GetScale() != 1.0f) SetScale(1.0f);
        break;
    case 5: ToggleMapping(); break;
    case 6: ToggleSubPartMovement(); break;
    case 7: uiseams::Ui().HtmlHelpW(HostMainWindow(), ChmPath().c_str(), 0 /* display topic */, 0); break;
    default: break;
    }
}

int CSwtestApp::OnButtonPress(int button) {
    return commands_ ? commands_->ExecuteButton(static_cast<int>(CurrentDocType()), button) : 0;
}

int CSwtestApp::OnButtonRelease(int button) {
    return commands_ ? commands_->ReleaseButton(static_cast<int>(CurrentDocType()), button) : 0;
}

void CSwtestApp::SetFunctionCount(int count) {
    if (commands_) commands_->SetFunctionCount(count);
}

void CSwtestApp::AddDriverFunction(const std::wstring& name, int number, int code) {
    if (commands_) commands_->AddDriverFunction(name, number, code);
}

// ---------------------------------------------------------------------------------
// Service callbacks

void CSwtestApp::CallMotionCallback(const MotionSample& sample) {
    if (!motionCallback_) return;
    CallbackCall call = {this, motionCallback_, sample.v, nullptr, 0, 0, false};
    if (!CallGuarded(&call)) motionCallback_ = nullptr;
}

void CSwtestApp::CallButtonCallback(int button, int pressed) {
    if (!buttonCallback_) return;
    CallbackCall call = {this, nullptr, nullptr, buttonCallback_, button, pressed, false};
    if (!CallGuarded(&call)) buttonCallback_ = nullptr;
}

// ---------------------------------------------------------------------------------
// Host events

void CSwtestApp::RegisterSink(CControlItem* sink) { sinks_.push_back(sink); }

void CSwtestApp::UnregisterSink(CControlItem* sink) {
    // A sink that is not in the list is ignored, so unregistering twice does no harm.
    auto found = std::find(sinks_.begin(), sinks_.end(), sink);
    if (found != sinks_.end()) sinks_.erase(found);
}

void CSwtestApp::OnDocumentClosed() {
    if (!host_) return;
    comkit::ComPtr<IDispatch> first, next;
    swhost::App(host_.Get()).FirstDocument(&first);
    // The closing document is still in the host's list at this point, so a second entry means that
    // another document stays open.
    if (first) swhost::Doc(first.Get()).Next(&next);
    if (next) return;
    // The closing document was the last one.
    CloseMappingPanel();
    // The type must be reset before the labels are sent, because SendButtonLabels reads it to
    // choose the title and assignments.
    SetCurrentDocType(0);
    SendButtonLabels();
}

void CSwtestApp::UpdateDocumentMenus() {
    long type = 0;
    // Types 1 to 3 map to menus_[0] to menus_[2]. A set flag returns early, so each type gets its
    // menu and the configuration refresh once until the menus are removed.
    if (!GetActiveDocType(&type) || type < 1 || type > 3 || menus_[type - 1]) return;
    AddMenu();
    menus_[type - 1] = true;
    RefreshConfiguration();
}

void CSwtestApp::RemoveDocumentMenus() {
    for (int type = 1; type <= 3; ++type) {
        if (!menus_[type - 1]) continue;
        RemoveMenu(type);
        menus_[type - 1] = false;
    }
}

}  // namespace vlnsw
