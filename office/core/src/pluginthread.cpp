/*
 * Runs an adapter's functions on a worker thread of their own. sendevent stores the newest event
 * and wakes the worker, which has the multiplexer choose a function and calls it; while a motion
 * function is active, a timer repeats the call with whatever event is newest. m_lock guards the
 * stored event, and m_configLock keeps the connections from being rebuilt during a call. A worker
 * that can't be stopped keeps its memory and its modules for the rest of the process. CTrigger, at
 * the end, turns the strength of an input into a rate of firing.
 */
#include <math.h>
#include <objbase.h>
#include <wchar.h>
#include <set>
#include "kofcore/kofpluginthread.h"
#include "setupfile.h"
#include "workerclock.h"

// Holds the configuration lock of a worker for one rebuild or one run.
class CKof_ConfigGuard {
public:
    // The destructor releases the lock even when an adapter function throws out of execute. The
    // lock may be taken again by the same thread, which setConfiguration relies on.
    explicit CKof_ConfigGuard(CKof_PluginThread* worker) : m_worker(worker) { EnterCriticalSection(&worker->m_configLock); }
    ~CKof_ConfigGuard() { LeaveCriticalSection(&m_worker->m_configLock); }
    CKof_ConfigGuard(const CKof_ConfigGuard&) = delete;
    CKof_ConfigGuard& operator=(const CKof_ConfigGuard&) = delete;

private:
    CKof_PluginThread* m_worker;
};

namespace {

const LONGLONG kStaleAfter = 2000000;  // 200 ms in 100-ns units

// Workers that did not end: their memory is never given back.
class Abandoned {
public:
    Abandoned() { InitializeCriticalSection(&m_lock); }
    void Add(void* object)
    {
        EnterCriticalSection(&m_lock);
        m_objects.insert(object);
        LeaveCriticalSection(&m_lock);
    }
    bool Contains(void* object)
    {
        EnterCriticalSection(&m_lock);
        bool found = m_objects.count(object) != 0;
        LeaveCriticalSection(&m_lock);
        return found;
    }

private:
    CRITICAL_SECTION m_lock;
    std::set<void*> m_objects;
};

Abandoned& AbandonedWorkers()
{
    static Abandoned* abandoned = new Abandoned;  // outlives every worker
    return *abandoned;
}

// The pin flag keeps the module that contains the address loaded until the process ends, whatever
// number of FreeLibrary calls follow. An address outside any module has no effect.
void Pin(const void* address)
{
    HMODULE module = NULL;
    if (address != NULL)
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                           reinterpret_cast<LPCWSTR>(address), &module);
}

}  // namespace

CKof_PluginThread::CKof_PluginThread()
    : m_thread(NULL),
      m_threadId(0),
      m_timer(NULL),
      m_newEvent(FALSE, FALSE),
      m_stop(FALSE, FALSE),
      m_frequency(0),
      m_lastRun(0),
      m_lastEvent(0),
      m_noEvent(1),
      m_period(100000),
      m_functionCount(0),
      m_previousFunction(NULL),
      m_functionTable(NULL),
      m_currentFunction(NULL),
      m_eventCount(0),
      m_smallMovementLimit(5.0),
      m_defaultTable(NULL),
      m_defaultSize(0),
      m_buttonTable(NULL),
      m_buttonSize(0),
      m_stopped(true)
{
    InitializeCriticalSection(&m_configLock);
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency))
        m_frequency = frequency.QuadPart;
    m_timer = CreateWaitableTimerW(NULL, FALSE, NULL);
    SECURITY_ATTRIBUTES sa = {};
    sa.nLength = sizeof sa;
    // Created suspended so that the worker can't touch the members before init has set them. Until
    // ResumeThread, m_stopped stays true, so stop has nothing to wait for if no thread could be
    // created.
    m_thread = CreateThread(&sa, 0, &CKof_PluginThread::workerProc, this, CREATE_SUSPENDED, &m_threadId);
    if (m_thread != NULL) {
        bool realtime = GetPriorityClass(GetCurrentProcess()) == REALTIME_PRIORITY_CLASS;
        // Only a process of the real-time class accepts a value such as -6; others get one of the
        // named levels.
        SetThreadPriority(m_thread, realtime ? -6 : THREAD_PRIORITY_ABOVE_NORMAL);
        // TRUE switches the system's temporary priority boosts off, not on.
        SetThreadPriorityBoost(m_thread, TRUE);
    }
    CKof_PluginThread::init();
    if (m_thread != NULL) {
        m_stopped = false;
        ResumeThread(m_thread);
    }
}

