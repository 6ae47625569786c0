// The test program is the deliverable that links the framework: it supplies the module
// instance that holds its resources.
#include "fwtest.h"

HINSTANCE GetModuleInstance() { return ::GetModuleHandleW(NULL); }

namespace fwtest {

void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    DWORD start = ::GetTickCount();
    for (;;) {
        Pump();
        if (condition())
            return true;
        DWORD waited = ::GetTickCount() - start;
        if (waited >= timeoutMs)
            return false;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, timeoutMs - waited < 10 ? timeoutMs - waited : 10, QS_ALLINPUT);
    }
}

void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

}  // namespace fwtest
