/*
 * Calls host objects late-bound by DISPID and turns the VARIANT each call answers into a plain C++
 * value. The Call helpers share one path: invoke, convert, then fill the caller's output. The
 * typed views' methods go through them, and ReadActiveView chains those views from application to
 * document to view to window, stopping at the first failure or missing object.
 */
#include "swhost.h"

namespace swhost {

const wchar_t kModuleName[] = L"vlnsw20u";

namespace {

// A number or boolean result converted to the type asked for.
HRESULT Converted(comkit::Variant& value, VARTYPE vt) {
    if (value.Type() == vt) return S_OK;
    return value.ChangeType(vt);
}

}  // namespace

HRESULT CallLong(IDispatch* object, DISPID id, comkit::Args args, long* value) {
    comkit::Variant result;
    HRESULT hr = comkit::Invoke(object, id, DISPATCH_METHOD, args, &result);
    if (SUCCEEDED(hr)) hr = Converted(result, VT_I4);
    if (SUCCEEDED(hr)) *value = V_I4(&result.Raw());
    return hr;
}

HRESULT CallBool(IDispatch* object, DISPID id, comkit::Args args, bool* value) {
    comkit::Variant result;
    HRESULT hr = comkit::Invoke(object, id, DISPATCH_METHOD, args, &result);
    if (SUCCEEDED(hr)) hr = Converted(result, VT_BOOL);
    // VARIANT_TRUE is -1, not 1, so the test is against VARIANT_FALSE.
    if (SUCCEEDED(hr)) *value = V_BOOL(&result.Raw()) != VARIANT_FALSE;
    return hr;
}

HRESULT CallString(IDispatch* object, DISPID id, comkit::Args args, std::wstring* value) {
    comkit::Variant result;
    HRESULT hr = comkit::Invoke(object, id, DISPATCH_METHOD, args, &result);
    if (SUCCEEDED(hr)) hr = result.ToString(value);
    return hr;
}

HRESULT CallObject(IDispatch* object, DISPID id, comkit::Args args, ComPtr<IDispatch>* value) {
    comkit::Variant result;
    HRESULT hr = comkit::Invoke(object, id, DISPATCH_METHOD, args, &result);
    if (FAILED(hr)) return hr;
    if (result.Type() == VT_EMPTY || result.Type() == VT_NULL) {
        value->Reset();
        return S_OK;
    }
    // An object handed over as a plain IUnknown is asked for IDispatch; QueryInterface adds the
    // reference the caller's pointer then owns. A null one counts as no object and must not reach
    // that call.
    if (result.Type() == VT_UNKNOWN) {
        IUnknown* unknown = V_UNKNOWN(&result.Raw());
        if (!unknown) {
            value->Reset();
            return S_OK;
        }
        return unknown->QueryInterface(IID_IDispatch, value->OutVoid());
    }
    return result.ToDispatch(value);
}

HRESULT CallVoid(IDispatch* object, DISPID id, comkit::Args args) {
    return comkit::Invoke(object, id, DISPATCH_METHOD, args, nullptr);
}

HRESULT App::AddToolbar(const std::wstring& title, HBITMAP small, HBITMAP large, long position, long docTypes,
                        long* toolbarId) {
    // Bitmap handles carry only 32 significant bits, even in a 64-bit process, so they fit the
    // long the host takes.
    return CallLong(p_, SWAPP_ADD_TOOLBAR,
                    {kModuleName, title, static_cast<long>(HandleToLong(small)), static_cast<long>(HandleToLong(large)),
                     position, docTypes},
                    toolbarId);
}

HRESULT View::Window(HWND* window) {
    long value = 0;
    HRESULT hr = CallLong(p_, SWVIEW_WINDOW, {}, &value);
    // LongToHandle sign-extends the value back to the width of a handle.
    if (SUCCEEDED(hr)) *window = static_cast<HWND>(LongToHandle(value));
    return hr;
}

HRESULT ReadActiveView(IDispatch* app, ActiveViewInfo* info) {
    *info = ActiveViewInfo();
    HRESULT hr = App(app).ActiveDoc(&info->doc);
    // A missing document returns the successful hr, so callers must test doc, view and window as
    // well as the result.
    if (FAILED(hr) || !info->doc) return hr;
    hr = Doc(info->doc.Get()).Type(&info->type);
    if (FAILED(hr)) return hr;
    hr = Doc(info->doc.Get()).ActiveView(&info->view);
    if (FAILED(hr) || !info->view) return hr;
    return View(info->view.Get()).Window(&info->window);
}

}  // namespace swhost
