// A top-level window of the "host" on the test's thread, with a procedure of its own
// that records the registered messages reaching it, and user data of its own.
#pragma once
#include <windows.h>
#include <vector>

const LONG_PTR kHostData = 0x5A5A1234;

class HostWindow {
public:
    HostWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &HostWindow::Proc;
        wc.hInstance = ::GetModuleHandleW(NULL);
        wc.lpszClassName = L"TarnvikTestHost";
        ::RegisterClassW(&wc);
        hwnd = ::CreateWindowExW(0, L"TarnvikTestHost", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, NULL, NULL,
                                 wc.hInstance, NULL);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, kHostData);
        Received().clear();
    }
    ~HostWindow() { ::DestroyWindow(hwnd); }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Registered messages that reached the host's own procedure.
    static std::vector<MSG>& Received()
    {
        static std::vector<MSG> received;
        return received;
    }
    static size_t Received(UINT message, WPARAM wParam)
    {
        size_t n = 0;
        for (const MSG& m : Received())
            n += m.message == message && m.wParam == wParam;
        return n;
    }

    HWND hwnd;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        if (m >= 0xC000)
            Received().push_back(MSG{h, m, w, l, 0, {0, 0}});
        return ::DefWindowProcW(h, m, w, l);
    }
};
