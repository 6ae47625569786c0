/*
 * Registers the protocol's messages by name and posts them to the driver window. The command and
 * sync posts go through VwmClientPost, which posts nothing without a window or an id.
 */
#include "vwmclientlink.h"
#include "vwmprotocol.h"

bool VwmClientRegister(VwmClientMessages* ids, const wchar_t* const names[7]) {
    static const wchar_t* const kProtocol[7] = {VWM_MSG_MOTION,       VWM_MSG_BUTTON_PRESS, VWM_MSG_BUTTON_RELEASE,
                                                VWM_MSG_COMMAND,      VWM_MSG_SYNC_COMMAND, VWM_MSG_SYNC_GET,
                                                VWM_MSG_SYNC_SET};
    const wchar_t* const* n = names ? names : kProtocol;
    // The order must match kProtocol and the names a caller gives; a swapped pair would exchange
    // two messages without an error.
    UINT* at[7] = {&ids->motion, &ids->press, &ids->release, &ids->command, &ids->syncCommand, &ids->syncGet, &ids->syncSet};
    bool all = true;
    for (int i = 0; i < 7; ++i) {
        *at[i] = RegisterWindowMessageW(n[i]);
        // The id is stored before this test, so a failure does not keep the later names from being
        // registered.
        all = all && *at[i] != 0;
    }
    return all;
}

const VwmClientMessages& VwmClientIds() {
    static const VwmClientMessages ids = [] {
        VwmClientMessages m;
        VwmClientRegister(&m);
        return m;
    }();
    return ids;
}

HWND VwmClientFindDriver() { return FindWindowW(VWM_WINDOW_CLASS, nullptr); }

bool VwmClientPost(HWND driver, UINT message, WPARAM wParam, LPARAM lParam) {
    return driver && message && PostMessageW(driver, message, wParam, lParam);
}

bool VwmClientPostCommand(HWND driver, uint32_t command, LPARAM lParam) {
    return VwmClientPost(driver, VwmClientIds().command, command, lParam);
}

bool VwmClientPostSync(HWND driver, UINT message, int32_t hash, uint32_t item, LPARAM lParam) {
    return VwmClientPost(driver, message, VwmSyncWParam(hash, item), lParam);
}
