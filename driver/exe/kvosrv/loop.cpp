// The main wait loop: device events, transport requests and window messages, with
// event pacing when an event rate is set.
#include "srv.h"
#include "pacing.h"
#include <stdlib.h>
#include <string.h>

// Runs the server's wait loop and the handlers for whatever wakes it. Device wakes lead to
// OvProcessCommEvent, which drains the layer's parser and either sends each event through the UI
// filter or leaves it in g_pacing. Held events go out through OvSendHeldEvent when their time slot
// comes. Transport wakes call that transport's own service entry, and the remaining wakes pump
// window messages. OvPrimeSerialWait has to run before the loop for a serial device, so that a
// wait is already pending.
static OvPacing g_pacing;
// Counts failures over the whole run and is not reset by a wait that succeeds.
static int32_t g_waitErrorCount;
static DWORD g_commMask;

static OvClockTime Now() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    // File time counts units of 100 nanoseconds. 1234567 ms splits into 1234 seconds and 567
    // millis.
    uint64_t t = ((uint64_t)ft.dwHighDateTime << 32 | ft.dwLowDateTime) / 10000;  // milliseconds
    OvClockTime c;
    c.seconds = (int64_t)(t / 1000);
    c.millis = (int32_t)(t % 1000);
    return c;
}

void OvClearHeldEvent() {
    OvPacingClearHeld(&g_pacing);
}

static bool NeedsPeriod(const ZiHvtEvent* e) {
    return (e->type == ZI_EVENT_MOTION || e->type == ZI_EVENT_COMBO || e->type == ZI_EVENT_ZERO) &&
           e->u.motion.period < 1;
}

static void FilterAndSend(ZiHvtEvent* event, int32_t repairedPeriod) {
    HvtErrorCode result = g_ui.OvUiFilter ? g_ui.OvUiFilter(event) : (HvtErrorCode)HVT_OK;
    if (result == HVT_EVENT_SKIP) return;
    // Checked again after the filter, which receives the event by pointer and may have changed its
    // type or period.
    if (NeedsPeriod(event)) {
        OvLogId(173);
        OvLogHvtEvent(event);
        event->u.motion.period = repairedPeriod;
    }
    OvCtlSendEvent(event);
}

// The record a pass works on: the loop's own while it is not in use (a layer or a window
// procedure could re-enter the loop's handlers), else one from the heap.
class PassRecord {
public:
    // A nested pass gets its own zeroed record, so it cannot overwrite the event the outer pass is
    // still sending. The pointer is null when that allocation fails, and users of get() test for
    // it.
    PassRecord() : event_(g_inUse ? (ZiHvtEvent*)calloc(1, sizeof(ZiHvtEvent)) : &g_record) {
        if (event_ == &g_record) {
            g_inUse = true;
            memset(&g_record, 0, sizeof g_record);
        }
    }
    ~PassRecord() {
        if (event_ == &g_record) g_inUse = false;
        else free(event_);
    }
    PassRecord(const PassRecord&) = delete;
    PassRecord& operator=(const PassRecord&) = delete;
    ZiHvtEvent* get() const { return event_; }

private:
    static ZiHvtEvent g_record;
    static bool g_inUse;
    ZiHvtEvent* event_;
};
ZiHvtEvent PassRecord::g_record;
bool PassRecord::g_inUse;

void OvProcessCommEvent() {
    if (!g_dev.OvDevParse) return;
    PassRecord record;
    ZiHvtEvent* event = record.get();
    if (!event) return;
    HvtErrorCode result;
    // HVT_OK means the parser has nothing more. Results other than HVT_EVENT send nothing, and the
    // loop goes on.
    while ((result = g_dev.OvDevParse(event)) != HVT_OK) {
        if (result == HVT_EVENT) {
            if (NeedsPeriod(event)) {
                OvLogId(172);
                OvLogHvtEvent(event);
                event->u.motion.period = 50;
            }
            // An event taken over by pacing skips the filter here and meets it later, when its
            // slot comes.
            if (!(OvPacingActive(g_opt.eps) && OvPacingHold(&g_pacing, event))) FilterAndSend(event, 50);
        }
        event->type = 0;
        // Handling an event can lead to the layer being dropped, so the entry is tested before the
        // next call.
        if (!g_dev.OvDevParse) break;
    }
}

