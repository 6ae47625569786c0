// Simulated HID devices of the controller family, for test builds of the USB layer.
//
// The simulator lives in simdevice.dll, which pins itself in the process once loaded,
// so its devices survive a layer that is unloaded and loaded again. Tests control it
// in-process through the calls below, or from another process through a named pipe:
// when the variable TV_SIMDEVICE_PIPE names a pipe (for example \\.\pipe\tvsim-1),
// the simulator serves text commands on it (see SimDevCommand). The variable
// TV_SIMDEVICE_DEVICES plugs devices at load time: "VID:PID:VER[:PAGE:USAGE]" entries
// in hexadecimal, separated by ";" or ",", e.g. "046D:C621:0150;046D:C603:0200".
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

#ifdef SIMDEVICE_BUILD
#define SIMDEV_API __declspec(dllexport)
#else
#define SIMDEV_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SimDeviceSpec {
    uint16_t vendorId;
    uint16_t productId;
    uint16_t version;             // firmware, binary-coded decimal
    uint16_t usagePage;           // 0: 1 (generic desktop)
    uint16_t usage;               // 0: 8 (multi-axis controller)
    uint16_t inputReportLength;   // 0: the model's own length
} SimDeviceSpec;

// Results of SimDevRead.
enum { SIMDEV_READ_OK = 0, SIMDEV_READ_STOPPED = 1, SIMDEV_READ_GONE = 2, SIMDEV_READ_FAILED = 3 };

