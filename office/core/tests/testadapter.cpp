/*
 * Keeps one process-wide log of callback calls, which tests read while a worker may still be
 * adding to it. Each callback passes its event to a common recorder that appends under a lock, and
 * the readers copy the log under the same lock. All workers share the log and the function tables,
 * so a test clears the log before counting its own calls.
 */
#include "testadapter.h"
#include <mutex>

namespace koftest {

namespace {
std::mutex g_lock;
std::vector<Call> g_calls;

void Record(const wchar_t* function, const CKof_Event& e)
{
    {
        std::lock_guard<std::mutex> hold(g_lock);
        g_calls.push_back({function, e.getEventType(), e.getAxis(0), e.getAxis(1)});
    }
    // Waits after the lock is released and the call is logged, so a test can see the blocked Pan
    // call and still read the log.
    if (g_block != nullptr && std::wstring(function) == L"Pan" && !e.isZeroEvent())
        WaitForSingleObject(g_block, INFINITE);
}

void Pan(const CKof_Event& e) { Record(L"Pan", e); }
void Zoom(const CKof_Event& e) { Record(L"Zoom", e); }
void Press(const CKof_Event& e) { Record(L"Press", e); }
}  // namespace

HANDLE g_block = nullptr;
CKof_PluginFunction g_functions[3] = {
    CKof_PluginFunction(L"Pan", 2, &Pan, 1),
    CKof_PluginFunction(L"Zoom", 1, &Zoom, 21),
    CKof_PluginFunction(L"Press", 0, &Press, 49),
};
const int kPanAxes[6] = {0, 1, 0, 0, 0, 0}, kZoomAxes[6] = {2, 0, 0, 0, 0, 0}, kPositive[6] = {1, 1, 1, 1, 1, 1};

namespace {
CKof_FunctionSetup g_defaults[] = {
    CKof_FunctionSetup(L"Pan", 2, 2, kPanAxes, kPositive, 0),
    CKof_FunctionSetup(L"Zoom", 2, 1, kZoomAxes, kPositive, 0),
};
CKof_FunctionSetup g_buttons[] = {CKof_FunctionSetup(L"Press", 1, -2, 2)};
}  // namespace

Worker::Worker(const wchar_t* name)
{
    setName(name);
    // The table sizes here are in bytes, not in elements.
    setFunctions(g_functions, sizeof g_functions);
    initDefaultConfiguration(g_defaults, sizeof g_defaults);
    initButtonConfiguration(g_buttons, sizeof g_buttons);
    setDefaultConfiguration();
}

std::vector<Call> Calls()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_calls;
}

void ClearCalls()
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_calls.clear();
}

std::vector<Call> WaitCalls(size_t n, int timeoutMs)
{
    // Polls every 5 ms; after the timeout the caller gets whatever was logged, possibly fewer than
    // n.
    for (int waited = 0; waited < timeoutMs; waited += 5) {
        auto calls = Calls();
        if (calls.size() >= n)
            return calls;
        Sleep(5);
    }
    return Calls();
}

}  // namespace koftest
