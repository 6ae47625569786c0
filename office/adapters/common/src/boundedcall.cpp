#include "kofadapters/boundedcall.h"
#include "kofadapters/kofautomation.h"

namespace {

// Waits for the handle up to the time, delivering the messages other threads send to this
// one meanwhile (a sender may be the application the call waits on); true when it was set.
bool WaitServingSent(HANDLE handle, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        DWORD left = elapsed < timeoutMs ? timeoutMs - elapsed : 0;
        DWORD r = MsgWaitForMultipleObjectsEx(1, &handle, left, QS_SENDMESSAGE, 0);
        if (r == WAIT_OBJECT_0)
            return true;
        if (r != WAIT_OBJECT_0 + 1)
            return false;
        MSG msg;
        PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace

CKof_BoundedCall::CKof_BoundedCall()
    : m_result(S_OK), m_busy(false), m_done(FALSE, TRUE), m_worker([this](int) { return runPending(); })
{
}

HRESULT CKof_BoundedCall::run(Call call, DWORD timeoutMs)
{
    if (m_busy.exchange(true))
        return KOF_E_NO_ANSWER;  // an earlier call still waits on its application
    m_pending = std::move(call);
    m_done.ResetEvent();
    if (!m_worker.post(0)) {
        m_busy.store(false);
        return E_FAIL;
    }
    if (!WaitServingSent(m_done.m_hObject, timeoutMs))
        return KOF_E_NO_ANSWER;  // the call goes on; the next run finds it busy
    // The call ended: the worker lets go of the busy mark right after the event, so the
    // next run, which may follow at once, must not find this call still busy.
    while (m_busy.load())
        SwitchToThread();
    return m_result;
}

HRESULT CKof_BoundedCall::runPending()
{
    HRESULT result = E_UNEXPECTED;
    try {
        result = m_pending ? m_pending() : S_OK;
    } catch (...) {
    }
    m_pending = nullptr;
    m_result = result;
    m_done.SetEvent();
    m_busy.store(false);  // after the event: a new run resets it only now
    return result;
}

HRESULT KofReachApplication(CKof_BoundedCall& calls, HWND root, const CKof_BoundedCall::Call& lookup, bool again)
{
    HRESULT hr = calls.run(lookup);
    if (SUCCEEDED(hr) || hr == KOF_E_NO_ANSWER)
        return hr;
    KofActivationPair(root);
    return again ? calls.run(lookup) : hr;
}

HRESULT KofReachApplication(CKof_BoundedCall& calls, HWND root, const wchar_t* progId)
{
    return KofReachApplication(calls, root, [progId]() {
        comkit::ComPtr<IDispatch> app;
        return KofActiveObject(progId, &app);
    }, false);
}
