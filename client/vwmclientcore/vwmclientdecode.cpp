/*
 * Turns a message into an event by comparing its id with the client's set of registered ids. The
 * first match decides the kind and which parameters are read. The three sync messages share one
 * split into item, hash and two halves.
 */
#include "vwmclientdecode.h"
#include <string.h>
#include "vwmprotocol.h"

namespace {
bool Is(UINT message, UINT id) { return id != 0 && message == id; }
}  // namespace

int VwmClientDecode(const VwmClientMessages& ids, UINT message, WPARAM wParam, LPARAM lParam, VwmClientEvent* out) {
    memset(out, 0, sizeof *out);
    out->wParam = wParam;
    out->lParam = lParam;
    // The fields are taken from the low 32 bits of either parameter, so the sign extension of a
    // 64-bit lParam drops out here.
    const uint32_t w = static_cast<uint32_t>(wParam), l = static_cast<uint32_t>(lParam);
    if (Is(message, ids.motion)) {
        VwmUnpackTriple(w, &out->axes[0], &out->axes[1], &out->axes[2]);
        VwmUnpackTriple(l, &out->axes[3], &out->axes[4], &out->axes[5]);
        out->rest = VwmClientIsRest(wParam, lParam);
        return out->kind = VWM_EVENT_MOTION;
    }
    if (Is(message, ids.press) || Is(message, ids.release)) {
        out->button = static_cast<int>(w);
        return out->kind = Is(message, ids.press) ? VWM_EVENT_PRESS : VWM_EVENT_RELEASE;
    }
    if (Is(message, ids.command)) {
        out->command = w & 0xFFFFu;
        return out->kind = VWM_EVENT_COMMAND;
    }
    if (Is(message, ids.syncCommand)) out->kind = VWM_EVENT_SYNC_COMMAND;
    else if (Is(message, ids.syncGet)) out->kind = VWM_EVENT_SYNC_GET;
    else if (Is(message, ids.syncSet)) out->kind = VWM_EVENT_SYNC_SET;
    else return VWM_EVENT_NONE;
    out->item = VwmSyncItem(w);
    out->hash = VwmSyncHash(w);
    out->low = l & 0xFFFFu;
    out->high = l >> 16;
    return out->kind;
}
