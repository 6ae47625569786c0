// The deferred start-up, run by the host's first command, and the application events
// around host commands, environments and windows being left.
#include <windows.h>
#include <strsafe.h>
#include "comkit/dispatch.h"
#include "comkit/guard.h"
#include "dlginit.h"
#include "processwide.h"
#include "resource.h"
#include "seapp.h"
#include "seappevents.h"
#include "sehost.h"
#include "uiseams/uiseams.h"
#include "vlnobj.h"

namespace {

const LONG kDraftCommand = 10108;     // Draft motion waits while it runs in a Draft document
const LONG kInPlaceCommand = 57872;   // after it, the active window gets an in-place record
const wchar_t kCaption[] = L"Steerline";

// A help file in the add-in's folder; empty when the file is not there.
std::wstring HelpPath(UINT id) {
    std::wstring name;
    LoadResourceString(id, &name);
    std::wstring path = ModuleFolder() + name;
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES ? path : std::wstring();
}

HWND ReadHandle(IDispatch* window, HWND fallback) {
    LONG value = 0;
    return SUCCEEDED(comkit::Disp(window).GetLong(sehost::window::kHandle, &value)) ? sehost::WindowFromLong(value)
                                                                                     : fallback;
}

}  // namespace

void CSEApp::RunStartup() {
    SetResourceInstance(comkit::ThisModule());
    comkit::Disp app(HostApplication());
    std::wstring name;
    seEnvironment = SUCCEEDED(app.GetString(sehost::app::kActiveEnvironment, &name)) ? EnvironmentCode(name) : -1;
    LONG type = sehost::kNoDocument;
    seDocumentType = SUCCEEDED(app.GetLong(sehost::app::kActiveDocumentType, &type)) ? static_cast<int>(type) : static_cast<int>(sehost::kNoDocument);

    comkit::ComPtr<IDispatch> window;
    if (SUCCEEDED(app.GetDispatch(sehost::app::kActiveWindow, &window)) && window) {
        const HWND handle = ReadHandle(window.Get(), kNoWindow);
        if (records.Add(handle, seDocumentType, 0, nullptr)) records.Select(handle);
    }

    contextHelpPath = HelpPath(IDS_HELP_FILE);
    compiledHelpPath = HelpPath(IDS_HTML_HELP_FILE);

    if (!commands_) commands_.reset(new CCommands(this));

    // Messages and the banner go to the host's main window (none when it cannot be read).
    LONG main = 0;
    app.GetLong(sehost::app::kMainWindow, &main);
    const HWND mainWindow = sehost::WindowFromLong(main);
    if (!link_) {
        // A failure is shown in a message box, during which the host may disconnect.
        const comkit::ComPtr<CSEApp> hold(this);
        StartDriverLink(mainWindow);
        if (detached_) return;
    }
    if (IsWindow(mainWindow) && options.Banner) {
        banner_.reset(new CDlgInit(mainWindow, bannerCheckPeriod, bannerShowPeriod));
        banner_->Create();
    }
}

void CSEApp::StartDriverLink(HWND mainWindow) {
    link_.reset(new CVlnObj(this, *driverRpc));
    const int result = link_->Connect();
    if (result == 0) return;
    std::wstring text;
    if (result == -3) {
        LoadResourceString(IDS_NO_DRIVER, &text);
        uiseams::Ui().MessageBoxW(mainWindow, text.c_str(), kCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    std::wstring format;
    LoadResourceString(IDS_INIT_FAILURE, &format);
    wchar_t message[512] = {};
    StringCchPrintfW(message, 512, format.c_str(), result);
    uiseams::Ui().MessageBoxW(mainWindow, message, kCaption, MB_OK | MB_ICONERROR);
}

HRESULT STDMETHODCALLTYPE CSEAppEvents::OnAfterCommand(LONG command) {
    return comkit::Guard([&]() -> HRESULT {
        // The start-up may show a message box, during which the host may disconnect.
        const comkit::ComPtr<CSEApp> app(app_);
        if (!app) return S_OK;
        if (!app->started) {
            // Once only, also when a step fails.
            app->started = 1;
            comkit::Guard([&] { app->RunStartup(); });
            if (app->Detached()) return S_OK;
        }
        return AfterCommandRules(*app.Get(), command);
    });
}

HRESULT CSEAppEvents::AfterCommandRules(CSEApp& app, LONG command) {
    if (command == kDraftCommand) {
        if (app.seDocumentType == sehost::kDraft) DraftMotionSuspended = false;
        return S_OK;
    }
    if (command != kInPlaceCommand) return S_OK;
    app.InPlacePending = 1;
    comkit::DispOrThrow host(HostApplication());
    const LONG type = host.GetLong(sehost::app::kActiveDocumentType);
    if (type != sehost::kPart && type != sehost::kAssembly) return S_OK;
    comkit::ComPtr<IDispatch> window;
    host.Get(sehost::app::kActiveWindow).ToDispatch(&window);
    if (!window) return S_FALSE;
    const HWND handle = sehost::WindowFromLong(comkit::DispOrThrow(window.Get()).GetLong(sehost::window::kHandle));
    if (!app.records.Contains(handle) && !app.records.Add(handle, app.seDocumentType, 1, InPlacePlacement))
        return S_FALSE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CSEAppEvents::OnBeforeCommand(LONG command) {
    return comkit::Guard([&]() -> HRESULT {
        if (app_ && command == kDraftCommand && app_->seDocumentType == sehost::kDraft) DraftMotionSuspended = true;
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE CSEAppEvents::OnEnvironmentDeactivated(IDispatch*) {
    return comkit::Guard([&]() -> HRESULT {
        if (app_) app_->seEnvironment = -1;
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE CSEAppEvents::OnWindowEvent(IDispatch* window) {
    return comkit::Guard([&]() -> HRESULT {
        // The next window's activation shows the dialog again, refilled for its type.
        if (app_) app_->ShowMappingWindow(SW_HIDE);
        comkit::ComPtr<IDispatch> win;
        if (window) window->QueryInterface(IID_IDispatch, win.OutVoid());
        if (!win) return S_FALSE;
        if (!app_) return S_OK;
        if (app_->seDocumentType == sehost::kDraft) {
            HeldDrawingViewId = 0;
        } else if (ViewDynamicsOpen) {
            comkit::ComPtr<IDispatch> view = comkit::DispOrThrow(win.Get()).GetDispatch(sehost::window::kView);
            if (view) {
                comkit::DispOrThrow(view.Get()).Call(sehost::view::kEndDynamics);
                ViewDynamicsOpen = false;
            }
        }
        return S_OK;
    });
}
