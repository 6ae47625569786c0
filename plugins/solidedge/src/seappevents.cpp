// The application events that track the active document, environment and window, the
// main window's menu loop and the add-in object's command events.
#include "seappevents.h"
#include "comkit/dispatch.h"
#include "comkit/guard.h"
#include "processwide.h"
#include "seapp.h"
#include "sehost.h"

namespace {

// A null object and one without IDispatch both give null, so callers test the pointer alone.
comkit::ComPtr<IDispatch> AsDispatch(IUnknown* object) {
    comkit::ComPtr<IDispatch> dispatch;
    if (object) object->QueryInterface(IID_IDispatch, dispatch.OutVoid());
    return dispatch;
}

// The application's active document, or null when the host has none (or raises).
comkit::ComPtr<IDispatch> ActiveDocument() {
    comkit::ComPtr<IDispatch> document;
    comkit::Disp(HostApplication()).GetDispatch(sehost::app::kActiveDocument, &document);
    return document;
}

}  // namespace

// A null document means that none is active, and the state is reset here. For a real document the
// type is left alone: OnWindowActivated sets it from the window's own document.
HRESULT STDMETHODCALLTYPE CSEAppEvents::OnActiveDocument(IDispatch* document) {
    return comkit::Guard([&]() -> HRESULT {
        if (!app_) return S_OK;
        if (!document) {
            // Set before the labels are refreshed, because RefreshDriverLabels picks the title and
            // buttons by this type.
            app_->seDocumentType = sehost::kNoDocument;
            if (app_->Mapping()) app_->CloseMapping();
            app_->RefreshDriverLabels();
            return S_OK;
        }
        // A nonzero flag asks for a probe. One successful read leaves it 0 and later events skip
        // the probe; a failed read sets it to 1 again, so the next event tries once more. A later
        // success does not turn AutoRot back on here.
        if (app_->ActiveDocumentUnavailable) {
            // The host may not hand out its active document (a part edited in place):
            // then automatic rotation about the centroid is off for this session.
            app_->ActiveDocumentUnavailable = 0;
            comkit::Variant active;
            if (FAILED(comkit::Disp(HostApplication()).Get(sehost::app::kActiveDocument, &active)))
                app_->ActiveDocumentUnavailable = 1;
            if (app_->ActiveDocumentUnavailable) app_->options.AutoRot = 0;
        }
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE CSEAppEvents::OnDocumentOpened(IDispatch* document) {
    return comkit::Guard([&]() -> HRESULT {
        if (!document) return E_INVALIDARG;
        if (!app_) return S_OK;
        LONG type = sehost::kNoDocument;
        // The type comes from the application's active document, not from the argument. A failed
        // read counts as no document, so nothing is added.
        if (FAILED(comkit::Disp(HostApplication()).GetLong(sehost::app::kActiveDocumentType, &type)))
            type = sehost::kNoDocument;
        if (type == sehost::kAssembly) app_->AddDocument(document, true, nullptr);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE CSEAppEvents::OnEnvironmentActivated(IDispatch* environment) {
    return comkit::Guard([&]() -> HRESULT {
        if (!app_) return S_OK;
        // Reset first, so an environment without IDispatch, or an error raised while its name is
        // read, leaves -1 and not the code of the previous environment.
        app_->seEnvironment = -1;
        comkit::ComPtr<IDispatch> env = AsDispatch(environment);
        if (!env) return S_FALSE;
        app_->seEnvironment = CSEApp::EnvironmentCode(comkit::DispOrThrow(env.Get()).GetString(sehost::env::kName));
        if (app_->Commands()) app_->Commands()->PublishAll(true);
        return S_OK;
    });
}

// The document type and the settings are brought up to date first, then the window's record is
// found or made and selected. The early S_FALSE returns skip the steps below them, including the
// last publish.
HRESULT STDMETHODCALLTYPE CSEAppEvents::OnWindowActivated(IDispatch* window) {
    return comkit::Guard([&]() -> HRESULT {
        if (!app_) return S_OK;
        CSEApp& app = *app_;
        comkit::ComPtr<IDispatch> win = AsDispatch(window);
        if (!win) return S_FALSE;

        LONG type = sehost::kNoDocument;
        comkit::ComPtr<IDispatch> document;
        // The second read runs only if the first succeeded; a failure of either gives kNoDocument.
        if (FAILED(comkit::Disp(win.Get()).GetDispatch(sehost::window::kDocument, &document)) ||
            FAILED(comkit::Disp(document.Get()).GetLong(sehost::document::kType, &type)))
            type = sehost::kNoDocument;
        // Compared before the overwrite below, so the settings are rebuilt only when the type
        // really changes, not on each switch between windows of one type.
        const bool changed = app.seDocumentType != type;
        app.seDocumentType = type;
        if (changed && app.Commands()) {
            app.Commands()->Rebuild();
            app.Commands()->PublishAll(true);
        }
        app.ShowMappingWindow(SW_SHOWNORMAL);

        // The pending mark is taken and cleared before the handle is read, which may raise, so it
        // serves one activation at most, even if the window already has a record.
        int inPlace = app.InPlacePending ? 1 : 0;
        app.InPlacePending = 0;
        const HWND handle = sehost::WindowFromLong(comkit::DispOrThrow(win.Get()).GetLong(sehost::window::kHandle));
        // Whether a window is in place is decided when its record is made; activating a known
        // window does not decide it again.
        if (!app.records.Contains(handle)) {
            // For these types the active document's own flag replaces the pending mark. With a
            // mark of 1 and a failed GetBool, inPlace becomes 0; with no active document the mark
            // stays as it was.
            if (app.hostVersion >= 10 && (type == sehost::kAssembly || type == sehost::kPart ||
                                          type == sehost::kWeldment || type == sehost::kSheetMetal)) {
                if (comkit::ComPtr<IDispatch> active = ActiveDocument()) {
                    bool flag = false;
                    inPlace = SUCCEEDED(comkit::Disp(active.Get()).GetBool(sehost::document::kInPlace, &flag)) && flag;
                }
            }
            if (!app.records.Add(handle, type, inPlace, inPlace ? InPlacePlacement : nullptr)) return S_FALSE;
        }
        if (!app.records.Select(handle)) return S_FALSE;
        app.records.Purge();
        // Runs on each activation that gets this far, so a type change publishes a second time,
        // now with the window's record selected.
        if (app.Commands()) app.Commands()->PublishAll(true);
        return S_OK;
    });
}

HRESULT STDMETHODCALLTYPE CSEAppWindowEvents::OnWindowMessage(LONG window, LONG message, LONG_PTR wParam, LONG_PTR lParam) {
    return comkit::Guard([&]() -> HRESULT { return app_ ? app_->OnMenuLoop(window, message, wParam, lParam) : S_OK; });
}

// Detach may clear app_ while the command runs; the local reference keeps the CSEApp object alive
// until the call returns.
HRESULT STDMETHODCALLTYPE CSEInstanceEvents::OnCommand(LONG commandId) {
    return comkit::Guard([&]() -> HRESULT {
        // A command may run a modal loop, during which the host may disconnect.
        const comkit::ComPtr<CSEApp> app(app_);
        return app ? app->OnCommand(commandId) : S_FALSE;
    });
}

HRESULT STDMETHODCALLTYPE CSEInstanceEvents::OnCommandHelp(LONG_PTR window, LONG helpCommand, LONG commandId) {
    return comkit::Guard([&]() -> HRESULT { return app_ ? app_->OnCommandHelp(window, helpCommand, commandId) : S_FALSE; });
}

// Only the flags are passed on; the text and bitmap outputs are left untouched.
HRESULT STDMETHODCALLTYPE CSEInstanceEvents::OnCommandUpdateUI(LONG commandId, LONG* flags, BSTR*, LONG*) {
    return comkit::Guard([&]() -> HRESULT { return app_ ? app_->OnCommandUpdateUI(commandId, flags) : S_OK; });
}
