// CKof_BoundedCall: the automation calls an adapter's match makes, run on a thread of the
// adapter's own while the host's thread waits a bounded time. An application that stops
// answering would otherwise hold the host's thread in a cross-process call, and with it
// the routing of every event to every application.
//
// Lifecycle and threads: the plug-in constructs it (its thread, an automation worker with
// a single-threaded apartment of its own, starts at once). run (host's thread, from match)
// hands the thread one call and waits until the call ended or the time is up, meanwhile
// serving the messages other threads send to the host's thread (posted ones stay queued).
// While a call that outlasted its wait still runs, its application is taken to hang: run
// answers KOF_E_NO_ANSWER at once and does not make the new call, so at most one call
// waits on an application. A call may end long after run gave up: what it uses must stay
// allocated until stop succeeded (kofadapter.h: unload keeps a plug-in whose thread still
// runs). stop (the thread that unloads) as CKof_AutomationWorker::stop.
#pragma once
#include <windows.h>
#include <atomic>
#include <functional>
#include "kofadapters/automationworker.h"
#include "kvolib/kvosync.h"

// What run answers for a call that did not end within the time, or that was not made.
const HRESULT KOF_E_NO_ANSWER = HRESULT_FROM_WIN32(ERROR_TIMEOUT);
// How long match waits for an application's answer.
const DWORD KOF_MATCH_WAIT_MS = 1000;

class CKof_BoundedCall {
public:
    // The call runs in the thread's apartment: it takes its own interface pointers there
    // and releases them before it returns; its exceptions count as E_UNEXPECTED.
    typedef std::function<HRESULT()> Call;

    CKof_BoundedCall();
    CKof_BoundedCall(const CKof_BoundedCall&) = delete;
    CKof_BoundedCall& operator=(const CKof_BoundedCall&) = delete;

    // The call's result, or KOF_E_NO_ANSWER.
    HRESULT run(Call call, DWORD timeoutMs = KOF_MATCH_WAIT_MS);
    bool stop(DWORD timeoutMs = 1000) { return m_worker.stop(timeoutMs); }

private:
    HRESULT runPending();

    Call m_pending;
    HRESULT m_result;
    std::atomic<bool> m_busy;
    _Kvo::CEvent m_done;
    CKof_AutomationWorker m_worker;  // last: its thread ends before the members above go
};

// How the automation adapters' match reaches its application: the lookup runs on the
// bounded call; when it failed (not when the application gave no answer), this thread
// sends the root window the deactivation/activation pair and, with again, the lookup runs
// once more. The last lookup's result. A lookup catches its own automation errors.
HRESULT KofReachApplication(CKof_BoundedCall& calls, HWND root, const CKof_BoundedCall::Call& lookup, bool again);
// The same with the lookup of the application's running object alone (KofActiveObject).
HRESULT KofReachApplication(CKof_BoundedCall& calls, HWND root, const wchar_t* progId);
