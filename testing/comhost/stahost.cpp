/*
 * Loads a COM server DLL by path and calls its exports directly, so creating an object needs no
 * registry entry. Each export is looked up by name at the call, and a module that did not load
 * gives the same HRESULT as a missing export. The window and message helpers work on the calling
 * thread, whose queue PumpMessages drains between checks of its condition.
 */
#include "stahost.h"

namespace comhost {

InprocServer::InprocServer(const std::wstring& path) {
    // With this flag the DLL's own folder, not the test program's, is searched for the DLLs it
    // depends on; path must be absolute for that.
    module_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module_) loadError_ = GetLastError();
}

InprocServer::~InprocServer() {
    if (module_) FreeLibrary(module_);
}

FARPROC InprocServer::Export(const char* name) const { return module_ ? GetProcAddress(module_, name) : nullptr; }

namespace {
const HRESULT kNoExport = HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
typedef HRESULT(STDAPICALLTYPE* NoArguments)();
HRESULT CallExport(FARPROC f) { return f ? reinterpret_cast<NoArguments>(f)() : kNoExport; }
}  // namespace

HRESULT InprocServer::GetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    typedef HRESULT(STDAPICALLTYPE * GetClassObjectFn)(REFCLSID, REFIID, void**);
    FARPROC f = Export("DllGetClassObject");
    return f ? reinterpret_cast<GetClassObjectFn>(f)(clsid, iid, out) : kNoExport;
}

HRESULT InprocServer::CanUnloadNow() { return CallExport(Export("DllCanUnloadNow")); }
HRESULT InprocServer::Register() { return CallExport(Export("DllRegisterServer")); }
HRESULT InprocServer::Unregister() { return CallExport(Export("DllUnregisterServer")); }

HRESULT InprocServer::CreateObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    comkit::ComPtr<IClassFactory> factory;
    HRESULT hr = GetClassObject(clsid, IID_IClassFactory, factory.OutVoid());
    if (FAILED(hr)) return hr;
    return factory->CreateInstance(nullptr, iid, out);
}

HWND TestWindow(const wchar_t* className, WNDPROC procedure, DWORD style, const RECT& place) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    // A repeated class name fails here and the result is ignored, so the window gets the procedure
    // registered first.
    RegisterClassW(&wc);
    return CreateWindowExW(0, className, className, style, place.left, place.top, place.right - place.left,
                           place.bottom - place.top, style ? nullptr : HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

bool PumpMessages(DWORD ms, const std::function<bool()>& done) {
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done && done()) return true;
        // Unsigned subtraction survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms) return done ? done() : true;
        // Waits at most 10 ms, so a condition that changes without a message is still noticed.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed < 10 ? ms - elapsed : 10, QS_ALLINPUT);
    }
}

}  // namespace comhost
