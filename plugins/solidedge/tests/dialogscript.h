// Runs a script on a modal dialog of the test's thread once it shows, from inside the
// dialog's own loop: a thread timer (which the modal loops of dialogs and property sheets
// dispatch) looks for a visible dialog of that title among the thread's windows. One
// script at a time; it runs once.
#pragma once
#include <windows.h>
#include <functional>
#include <string>

class DialogScript {
public:
    DialogScript(std::wstring title, std::function<void(HWND dialog)> script)
        : title_(std::move(title)), script_(std::move(script)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 10, Tick);
    }
    ~DialogScript() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;
    bool ran = false;

private:
    struct Search {
        const std::wstring* title;
        HWND found;
    };
    static BOOL CALLBACK Find(HWND window, LPARAM lParam) {
        Search* search = reinterpret_cast<Search*>(lParam);
        wchar_t name[32] = {}, title[128] = {};
        GetClassNameW(window, name, 32);
        GetWindowTextW(window, title, 128);
        if (lstrcmpW(name, L"#32770") || *search->title != title || !IsWindowVisible(window)) return TRUE;
        search->found = window;
        return FALSE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        DialogScript* self = current_;
        if (!self || self->ran) return;
        Search search = {&self->title_, nullptr};
        EnumThreadWindows(GetCurrentThreadId(), Find, reinterpret_cast<LPARAM>(&search));
        if (!search.found) return;
        self->ran = true;
        KillTimer(nullptr, self->timer_);
        self->script_(search.found);
    }

    static inline DialogScript* current_ = nullptr;
    std::wstring title_;
    std::function<void(HWND)> script_;
    UINT_PTR timer_ = 0;
};
