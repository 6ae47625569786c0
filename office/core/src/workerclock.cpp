/*
 * Gives the time from the installed clock or, without one, from the performance counter, with the
 * millisecond tick count times 10000 as the fallback.
 */
#include "workerclock.h"
#include <atomic>

namespace {
std::atomic<kof::WorkerClock> g_clock{nullptr};

LONGLONG PerformanceCounter()
{
    LARGE_INTEGER frequency, counter;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0 || !QueryPerformanceCounter(&counter))
        return (LONGLONG)GetTickCount64() * 10000;
    // Whole seconds and the rest apart, so the product does not overflow.
    LONGLONG seconds = counter.QuadPart / frequency.QuadPart, rest = counter.QuadPart % frequency.QuadPart;
    // At 3000000 counts per second, 7500000 splits into 2 seconds and a rest of 1500000: 20000000
    // + 5000000 units.
    return seconds * 10000000 + rest * 10000000 / frequency.QuadPart;
}
}  // namespace

namespace kof {

LONGLONG WorkerNow()
{
    WorkerClock clock = g_clock.load();
    return clock != nullptr ? clock() : PerformanceCounter();
}

WorkerClock SetWorkerClock(WorkerClock clock) { return g_clock.exchange(clock); }

}  // namespace kof