CKof_PluginThread::~CKof_PluginThread()
{
    if (!stop()) {
        // The worker still runs (in a callback): leave it every handle it waits on; the
        // memory stays (operator delete).
        m_newEvent.m_hObject = NULL;
        m_stop.m_hObject = NULL;
        return;
    }
    if (m_timer != NULL)
        CloseHandle(m_timer);
    m_timer = NULL;
    m_multiplexer.clear();
    DeleteCriticalSection(&m_configLock);
}

void* CKof_PluginThread::operator new(size_t size) { return ::operator new(size); }

// An abandoned worker still uses this object in its loop, so the memory is kept although the
// destructor has run. Its address can't come back for another worker, so it may stay in the set
// for good.
void CKof_PluginThread::operator delete(void* object)
{
    if (object != NULL && AbandonedWorkers().Contains(object))
        return;
    ::operator delete(object);
}

// True means the thread has ended and its handle is closed. After a false result m_stopped is
// still false, so a later call waits again.
bool CKof_PluginThread::stop(DWORD timeoutMs)
{
    if (m_stopped)
        return true;
    m_stop.SetEvent();
    // A call from the worker itself, out of one of its functions, can't wait for its own end and
    // counts at once as not stopped.
    if (GetCurrentThreadId() == m_threadId || WaitForSingleObject(m_thread, timeoutMs) != WAIT_OBJECT_0) {
        pinModules();
        AbandonedWorkers().Add(this);
        // operator delete receives the address of the complete object, which can differ from this
        // in a derived class, so both are recorded. The cast finds the derived object only if stop
        // is called before the derived destructor has finished.
        AbandonedWorkers().Add(dynamic_cast<void*>(this));
        return false;
    }
    CloseHandle(m_thread);
    m_thread = NULL;
    m_stopped = true;
    return true;
}

// The worker may still return into any of this code after its library is freed: the class's
// methods, the loop and the functions it is calling.
void CKof_PluginThread::pinModules()
{
    Pin(*reinterpret_cast<void* const*>(this));  // the class's table: the adapter's module
    Pin(reinterpret_cast<const void*>(&CKof_PluginThread::workerProc));
    Pin(m_functionTable);
    for (CKof_PluginFunction* f : {m_currentFunction, m_previousFunction})
        if (f != NULL)
            Pin(reinterpret_cast<const void*>(f->getFunction()));
}

int CKof_PluginThread::init()
{
    m_lock.Lock();
    m_latestEvent.zeroEventData();
    m_lastRun = 0;
    m_lastEvent = 0;
    m_noEvent = 1;
    m_lock.Unlock();
    m_previousFunction = NULL;
    m_currentFunction = NULL;
    m_eventCount = 0;
    return 1;
}

// Called on the sender's side; it only stores the event and returns without waiting for the
// function to run. An event not yet picked up is overwritten, so the worker sees the newest state
// and not a queue.
int CKof_PluginThread::sendevent(CKof_Event& event)
{
    m_lock.Lock();
    m_lastEvent = kof::WorkerNow();
    if (event.isMotionEvent()) {
        double sum = 0;
        for (int i = 0; i < KOF_AXES; ++i)
            sum += (double)event.m_axes[i] * event.m_axes[i];
        // A movement shorter than the limit of 5 counts as none: axes 3, 3, 2 have length 4.7 and
        // are zeroed, while 3, 4, 0 reach exactly 5 and stay. The caller's event is changed too.
        if (sqrt(sum) < m_smallMovementLimit)
            event.zeroEventData();
    }
    m_latestEvent = event;
    m_noEvent = event.isZeroEvent() ? 1 : 0;
    ++m_eventCount;
    m_lock.Unlock();
    return m_newEvent.SetEvent();
}

// Reads m_lastEvent without locking, so the caller has to hold m_lock, as getEvent does.
bool CKof_PluginThread::isEventMissing() const
{
    LONGLONG age = kof::WorkerNow() - m_lastEvent;
    return age > kStaleAfter;  // a negative age counts as fresh
}

CKof_Event CKof_PluginThread::getEvent()
{
    m_lock.Lock();
    // If the sender falls silent for more than 200 ms without a zero event, the stored event is
    // zeroed here, so that a motion can't run on for ever.
    if (m_noEvent || isEventMissing())
        m_latestEvent.zeroEventData();
    CKof_Event copy = m_latestEvent;
    m_lock.Unlock();
    return copy;
}

