// Whole sync packets in WM_COPYDATA on a client's side, over the check and the builds of
// vwmclientsync.h: the packet the driver sent a client window, a function entry read from
// it, and a client's own set packets built, sent whole or posted.
//
// Lifecycle: none; the calls keep no state. A received packet is checked and read by the
// window procedure of the client's window on its thread while the WM_COPYDATA is being
// handled (the data is the sender's and goes when the message is answered or replied to).
// A packet is built on any thread; VwmClientSendPacket blocks its thread for up to the
// time-out given, which is why clients send from a thread of their own (vwmsendqueue.h).
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string>
#include "vwmclientsync.h"

// Any operation: the packet is checked as one of the operation it names.
const uint32_t VWM_CLIENT_ANY_OPERATION = 0xFFFFFFFFu;

// The packet of a WM_COPYDATA (its wParam the sender, lParam the COPYDATASTRUCT) when it
// comes from the driver window (not null), is tagged VWM_COPYDATA_SYNC and is readable as
// a packet of opCode (VwmClientPacketReadable); else null.
const ZiSyncPacket* VwmClientDriverPacket(HWND driver, WPARAM sender, LPARAM copyData, uint32_t opCode);

// The UTF-16 text at byte offset at of the packet, to its terminator or its size.
std::wstring VwmClientPacketText(const ZiSyncPacket* packet, uint32_t at);

// A function entry of the driver's list (a set of ZI_SYNC_ITEM_FUNCTION).
struct VwmFunctionEntry {
    int number;   // from 1
    int code;     // the driver's function code
    std::wstring name;
};
// Reads the entry of a packet VwmClientDriverPacket gave as a set; false for another item.
bool VwmClientFunctionEntry(const ZiSyncPacket* packet, VwmFunctionEntry* entry);

// A set of a text item (VwmClientTextPacket) from a wide string; a text that would not
// fit the largest packet is cut. The size.
inline uint32_t VwmClientTextPacket(ZiSyncPacket* p, int32_t hash, uint32_t item, uint32_t word, const std::wstring& text) {
    return VwmClientTextPacket(p, hash, item, word, text.c_str(), text.size());
}

// Sends the packet whole to the driver window from the client window, waiting up to
// timeoutMs; false when it was not taken in time or there is no driver window.
bool VwmClientSendPacket(HWND driver, HWND from, const ZiSyncPacket& packet, UINT timeoutMs);
// Posts a button-assignment packet (VwmClientAssignmentPacket) as "SyncSetEvent" (the
// message's id given): the function in the high and the button in the low 16 bits.
bool VwmClientPostAssignment(HWND driver, UINT syncSet, const ZiSyncPacket& packet);
