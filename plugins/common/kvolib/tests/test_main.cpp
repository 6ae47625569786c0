// The test program is the deliverable that links the library: it supplies the module
// instance that holds its resources.
#include "kvotest.h"

HINSTANCE GetModuleInstance() { return ::GetModuleHandleW(NULL); }

namespace kvotest {

void PumpMessages()
{
    MSG msg;
    while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void DrainQueue()
{
    // A paint message stays until the window is painted: those are dispatched.
    MSG msg;
    for (int i = 0; i < 10000 && ::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE); ++i) {
        if (msg.message == WM_PAINT)
            ::DispatchMessageW(&msg);
    }
}

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    DWORD start = ::GetTickCount();
    while (!condition()) {
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::Sleep(5);
    }
    return true;
}

}  // namespace kvotest
