// The adapter's worker: CKof_PluginThread keeps the adapter's function table and
// configuration, holds only the latest device event, and runs the function that event
// maps to on a thread of its own, repeating a running motion function every 10 ms with
// the newest values.
//
// Lifecycle: the adapter's constructor (its base constructor has started the worker)
// calls setFunctions, initDefaultConfiguration, initButtonConfiguration and a
// configuration setter, then hands the object to the core through "load". The core calls
// sendevent and match on the host's thread; the worker calls everything else. Before the
// adapter destroys the object ("unload") it calls stop(): true when the worker ended;
// false when it did not end within 1000 ms (a callback blocked, say) -- the object and
// the libraries it runs in must then stay: the adapter leaves the object allocated, the
// worker's module and the adapter's module are pinned, the thread is never terminated.
// The destructor stops the worker when that was not done; if it still runs then, the
// object's memory is kept and its handles stay open.
//
// Locks: the event lock guards the latest event, its time stamp and the no-event flag
// and is held only for copies. The configuration lock is held by every rebuild of the
// connections (the configuration setters and both deserialize forms, on any thread) and
// by the worker while it maps an event and runs the function, so a configuration applied
// from the host's thread never changes the connections under a running function.
#pragma once
#include "kofapplication.h"
#include "kvolib/kvosync.h"

class KOF_API CKof_PluginThread : public CKof_Application {
public:
    CKof_PluginThread();
    CKof_PluginThread(const CKof_PluginThread&) = delete;
    CKof_PluginThread& operator=(const CKof_PluginThread&) = delete;

    int init() override;
    int sendevent(CKof_Event& event) override;
    int getNumberOfFunctions() override { return m_functionCount; }
    CKof_PluginFunction* queryFunction(const wchar_t* name) override;
    CKof_PluginFunction* queryFunction(int index) override;
    void serialize(CQfoProxy& proxy) override;  // motion setups only
    void serialize() override;                  // motion setups only; always rewrites
    int setConfiguration(CKof_FunctionSetup* table, int size) override;
    int setDefaultConfiguration() override;
    void deserialize(CQfoProxy& proxy) override;
    void deserialize() override;
    int setButtonConfiguration() override;
    virtual ~CKof_PluginThread();

    // Called by the adapter's constructor; sizes in bytes.
    void setFunctions(CKof_PluginFunction* table, int size);
    int initDefaultConfiguration(CKof_FunctionSetup* table, int size);
    int initButtonConfiguration(CKof_FunctionSetup* table, int size);

    // Signals the worker to end and waits up to the time-out; see the lifecycle above.
    bool stop(DWORD timeoutMs = 1000);

    CKof_PluginFunction* getFunction() const { return m_currentFunction; }
    CKof_PluginFunction* getLastFunction() const { return m_previousFunction; }
    int getEventCount() const { return m_eventCount; }
    LONGLONG calculateTimeout() const { return m_period; }
    int getEventRate() const { return (int)(10000000 / m_period); }
    int getMaxCapValue() const { return 350; }
    int getMinCapValue() const { return 60; }
    LONGLONG getMilliSeconds() const;

    // Operator delete keeps the memory of a worker that could not be stopped.
    static void* operator new(size_t size);
    static void operator delete(void* object);

protected:
    // The latest event; a zero event when none is stored or it is older than 200 ms.
    CKof_Event getEvent();
    bool isEventMissing() const;
    // Maps the event and runs its function: 0 none ran, 1 a button-kind function ran,
    // else the event's type (2 for a motion function fed a motion event).
    int execute(CKof_Event& event);

    HANDLE m_thread;
    DWORD m_threadId;
    HANDLE m_timer;
    _Kvo::CEvent m_newEvent;
    _Kvo::CEvent m_stop;
    _Kvo::CCriticalSection m_lock;
    LONGLONG m_frequency;
    LONGLONG m_lastRun;    // 100-ns units
    LONGLONG m_lastEvent;  // 100-ns units
    int m_noEvent;
    LONGLONG m_period;  // 100-ns units
    int m_functionCount;
    CKof_PluginFunction* m_previousFunction;
    CKof_PluginFunction* m_functionTable;
    CKof_PluginFunction* m_currentFunction;
    CKof_Event m_latestEvent;
    int m_eventCount;
    double m_smallMovementLimit;
    CKof_FunctionSetup* m_defaultTable;
    int m_defaultSize;
    CKof_FunctionSetup* m_buttonTable;
    int m_buttonSize;
    CRITICAL_SECTION m_configLock;  // deleted only once the worker has ended
    bool m_stopped;                 // the worker ended (or never ran)

private:
    static DWORD WINAPI workerProc(LPVOID self);
    void run();
    void pinModules();
    friend class CKof_ConfigGuard;
};

// Turns a continuous value into discrete steps whose rate grows with the value: fed E
// times a second with x, it fires about Rmin + (Rmax - Rmin) * (x - Imin) / (Imax - Imin)
// times a second, the first time half a period after a reset. Setters take absolute
// values; an empty input range or a rate of 0 must not be given.
class KOF_API CTrigger {
public:
    CTrigger();
    void SetRepeatRate(LONGLONG minimum, LONGLONG maximum);
    void SetInputRange(LONGLONG minimum, LONGLONG maximum);
    void SetEventRate(LONGLONG rate);
    void ResetTrigger();
    void ZeroTrigger();
    bool IsTriggered(LONGLONG value);

    LONGLONG m_eventRate;  // E
    LONGLONG m_threshold;  // T
    LONGLONG m_accumulator;
    LONGLONG m_minRate;
    LONGLONG m_maxRate;
    LONGLONG m_inputMin;
    LONGLONG m_inputMax;
    LONGLONG m_slope;
    LONGLONG m_offset;

private:
    void compute();
};
