// The serial layer's state and the seam through which it reaches the port, the log
// and the clock. Everything that decides what to send and what a report means works
// on these two, so it runs the same against the real port and against a test double.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>
#include "hvtdata.h"
#include "hvterror.h"

namespace serport {

constexpr size_t kReceiveBufferBytes = 1024;

// What the last filter-state request (out-of-band sub-command 1) asked for.
struct FilterRequest {
    bool translations = false;
    bool rotations = false;
    bool dominant = false;
};

struct LayerState {
    OvDeviceInfo device;                 // the current device; closed while waitHandle is invalid
    char rx[kReceiveBufferBytes];        // bytes received and not yet handled
    size_t rxCount;
    bool modeReportReceived;             // an "m" report arrived since the last open
    bool compressReportReceived;         // a "c" report arrived since the last open
    bool zeroSent;                       // the last motion report was all zero and became a zero event
    unsigned sensitivity[2];
    FilterRequest requested;
    bool firstOutOfBand;                 // no out-of-band record has been seen yet

    bool IsOpen() const { return device.waitHandle != INVALID_HANDLE_VALUE; }
};

// The state as the library starts: closed, LEDs not enabled, nothing received.
void ResetLayerState(LayerState& s);

// The port, the log and the clock as the layer's logic sees them.
class Io {
public:
    virtual ~Io() = default;
    // Bytes read into buf (at most n): 0 when none are waiting, -1 on failure.
    virtual int Read(char* buf, size_t n) = 0;
    // A lost write is not reported.
    virtual void Write(const char* bytes, size_t n) = 0;
    // One log line (the text carries its own line end); dropped when nobody logs.
    virtual void Log(const wchar_t* text) = 0;
    virtual void Sleep(unsigned ms) = 0;
};

// Formats one log line with the platform's meaning of %s (wide text) and logs it.
void LogF(Io& io, const wchar_t* format, ...);

}  // namespace serport
