// The clock of the adapters' workers: the performance counter in 100-ns units. A test
// installs its own clock to age the stored event; the workers' 10 ms timer stays real.
#pragma once
#include <windows.h>

namespace kof {
typedef LONGLONG (*WorkerClock)();
// The time now, in 100-ns units.
LONGLONG WorkerNow();
// Installs a clock (null: the performance counter); returns the one installed before.
WorkerClock SetWorkerClock(WorkerClock clock);
}  // namespace kof
