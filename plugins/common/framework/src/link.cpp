// The process-wide link record and the decoding of the driver's messages.
#include <string.h>
#include "kvoframework/kvovelarion.h"
#include "vwmwire_pending.h"
#include "zi.h"
#include "wireids.h"

const WireIds& KvoWireIds()
{
    static const WireIds ids = {
        ::RegisterWindowMessageW(VWM_MSG_MOTION),
        ::RegisterWindowMessageW(VWM_MSG_BUTTON_PRESS),
        ::RegisterWindowMessageW(VWM_MSG_BUTTON_RELEASE),
        ::RegisterWindowMessageW(VWM_MSG_COMMAND),
        ::RegisterWindowMessageW(VWM_MSG_SYNC_COMMAND),
        ::RegisterWindowMessageW(VWM_MSG_SYNC_GET),
        ::RegisterWindowMessageW(VWM_MSG_SYNC_SET),
        ::RegisterWindowMessageW(L"vlnMotionEvent"),
        ::RegisterWindowMessageW(L"vlnButtonPressEvent"),
        ::RegisterWindowMessageW(L"vlnButtonReleaseEvent"),
        ::RegisterWindowMessageW(L"vlnCommandEvent"),
        ::RegisterWindowMessageW(L"vlnSyncCommandEvent"),
        ::RegisterWindowMessageW(L"vlnSyncGetEvent"),
        ::RegisterWindowMessageW(L"vlnSyncSetEvent"),
        ::RegisterWindowMessageW(L"Tarnvik Client Link Timer"),
    };
    return ids;
}

namespace {

VelarionLink g_link;

HWND FindDriver() { return ::FindWindowW(VWM_WINDOW_CLASS, NULL); }

// Message identifiers of one kind: the link's (when open) and the legacy synonym.
bool Is(UINT message, UINT linkId, UINT legacyId) { return message != 0 && (message == linkId || message == legacyId); }

void PutField(std::vector<uint8_t>& packet, size_t offset, uint32_t value)
{
    memcpy(packet.data() + offset, &value, sizeof(value));
}

// A packet of 16 header bytes and the given data words.
void BuildPacket(VelarionMessage& out, int operation, WPARAM wParam, const uint32_t* words, int count)
{
    out.sync.assign(16 + 4 * (size_t)count, 0);
    PutField(out.sync, 0, (uint32_t)out.sync.size());
    PutField(out.sync, 4, (uint32_t)(wParam >> 16) & 0xFFFFu);
    PutField(out.sync, 8, (uint32_t)operation);
    PutField(out.sync, 12, (uint32_t)wParam & 0xFFFFu);
    for (int i = 0; i < count; ++i)
        PutField(out.sync, 16 + 4 * (size_t)i, words[i]);
}

// The data of a "SyncSetEvent" by item.
void DecodeSyncSet(VelarionMessage& out, WPARAM wParam, LPARAM lParam)
{
    const uint32_t l = (uint32_t)lParam, lo = l & 0xFFFFu, hi = l >> 16;
    uint32_t words[2] = {0, 0};
    int count = 0;
    const uint32_t item = (uint32_t)wParam & 0xFFFFu;
    switch (item) {
    case ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS: case ZI_SYNC_ITEM_AXES_STATE:
        words[0] = lo, count = 1;
        break;
    case ZI_SYNC_ITEM_BUTTON_ASSIGNMENT:
        words[0] = lo, words[1] = (uint32_t)(int32_t)(int16_t)hi, count = 2;
        break;
    case ZI_SYNC_ITEM_FILTER:
        words[0] = lo, words[1] = hi, count = 2;
        break;
    default:
        if (item >= ZI_SYNC_ITEM_SCALE_OVERALL && item <= ZI_SYNC_ITEM_SCALE_RZ)
            words[0] = l, count = 1;
        break;
    }
    BuildPacket(out, ZI_SYNC_OP_SET, wParam, words, count);
}

// The bytes a set packet needs for the item's data; a function's name must end inside.
bool CompleteSetPacket(const uint8_t* bytes, uint32_t size)
{
    uint32_t operation, item;
    memcpy(&operation, bytes + 8, 4);
    memcpy(&item, bytes + 12, 4);
    const uint32_t h = ZI_SYNC_HEADER_BYTES;
    if (operation != ZI_SYNC_OP_SET)
        return true;   // decoded, then left alone
    switch (item) {
    case ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS: case ZI_SYNC_ITEM_SCALE_OVERALL:
        return size >= h + 4;
    case ZI_SYNC_ITEM_BUTTON_ASSIGNMENT: case ZI_SYNC_ITEM_FILTER:
        return size >= h + 8;
    case ZI_SYNC_ITEM_FUNCTION:
        for (uint32_t at = h + 8; at + 1 < size; at += 2)
            if (bytes[at] == 0 && bytes[at + 1] == 0)
                return true;
        return false;
    default:
        return true;
    }
}

// A WM_COPYDATA sync packet from the open link's driver window: copied when its size
// field lies within what was sent and its item's data is complete.
bool DecodeCopyData(const VelarionLink* link, const MSG* msg, VelarionMessage& out)
{
    const COPYDATASTRUCT* cds = reinterpret_cast<const COPYDATASTRUCT*>(msg->lParam);
    if (link == NULL || link->driverWindow == NULL || (HWND)msg->wParam != link->driverWindow || cds == NULL)
        return false;
    if (cds->dwData != VWM_COPYDATA_SYNC || cds->lpData == NULL || cds->cbData < ZI_SYNC_HEADER_BYTES)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(cds->lpData);
    uint32_t size;
    memcpy(&size, bytes, 4);
    if (size < ZI_SYNC_HEADER_BYTES || size > cds->cbData || !CompleteSetPacket(bytes, size))
        return false;
    out.sync.assign(bytes, bytes + size);
    out.code = VelarionMessage::SYNC_SET;
    return true;
}

}  // namespace

