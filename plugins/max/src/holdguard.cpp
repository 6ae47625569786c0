// The guard around theHold.
#include "holdguard.h"

KvoHoldGuard& KvoHoldGuard::Instance()
{
    static KvoHoldGuard guard;
    return guard;
}

void KvoHoldGuard::Suspend()
{
    if (m_nActive == 0)
        return;
    // The guard counts nested calls but suspends theHold only once, on the first. Calls outside
    // Enter and Leave are ignored.
    if (m_nSuspend == 0)
        theHold.Suspend();
    ++m_nSuspend;
}

void KvoHoldGuard::Resume()
{
    if (m_nActive == 0 || m_nSuspend <= 0)
        return;
    if (--m_nSuspend == 0)
        theHold.Resume();
}

void KvoHoldGuard::Leave()
{
    const int was = m_nActive;
    if (m_nActive > 0)
        --m_nActive;
    // Leaving the outermost navigation clears a suspension left open. One Resume is enough at any
    // depth: after three Suspend calls theHold was still suspended once.
    if (was == 1 && m_nSuspend > 0) {
        m_nSuspend = 0;
        theHold.Resume();
    }
}

void KvoHoldGuard::Reset()
{
    if (m_nSuspend != 0)
        theHold.Resume();
    m_nActive = m_nSuspend = 0;
}

void KvoHoldGuard::Accept(const MCHAR* name)
{
    if (m_nSuspend == 0 && theHold.Holding())
        theHold.Accept(name);
}

void KvoHoldGuard::Put(RestoreObj* record)
{
    if (m_nSuspend == 0 && !theHold.IsSuspended())
        theHold.Put(record);
    else
        delete record;
}
