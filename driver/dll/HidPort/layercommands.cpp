// The commands of the OvDev* entry points and of the notification window, sent to the
// device in slot 0.
#include <windows.h>
#include "hvtini.h"
#include "layer.h"
#include "lcdcommands.h"

namespace hidport {
namespace {

// Beep sounds only the lower-case letters, so this pattern gives two beeps.
const char kSetupBeep[] = "CcCcC";

bool HasModeReport(int32_t type) {
    switch (type) {
    case OV_DEVICE_TACTIMO_PLUS: case OV_DEVICE_TACTIMO_XT: case OV_DEVICE_DRAFTEL:
    case OV_DEVICE_ROAMETT: case OV_DEVICE_KESTROW:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool HasLedState(int32_t type) {
    return HasModeReport(type) || type == OV_DEVICE_HELMORA;
}

// Runs on the timer thread as well as the server thread, so both the state bits and slot 0 are
// read under the table lock.
void Layer::ShowStateLeds() {
    TableLock lock(*this);
    if (!slots_[0]) return;
    uint32_t bits = info_.stateBits;
    // The first entry stays 0. With translations and dominant set, the array is {0, 1, 0, 1}.
    const uint8_t leds[4] = {0, (uint8_t)((bits & OV_STATE_TRANSLATIONS) ? 1 : 0),
                             (uint8_t)((bits & OV_STATE_ROTATIONS) ? 1 : 0), (uint8_t)((bits & OV_STATE_DOMINANT) ? 1 : 0)};
    SetLedState(*slots_[0], leds_, leds, true, false);
}

void Layer::AllLedsOff() {
    TableLock lock(*this);
    if (!slots_[0]) return;
    const uint8_t off[4] = {0, 0, 0, 0};
    SetLedState(*slots_[0], leds_, off, true, false);
}

// Each step takes the lock for itself, so other threads can use the table in between and slot 0 is
// tested again every time. The beep is dropped when the layer isn't open or beeps are off.
void Layer::InitDevice() {
    {
        TableLock lock(*this);
        if (slots_[0]) QueueSetupReports(*slots_[0]);
    }
    ShowStateLeds();
    Beep(kSetupBeep);
}

HvtErrorCode Layer::Beep(const char* pattern) {
    if (!Open()) return HVT_DEVICE_NOT_OPEN;
    if (!info_.canBeep || !pattern) return HVT_OK;
    Log(L"OvDev: Beeping the device\n");
    for (const char* c = pattern; *c; ++c) {
        if (*c < 'a' || *c > 'z') continue;
        // Locked per beep rather than for the whole pattern, so the pacing thread isn't held up by
        // a long one.
        TableLock lock(*this);
        if (slots_[0]) BeepOnce(*slots_[0], leds_);
    }
    return HVT_OK;
}

HvtErrorCode Layer::Rezero() {
    if (!Open()) return HVT_DEVICE_NOT_OPEN;
    Log(L"OvDev: Rezeroing the device\n");
    TableLock lock(*this);
    // The qualifier is needed because inside the class the plain name finds this method, not the
    // free function.
    if (slots_[0]) hidport::Rezero(*slots_[0]);  // answered with 0 whatever the device takes
    return HVT_OK;
}

HvtErrorCode Layer::OutOfBand(const ZiHvtEvent& event) {
    uint8_t arg = event.u.outOfBand.args[0];
    int32_t type = info_.type;
    switch (event.u.outOfBand.subCommand) {
    case OV_OOB_FILTER_STATE: {
        bool t = (arg & 1) != 0, r = (arg & 2) != 0, d = (arg & 4) != 0;
        // Read without the lock for the same reason as the display commands below.
        if (type == OV_DEVICE_HELMORA && slots_[0]) LcdSetFilterIcons(*slots_[0], t, r, d);
        if (HasLedState(type)) {
            {
                // The new bits are built in a local and stored once under the lock, so the timer
                // thread can't show a half-changed set. An argument of 5 sets translations and
                // dominant and clears rotations.
                TableLock lock(*this);
                uint32_t bits = info_.stateBits & ~(OV_STATE_TRANSLATIONS | OV_STATE_ROTATIONS | OV_STATE_DOMINANT);
                if (t) bits |= OV_STATE_TRANSLATIONS;
                if (r) bits |= OV_STATE_ROTATIONS;
                if (d) bits |= OV_STATE_DOMINANT;
                info_.stateBits = bits;
            }
            // The bits above are kept even while the LEDs are disabled, so enabling them later
            // shows the current filters.
            if (ledEnable_) ShowStateLeds();
        }
        if (HasModeReport(type) && info_.major >= 2 && info_.minor >= 26) {
            const uint8_t modes[4] = {1, 1, 0, 0};
            TableLock lock(*this);
            if (slots_[0]) SetModeState(*slots_[0], modes);
        }
        return HVT_OK;
    }
    case OV_OOB_BEEPS_OFF:
        // The argument means "off": 0 allows beeps, any other value silences Beep.
        info_.canBeep = arg == 0 ? 1 : 0;
        return HVT_OK;
    case OV_OOB_LEDS_OFF:
        // Here too 0 enables. Types without LED state only have the flag remembered.
        ledEnable_ = arg == 0;
        if (HasLedState(type)) {
            if (ledEnable_) ShowStateLeds();
            else AllLedsOff();
        }
        return HVT_OK;
    case kOobButtonText: case kOobInfoText: case kOobRefresh: case kOobLayout: case kOobLevel:
        // The display of the display-equipped model. Only this thread changes the device
        // table, so slot 0 stays while the display draws (without the table's lock, which
        // the pacing thread must not wait for meanwhile).
        if (type == OV_DEVICE_HELMORA && slots_[0]) LcdCommand(*slots_[0], event);
        return HVT_OK;
    default:
        return HVT_UNSUPPORTED;
    }
}

// Call this after slot 0 or the open state changes. The timer is started or stopped outside the
// lock because its callback takes the same lock; waiting here for a running callback while holding
// it would deadlock.
void Layer::UpdateTimer() {
    bool wanted = false;
    {
        TableLock lock(*this);
        wanted = Open() && slots_[0] && slots_[0]->Caps().productId == 0xC623 && info_.major >= 2 && info_.minor >= 20;
    }
    if (wanted && !timer_.Running()) timer_.Start(LedRefresh, this, timerIntervalMs_);
    else if (!wanted) timer_.Stop();
}

void Layer::LedRefresh(void* param) {
    Layer* self = static_cast<Layer*>(param);
    int32_t disabled = 0;
    // The setting is asked for on every tick, and a failed query leaves the LEDs as they are.
    if (OvInitGetDisableLEDs(&disabled) == 0 && disabled == 0) self->ShowStateLeds();
}

}  // namespace hidport