// The lock is held while the adapter's function runs, so a new configuration waits until that
// function returns.
int CKof_PluginThread::execute(CKof_Event& event)
{
    CKof_ConfigGuard guard(this);
    CKof_PluginFunction* f = m_multiplexer.getFunction(event);
    m_currentFunction = f;
    // When the choice moves to another function or to none, the previous one first gets a zero
    // event so that it can end what it was doing.
    if (m_previousFunction != NULL && f != m_previousFunction && m_previousFunction->getFunction() != NULL)
        m_previousFunction->getFunction()(CKof_Event());
    if (f == NULL) {
        m_previousFunction = NULL;
        return 0;
    }
    if (f->getFunction() != NULL)
        f->getFunction()(event);
    m_previousFunction = f;
    // Only a result of 2 makes the worker repeat the call. A function of type 0 always gives 1 and
    // so runs once per event.
    return f->getFunctionType() != 0 ? event.getEventType() : 1;
}

DWORD WINAPI CKof_PluginThread::workerProc(LPVOID self)
{
    static_cast<CKof_PluginThread*>(self)->run();
    return 0;
}

void CKof_PluginThread::run()
{
    CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    HANDLE handles[3] = {m_stop, m_timer, m_newEvent};
    DWORD count = 3;
    // Read once, so a later change of m_period doesn't reach a running worker.
    const LONGLONG period = m_period;
    for (;;) {
        // When several handles are signalled the lowest index is returned, so a stop comes before
        // the timer and the timer before a new event.
        DWORD r = WaitForMultipleObjects(count, handles, FALSE, INFINITE);
        // A failed wait would fail again at once: the worker ends rather than spin.
        if (r == WAIT_OBJECT_0 || r == WAIT_FAILED)
            break;
        if (r == WAIT_OBJECT_0 + 2) {
            if (getEvent().isZeroEvent())
                continue;  // nothing runs that would need it
            // While a motion runs, new events no longer wake the worker; the timer alone sets the
            // pace, however fast the events arrive.
            count = 2;
        } else if (r != WAIT_OBJECT_0 + 1) {
            continue;
        }
        CKof_Event event = getEvent();
        int result = 0;
        // An exception from an adapter's function must not end the thread. It counts as result 0,
        // and the worker goes back to waiting for an event.
        try {
            result = execute(event);
        } catch (...) {
            result = 0;
        }
        if (result == 2) {
            // A motion function runs: again in one period with the newest event.
            LARGE_INTEGER due;
            // A negative due time is relative, in units of 100 ns: 100000 makes 10 ms. The timer
            // fires once and is set again after each call, so a slow function never has calls
            // piling up.
            due.QuadPart = -period;
            SetWaitableTimer(handles[1], &due, 0, NULL, NULL, FALSE);
            m_lastRun = kof::WorkerNow();
            // The data of any event that arrived meanwhile is already stored and will be read at
            // the next timer tick, so its signal is not needed.
            ResetEvent(handles[2]);
        } else {
            count = 3;
        }
    }
    CancelWaitableTimer(handles[1]);
    CoUninitialize();
}

// size is in bytes, as with the other tables here. Only the pointer is kept, so the table must
// stay in place as long as the worker may use it.
void CKof_PluginThread::setFunctions(CKof_PluginFunction* table, int size)
{
    CKof_ConfigGuard guard(this);
    m_functionTable = table;
    m_functionCount = table != NULL && size > 0 ? size / (int)sizeof(CKof_PluginFunction) : 0;
}

int CKof_PluginThread::initDefaultConfiguration(CKof_FunctionSetup* table, int size)
{
    m_defaultTable = table;
    m_defaultSize = size;
    return 1;
}

int CKof_PluginThread::initButtonConfiguration(CKof_FunctionSetup* table, int size)
{
    m_buttonTable = table;
    m_buttonSize = size;
    return 1;
}

CKof_PluginFunction* CKof_PluginThread::queryFunction(const wchar_t* name)
{
    if (m_functionCount < 1 || m_functionTable == NULL || name == NULL)
        return NULL;
    for (int i = 0; i < m_functionCount; ++i)
        if (wcscmp(m_functionTable[i].getName(), name) == 0)
            return &m_functionTable[i];
    return NULL;
}

CKof_PluginFunction* CKof_PluginThread::queryFunction(int index)
{
    if (m_functionTable == NULL || index < 0 || index >= m_functionCount)
        return NULL;
    return &m_functionTable[index];
}

// Replaces all connections under one lock, so the worker never sees a half-built set. The button
// connections are lost in the clear and are therefore added again, ahead of those from the table.
int CKof_PluginThread::setConfiguration(CKof_FunctionSetup* table, int size)
{
    CKof_ConfigGuard guard(this);
    m_multiplexer.clear();
    setButtonConfiguration();
    int count = table != NULL && size > 0 ? size / (int)sizeof(CKof_FunctionSetup) : 0;
    for (int i = 0; i < count; ++i)
        m_multiplexer.addConnection(table[i], queryFunction(table[i].getName()));
    return 1;
}

int CKof_PluginThread::setDefaultConfiguration() { return setConfiguration(m_defaultTable, m_defaultSize); }