// ---- control (tests) ----
// Plugs a device; answers its id (from 1), or 0 for a null spec.
SIMDEV_API int __cdecl SimDevPlug(const SimDeviceSpec* spec);
// Removes a device: pending and later reads end as "not connected"; answers 0, or -1 for an unknown id.
SIMDEV_API int __cdecl SimDevUnplug(int id);
// Plugs a removed device in again: same id, same interface path, records kept, the
// screen blank;
// answers 0, or -1 for an unknown or plugged device.
SIMDEV_API int __cdecl SimDevReplug(int id);
// While stalled (nonzero), a set-feature call on the device is recorded and then blocks
// until the stall ends or the device is removed; answers 0, or -1 for an unknown device.
SIMDEV_API int __cdecl SimDevStallFeatures(int id, int stall);
// Unplugs every device and forgets everything recorded.
SIMDEV_API void __cdecl SimDevClear(void);
// Queues one input report; answers 0, or -1 for an unknown or unplugged device.
SIMDEV_API int __cdecl SimDevQueueInput(int id, const uint8_t* report, uint32_t length);
// The next count opens of the device fail (-1: every open).
SIMDEV_API int __cdecl SimDevFailOpens(int id, int count);
// The next count reads of the device fail with a general error.
SIMDEV_API int __cdecl SimDevFailReads(int id, int count);
// Input reports not read yet; -1 for an unknown device.
SIMDEV_API int __cdecl SimDevPendingInput(int id);
// Handles of the device that are open now; reads that were started so far.
SIMDEV_API int __cdecl SimDevOpenHandles(int id);
SIMDEV_API int __cdecl SimDevReadCalls(int id);
// Feature and output reports the device received, in order. SimDev*Report copies
// report index into buffer and answers its length (-1: no such report; a longer
// report is cut to size).
SIMDEV_API int __cdecl SimDevFeatureCount(int id);
SIMDEV_API int __cdecl SimDevFeatureReport(int id, int index, uint8_t* buffer, uint32_t size);
SIMDEV_API int __cdecl SimDevOutputCount(int id);
SIMDEV_API int __cdecl SimDevOutputReport(int id, int index, uint8_t* buffer, uint32_t size);
// The screen of a display-equipped device as its display reports (12 to 16) drew it:
// pages copies the 8 pages of 240 column bytes (bit b of column c in page p is the pixel
// of row p * 8 + b, set = white; at most size bytes) and answers 1920, or -1 for an
// unknown device. SimDevScreenPixel answers 1 (white), 0 (black) or -1 (outside, unknown
// device); SimDevScreenMode the last value of report 16 (-1 before the first);
// SimDevScreenCommits the number of reports 15.
SIMDEV_API int __cdecl SimDevScreenPages(int id, uint8_t* pages, uint32_t size);
SIMDEV_API int __cdecl SimDevScreenPixel(int id, int x, int y);
SIMDEV_API int __cdecl SimDevScreenMode(int id);
SIMDEV_API int __cdecl SimDevScreenCommits(int id);
// Runs one text command, as the pipe does, and writes the answer ("ok ..." or
// "error ...") into answer. Commands (numbers hexadecimal except ids and counts):
//   plug VID PID VER [PAGE USAGE [LENGTH]]  -> ok ID
//   unplug ID | replug ID | stall ID 0|1 | failopen ID N | failread ID N | clear   -> ok
//   input ID HEXBYTES                       -> ok
//   inputs ID HEXBYTES HEXBYTES ...         -> ok (several reports queued in order)
//   pending ID | opened ID                  -> ok N (input not read; handles open)
//   notify-remove ID | notify-arrive ID     -> ok (unplugs or plugs the device again and
//       sends the USB layer's notification window in this process the broadcast Windows would)
//   features ID | outputs ID                -> ok HEXBYTES HEXBYTES ...
//   screen ID                               -> ok HEXBYTES (the screen's 1920 page bytes)
//   display ID                              -> ok MODE COMMITS (report 16's last value, reports 15)
//   list                                    -> ok ID:VID:PID:VER ...
SIMDEV_API void __cdecl SimDevCommand(const char* command, char* answer, uint32_t size);
// Hand-over log for timing measurements: when the variable TV_SIMDEVICE_STAMPS names a
// file mapping, every input report handed to a reader is appended to it together with
// the performance-counter reading at that moment (one clock for every process of the
// session). Whoever opens it first creates it, SIMDEV_STAMP_LOG_BYTES(capacity) large,
// with capacity in the header; reports beyond the capacity are counted, not stored.
#define SIMDEV_STAMP_REPORT_BYTES 24
typedef struct SimDevStamp {
    int64_t counter;                                // QueryPerformanceCounter at the hand-over
    uint8_t report[SIMDEV_STAMP_REPORT_BYTES];      // the report's first bytes
} SimDevStamp;
typedef struct SimDevStampLog {
    volatile LONG count;                            // reports handed over so far
    uint32_t capacity;                              // entries of stamps
    SimDevStamp stamps[1];
} SimDevStampLog;
#define SIMDEV_STAMP_LOG_BYTES(capacity) (offsetof(SimDevStampLog, stamps) + (size_t)(capacity) * sizeof(SimDevStamp))
#ifdef __cplusplus
static_assert(sizeof(SimDevStamp) == 32, "a stamp is 32 bytes in both builds");
static_assert(offsetof(SimDevStampLog, stamps) == 8, "the stamps follow the 8-byte header in both builds");
#endif

// Sends one command to the simulator of another process over its pipe; false when
// the pipe cannot be reached.
SIMDEV_API BOOL __cdecl SimDevRemoteCommand(const wchar_t* pipe, const char* command, char* answer, uint32_t size,
                                            DWORD timeoutMs);

// ---- the device side (the USB layer's test backend) ----
// Ids of the plugged devices in plugging order; answers how many there are.
SIMDEV_API int __cdecl SimDevList(int* ids, int capacity);
// The interface path of a device.
SIMDEV_API BOOL __cdecl SimDevPath(int id, wchar_t* path, uint32_t size);
// Opens by path; answers a handle (from 1) or 0.
SIMDEV_API int __cdecl SimDevOpen(const wchar_t* path);
SIMDEV_API BOOL __cdecl SimDevGetSpec(int handle, SimDeviceSpec* spec);
// Reads one report, waiting until one is queued, the device goes or stop is signalled.
SIMDEV_API int __cdecl SimDevRead(int handle, uint8_t* buffer, uint32_t size, uint32_t* got, HANDLE stop);
SIMDEV_API BOOL __cdecl SimDevSetFeature(int handle, const uint8_t* report, uint32_t length);
SIMDEV_API BOOL __cdecl SimDevWriteOutput(int handle, const uint8_t* report, uint32_t length);
SIMDEV_API void __cdecl SimDevClose(int handle);

#ifdef __cplusplus
}
#endif
