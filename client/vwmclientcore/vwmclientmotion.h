// Motion notifications come faster than a host redraws: a client handles only the newest
// queued one, and a rest that arrives while it handles one ends the motion.
//
// Lifecycle: none. The window procedure of the client's window calls these for a motion
// message, on the thread that owns the window (the only thread that can take that
// window's messages off its queue).
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string.h>
#include "vwmclientdecode.h"

// Takes every motion message queued for the window off the queue; *newest becomes the
// last one taken. True when any was taken.
bool VwmClientDrainMotion(HWND window, UINT motion, MSG* newest);
// Takes the motion messages that came meanwhile off the queue: true when one was a rest.
bool VwmClientRestArrived(HWND window, UINT motion);

// One motion notification of a client that reads the full-resolution sample over the
// driver's RPC interface (vwmrpcbinding.h). The queued notifications are taken; fetch
// (int16_t[6]) answers 0 with the sample, or an error, and then nothing is delivered and
// the answer is 1. A rest as the newest notification makes the sample zero. deliver
// (int16_t[6]) gets it and answers whether a rest that came meanwhile counts: then the
// notifications that came are taken and a rest among them is delivered as one more zero
// sample. The answer is 0.
template <class Fetch, class Deliver>
LRESULT VwmClientMotionSample(HWND window, UINT motion, WPARAM wParam, LPARAM lParam, Fetch fetch, Deliver deliver) {
    MSG newest = {};
    newest.wParam = wParam;
    newest.lParam = lParam;
    VwmClientDrainMotion(window, motion, &newest);
    int16_t sample[6] = {};
    if (fetch(sample) != 0) return 1;
    if (VwmClientIsRest(newest.wParam, newest.lParam)) memset(sample, 0, sizeof sample);
    if (!deliver(sample)) return 0;
    if (VwmClientRestArrived(window, motion)) {
        int16_t zero[6] = {};
        deliver(zero);
    }
    return 0;
}
