// What a measuring client writes: one record per event it received, stamped with the
// performance counter the moment it had the event (one clock for every process of the
// session). The file is the array of records, written when the client is told to stop.
#pragma once
#include <stdint.h>

namespace bench {

enum RecordKind : int32_t {
    kRecordEvent = 0,      // a device event; type and fields as delivered
    kRecordBaseline = 1,   // a directly posted message; tx holds its sequence number
};

#pragma pack(push, 4)
struct Record {
    int64_t counter;
    int32_t kind;
    int32_t type;          // the event type (1 button, 2 motion, 4 zero, ...)
    int32_t axes[6];       // tx ty tz rx ry rz as received
    uint32_t buttons;      // buttons current of a button event
};
#pragma pack(pop)
static_assert(sizeof(Record) == 44, "record layout is shared by the client and the benchmark");

// Motion reports carry their sequence number in the first two axes of both the
// translation and the rotation report: axis 1 = 1 + n % 1000, axis 2 = 1 + n / 1000.
// Both fit the window-message packing unscaled; neither is ever zero.
inline void SequenceAxes(uint32_t n, int32_t* a, int32_t* b) {
    *a = 1 + (int32_t)(n % 1000);
    *b = 1 + (int32_t)(n / 1000);
}
inline bool SequenceOf(int32_t a, int32_t b, uint32_t* n) {
    if (a < 1 || a > 1000 || b < 1 || b > 1000) return false;
    *n = (uint32_t)(a - 1) + 1000u * (uint32_t)(b - 1);
    return true;
}

// The posted message of the baseline: wParam is the sequence number.
#define BENCH_BASELINE_MESSAGE (WM_APP + 0x15)
#define BENCH_BASELINE_CLASS L"TvBenchBaseline"

}  // namespace bench
