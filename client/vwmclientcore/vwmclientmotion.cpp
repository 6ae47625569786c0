/*
 * Empties the queue of a window's motion messages, either keeping the newest or noting whether one
 * was a rest.
 */
#include "vwmclientmotion.h"

bool VwmClientDrainMotion(HWND window, UINT motion, MSG* newest) {
    bool any = false;
    MSG m;
    // A filter of 0 to 0 would take every message, so an id that failed to register must not reach
    // PeekMessageW.
    while (motion && PeekMessageW(&m, window, motion, motion, PM_REMOVE | PM_NOYIELD)) {
        *newest = m;
        any = true;
    }
    return any;
}

bool VwmClientRestArrived(HWND window, UINT motion) {
    bool rest = false;
    MSG m;
    while (motion && PeekMessageW(&m, window, motion, motion, PM_REMOVE | PM_NOYIELD))
        rest = rest || VwmClientIsRest(m.wParam, m.lParam);
    return rest;
}
