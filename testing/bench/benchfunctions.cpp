// The framework's fetch of the driver's functions: n functions cost 3n queued requests
// (two registrations and the request of each), which the class library's message queue
// takes one by one; then the driver's replies, one packet each.
#include "benchfunctions.h"
#include <windows.h>
#include <stdint.h>
#include <stdio.h>
#include "fakedriver.h"
#include "kvoframework/kvovelarion.h"
#include "kvolib/kvomsgthread.h"
#include "vwmprotocol.h"

HINSTANCE GetModuleInstance() { return ::GetModuleHandleW(NULL); }

namespace bench {
namespace {

double Ms(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return (double)(to.QuadPart - from.QuadPart) * 1000.0 / (double)f.QuadPart;
}

LARGE_INTEGER Now()
{
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return t;
}

// Queueing the requests of n functions as the link makes them, with no worker taking
// them off: milliseconds.
double QueueMs(int n)
{
    const UINT command = ::RegisterWindowMessageW(VWM_MSG_COMMAND);
    const UINT syncGet = ::RegisterWindowMessageW(L"SyncGetEvent");
    const HWND driver = (HWND)(UINT_PTR)0x1234;
    _Kvo::CMsgQueue queue;
    const LARGE_INTEGER start = Now();
    for (int i = 1; i <= n; ++i) {
        queue.Add(driver, command, VWM_CMD_APP_WINDOW, 0, FALSE);
        queue.Add(driver, command, VWM_CMD_APP_WINDOW, 0x5678, FALSE);
        queue.Add(driver, syncGet, (WPARAM)VwmSyncWParam(0x1234, ZI_SYNC_ITEM_FUNCTION), i, FALSE);
    }
    return Ms(start, Now());
}

// A link that notes when the count came and when the list was complete.
class TimedLink : public CKvoVelarion {
public:
    TimedLink()
    {
        m_dwStartDelay = 100;
        m_dwRequestDelay = 5000;
    }
    ~TimedLink() override { Disconnect(); }
    LARGE_INTEGER counted = {}, first = {}, complete = {};
    int functions = 0;
    // Time this thread spent in the link's handling of the driver's messages, from the
    // count on: what the host's thread is kept from its own work.
    double busyMs = 0;

    LRESULT OnWindowMessage(MSG* msg) override
    {
        const LARGE_INTEGER start = Now();
        const LRESULT result = CKvoVelarion::OnWindowMessage(msg);
        if (counted.QuadPart != 0)
            busyMs += Ms(start, Now());
        return result;
    }

    int DeliverMotion(CKvoEvent&) override { return 1; }
    int DeliverButton(CKvoEvent&) override { return 1; }
    bool PrepareMotion(CKvoEvent&) override { return true; }
    int AcceptButton(CKvoEvent&) override { return 1; }
    int NotifyConnected() override { return 1; }
    int NotifyFunctionsChanged() override
    {
        complete = Now();
        return 1;
    }
    void OnButtonFunction(int, int) override {}
    void SetFunction(int, const CKvoFunction&) override
    {
        if (functions++ == 0)
            first = Now();
    }
    void SetFunctionCount(int) override { counted = Now(); }
    void OnDominantChanged(bool) override {}
    void OnRotationsChanged(bool) override {}
    void OnTranslationsChanged(bool) override {}
    void ResendAssignments() override {}
    void OnSensitivityChanged(float) override {}
};

// A whole fetch of n functions from the fake driver: milliseconds from the count to the
// first and to the last function; failed (below 0) when it did not complete.
struct Fetch {
    double toFirst = -1, toLast = -1, busy = -1;
};

Fetch FetchMs(int n)
{
    Fetch out;
    FakeDriver driver(L"bench_functions");
    driver.Set(L"rpc", 0);
    driver.Set(L"functions", n);
    for (int i = 1; i <= n; ++i)
        driver.Set(L"function." + std::to_wstring(i), L"-" + std::to_wstring(i) + L",Function " + std::to_wstring(i));
    if (!driver.Start())
        return out;
    const HWND host = ::CreateWindowExW(0, L"STATIC", L"bench host", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    TimedLink link;
    if (link.Connect(::GetModuleHandleW(NULL), host, NULL)) {
        const DWORD start = ::GetTickCount();
        while (link.complete.QuadPart == 0 && ::GetTickCount() - start < 120000) {
            MSG msg;
            while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
                ::DispatchMessageW(&msg);
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 5, QS_ALLINPUT);
        }
        if (link.complete.QuadPart != 0 && link.functions == n) {
            out.toFirst = Ms(link.counted, link.first);
            out.toLast = Ms(link.counted, link.complete);
            out.busy = link.busyMs;
        }
    }
    link.Disconnect();
    ::DestroyWindow(host);
    driver.Stop();
    return out;
}

}  // namespace

void FunctionFetch(const RowFn& add, const NoteFn& note)
{
    const double few = QueueMs(500), many = QueueMs(5000);
    add("functions", "queue the requests of 500 functions", few, "ms", "");
    add("functions", "queue the requests of 5,000 functions", many, "ms", "");
    if (few > 0)
        add("functions", "5,000 functions / 500 functions", many / few, "x", "about 10 (linear)");
    const Fetch fetch = FetchMs(500);
    if (fetch.toLast < 0)
        return note("functions", "fetch 500 functions from the fake driver", "failed");
    add("functions", "fetch 500 functions: host thread busy in the link", fetch.busy, "ms", "< 1000");
    add("functions", "fetch 500 functions: count to the first (fake driver)", fetch.toFirst, "ms", "");
    add("functions", "fetch 500 functions: count to the last (fake driver)", fetch.toLast, "ms", "");
}

}  // namespace bench
