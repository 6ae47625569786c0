// The driver link's receiving half: dispatch of decoded messages, the coalescing of
// motion, the handling of sync sets, and what the message hook passes to the plug-in.
#include <string.h>
#include <string>
#include "hvtdata.h"
#include "kvoframework/kvovelarion.h"
#include "vwmclientmotion.h"
#include "vwmclientpacket.h"
#include "vwmprotocol.h"
#include "wireids.h"

using _Kvo::CSingleLock;

namespace {
const int kDisplayModel = OV_DEVICE_HELMORA;   // its buttons above 15 belong to the plug-in
const int kHostButtons = 15;

// The UTF-16 name of a function packet, from byte 24 to its terminator.
_Kvo::CString FunctionName(const VelarionMessage& m)
{
    const std::wstring name = VwmClientPacketText(reinterpret_cast<const ZiSyncPacket*>(m.sync.data()), 24);
    return _Kvo::CString(name.c_str());
}
}  // namespace

LRESULT CKvoVelarion::OnWindowMessage(MSG* msg)
{
    if (msg->message == KvoWireIds().timer && msg->hwnd == GetClientWindow()) {
        OnTimerMessage(msg->wParam, msg->lParam);
        return 1;
    }
    VelarionMessage m;
    if (!DecodeMessage(m_pLink, msg, m))
        return 0;
    switch (m.code) {
    case VelarionMessage::MOTION:
        return HandleMotion(msg);
    case VelarionMessage::BUTTON_PRESSED:
    case VelarionMessage::BUTTON_RELEASED:
        DeliverButtonMessage(m);
        return 1;
    case VelarionMessage::COMMAND:
        if (m.command == VWM_CMD_REREGISTER)
            Reconnect();
        else if (m.command == VWM_CMD_DEVICE_TYPE)
            OnDeviceType(m.value);
        return 1;
    case VelarionMessage::SYNC_COMMAND:
        if (m.SyncItem() == ZI_SYNC_ITEM_QUERY)
            OnQuery((DWORD)m.SyncHash());
        return 1;
    case VelarionMessage::SYNC_SET:
        HandleSyncSet(m);
        return 1;
    default:   // sync gets are the host's
        return 0;
    }
}

LRESULT CKvoVelarion::OnHooked(int code, WPARAM wParam, LPARAM lParam)
{
    return PreTranslate(code, wParam, reinterpret_cast<MSG*>(lParam));
}

void CKvoVelarion::HandleSyncSet(const VelarionMessage& m)
{
    if (m.SyncOperation() != ZI_SYNC_OP_SET || m_pLink == NULL)
        return;
    const int a = (int)m.SyncField(16), b = (int)m.SyncField(20);
    switch (m.SyncItem()) {
    case ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS:
        OnFunctionCount(a);
        break;
    case ZI_SYNC_ITEM_FUNCTION:
        OnFunction(a, b, FunctionName(m));
        break;
    case ZI_SYNC_ITEM_BUTTON_ASSIGNMENT:
        // The driver's own function for the button: the button keeps no host label.
        if (b != 0)
            SendTextPacket(ZI_SYNC_ITEM_BUTTON_NAME, a, _Kvo::CString());
        OnButtonFunction(a, b);
        break;
    case ZI_SYNC_ITEM_FILTER:
        if (b != 0 && b != 1)
            break;
        if (a == ZI_SYNC_FILTER_TRANSLATIONS)
            OnTranslationsChanged(b != 0);
        else if (a == ZI_SYNC_FILTER_ROTATIONS)
            OnRotationsChanged(b != 0);
        else if (a == ZI_SYNC_FILTER_DOMINANT)
            OnDominantChanged(b != 0);
        break;
#ifndef KVO_FRAMEWORK_MAYA   // the Maya build takes no overall-scale reply
    case ZI_SYNC_ITEM_SCALE_OVERALL: {
        const uint32_t bits = m.SyncField(16);
        float scale;
        memcpy(&scale, &bits, sizeof(scale));
        OnSensitivityChanged(scale);
        break;
    }
#endif
    default:
        break;
    }
}

