// The STA harness: an add-in DLL loaded by path in a single-threaded apartment, its
// objects made through its own DllGetClassObject (as a host does, without the registry),
// and the thread's messages pumped while the add-in works.
//
// Lifecycle, all on the test's thread: an Apartment first (the thread is a
// single-threaded apartment while it lives), then an InprocServer for the DLL (loaded at
// construction, freed at destruction); objects are made with CreateObject and released
// by the test before the server goes. PumpMessages dispatches the thread's messages, as
// the host's message loop would, for a time or until a condition holds.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include "comkit/comptr.h"

namespace comhost {

class Apartment {
public:
    Apartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~Apartment() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;
    HRESULT Result() const { return result_; }

private:
    HRESULT result_;
};

class InprocServer {
public:
    explicit InprocServer(const std::wstring& path);
    ~InprocServer();
    InprocServer(const InprocServer&) = delete;
    InprocServer& operator=(const InprocServer&) = delete;

    bool Loaded() const { return module_ != nullptr; }
    DWORD LoadError() const { return loadError_; }
    HMODULE Module() const { return module_; }

    // The exports; a missing one answers HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND).
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out);
    HRESULT CanUnloadNow();
    HRESULT Register();
    HRESULT Unregister();
    // DllGetClassObject for IClassFactory, then CreateInstance (no aggregate).
    HRESULT CreateObject(REFCLSID clsid, REFIID iid, void** out);
    template <class T>
    HRESULT CreateObject(REFCLSID clsid, comkit::ComPtr<T>* out) {
        return CreateObject(clsid, __uuidof(T), out->OutVoid());
    }

private:
    FARPROC Export(const char* name) const;

    HMODULE module_ = nullptr;
    DWORD loadError_ = 0;
};

// A window of the calling thread with its own class (registered on first use): a
// top-level window of the style, or a message-only window when style is 0.
HWND TestWindow(const wchar_t* className, WNDPROC procedure, DWORD style = 0, const RECT& place = RECT{});

// Dispatches the calling thread's messages for up to ms milliseconds; with a condition,
// it returns as soon as the condition holds. The condition's last answer (true without
// one).
bool PumpMessages(DWORD ms, const std::function<bool()>& done = nullptr);

}  // namespace comhost
