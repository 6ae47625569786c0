// The main add-in object's side of the button assignments: the driver's reports handed
// to the settings model, the labels sent back, the device commands, configuration
// switching and the mapping dialog's opening and closing.
#include "comkit/dispatch.h"
#include "comkit/variant.h"
#include "mapping.h"
#include "processwide.h"
#include "seapp.h"
#include "sehost.h"

namespace {

// The host view commands of device commands 1 to 4 (top, left, right, front).
const LONG kViewCommands[4] = {32813, 33109, 32812, 32811};
// Sent to the driver link by RefreshDriverLabels when the settings hold no title for the document
// type.
const wchar_t kDefaultTitle[] = L"Solid Edge";

}  // namespace

// ---------------------------------------------------------------------------------
// Reports of the driver link

void CSEApp::OnDeviceType(int type, int extra) {
    // Both values are stored first, because OpenMapping below hands them to the dialog it makes.
    deviceType = type;
    deviceExtra = extra;
    // An open dialog saves what the user changed before the tree is loaded again.
    const bool reopen = mapping_ != nullptr;
    if (reopen) CloseMapping();
    if (commands_) {
        commands_->Init(type);
        commands_->PublishAll(false);
    }
    // OpenMapping returns 0 at once while mapping_ is set, so the reopening works only if the
    // close above has cleared it.
    if (reopen) OpenMapping();
}

void CSEApp::OnButtonPress(int button) {
    if (commands_) commands_->OnButtonPress(seDocumentType, button);
}

void CSEApp::OnButtonRelease(int button) {
    if (commands_) commands_->OnButtonRelease(button);
}

void CSEApp::OnFunctionCount(int count) {
    if (commands_) commands_->SetDriverFunctionCount(count);
}

void CSEApp::OnFunctionEntry(const wchar_t* name, int index, int identifier) {
    if (commands_) commands_->AddDriverFunction(name ? name : L"", index, identifier);
}

// The settings take the report first, so an assignment that arrives without an open dialog is
// still kept. The dialog is then brought up to date: a true result hides and shows the whole
// window, a false one refreshes just the buttons of the current document type.
void CSEApp::OnDriverButtonAssignment(int button, int function) {
    if (!commands_) return;
    const bool all = commands_->OnDriverButtonFunction(seDocumentType, button, function);
    if (!mapping_) return;
    if (all) {
        ShowMappingWindow(SW_HIDE);
        ShowMappingWindow(SW_SHOW);
    } else {
        mapping_->RefreshButtons(seDocumentType);
    }
}

int CSEApp::RefreshDriverLabels() {
    if (!link_ || !commands_) return 0;
    std::wstring title = commands_->GetTitle(seDocumentType);
    SendInfoLine(title.empty() ? kDefaultTitle : title);
    // Buttons go out from the highest number down to 1; button numbers start at 1, not 0.
    for (int button = CCommands::kAssignable; button >= 1; --button) {
        std::wstring group, display;
        int kind = 0, cmdId = 0, function = 0;
        commands_->GetButton(seDocumentType, button, &group, &display, &kind, &cmdId, &function);
        // A button bound to a driver function gets an empty name; its function number still
        // follows in the assignment.
        SendButtonName(button, kind == ToolKindDriverFunction ? std::wstring() : display);
        SendButtonAssignment(button, function);
    }
    return 1;
}

// ---------------------------------------------------------------------------------
// Device commands and configurations

void CSEApp::RunDeviceCommand(int command) {
    // The range test keeps the table index within 0 to 3: command 3 reads entry 2 and starts host
    // command 32812. Numbers outside 1 to 7 do nothing.
    if (command >= 1 && command <= 4) {
        comkit::DispOrThrow(HostApplication()).Call(sehost::app::kStartCommand, {comkit::Variant(kViewCommands[command - 1])});
    } else if (command == 5) {
        NextConfiguration();
    } else if (command == 6) {
        PreviousConfiguration();
    } else if (command == 7) {
        FitView();
    }
}

// Returns 0 without a document and 1 after the fit. A host error on the way is raised to the
// caller, since each access goes through DispOrThrow.
int CSEApp::FitView() {
    comkit::DispOrThrow app(HostApplication());
    const LONG type = app.GetLong(sehost::app::kActiveDocumentType);
    if (type == sehost::kNoDocument) return 0;
    comkit::ComPtr<IDispatch> window = app.GetDispatch(sehost::app::kActiveWindow);
    // A draft window is fitted directly; for the other types the fit belongs to the window's view
    // object.
    if (type == sehost::kDraft) {
        comkit::DispOrThrow(window.Get()).Call(sehost::window::kFit);
    } else {
        comkit::ComPtr<IDispatch> view = comkit::DispOrThrow(window.Get()).GetDispatch(sehost::window::kView);
        comkit::DispOrThrow(view.Get()).Call(sehost::view::kFit);
    }
    return 1;
}

// While the dialog is open it does the switching itself and type is not used. Otherwise the order
// matters: save, switch, then publish, so that what is published comes from the newly selected
// configuration.
void CSEApp::SelectConfiguration(int type, int number) {
    if (!commands_) return;
    if (mapping_) {
        mapping_->SelectConfiguration(number);
        return;
    }
    commands_->SaveAll();
    commands_->SwitchConfiguration(type, number);
    commands_->PublishAll(true);
}

void CSEApp::NextConfiguration() {
    if (commands_) SelectConfiguration(seDocumentType, commands_->GetNextConfiguration(seDocumentType));
}

void CSEApp::PreviousConfiguration() {
    if (commands_) SelectConfiguration(seDocumentType, commands_->GetPreviousConfiguration(seDocumentType));
}

// ---------------------------------------------------------------------------------
// The mapping dialog

void CSEApp::ShowMapping() {
    // Without a document the toggle does nothing at all, so it does not close an open dialog
    // either.
    if (seDocumentType == sehost::kNoDocument) return;
    if (mapping_) CloseMapping();
    else OpenMapping();
}

int CSEApp::OpenMapping() {
    if (mapping_ || !commands_) return 0;
    commands_->Rebuild();
    // mapping_ is set before the window exists. A failed Create must therefore go through
    // DeleteMapping, or later calls would take the dialog as open.
    mapping_ = new CMapping(this, commands_.get(), deviceType, deviceExtra);
    LONG main = 0;
    // The result is ignored: a value that names no window is caught by IsWindow below, and the
    // dialog is then created without a parent.
    comkit::Disp(HostApplication()).GetLong(sehost::app::kMainWindow, &main);
    HWND parent = sehost::WindowFromLong(main);
    if (!IsWindow(parent)) parent = nullptr;
    if (!mapping_->Create(parent)) {
        DeleteMapping();
        return 0;
    }
    return 1;
}

void CSEApp::CloseMapping() {
    if (mapping_) mapping_->OnOK();
}

void CSEApp::DeleteMapping() {
    CMapping* mapping = mapping_;
    // Cleared before the delete, so code reached from the dialog's destructor no longer finds a
    // half-destroyed dialog through mapping_.
    mapping_ = nullptr;
    delete mapping;
}

void CSEApp::ShowMappingWindow(int show) {
    if (mapping_ && mapping_->Window()) ShowWindow(mapping_->Window(), show);
}