void CKvoVelarion::DeliverButtonMessage(const VelarionMessage& m)
{
    if (m.button <= 0)
        return;
    CKvoEvent event(m.button, m.code == VelarionMessage::BUTTON_PRESSED);
    AcceptButton(event);
    DeliverButton(event);
}

// Motion that arrives while the host thread is behind collapses to the newest message;
// motion that arrives during a delivery is dropped, except a final stop. A handler of
// the plug-in may pump messages and so come back here: the nested call only leaves its
// message for the delivery loop that is running.
LRESULT CKvoVelarion::HandleMotion(const MSG* msg)
{
    {
        CSingleLock lock(&m_motionLock, TRUE);
        m_pendingMotion = *msg;
        m_bMotionPending = TRUE;
    }
    {
        CSingleLock lock(&m_motionMutex, TRUE);
        if (m_bBusy)
            return 1;
        m_bBusy = TRUE;
    }
    LRESULT result = 1;
    for (;;) {
        MSG current;
        {
            CSingleLock lock(&m_motionLock, TRUE);
            if (!m_bMotionPending)
                break;
            current = m_pendingMotion;
            m_bMotionPending = FALSE;
        }
        // Looking into the queue also runs messages other threads send meanwhile, such
        // as the driver's stop: one that came that way stays pending for the next pass.
        VwmClientDrainMotion(current.hwnd, current.message, &current);
        result = DeliverMotionMessage(current);
        MSG late;
        const bool arrived = VwmClientDrainMotion(current.hwnd, current.message, &late);
        VelarionMessage m;
        if (arrived && DecodeMessage(m_pLink, &late, m) && m.code == VelarionMessage::MOTION) {
            bool zero = true;
            for (int32_t axis : m.axes)
                zero = zero && axis == 0;
            if (zero) {
                CSingleLock lock(&m_motionLock, TRUE);
                m_pendingMotion = late;
                m_bMotionPending = TRUE;
            }
        }
    }
    CSingleLock lock(&m_motionMutex, TRUE);
    m_bBusy = FALSE;
    return result;
}

LRESULT CKvoVelarion::DeliverMotionMessage(const MSG& msg)
{
    VelarionMessage m;
    if (!DecodeMessage(m_pLink, &msg, m) || m.code != VelarionMessage::MOTION)
        return 1;
    if (m_nSuspended > 0)
        return 0;
    CKvoEvent event(m.axes[0], m.axes[1], m.axes[2], m.axes[3], m.axes[4], m.axes[5]);
    PrepareMotion(event);
    DeliverMotion(event);
    return 1;
}

LRESULT CKvoVelarion::RouteHookedMessage(int code, WPARAM wParam, MSG* msg)
{
    const HWND plugin = GetClientWindow();
    if (msg == NULL || plugin == NULL)
        return 0;
    const WireIds& ids = KvoWireIds();
    const UINT m = msg->message;
    if (m == 0 || m == ids.protocol.motion)
        return 0;
    if (m == ids.protocol.press || m == ids.protocol.release) {
        if ((int)(int32_t)(uint32_t)msg->wParam > kHostButtons && m_deviceInfo.GetDeviceType() == kDisplayModel) {
            msg->message = m == ids.protocol.press ? ids.legacy.press : ids.legacy.release;
            msg->hwnd = plugin;
        }
    } else if (m == ids.protocol.command) {
        if (msg->hwnd == plugin)
            msg->message = ids.legacy.command;
        else if (wParam == PM_REMOVE)   // once per message, not for every look at it
            ::PostMessageW(plugin, ids.legacy.command, msg->wParam, msg->lParam);
    } else if (m == ids.protocol.syncCommand || m == ids.protocol.syncGet || m == ids.protocol.syncSet) {
        msg->message = m == ids.protocol.syncCommand ? ids.legacy.syncCommand
                       : m == ids.protocol.syncGet   ? ids.legacy.syncGet
                                                     : ids.legacy.syncSet;
        msg->hwnd = plugin;
    } else if (m == WM_COPYDATA) {
        // (Sent, never posted: it reaches the hook only if someone queued it by hand.)
        if (m_pLink != NULL && m_pLink->driverWindow != NULL && (HWND)msg->wParam == m_pLink->driverWindow)
            msg->hwnd = plugin;
    }
    return 0;
}
