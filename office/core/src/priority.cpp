/*
 * Moves the process into the real-time class and then lowers its threads inside that class, so
 * that few of them compete with the system's own threads. One function treats the threads that
 * exist at the call, the other the calling thread; neither changes a thread unless the process is
 * really in that class.
 */
#include "priority.h"
#include <windows.h>
#include <tlhelp32.h>

void RaiseProcessPriority()
{
    // Taken before the class changes, so tpBasePri below still holds the priorities of the former
    // class.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS);
    // Windows may grant a lower class without reporting an error, so the class is read back.
    if (GetPriorityClass(GetCurrentProcess()) == REALTIME_PRIORITY_CLASS) {
        DWORD process = GetCurrentProcessId();
        THREADENTRY32 entry = {};
        entry.dwSize = sizeof entry;
        for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
            if (entry.th32OwnerProcessID != process)
                continue;
            HANDLE thread = OpenThread(THREAD_SET_INFORMATION, FALSE, entry.th32ThreadID);
            if (thread == NULL)
                continue;
            int relative = entry.tpBasePri == 14 ? -5 : entry.tpBasePri == 15 ? -4 : THREAD_PRIORITY_IDLE;
            SetThreadPriority(thread, relative);
            CloseHandle(thread);
        }
    }
    CloseHandle(snapshot);
}

void AdjustThreadPriority()
{
    if (GetPriorityClass(GetCurrentProcess()) != REALTIME_PRIORITY_CLASS)
        return;
    HANDLE thread = GetCurrentThread();
    int relative = GetThreadPriority(thread);
    switch (relative) {
    case THREAD_PRIORITY_IDLE: case -2: case -1: case 0:
        SetThreadPriority(thread, THREAD_PRIORITY_IDLE);
        break;
    case 1:
        SetThreadPriority(thread, -5);
        break;
    case 2: case THREAD_PRIORITY_TIME_CRITICAL:
        SetThreadPriority(thread, -4);
        break;
    default:
        break;
    }
}