static void OvSendHeldEvent(int32_t eps) {
    PassRecord record;
    ZiHvtEvent* event = record.get();
    // The repaired period is the slot length: 20 events per second give 50 ms.
    if (event && OvPacingSlotEvent(&g_pacing, eps, event)) FilterAndSend(event, 1000 / eps);
}

void OvPumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The UI layer sees each message first; a skip result means it is not dispatched.
        if (g_ui.OvUiServiceRequest && g_ui.OvUiServiceRequest(&msg) == HVT_EVENT_SKIP) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

static bool HasSerial() {
    return g_devInfo.serialHandle && g_devInfo.serialHandle != INVALID_HANDLE_VALUE;
}

// A wait that completes at once leaves nothing pending to wake the loop, so events are processed
// and the wait is reissued until it stays pending or fails.
void OvPrimeSerialWait() {
    if (!HasSerial()) return;
    while (WaitCommEvent(g_devInfo.serialHandle, &g_commMask, &g_devInfo.overlapped)) OvProcessCommEvent();
}

void OvMainLoop() {
    while (!g_quitFlag) {
        // A layer may change the rate during the pass; this pass keeps the one it read.
        const int32_t eps = g_opt.eps;
        const bool pacing = OvPacingActive(eps);
        DWORD result = WAIT_TIMEOUT;
        if (pacing) {
            // A wait of 0 or less means the slot is already due: result keeps WAIT_TIMEOUT and the
            // held event goes out without waiting.
            int64_t wait = OvPacingChooseWait(&g_pacing, eps, Now());
            if (wait > 0)
                result = MsgWaitForMultipleObjects((DWORD)g_numWaitHdls, g_waitHdls, FALSE, (DWORD)wait, 0xFF);
        } else {
            // Without the focus watch the wait must end regularly, so that OvArbitrate below
            // notices a changed foreground.
            DWORD wait = g_opt.watchFocus ? INFINITE : (g_devInfo.type == OV_DEVICE_HELMORA ? 666 : 2000);
            result = MsgWaitForMultipleObjects((DWORD)g_numWaitHdls, g_waitHdls, FALSE, wait, 0xFF);
        }
        if (!g_opt.watchFocus) {
            OvArbitrate();
            g_prunedThisPass = true;
        }

        // The events of a device wake or a slot go by the foreground this pass has found.
        const bool deviceWake = g_numDevHdls > 0 && result < (DWORD)g_numDevHdls;
        OvHoldForegroundForPass(!g_opt.watchFocus && (result == WAIT_TIMEOUT || deviceWake));

        if (result == WAIT_TIMEOUT) {
            if (pacing) {
                OvSendHeldEvent(eps);
                OvPacingSlotDone(&g_pacing, eps, Now());
            }
        } else if (deviceWake) {
            OvProcessCommEvent();
            // The serial wait is used up by the wake and must be issued again, or the next bytes
            // would not signal.
            if (HasSerial())
                while (WaitCommEvent(g_devInfo.serialHandle, &g_commMask, &g_devInfo.overlapped)) OvProcessCommEvent();
        } else if (g_numTransHdls > 0 && result >= (DWORD)g_numDevHdls &&
                   result < (DWORD)(g_numDevHdls + g_numTransHdls)) {
            // With 1 device handle and 2 transport handles, result 2 reads entry 1 of
            // g_transWaitIndex.
            OvTransRecord* t = &g_trans[g_transWaitIndex[result - g_numDevHdls]];
            if (t->OvTransServiceRequest) t->OvTransServiceRequest();
        } else if (result == WAIT_FAILED) {
            ++g_waitErrorCount;
            // The first 10 failures are logged; the 11th ends the loop, so a lasting error cannot
            // keep it spinning.
            if (g_waitErrorCount <= 10) {
                OvLogId(33, (int)GetLastError());
            } else {
                OvLogId(182);
                g_quitFlag = 1;
            }
        } else {
            OvPumpMessages();
        }
        // Both marks hold for a single pass and are cleared before the next wait.
        g_prunedThisPass = false;
        OvHoldForegroundForPass(false);
    }
}
