/*
 * Runs a job on a thread of its own, driven by two events. post stores a value and sets the go
 * event; run waits on both events and calls runJob, which reads the value only then, so a burst of
 * posts costs few runs. stop sets the other event and waits for the thread handle.
 */
#include "kofadapters/automationworker.h"
#include <objbase.h>

void KofSetThreadPriority(HANDLE thread)
{
    // Windows accepts -7 only in the real-time priority class.
    int priority = GetPriorityClass(GetCurrentProcess()) == REALTIME_PRIORITY_CLASS ? -7 : THREAD_PRIORITY_NORMAL;
    SetThreadPriority(thread, priority);
    SetThreadPriorityBoost(thread, TRUE);
}

CKof_AutomationWorker::CKof_AutomationWorker(Job job)
    : m_thread(NULL), m_threadId(0), m_pending(0), m_go(FALSE, FALSE), m_stop(FALSE, FALSE), m_job(std::move(job)),
      m_runs(0), m_stopped(false)
{
    SECURITY_ATTRIBUTES sa = {sizeof sa, NULL, TRUE};
    // Created in the body, after the initializers, because the thread uses the events and the job
    // at once.
    m_thread = CreateThread(&sa, 0, &CKof_AutomationWorker::threadProc, this, 0, &m_threadId);
    if (m_thread != NULL)
        KofSetThreadPriority(m_thread);
}

CKof_AutomationWorker::~CKof_AutomationWorker() { stop(); }

BOOL CKof_AutomationWorker::post(int value)
{
    // Stored before the event is set, so that the woken thread cannot miss the new value.
    m_pending.store(value);
    return m_go.SetEvent();
}

HRESULT CKof_AutomationWorker::runJob()
{
    m_runs.fetch_add(1);
    try {
        return m_job ? m_job(m_pending.load()) : S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

bool CKof_AutomationWorker::stop(DWORD timeoutMs)
{
    if (m_stopped)
        return true;
    m_stop.SetEvent();
    if (m_thread != NULL) {
        // After a time-out the handle is kept and m_stopped stays false, so stop can be called
        // again.
        if (WaitForSingleObject(m_thread, timeoutMs) != WAIT_OBJECT_0)
            return false;  // a job still runs: the caller keeps everything it uses
        CloseHandle(m_thread);
        m_thread = NULL;
        m_threadId = 0;
    }
    m_stopped = true;
    return true;
}

DWORD WINAPI CKof_AutomationWorker::threadProc(LPVOID self)
{
    return static_cast<CKof_AutomationWorker*>(self)->run();
}

DWORD CKof_AutomationWorker::run()
{
    if (FAILED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED)))
        return 0;
    // The stop event comes first because the lowest index wins when both are set: a value posted
    // just before stop may never run.
    HANDLE waits[2] = {m_stop.m_hObject, m_go.m_hObject};
    for (;;) {
        DWORD r = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (r == WAIT_OBJECT_0)
            break;
        if (r == WAIT_OBJECT_0 + 1) {
            runJob();
            continue;
        }
        DWORD error = GetLastError();
        if (error != 0) {
            CoUninitialize();
            return error;
        }
    }
    CoUninitialize();
    return 0;
}
