// A client's end of the window-message protocol (vwmprotocol.h): the seven registered
// messages, the driver window and the posts to it. Every plug-in or application that talks
// to the driver with window messages starts here.
//
// Lifecycle: VwmClientRegister (or VwmClientIds, registered once on its first call) ->
// VwmClientFindDriver -> posts to that window (VWM_CMD_APP_WINDOW with the client's own
// window registers it). A restarted driver broadcasts VWM_CMD_REREGISTER: the client finds
// the driver window again and registers again.
//
// Threads: any. Nothing here keeps state but the process-wide ids of VwmClientIds, which
// are the same for every thread of the session.
#pragma once
#include <windows.h>
#include <stdint.h>

struct VwmClientMessages {
    UINT motion, press, release, command, syncCommand, syncGet, syncSet;
};

// Registers the protocol's seven messages (names null) or seven others given by name in
// the same order; true when every one got an id (one that failed stays 0).
bool VwmClientRegister(VwmClientMessages* ids, const wchar_t* const names[7] = nullptr);
// The protocol's ids, registered on the first call.
const VwmClientMessages& VwmClientIds();

// The driver window (class VWM_WINDOW_CLASS, any title), or null.
HWND VwmClientFindDriver();
// Posts to the driver window; false, and nothing posted, without one (a post to a null
// window would land in the calling thread's own queue).
bool VwmClientPost(HWND driver, UINT message, WPARAM wParam, LPARAM lParam);
// "CommandEvent" with a VwmCommand and its lParam.
bool VwmClientPostCommand(HWND driver, uint32_t command, LPARAM lParam);
// A sync message (message: syncGet or syncSet of the ids) for the hash and item.
bool VwmClientPostSync(HWND driver, UINT message, int32_t hash, uint32_t item, LPARAM lParam);
