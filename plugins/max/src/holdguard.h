// KvoHoldGuard: the plug-in's one guard around the host's undo system theHold. A view
// navigation that works through a temporary camera enters the guard and suspends it
// around everything that must leave no undo record; while the guard is suspended,
// theHold is suspended too and records handed to Put are deleted at once.
//
// Lifecycle: one process-wide instance, zero at load; Enter ... Leave bracket a guarded
// navigation, Suspend/Resume nest inside; Reset when the module unloads.
// Threads: the host's user-interface thread only.
#pragma once
#include "scene.h"

class KvoHoldGuard {
public:
    static KvoHoldGuard& Instance();

    void Enter() { ++m_nActive; }
    void Suspend();
    void Resume();
    void Leave();
    void Reset();
    // theHold.Accept(name) when the guard is not suspended and theHold is holding.
    void Accept(const MCHAR* name);
    // theHold.Put(record) when neither the guard nor theHold is suspended; otherwise the
    // record is deleted at once.
    void Put(RestoreObj* record);
    bool IsSuspended() const { return m_nSuspend > 0; }
    int ActiveCount() const { return m_nActive; }

private:
    int m_nActive = 0;
    int m_nSuspend = 0;
};
