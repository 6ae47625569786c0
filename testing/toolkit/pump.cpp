/*
 * Dispatches the calling thread's queued messages, once or until a condition holds.
 */
#include "tvtest.h"

namespace tvt {

void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        PumpMessages();
        if (condition()) return true;
        const DWORD waited = GetTickCount() - start;
        if (waited >= timeoutMs) return false;
        // Wakes at new input or after 10 ms at most, so a condition that changes without a message
        // is noticed too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - waited < 10 ? timeoutMs - waited : 10, QS_ALLINPUT);
    }
}

}  // namespace tvt