int CKof_PluginThread::setButtonConfiguration()
{
    CKof_ConfigGuard guard(this);
    int count = m_buttonTable != NULL && m_buttonSize > 0 ? m_buttonSize / (int)sizeof(CKof_FunctionSetup) : 0;
    for (int i = 0; i < count; ++i)
        m_multiplexer.addConnection(m_buttonTable[i], queryFunction(m_buttonTable[i].getName()));
    return 1;
}

void CKof_PluginThread::deserialize()
{
    CKof_ConfigGuard guard(this);
    CKof_Application::deserialize();
}

void CKof_PluginThread::deserialize(CQfoProxy& proxy)
{
    CKof_ConfigGuard guard(this);
    CKof_Application::deserialize(proxy);
}

void CKof_PluginThread::serialize()
{
    CKof_ConfigGuard guard(this);
    FILE* file = OpenSetupFile(m_fileName, "wb");
    if (file == NULL)
        return;
    for (const auto& c : m_multiplexer.m_connections)
        if (c.getSetup().getButton() == -1)
            c.getSetup().serialize(file);
    fclose(file);
}

void CKof_PluginThread::serialize(CQfoProxy& proxy)
{
    CKof_ConfigGuard guard(this);
    CQfoConfigFile section(proxy);
    if (!section.read())
        return;
    BeginSection(section, m_name);
    for (const auto& c : m_multiplexer.m_connections)
        if (c.getSetup().getButton() == -1)
            c.getSetup().serialize(section);
    section.clearRest();
    section.close();
}

LONGLONG CKof_PluginThread::getMilliSeconds() const
{
    LARGE_INTEGER counter;
    if (m_frequency == 0 || !QueryPerformanceCounter(&counter))
        return GetTickCount();
    // Splitting into whole seconds and remainder avoids the overflow of multiplying the full
    // counter by 1000. At 10,000,000 ticks a second, 25,000,000 ticks give 2000 plus 500, so 2500.
    return counter.QuadPart / m_frequency * 1000 + counter.QuadPart % m_frequency * 1000 / m_frequency;
}

CTrigger::CTrigger()
    : m_eventRate(100), m_threshold(0), m_accumulator(0), m_minRate(5), m_maxRate(100), m_inputMin(0),
      m_inputMax(400), m_slope(0), m_offset(0)
{
    compute();
}

// Scales everything by the product of the rates and the range so that integers suffice. The
// starting values give a threshold of 20,000,000, a slope of 47,500 and an offset of 1,000,000:
// input 0 adds a twentieth of the threshold per call, input 400 all of it. Each setter runs this,
// which also puts the accumulator back to half.
void CTrigger::compute()
{
    LONGLONG range = m_inputMax - m_inputMin;
    m_threshold = m_eventRate * m_minRate * m_maxRate * range;
    // Rates or a range of 0 are not to be given; they leave a trigger that never fires
    // rather than a division by 0.
    m_slope = m_eventRate * range != 0 ? (m_maxRate - m_minRate) * m_threshold / (m_eventRate * range) : 0;
    m_offset = (m_eventRate != 0 ? m_threshold * m_minRate / m_eventRate : 0) - m_slope * m_inputMin;
    m_accumulator = m_threshold / 2;
}

void CTrigger::SetRepeatRate(LONGLONG minimum, LONGLONG maximum)
{
    m_minRate = llabs(minimum);
    m_maxRate = llabs(maximum);
    compute();
}

void CTrigger::SetInputRange(LONGLONG minimum, LONGLONG maximum)
{
    m_inputMin = llabs(minimum);
    m_inputMax = llabs(maximum);
    compute();
}

void CTrigger::SetEventRate(LONGLONG rate)
{
    m_eventRate = llabs(rate);
    compute();
}

// Starting at half, the first firing comes after half the usual wait: with the starting values and
// input 0, on the 10th call instead of the 20th.
void CTrigger::ResetTrigger() { m_accumulator = m_threshold / 2; }

// From zero, a full threshold has to build up before the next firing.
void CTrigger::ZeroTrigger() { m_accumulator = 0; }

// To be called once per event, since each call adds one step. Only the size of the value counts,
// not its sign.
bool CTrigger::IsTriggered(LONGLONG value)
{
    LONGLONG x = llabs(value);
    // An input below the range counts as its lower end, so even 0 adds up and fires at the minimum
    // rate. There is no upper limit, but one call fires at most once.
    if (x < m_inputMin)
        x = m_inputMin;
    m_accumulator += m_slope * x + m_offset;
    if (m_threshold <= 0 || m_accumulator < m_threshold)
        return false;
    // The remainder is kept, so the average rate stays right even when the steps don't divide the
    // threshold evenly.
    m_accumulator %= m_threshold;
    return true;
}
