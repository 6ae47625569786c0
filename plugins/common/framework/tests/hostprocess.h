// The frame of a test host program for the whole-driver tests: a log file written one
// line at a time, and a visible main window that takes the foreground. The program runs
// its message loop until the main window is closed.
#pragma once
#include <windows.h>
#include "appendwhole.h"
#include <functional>
#include <string>

class HostProcess {
public:
    // Opens the log (appending) and shows the window; false when either fails.
    bool Start(const wchar_t* logPath, const wchar_t* title)
    {
        m_log = ::CreateFileW(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
        if (m_log == INVALID_HANDLE_VALUE)
            return false;
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &HostProcess::MainProc;
        wc.hInstance = ::GetModuleHandleW(NULL);
        wc.lpszClassName = L"TarnvikFrameworkTestHost";
        ::RegisterClassW(&wc);
        main = ::CreateWindowExW(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, NULL,
                                 NULL, wc.hInstance, NULL);
        if (main == NULL)
            return false;
        ::SetForegroundWindow(main);
        return true;
    }

    void Append(const std::string& line)
    {
        std::string text = line + "\n";
        AppendWhole(m_log, text.data(), (DWORD)text.size());
    }

    // Dispatches messages until the main window is gone, running afterEach after every
    // one (a timer makes sure that happens at least every 100 ms).
    void Run(const std::function<void()>& afterEach)
    {
        ::SetTimer(main, 1, 100, NULL);
        MSG msg;
        while (::GetMessageW(&msg, NULL, 0, 0) > 0) {
            ::DispatchMessageW(&msg);
            afterEach();
        }
    }

    HWND main = NULL;

private:
    static LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_DESTROY) {
            ::PostQuitMessage(0);
            return 0;
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }

    HANDLE m_log = INVALID_HANDLE_VALUE;
};
