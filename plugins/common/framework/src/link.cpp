// The process-wide link record and the decoding of the driver's messages.
#include <string.h>
#include "kvoframework/kvovelarion.h"
#include "vwmclientdecode.h"
#include "vwmclientpacket.h"
#include "vwmprotocol.h"
#include "wireids.h"

const WireIds& KvoWireIds()
{
    static const WireIds ids = [] {
        static const wchar_t* const kLegacy[7] = {L"vlnMotionEvent",      L"vlnButtonPressEvent", L"vlnButtonReleaseEvent",
                                                  L"vlnCommandEvent",     L"vlnSyncCommandEvent", L"vlnSyncGetEvent",
                                                  L"vlnSyncSetEvent"};
        WireIds w;
        w.protocol = VwmClientIds();
        VwmClientRegister(&w.legacy, kLegacy);
        w.timer = ::RegisterWindowMessageW(L"Tarnvik Client Link Timer");
        return w;
    }();
    return ids;
}

namespace {

VelarionLink g_link;

// The link's message ids as the client core reads them.
VwmClientMessages Ids(const VelarionLink& l)
{
    return {l.motionMsg, l.pressMsg, l.releaseMsg, l.commandMsg, l.syncCommandMsg, l.syncGetMsg, l.syncSetMsg};
}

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
    const ZiSyncPacket* packet = VwmClientDriverPacket(link->driverWindow, msg->wParam, msg->lParam, VWM_CLIENT_ANY_OPERATION);
    if (packet == NULL)
        return false;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(packet);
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
    HWND driver = VwmClientFindDriver();
    if (driver == NULL)
        return NULL;
    VwmClientMessages ids;
    if (!VwmClientRegister(&ids))
        return NULL;
    g_link.clientWindow = clientWindow;
    g_link.driverWindow = driver;
    g_link.motionMsg = ids.motion;
    g_link.pressMsg = ids.press;
    g_link.releaseMsg = ids.release;
    g_link.commandMsg = ids.command;
    g_link.syncCommandMsg = ids.syncCommand;
    g_link.syncGetMsg = ids.syncGet;
    g_link.syncSetMsg = ids.syncSet;
    VwmClientPost(driver, g_link.commandMsg, VWM_CMD_GET_DEVICE_PORT, (LPARAM)clientWindow);
    VwmClientPost(driver, g_link.commandMsg, VWM_CMD_APP_WINDOW, (LPARAM)clientWindow);
    return &g_link;
}

BOOL CKvoVelarion::CloseLink(VelarionLink* link)
{
    UINT command = link != NULL ? link->commandMsg : VwmClientIds().command;
    ZeroMemory(link != NULL ? link : &g_link, sizeof(VelarionLink));
    HWND driver = VwmClientFindDriver();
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
    // Without a link only the driver's start command is one, under either name.
    VwmClientMessages own = {}, legacy = {};
    own.command = ids.protocol.command;
    legacy.command = ids.legacy.command;
    if (link != NULL) {
        own = Ids(*link);
        legacy = ids.legacy;
    }
    VwmClientEvent e;
    int kind = VwmClientDecode(own, msg->message, msg->wParam, msg->lParam, &e);
    if (kind == VWM_EVENT_NONE)
        kind = VwmClientDecode(legacy, msg->message, msg->wParam, msg->lParam, &e);
    out.source = msg->hwnd;
    switch (kind) {
    case VWM_EVENT_COMMAND:
        if (link == NULL && msg->wParam != VWM_CMD_REREGISTER)
            return FALSE;
        out.code = VelarionMessage::COMMAND;
        out.command = msg->wParam;
        out.value = msg->lParam;
        break;
    case VWM_EVENT_MOTION:
        out.code = VelarionMessage::MOTION;
        memcpy(out.axes, e.axes, sizeof(out.axes));
        out.period = 60;
        break;
    case VWM_EVENT_PRESS:
    case VWM_EVENT_RELEASE:
        out.button = e.button;
        if (out.button <= 0)
            return FALSE;
        out.code = kind == VWM_EVENT_PRESS ? VelarionMessage::BUTTON_PRESSED : VelarionMessage::BUTTON_RELEASED;
        break;
    case VWM_EVENT_SYNC_COMMAND:
        out.code = VelarionMessage::SYNC_COMMAND;
        DecodeSync(out, ZI_SYNC_OP_COMMAND, msg->wParam, msg->lParam);
        break;
    case VWM_EVENT_SYNC_GET:
        out.code = VelarionMessage::SYNC_GET;
        DecodeSync(out, ZI_SYNC_OP_GET, msg->wParam, msg->lParam);
        break;
    case VWM_EVENT_SYNC_SET:
        out.code = VelarionMessage::SYNC_SET;
        DecodeSync(out, ZI_SYNC_OP_SET, msg->wParam, msg->lParam);
        break;
    default:
        if (link == NULL || msg->message != WM_COPYDATA || !DecodeCopyData(link, msg, out))
            return FALSE;
        break;
    }
    // The driver waits for a message it sent: release it now that the data is ours.
    if (out.code != VelarionMessage::SYNC_GET && (::InSendMessageEx(NULL) & (ISMEX_SEND | ISMEX_REPLIED)) == ISMEX_SEND)
        ::ReplyMessage(1);
    return TRUE;
}