uint32_t VelarionMessage::SyncField(size_t offset) const
{
    uint32_t v = 0;
    if (offset + 4 <= sync.size())
        memcpy(&v, sync.data() + offset, 4);
    return v;
}

VelarionLink* CKvoVelarion::OpenLink(HWND clientWindow)
{
    ZeroMemory(&g_link, sizeof(g_link));
    HWND driver = FindDriver();
    if (driver == NULL)
        return NULL;
    g_link.clientWindow = clientWindow;
    g_link.driverWindow = driver;
    g_link.motionMsg = ::RegisterWindowMessageW(VWM_MSG_MOTION);
    g_link.pressMsg = ::RegisterWindowMessageW(VWM_MSG_BUTTON_PRESS);
    g_link.releaseMsg = ::RegisterWindowMessageW(VWM_MSG_BUTTON_RELEASE);
    g_link.commandMsg = ::RegisterWindowMessageW(VWM_MSG_COMMAND);
    g_link.syncCommandMsg = ::RegisterWindowMessageW(VWM_MSG_SYNC_COMMAND);
    g_link.syncGetMsg = ::RegisterWindowMessageW(VWM_MSG_SYNC_GET);
    g_link.syncSetMsg = ::RegisterWindowMessageW(VWM_MSG_SYNC_SET);
    const UINT ids[] = {g_link.motionMsg, g_link.pressMsg, g_link.releaseMsg, g_link.commandMsg,
                        g_link.syncCommandMsg, g_link.syncGetMsg, g_link.syncSetMsg};
    for (UINT id : ids) {
        if (id == 0) {
            ZeroMemory(&g_link, sizeof(g_link));
            return NULL;
        }
    }
    ::PostMessageW(driver, g_link.commandMsg, VWM_CMD_GET_DEVICE_PORT, (LPARAM)clientWindow);
    ::PostMessageW(driver, g_link.commandMsg, VWM_CMD_APP_WINDOW, (LPARAM)clientWindow);
    return &g_link;
}

BOOL CKvoVelarion::CloseLink(VelarionLink* link)
{
    UINT command = link != NULL ? link->commandMsg : ::RegisterWindowMessageW(VWM_MSG_COMMAND);
    ZeroMemory(link != NULL ? link : &g_link, sizeof(VelarionLink));
    HWND driver = FindDriver();
    if (driver == NULL)
        return link != NULL;
    // A registration of the driver's own window ends the client's registration.
    ::PostMessageW(driver, command, VWM_CMD_APP_WINDOW, (LPARAM)driver);
    return TRUE;
}

BOOL CKvoVelarion::DecodeMessage(const VelarionLink* link, const MSG* msg, VelarionMessage& out)
{
    out = VelarionMessage();
    if (msg == NULL)
        return FALSE;
    const WireIds& ids = KvoWireIds();
    const UINT m = msg->message;
    out.source = msg->hwnd;
    if (Is(m, link ? link->commandMsg : ids.command, ids.vlnCommand)) {
        if (link == NULL && msg->wParam != VWM_CMD_REREGISTER)
            return FALSE;
        out.code = VelarionMessage::COMMAND;
        out.command = msg->wParam;
        out.value = msg->lParam;
    } else if (link == NULL) {
        return FALSE;
    } else if (Is(m, link->motionMsg, ids.vlnMotion)) {
        out.code = VelarionMessage::MOTION;
        VwmUnpackTriple((uint32_t)msg->wParam, &out.axes[0], &out.axes[1], &out.axes[2]);
        VwmUnpackTriple((uint32_t)msg->lParam, &out.axes[3], &out.axes[4], &out.axes[5]);
        out.period = 60;
    } else if (Is(m, link->pressMsg, ids.vlnPress) || Is(m, link->releaseMsg, ids.vlnRelease)) {
        out.button = (int)(int32_t)(uint32_t)msg->wParam;
        if (out.button <= 0)
            return FALSE;
        out.code = Is(m, link->pressMsg, ids.vlnPress) ? VelarionMessage::BUTTON_PRESSED
                                                       : VelarionMessage::BUTTON_RELEASED;
    } else if (Is(m, link->syncCommandMsg, ids.vlnSyncCommand)) {
        out.code = VelarionMessage::SYNC_COMMAND;
        BuildPacket(out, ZI_SYNC_OP_COMMAND, msg->wParam, NULL, 0);
    } else if (Is(m, link->syncGetMsg, ids.vlnSyncGet)) {
        out.code = VelarionMessage::SYNC_GET;
        BuildPacket(out, ZI_SYNC_OP_GET, msg->wParam, NULL, 0);
    } else if (Is(m, link->syncSetMsg, ids.vlnSyncSet)) {
        out.code = VelarionMessage::SYNC_SET;
        DecodeSyncSet(out, msg->wParam, msg->lParam);
    } else if (m == WM_COPYDATA) {
        if (!DecodeCopyData(link, msg, out))
            return FALSE;
    } else {
        return FALSE;
    }
    // The driver waits for a message it sent: release it now that the data is ours.
    if (out.code != VelarionMessage::SYNC_GET && (::InSendMessageEx(NULL) & (ISMEX_SEND | ISMEX_REPLIED)) == ISMEX_SEND)
        ::ReplyMessage(1);
    return TRUE;
}
