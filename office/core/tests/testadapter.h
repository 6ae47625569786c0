// An adapter of the in-process tests: the worker with three functions ("Pan" on Tx and
// Ty, "Zoom" on Tz, "Press" on a press of any button) whose callbacks record their calls.
#pragma once
#include <string>
#include <vector>
#include "kofcore/kofpluginthread.h"

namespace koftest {

struct Call {
    std::wstring function;
    int type, a0, a1;
};

// While set, the Pan callback waits for this event on every non-zero event.
extern HANDLE g_block;
extern CKof_PluginFunction g_functions[3];
extern const int kPanAxes[6], kZoomAxes[6], kPositive[6];

class Worker : public CKof_PluginThread {
public:
    explicit Worker(const wchar_t* name = L"Worker");
    int match(HWND) override { return 0; }
    bool missing() const { return isEventMissing(); }
};

std::vector<Call> Calls();
void ClearCalls();
// Waits until there are at least n calls; the calls then.
std::vector<Call> WaitCalls(size_t n, int timeoutMs = 3000);

}  // namespace koftest
