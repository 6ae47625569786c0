// The process-wide link record and the decoding of the driver's messages.
#include <string.h>
#include "kvoframework/kvovelarion.h"
#include "vwmprotocol.h"
#include "zisyncsize.h"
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

// The packet a sync message from the driver stands for. The driver posts the number of
// functions in the low word, which the decoding of an application's message does not
// carry (an application never sets it).
void DecodeSync(VelarionMessage& out, uint32_t operation, WPARAM wParam, LPARAM lParam)
{
    ZiSyncPacket packet;
    VwmSyncFromMessage(operation, (uint32_t)wParam, (uint32_t)lParam, &packet);
    if (operation == ZI_SYNC_OP_SET && packet.itemCode == ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS) {
        packet.data.words[0] = (int32_t)((uint32_t)lParam & 0xFFFFu);
        packet.size += 4;
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&packet);
    out.sync.assign(bytes, bytes + packet.size);
}

// A WM_COPYDATA sync packet from the open link's driver window: copied when its size
// field lies within what was sent and the packet is well formed for its item.
bool DecodeCopyData(const VelarionLink* link, const MSG* msg, VelarionMessage& out)
{
    const COPYDATASTRUCT* cds = reinterpret_cast<const COPYDATASTRUCT*>(msg->lParam);
    if (link == NULL || link->driverWindow == NULL || (HWND)msg->wParam != link->driverWindow || cds == NULL)
        return false;
    if (cds->dwData != VWM_COPYDATA_SYNC || cds->lpData == NULL || cds->cbData < ZI_SYNC_HEADER_BYTES)
        return false;
    const ZiSyncPacket* packet = static_cast<const ZiSyncPacket*>(cds->lpData);
    if (packet->size > cds->cbData || !ZiSyncWellFormed(packet))
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(cds->lpData);
    out.sync.assign(bytes, bytes + packet->size);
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
        DecodeSync(out, ZI_SYNC_OP_COMMAND, msg->wParam, msg->lParam);
    } else if (Is(m, link->syncGetMsg, ids.vlnSyncGet)) {
        out.code = VelarionMessage::SYNC_GET;
        DecodeSync(out, ZI_SYNC_OP_GET, msg->wParam, msg->lParam);
    } else if (Is(m, link->syncSetMsg, ids.vlnSyncSet)) {
        out.code = VelarionMessage::SYNC_SET;
        DecodeSync(out, ZI_SYNC_OP_SET, msg->wParam, msg->lParam);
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
