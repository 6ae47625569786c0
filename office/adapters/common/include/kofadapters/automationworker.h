// CKof_AutomationWorker: a thread with a single-threaded COM apartment of its own that
// runs an adapter's zoom job, so that slow automation calls never hold up the plug-in
// worker.
//
// Lifecycle and threads: the plug-in constructs it (the thread starts at once, at
// priority -7 in a real-time process, else normal, without dynamic boosts) and hands it
// the job. post (plug-in worker thread) stores the newest value and wakes the thread,
// which runs the job once per wake-up with the value newest then: posts that arrive
// while it waits or works merge into one more run. The job reads the value it is given
// and catches its automation errors; its result is not read. stop (the thread that
// unloads) signals the end and waits up to the time-out: true when the thread ended (or
// never ran); false when a job still runs -- the worker and what the job uses must then
// stay allocated (kofadapter.h: unload keeps the plug-in). The destructor stops the
// thread when that was not done.
#pragma once
#include <windows.h>
#include <atomic>
#include <functional>
#include "kvolib/kvosync.h"

class CKof_AutomationWorker {
public:
    typedef std::function<HRESULT(int value)> Job;

    explicit CKof_AutomationWorker(Job job);
    ~CKof_AutomationWorker();
    CKof_AutomationWorker(const CKof_AutomationWorker&) = delete;
    CKof_AutomationWorker& operator=(const CKof_AutomationWorker&) = delete;

    // pending value := value; whether the go event could be set.
    BOOL post(int value);
    // The job with the pending value; 0 or the automation error it caught.
    HRESULT runJob();
    bool stop(DWORD timeoutMs = 1000);

    HANDLE getThread() const { return m_thread; }
    int getPending() const { return m_pending.load(); }
    int getRuns() const { return m_runs.load(); }

private:
    static DWORD WINAPI threadProc(LPVOID self);
    DWORD run();

    HANDLE m_thread;
    DWORD m_threadId;
    std::atomic<int> m_pending;
    _Kvo::CEvent m_go;
    _Kvo::CEvent m_stop;
    Job m_job;
    std::atomic<int> m_runs;
    bool m_stopped;
};

// The relative priority of the adapters' own threads: -7 in a process of
// REALTIME_PRIORITY_CLASS, else THREAD_PRIORITY_NORMAL; dynamic boosts off.
void KofSetThreadPriority(HANDLE thread);
