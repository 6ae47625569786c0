// Settings-sync packets over window messages: a packet whose data fits into one 32-bit
// word travels as "SyncCommandEvent", "SyncGetEvent" or "SyncSetEvent" with the hash and
// item in wParam and the data in lParam; any other travels whole in WM_COPYDATA.
#include <windows.h>
#include <strsafe.h>
#include <string.h>
#include "vwmprotocol.h"
#include "vwmstate.h"
#include "zisyncsize.h"

namespace vwm {
namespace {

// Turns sync packets into window messages for one application, and received messages back into
// packets for the UI layer. SendSync posts a command at once; for a set it asks VwmSyncFormOf
// whether the packet is refused, posted as two words or handed to SendCopyData. HandleSyncMessage
// goes the other way: it fills a local packet from either form and passes it to Deliver, whose 0
// becomes the answer 1 for the sender. Both directions use g_ctl and the message numbers in
// g_state, which must be filled before they run.
const uint32_t kLogSync = 0x10;

WPARAM SyncWParam(const ZiSyncPacket* p) { return (WPARAM)VwmSyncWParam(p->hashCode, p->itemCode); }

// Text beyond 511 characters is cut by StringCchVPrintfW, which still terminates it.
void LogText(const wchar_t* format, ...) {
    if (!g_ctl.OvCtlLog) return;
    wchar_t text[512];
    va_list args;
    va_start(args, format);
    StringCchVPrintfW(text, 512, format, args);
    va_end(args);
    g_ctl.OvCtlLog(text);
}

// The UTF-16 text of a packet from byte offset `at`, cut at its size.
void PacketText(const ZiSyncPacket* p, uint32_t at, wchar_t* out, size_t chars) {
    out[0] = 0;
    const uint8_t* base = (const uint8_t*)p;
    size_t n = 0;
    // Both bytes of a character must lie inside the packet, and one place in out stays free for
    // the terminator. With at = 24 and size = 29 the characters at 24 and 26 are read; 28 is not,
    // as 29 < 29 fails, so an odd last byte is ignored.
    for (uint32_t o = at; o + 1 < p->size && n + 1 < chars; o += 2) {
        wchar_t c;
        memcpy(&c, base + o, sizeof c);
        if (!c) break;
        out[n++] = c;
    }
    out[n] = 0;
}

// The item must lie between ZI_SYNC_ITEM_SCALE_OVERALL and ZI_SYNC_ITEM_SCALE_RZ, which LogSet
// checks before it calls; the names follow the order of the item codes.
const wchar_t* ScaleName(uint32_t item) {
    static const wchar_t* const names[] = {L"OVERALL", L"TX", L"TY", L"TZ", L"RX", L"RY", L"RZ"};
    return names[item - ZI_SYNC_ITEM_SCALE_OVERALL];
}

// Logs a set packet of a carried item that goes out.
void LogSet(const ZiSyncPacket* p) {
    if (!g_ctl.OvCtlLogFormat) return;
    const int32_t* d = p->data.words;
    const uint32_t item = p->itemCode;
    const int hash = p->hashCode;
    const wchar_t* head = L"vwmtrans:OvTransSendSync: sending ZI_SYNC_OP_SET.";
    // Holds a format made in two steps: the first print puts head in and turns "%%d" into "%d",
    // and OvCtlLogFormat then fills in the values. A literal percent sign in head would be taken
    // for a conversion by the second step.
    wchar_t f[200];
    switch (item) {
    case ZI_SYNC_ITEM_VERSION:
        StringCchPrintfW(f, 200, L"%sZI_SYNC_ITEM_VERSION: item=%%d, hashCode=0x%%x, major=%%d, minor=%%d\n", head);
        g_ctl.OvCtlLogFormat(kLogSync, f, item, hash, d[0], d[1]);
        return;
    case ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS:
        StringCchPrintfW(f, 200, L"%sZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS: item=%%d, hashCode=0x%%x, n=%%d\n", head);
        g_ctl.OvCtlLogFormat(kLogSync, f, item, hash, d[0]);
        return;
    case ZI_SYNC_ITEM_FUNCTION: {
        wchar_t name[256];
        // The name starts behind the two words logged as i and n, hence 8 bytes after the header;
        // an axis label has one word before its text, hence 4.
        PacketText(p, ZI_SYNC_HEADER_BYTES + 8, name, 256);
        StringCchPrintfW(f, 200, L"%sZI_SYNC_ITEM_FUNCTION: item=%%d, hashCode=0x%%x, i=%%d, n=%%d, name=%%s\n", head);
        g_ctl.OvCtlLogFormat(kLogSync, f, item, hash, d[0], d[1], name);
        return;
    }
    case ZI_SYNC_ITEM_BUTTON_ASSIGNMENT:
        StringCchPrintfW(f, 200, L"%sZI_SYNC_ITEM_BUTTON_ASSIGNMENT: item=%%d, hashCode=0x%%x, i=%%d, n=%%d\n", head);
        g_ctl.OvCtlLogFormat(kLogSync, f, item, hash, d[0], d[1]);
        return;
    case ZI_SYNC_ITEM_AXIS_LABEL: {
        wchar_t name[256];
        PacketText(p, ZI_SYNC_HEADER_BYTES + 4, name, 256);
        StringCchPrintfW(f, 200, L"%sZI_SYNC_ITEM_AXIS_LABEL: item=%%d, hashCode=0x%%x, i=%%d, name=%%s\n", head);
        g_ctl.OvCtlLogFormat(kLogSync, f, item, hash, d[0], name);
        return;
    }
    case ZI_SYNC_ITEM_ORIENTATION:
        StringCchPrintfW(f, 200, L"%sZI_SYNC_ITEM_ORIENTATION: item=%%d, hashCode=0x%%x, a=%%d%%d%%d%%d%%d%%d\n", head);
        g_ctl.OvCtlLogFormat(kLogSync, f, item, hash, d[0], d[1], d[2], d[3], d[4], d[5]);
        return;
    case ZI_SYNC_ITEM_FILTER:
        StringCchPrintfW(f, 200, L"%sZI_SYNC_ITEM_FILTER: item=%%d, hashCode=0x%%x, i=%%d, v=%%d\n", head);
        g_ctl.OvCtlLogFormat(kLogSync, f, item, hash, d[0], d[1]);
        return;
    case ZI_SYNC_ITEM_AXES_STATE:
        StringCchPrintfW(f, 200, L"%sZI_SYNC_ITEM_AXES_STATE: item=%%d, hashCode=0x%%x, state=0x%%x\n", head);
        g_ctl.OvCtlLogFormat(kLogSync, f, item, hash, d[0]);
        return;
    default:
        if (item >= ZI_SYNC_ITEM_SCALE_OVERALL && item <= ZI_SYNC_ITEM_SCALE_RZ) {
            StringCchPrintfW(f, 200, L"%sZI_SYNC_ITEM_SCALE_%s: item=%%d, hashCode=0x%%x, val=%%f\n", head,
                             ScaleName(item));
            g_ctl.OvCtlLogFormat(kLogSync, f, item, hash, (double)p->data.values[0]);
        }
        return;
    }
}

// Sends a whole packet; 0 when the application's window took it, else 1.
int32_t SendCopyData(const ZiSyncPacket* p, const OvAppHdl* app) {
    COPYDATASTRUCT cds = {};
    cds.dwData = VWM_COPYDATA_SYNC;
    cds.cbData = p->size;
    cds.lpData = (void*)p;
    DWORD_PTR answer = 0;
    // WM_COPYDATA has to be sent, not posted, because the receiver may read the caller's packet
    // only while the call lasts. SMTO_NORMAL lets this thread take sent messages while it waits,
    // so HandleSyncMessage can run inside this call.
    LRESULT sent = SendMessageTimeoutW(app->openData.hWnd, WM_COPYDATA, (WPARAM)g_state.window, (LPARAM)&cds,
                                       SMTO_NORMAL | SMTO_ABORTIFHUNG, kSendTimeoutMs, &answer);
    // A 0 in sent means timeout or failure; a 0 in answer means the window was reached but did not
    // take the packet.
    if (sent && answer) return 0;
    // A name that fills all OV_EXE_NAME_BYTES has no terminator of its own; the extra zeroed byte
    // supplies it.
    char exe[OV_EXE_NAME_BYTES + 1] = {};
    memcpy(exe, app->openData.exeName, OV_EXE_NAME_BYTES);
    wchar_t wexe[OV_EXE_NAME_BYTES + 1] = {};
    MultiByteToWideChar(CP_ACP, 0, exe, -1, wexe, OV_EXE_NAME_BYTES + 1);
    LogText(L"vwmtrans:mtran:OvTransSendSync: Application (%s) did not handle Sync (op:%d, item:%d) event\n", wexe,
            (int)p->opCode, (int)p->itemCode);
    return 1;
}

// ---------------------------------------------------------------------------------
// Incoming packets

// Copies a packet that an application sent whole into `out` (zeroed beyond its size);
// null when it is not a well-formed packet, with the reason.
const wchar_t* TakeCopyData(const COPYDATASTRUCT* cds, ZiSyncPacket* out) {
    if (!cds->lpData || cds->cbData < ZI_SYNC_HEADER_BYTES) return L"shorter than its header";
    const uint8_t* bytes = (const uint8_t*)cds->lpData;
    uint32_t size, op, item;
    // The header check has to come first, since these copies read up to byte 16. Copying assumes
    // no alignment of the sender's data.
    memcpy(&size, bytes, 4);
    memcpy(&op, bytes + 8, 4);
    memcpy(&item, bytes + 12, 4);
    if (size < ZI_SYNC_HEADER_BYTES) return L"size below its header";
    // The packet's own size counts, not the amount sent: 60 in 64 bytes passes here and the last 4
    // are ignored, while 68 in 64 is refused.
    if (size > cds->cbData) return L"size beyond the data sent";
    // Bounds the copy into *out below.
    if (size > ZI_SYNC_PACKET_MAX_BYTES) return L"larger than a packet can be";
    // Stays 0 for an item without text, and the terminator test is then skipped.
    uint32_t textAt = 0;
    if (size < ZiSyncNeededBytes(op, item, &textAt)) return L"shorter than its item";
    if (textAt && !ZiSyncTextEnds(bytes, textAt, size)) return L"text not terminated";
    memset(out, 0, sizeof(*out));
    memcpy(out, bytes, size);
    return nullptr;
}

// Gives 1 when there is no UI table or no handler in it, so the sender learns that nobody took the
// packet. The table is asked for anew for each packet.
int32_t Deliver(ZiSyncPacket* p) {
    OvUiTable* ui = nullptr;
    if (g_ctl.OvCtlGetUiTable) g_ctl.OvCtlGetUiTable(&ui);
    if (!ui || !ui->OvUiHandleSyncPacket) return 1;
    return (int32_t)ui->OvUiHandleSyncPacket(p);
}

}  // namespace

bool HandleSyncMessage(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
    // Message numbers in g_state are 0 until they are registered, so message 0 would otherwise
    // match one of them.
    if (msg == 0) return false;
    // Room for the largest packet: what an item reads beyond a short packet is zero. On
    // the stack: the UI layer may send while it handles a packet, and a sender may call
    // again meanwhile.
    ZiSyncPacket packet;
    if (msg == WM_COPYDATA) {
        const COPYDATASTRUCT* cds = (const COPYDATASTRUCT*)l;
        if (!cds || cds->dwData != VWM_COPYDATA_SYNC) {
            OutputDebugStringW(L"Unknown WM_COPYDATA message\n");
            return false;
        }
        if (const wchar_t* why = TakeCopyData(cds, &packet)) {
            LogText(L"vwmtrans: refused a WM_COPYDATA sync packet of %u bytes: %s\n", (unsigned)cds->cbData, why);
            *result = 0;
            // A refused packet still counts as handled: the sender gets 0 and the window procedure
            // does not pass the message on.
            return true;
        }
    } else if (msg == g_state.syncCommandMsg) {
        // The casts keep the low 32 bits, which drops the sign extension that a posted lParam has
        // in a 64-bit process.
        VwmSyncFromMessage(ZI_SYNC_OP_COMMAND, (uint32_t)w, (uint32_t)l, &packet);
    } else if (msg == g_state.syncGetMsg) {
        VwmSyncFromMessage(ZI_SYNC_OP_GET, (uint32_t)w, (uint32_t)l, &packet);
    } else if (msg == g_state.syncSetMsg) {
        VwmSyncFromMessage(ZI_SYNC_OP_SET, (uint32_t)w, (uint32_t)l, &packet);
    } else {
        return false;
    }
    *result = Deliver(&packet) == 0 ? 1 : 0;
    return true;
}

// For a whole packet 0 means that the window took it; for the posted forms it does not tell
// whether the message arrived.
int32_t SendSync(ZiSyncPacket* p, OvAppHdl* app) {
    if (!app) return HVT_INVALID_ARGUMENT;
    if (!p || p->size < ZI_SYNC_HEADER_BYTES) return HVT_INVALID_ARGUMENT;
    HWND target = app->openData.hWnd;
    if (p->opCode == ZI_SYNC_OP_COMMAND) {
        if (g_ctl.OvCtlLogFormat)
            g_ctl.OvCtlLogFormat(kLogSync, L"vwmtrans:OvTransSendSync: sending ZI_SYNC_OP_COMMAND: item=%d, hashCode=0x%x\n",
                                 p->itemCode, p->hashCode);
        // Just the hash and the item of a command travel; its data words are left behind.
        PostMessageW(target, g_state.syncCommandMsg, SyncWParam(p), 0);
        return 0;
    }
    // Commands have returned by now, so a set is all that passes; a get is refused here although
    // HandleSyncMessage accepts one from an application.
    if (p->opCode != ZI_SYNC_OP_SET) {
        LogText(L"vwmwtrans.mtran:OvTransSendSync:  Unknown opCode: %d\n", (int)p->opCode);
        return HVT_INVALID_ARGUMENT;
    }
    const uint32_t item = p->itemCode;
    if (item == ZI_SYNC_ITEM_AXIS_LABEL) OutputDebugStringW(L" item: ZI_SYNC_ITEM_AXIS_LABEL\n");
    if (item == ZI_SYNC_ITEM_ORIENTATION) OutputDebugStringW(L" item: ZI_SYNC_ITEM_ORIENTATION\n");
    const int form = VwmSyncFormOf(p->opCode, item);
    if (form == VWM_SYNC_NOT_CARRIED) {
        if (g_ctl.OvCtlLogFormat)
            g_ctl.OvCtlLogFormat(kLogSync, L"vwmtrans:OvTransSendSync: Unhandled ZI_SYNC_OP_GET itemCode: %d\n", item);
        return HVT_INVALID_ARGUMENT;
    }
    // Logged before the size test and the sending, so this line in the log does not prove that the
    // packet went out.
    LogSet(p);
    if (form == VWM_SYNC_WHOLE) {
        if (p->size > ZI_SYNC_PACKET_MAX_BYTES) return HVT_BUFFER_TOO_SMALL;
        return SendCopyData(p, app);
    }
    PostMessageW(target, g_state.syncSetMsg, SyncWParam(p), (LPARAM)(int32_t)VwmSyncPostedLParam(p));
    return 0;
}

}  // namespace vwm
