// Helpers of the adapters' tests: waiting for lines of kofapps' log, and (in-process)
// events.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "kofrun.h"
#ifdef KOF_CORE_BUILD
#include "kofadapters/kofadapter.h"
#include "kofcore/kofevent.h"
#include "uirecorder.h"
#endif

namespace kofadtest {

// Whether the line comes into the log after index from within the time.
bool Logged(const koftest::Apps& apps, const std::string& line, size_t from = 0, DWORD timeoutMs = 3000);
// The log lines after index from that start with the prefix.
std::vector<std::string> LinesFrom(const koftest::Apps& apps, size_t from, const std::string& prefix);
// Waits until the window is the foreground window.
bool WaitFront(HWND window, DWORD timeoutMs = 3000);
// Gives the window of another process the keyboard focus (through its thread's input).
bool SetFocusOf(HWND window);

#ifdef KOF_CORE_BUILD
// A motion event with the value on Tx (the mapped axis 0 the handlers read).
inline CKof_Event Motion(int value) { return CKof_Event(value, 0, 0, 0, 0, 0, -1, 0); }
inline CKof_Event Press(int button) { return CKof_Event(0, 0, 0, 0, 0, 0, button, 1); }

// The first key other than a modifier that a press of the device button sends through
// the adapter's default connections (the adapter loaded as the core loads it), or 0.
WORD KeyOfButton(uirecord::UiRecorder& recorder, CKof_Application& app, int button);
template <class Plugin>
WORD PressButton(uirecord::UiRecorder& recorder, int button)
{
    CKof_Application* app = KofLoad<Plugin>();
    WORD key = app != nullptr ? KeyOfButton(recorder, *app, button) : 0;
    KofUnload<Plugin>();
    return key;
}
#endif

}  // namespace kofadtest
