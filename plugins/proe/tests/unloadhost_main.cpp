// A host that loads KvoProE.dll from its folder (the scriptable client library beside it
// as ziappdll.dll), starts it on a Helmora and lets it go in one of two ways:
//
//   proeunloadhost.exe terminate   user_terminate_plus, then FreeLibrary: the module is
//                                  gone, and for the next 2.5 s (more than two of the
//                                  plug-in's poll ticks) no timer message reaches the
//                                  host window, which sets no timer of its own
//   proeunloadhost.exe free        FreeLibrary without user_terminate_plus returns, the
//                                  module stays loaded, and the process ends
//
// Exit code: 0 as it should be; 2 usage, 3 no plug-in, 4 not started, 5 still loaded
// after terminate, 6 a timer message into the freed module, 7 unloaded without terminate.
#include "fakezi.h"
#include "proetest.h"
#include "toolkithost.h"

using proetest::InitializeFn;
using proetest::ProgramDir;
using proetest::TerminateFn;

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    const std::wstring mode = argv[1];
    FakeZiControl fake;
    const HWND window = proetest::CreateHostWindow();
    const HMODULE plugin = ::LoadLibraryW((ProgramDir() + L"\\KvoProE.dll").c_str());
    if (!fake.Bind() || window == NULL || plugin == NULL)
        return 3;
    const InitializeFn initialize = (InitializeFn)(void*)::GetProcAddress(plugin, "user_initialize_plus");
    const TerminateFn terminate = (TerminateFn)(void*)::GetProcAddress(plugin, "user_terminate_plus");
    if (!initialize || !terminate)
        return 3;
    fake.Script("device 29 21\n");
    char* args[] = {nullptr};
    char version[] = "29", build[] = "M010";
    wchar_t error[80] = {};
    {
        proetest::DriverAnswer answer(fake);
        initialize(0, args, version, build, error);
    }
    if (Host().Count("ProMenubarMenuAdd") != 1)
        return 4;

    if (mode == L"free") {
        ::FreeLibrary(plugin);
        return ::GetModuleHandleW(L"KvoProE.dll") != NULL ? 0 : 7;
    }
    if (mode != L"terminate")
        return 2;
    terminate();
    ::FreeLibrary(plugin);
    if (::GetModuleHandleW(L"KvoProE.dll") != NULL)
        return 5;
    // The host window's messages, a timer's taken without dispatching: a tick of a timer
    // the module left would call into memory that is no longer its code. (Wine hands the
    // timer's procedure over as a handle of its own in lParam, so the tick is known by
    // its window alone.)
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 2500) {
        MSG msg;
        while (::PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER)
                return 6;
            ::DispatchMessageW(&msg);
        }
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    ::DestroyWindow(window);
    return 0;
}
