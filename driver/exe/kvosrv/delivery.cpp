// Event and sync delivery: an event goes to the current target through the first of its
// transports that carries the event's type; a sync packet goes to the application the UI
// layer works for, stamped with the hash of its executable name.
#include "apps.h"
#include "zisynchash.h"

// Routes what the device layer produces to one application. Events enter at OvCtlSendEvent, which
// asks OvArbitrate for the target, may rescale the motion in place, and hands over to
// OvCtlTransSendEvent to walk the target's transport list. Sync packets enter at OvCtlSendSync,
// which picks g_uiApp instead, stamps the packet and selects the transport by protocol rather than
// by event mask. OvCtlCheckSyncHash is the receiving side's test and compares with g_currentApp.
int32_t OvCtlTransSendEvent(ZiHvtEvent* event, OvAppHdl* app) {
    if (!event) {
        OvLogId(115);
        return HVT_INVALID_ARGUMENT;
    }
    if (!app->pTransport) {
        OvLogId(116);
        return HVT_INTERNAL;
    }
    // Type 3 tests mask bit 0x8; the modulo makes type 35 test that same bit.
    const uint32_t bit = 1u << (event->type % 32);
    for (OvTransListEntry* e = app->pTransport; e; e = e->pNext) {
        OvTransRecord* t = e->pTrans;
        if (t && (t->eventMask & bit) && t->OvTransSendEvent) return t->OvTransSendEvent(app, event);
    }
    OvLogId(114, (int)event->type, OvEventTypeName(event->type));
    return HVT_UNSUPPORTED;
}

int32_t OVAPI OvCtlSendEvent(ZiHvtEvent* event) {
    if (!event) {
        OvLogId(115);
        return HVT_INVALID_ARGUMENT;
    }
    OvAppHdl* target = OvArbitrate();
    // With no target the event is dropped and still counts as delivered; g_motionPending keeps its
    // value.
    if (!target) return HVT_OK;
    if (event->type == ZI_EVENT_MOTION) {
        g_motionPending = 1;
        if (target->openData.rawMotion == 0) {
            // 32-bit arithmetic that wraps like the device's own counters would.
            ZiMotionData& m = event->u.motion;
            int32_t* axes[6] = {&m.tx, &m.ty, &m.tz, &m.rx, &m.ry, &m.rz};
            // The caller's record is changed: -3 becomes -96, and 0x08000000 wraps to 0.
            for (int32_t* a : axes) *a = (int32_t)((uint32_t)*a * 32u);
        }
    } else if (event->type == ZI_EVENT_ZERO) {
        g_motionPending = 0;
    }
    return OvCtlTransSendEvent(event, target);
}

uint16_t OvAppNameHash(const OvAppHdl* app) {
    if (!app) return 0;
    return ZiSyncHash(app->openData.exeName, OV_EXE_NAME_BYTES);
}

OvAppHdl* OvSyncTargetApp() { return g_uiApp; }

int32_t OvCtlTransSendSync(ZiSyncPacket* packet, OvAppHdl* app) {
    wchar_t text[OV_LOG_TEXT_CHARS];
    OvFormat(text, OV_LOG_TEXT_CHARS, L"OvCtlTransSendSync: pAppHdl=0x%p, pAppHdl->pTransport=0x%p\n", (void*)app,
             (void*)app->pTransport);
    OvLogWrite(text);
    if (!app->pTransport) {
        OvLogId(116);
        return HVT_INTERNAL;
    }
    for (OvTransListEntry* e = app->pTransport; e; e = e->pNext) {
        OvTransRecord* t = e->pTrans;
        if (!t) continue;
        OvFormat(text, OV_LOG_TEXT_CHARS, L"OvCtlTransSendSync: pTrans=0x%p, protocol=%d, transClass=%d, description=%s\n",
                 (void*)t, (int)t->protocol, (int)t->transClass, t->description ? t->description : L"");
        OvLogWrite(text);
        if (t->protocol == OV_PROTOCOL_WINDOW_MESSAGES || t->protocol == OV_PROTOCOL_SHARED_MEMORY ||
            t->protocol == OV_PROTOCOL_OFFICE) {
            // The first transport with one of these protocols decides; without a sync entry the
            // search stops and the packet counts as unsupported.
            if (!t->OvTransSendSync) break;
            return t->OvTransSendSync(packet, app);
        }
    }
    OvLogId(158);
    return HVT_UNSUPPORTED;
}

int32_t OVAPI OvCtlSendSync(ZiSyncPacket* packet) {
    if (!packet) return HVT_INVALID_ARGUMENT;
    OvAppHdl* app = OvSyncTargetApp();
    if (!app || app->valid == 0) {
        OvLogId(136);
        return HVT_FAILED;
    }
    // The stamp has to precede the send, since the transport receives this same packet.
    packet->hashCode = ZiSyncHashField(OvAppNameHash(app));
    return OvCtlTransSendSync(packet, app);
}

uint32_t OVAPI OvCtlCheckSyncHash(uint16_t hash) {
    OvAppHdl* app = g_currentApp;
    if (!app) return 0;
    return (int16_t)hash == (int16_t)OvAppNameHash(app) ? 1 : 0;
}
