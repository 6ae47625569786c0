// The fake driver's end of the driver's local RPC interface (include/vwmrpc.idl), served
// at the plain endpoint when the script asks for it. The procedures answer the message
// ids and window of the fake and the motion sample that its pipe commands last set; they
// run on the RPC runtime's threads, so the sample is kept under a lock.
//
// Start once on the window thread before the pipe serves; the server lives as long as
// the process.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string>

namespace fakerpc {

struct Answers {
    UINT motion, press, release, command;
    HWND (*window)();
    void (*post)(WPARAM wParam, LPARAM lParam);   // a command posted to the driver window
    void (*log)(const std::string& line);
};

bool Start(const Answers& answers);
// Tx, Ty, -Tz, Rx, Ry, -Rz as procedure 3 answers them (each cut to 16 bits).
void SetSample(const int32_t values[6]);

}  // namespace fakerpc
