/*
 * Implements the OvDev entry points on one process-wide Layer that opens the device and hands its
 * events to the server. OpenDevice fills the slots through Enumerate, describes the device from
 * slot 0 and starts the pacing thread. The reader threads call OnReport, which feeds the pacer;
 * Parse takes one event per call from the queue and resets the wait handle when none is left.
 * Close takes this down in a fixed order, because a reader can be inside the pacer until it is
 * joined.
 */
#include "hidlayer.h"
#include <windows.h>
#include <strsafe.h>
#include <string.h>
#include <atomic>
#include <memory>
#include "hvtini.h"
#include "layer.h"
#include "lcdcommands.h"

namespace hidport {
namespace {
const DWORD kPacingStopMs = 5000;
}  // namespace

Layer::Layer() {
    InitializeCriticalSection(&tableLock_);
    memset(&info_, 0, sizeof(info_));
    // The handle has this value, not the null left by memset, whenever no device is open.
    info_.waitHandle = INVALID_HANDLE_VALUE;
}

bool Layer::Slot0State(OBState* out) {
    // Held during the copy too, so Cleanup cannot destroy the interface between the test and the
    // call.
    TableLock lock(*this);
    if (!slots_[0]) return false;
    slots_[0]->GetState(out);
    return true;
}

void Layer::SignalWaitHandle() {
    HANDLE h = waitHandle_.load();
    if (h && h != INVALID_HANDLE_VALUE && !SetEvent(h)) Log(L"ObHidPort: SetEvent error\n");
    ++signals_;   // after the set: see Parse
}

void Layer::OnReport(int slot, const OBState& state) {
    // Loaded once, because Close may clear pacer_ between the test and the call. The object itself
    // outlives the readers, so the local pointer stays valid.
    Pacer* pacer = pacer_.load();
    if (!pacer) return;
    switch (hook_.load()) {
    case ReportHook::Separate: pacer->OnSeparateReport(state, slot == 0); break;
    case ReportHook::Combined: pacer->OnCombinedReport(state); break;
    default: break;
    }
}

void Layer::Log(const wchar_t* text) {
    // Read once, so the pointer tested is the one called even if Init replaces it meanwhile.
    OvCtlLogFn log = log_.load();
    if (log) log(text);
}

void Layer::LogF(const wchar_t* format, ...) {
    wchar_t text[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut off, and the result is still terminated.
    StringCchVPrintfW(text, 1024, format, args);
    va_end(args);
    Log(text);
}


void Layer::Init(const OvCtlFunctionTable* table, const wchar_t* const* cmdLine) {
    // A repeated initialisation of an open layer first closes its device, so that no
    // thread is left running behind a layer marked closed.
    if (Open()) Close();
    memset(&ctl_, 0, sizeof(ctl_));
    // Just the device part of the table is copied; entries after it stay null whatever the
    // caller's table holds there.
    if (table) memcpy(&ctl_, table, OV_CTL_DEVICE_SLOTS * sizeof(void*));
    log_ = ctl_.OvCtlLog;
    info_.waitHandle = INVALID_HANDLE_VALUE;
    rezero_ = curve_ = true;
    // Only the first string is searched, and the options are matched as substrings, so their order
    // and the text around them do not matter.
    if (cmdLine && *cmdLine) {
        if (wcsstr(*cmdLine, L"-norezero")) rezero_ = false;
        if (wcsstr(*cmdLine, L"-curve245")) curve_ = false;
    }
}

void Layer::Cleanup() {
    DestroyNotifyWindow();
    TableLock lock(*this);
    // Destroying an interface joins its threads, so after this loop no reader calls OnReport any
    // more.
    for (auto& slot : slots_) slot.reset();
}

// Opens a path once as a probe to read its ids and usages, and again through Create if it is
// accepted. Slots fill from 0 without gaps, so a result above 0 guarantees that slot 0 is set.
int Layer::Enumerate() {
    Cleanup();
    HidBackend& backend = Backend();
    std::vector<std::wstring> paths;
    backend.ListInterfaces(&paths);  // a failed listing keeps what was found before it
    int stored = 0;
    for (const std::wstring& path : paths) {
        std::unique_ptr<HidDevice> probe = backend.Open(path);
        HidCaps caps;
        if (!probe || !probe->GetCaps(&caps)) continue;
        // Closed before Create opens the same path, so the probe does not overlap with the record.
        probe.reset();
        AcceptResult accept = AcceptInterface(caps.vendorId, caps.productId, caps.usagePage, caps.usage);
        if (accept == AcceptResult::Forbidden) {
            // Without an action the process ends here; with one, this interface is skipped and the
            // listing goes on.
            if (forbidden_) forbidden_();
            else ExitProcess((UINT)-1);
            continue;
        }
        // The full table is tested only now, so paths beyond kSlots are still probed and a
        // forbidden device late in the list is noticed.
        if (accept != AcceptResult::Accepted || stored >= kSlots) continue;
        std::unique_ptr<HidInterface> record = HidInterface::Create(backend, path, *this);
        if (!record) continue;
        record->slot = stored;
        // Taken just for the store, so users of the table are not held up while a device is
        // opened.
        TableLock lock(*this);
        slots_[stored++] = std::move(record);
    }
    // Made even when nothing was stored.
    CreateNotifyWindow(*this);
    return stored;
}

DWORD WINAPI Layer::PacingMain(void* pacer) {
    static_cast<Pacer*>(pacer)->Run();
    return 0;
}

HvtErrorCode Layer::OpenDevice(OvDeviceInfo* info) {
    // A repeated open succeeds at once and leaves info untouched.
    if (Open()) return HVT_OK;
    if (!info) return HVT_INVALID_ARGUMENT;
    LogF(L"OvDev: Attempting to open Kvo-supported HID device on %s\n", info->port);
    // Only the first three characters count: "USB" and "USB1" pass, "COM1" does not.
    if (wcsncmp(info->port, L"USB", 3) != 0) return HVT_DEVICE_NOT_OPEN;
    if (Enumerate() == 0) return HVT_DEVICE_NOT_OPEN;

    // Manual-reset, so the handle stays signalled across several Parse calls until Parse itself
    // resets it.
    HANDLE wait = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!wait) {
        Cleanup();
        return HVT_DEVICE_NOT_OPEN;
    }
    OvDeviceInfo& d = info_;
    memset(&d, 0, sizeof(d));
    StringCchCopyW(d.port, 128, info->port);
    d.waitHandle = wait;
    waitHandle_ = wait;
    waitHandleReset_ = false;

    // Slot 0 alone decides the type, name and firmware version reported for the whole device, even
    // when more interfaces are stored.
    const HidCaps& caps = slots_[0]->Caps();
    const Model& model = ModelOf(caps.productId);
    d.type = model.type;
    d.buttons = model.buttons;
    StringCchCopyW(d.name, 128, model.name);
    if (model.known) {
        d.major = FirmwareMajor(caps.version);
        d.minor = FirmwareMinor(caps.version);
        StringCchPrintfW(d.firmware, 256, L"HID Firmware Version %d.%d", d.major, d.minor);
    } else {
        StringCchCopyW(d.firmware, 256, L"Unknown Firmware Version");
    }
    d.orientation = 0;
    orientation_ = 0;
    hook_ = HookOf(model, d.major);
    d.degreesOfFreedom = 6;
    d.canBeep = 1;
    d.stateBits = OV_STATE_TRANSLATIONS | OV_STATE_ROTATIONS;
    if (d.type == OV_DEVICE_HELMORA) LcdCreate(*slots_[0]);
    UpdateTimer();
    InitDevice();

    int32_t rate = 0;
    // The outcome is passed on with the rate, so PeriodFromRate can tell a failed read from a rate
    // of 0.
    bool rateRead = OvInitGetUSBDataRate(&rate) == 0;
    pacerOwner_.reset(new Pacer(*this, clock_ ? *clock_ : RealClock(), PeriodFromRate(rateRead, rate), caps.productId));
    // The readers have been running since Enumerate; up to this store OnReport finds no pacer and
    // drops their reports.
    pacer_ = pacerOwner_.get();
    pacingThread_ = CreateThread(nullptr, 0, PacingMain, pacerOwner_.get(), 0, nullptr);
    if (pacingThread_) SetThreadPriority(pacingThread_, THREAD_PRIORITY_ABOVE_NORMAL);

    // Refused only after the full open, so that Refresh can give the caller the name and firmware,
    // and Close can take down everything made above.
    if (d.type == OV_DEVICE_JOLTRAM) {
        LogF(L"OvDev: The attached device, %s is no longer supported\n", d.name);
        Refresh(info);
        Close();
        // Refresh copied the handle that Close has just closed, so the caller's copy must be made
        // invalid.
        info->waitHandle = INVALID_HANDLE_VALUE;
        return HVT_DEVICE_UNSUPPORTED;
    }

    info->type = d.type;
    info->buttons = d.buttons;
    info->degreesOfFreedom = d.degreesOfFreedom;
    info->canBeep = d.canBeep;
    memcpy(info->name, d.name, sizeof(d.name));
    memcpy(info->firmware, d.firmware, sizeof(d.firmware));
    info->major = d.major;
    info->minor = d.minor;
    info->orientation = 0;
    info->waitHandle = wait;
    info->stateBits = d.stateBits;
    LogF(L"OvDev: %s opened\n", d.name);
    return HVT_OK;
}

// The pacer is told to end before its thread is waited for, and the wait lasts at most 5 seconds.
// Clearing the handle makes a later call skip the wait.
void Layer::StopPacing() {
    if (pacerOwner_) pacerOwner_->Stop();
    if (pacingThread_) {
        if (WaitForSingleObject(pacingThread_, kPacingStopMs) != WAIT_OBJECT_0) TerminateThread(pacingThread_, 0);
        CloseHandle(pacingThread_);
        pacingThread_ = nullptr;
    }
}

HvtErrorCode Layer::Close() {
    if (!Open()) return HVT_DEVICE_NOT_OPEN;
    LogF(L"OvDev: Closing %s on port %s\n", info_.name, info_.port);
    // Comes first, while the interfaces are still open for writing.
    if (HasLedState(info_.type)) {
        AllLedsOff();
        Sleep(closeLedPauseMs_);
    }
    if (info_.type == OV_DEVICE_HELMORA && slots_[0]) LcdClose(*slots_[0]);
    StopPacing();
    // New reports are dropped from here on, but a reader already past the checks in OnReport may
    // still be using the pacer.
    hook_ = ReportHook::None;
    pacer_ = nullptr;
    timer_.Stop();
    Cleanup();               // the readers end before the pacer they call goes away
    pacerOwner_.reset();
    HANDLE wait = info_.waitHandle;
    // Both stored copies are made invalid before the handle is closed, so a later SignalWaitHandle
    // finds nothing to set.
    waitHandle_ = INVALID_HANDLE_VALUE;
    info_.waitHandle = INVALID_HANDLE_VALUE;
    CloseHandle(wait);
    return HVT_OK;
}

HvtErrorCode Layer::Parse(ZiHvtEvent* out) {
    if (!Open()) return HVT_DEVICE_NOT_OPEN;
    if (!out) return HVT_INVALID_ARGUMENT;
    size_t left = 0;
    HvtErrorCode result = queue_->Pop(out, &left) ? HVT_EVENT : HVT_OK;
    if (result == HVT_EVENT && out->type == ZI_EVENT_EXCEPTION) Log(L"OvDev: Got an exception report\n");
    // The wait handle is reset once the queue is empty: while events are left the server
    // goes on taking them, and each reset and set would cost a kernel call per event. The
    // server's last call then finds the queue empty; the handle needs no second reset
    // when nothing has signalled it since the first (a wake costs one reset).
    if (left == 0) {
        // Read before the reset: a signal counted after this line makes the numbers differ, so the
        // next empty call resets again instead of returning early.
        uint32_t signals = signals_.load();
        // With three events queued, the first two calls leave 2 and 1 and skip this block, the
        // third leaves 0 and resets, and the fourth returns here without a kernel call.
        if (result == HVT_OK && waitHandleReset_ && signals == signalsAtReset_) return result;
        ResetEvent(info_.waitHandle);
        waitHandleReset_ = true;
        signalsAtReset_ = signals;
        // An event queued between the removal and the reset must still wake the server.
        if (queue_->Size() > 0) {
            SetEvent(info_.waitHandle);
            waitHandleReset_ = false;
        }
    }
    return result;
}

// Copies the layer's record to the caller, except that ledEnable keeps the caller's value and
// orientation comes from the live orientation_, not from info_.
void Layer::Refresh(OvDeviceInfo* out) {
    int32_t ledEnable = out->ledEnable;
    const OvDeviceInfo& d = info_;
    out->type = d.type;
    out->buttons = d.buttons;
    out->degreesOfFreedom = d.degreesOfFreedom;
    out->canBeep = d.canBeep;
    memcpy(out->name, d.name, sizeof(d.name));
    memcpy(out->port, d.port, sizeof(d.port));
    memcpy(out->firmware, d.firmware, sizeof(d.firmware));
    out->major = d.major;
    out->minor = d.minor;
    out->orientation = orientation_.load();
    out->waitHandle = d.waitHandle;
    out->serialHandle = nullptr;
    memset(&out->overlapped, 0, sizeof(out->overlapped));
    out->ledEnable = ledEnable;
    out->stateBits = d.stateBits;
}


Layer& TheLayer() {
    static Layer* layer = new Layer();  // threads may outlive static destruction at exit
    return *layer;
}

// OpenDevice reads the clock when it makes the pacer, so a change takes effect at the next open,
// and the clock must live as long as that pacer.
void SetPacingClock(PacingClock* clock) { TheLayer().clock_ = clock; }
void SetForbiddenDeviceAction(void (*action)()) { TheLayer().forbidden_ = action; }
// Replaces the whole queue, so waiting events are lost; no other thread may be using the old one.
void SetQueueCapacity(size_t events) { TheLayer().queue_.reset(new EventQueue(events)); }
size_t QueuedEvents() { return TheLayer().queue_->Size(); }
void SetDeviceChangeHook(void (*hook)(int slot, int what)) { TheLayer().deviceChangeHook_ = hook; }
void SetLedRefreshInterval(DWORD ms) { TheLayer().timerIntervalMs_ = ms; }
void SetCloseLedPause(DWORD ms) { TheLayer().closeLedPauseMs_ = ms; }
bool LedRefreshRunning() { return TheLayer().timer_.Running(); }
HWND NotificationWindow() { return NotifyWindow(); }
int StoredInterfaces() {
    int n = 0;
    TableLock lock(TheLayer());
    for (auto& slot : TheLayer().slots_) n += slot ? 1 : 0;
    return n;
}

}  // namespace hidport

using hidport::TheLayer;

extern "C" {

void OVAPI OvDevGetInfo(OvDevLayerInfo* info) {
    if (!info) return;
    memset(info, 0, sizeof(*info));
    info->typeMask = 0x322FC000u;
    StringCchCopyW(info->description, 80, L"Any USB Orbalon or Tactimo");
    info->interfaceVersion = OV_DEV_INTERFACE_VERSION;
}

HvtErrorCode OVAPI OvDevInit(const OvCtlFunctionTable* table, const OvDriverVersion* version,
                             const wchar_t* const* cmdLine) {
    TheLayer().Init(table, cmdLine);
    return HVT_OK;
}

HvtErrorCode OVAPI OvDevOpen(OvDeviceInfo* device) { return TheLayer().OpenDevice(device); }

HvtErrorCode OVAPI OvDevClose(void) { return TheLayer().Close(); }

void OVAPI OvDevTerm(void) {
    hidport::Layer& layer = TheLayer();
    if (layer.Open()) layer.Close();
    // Needed even when the layer is not open, since an open that found no interface has still
    // created the notify window.
    layer.Cleanup();
}

HvtErrorCode OVAPI OvDevParse(ZiHvtEvent* event) { return TheLayer().Parse(event); }

HvtErrorCode OVAPI OvDevReset(void) {
    hidport::Layer& layer = TheLayer();
    if (!layer.Open()) return HVT_DEVICE_NOT_OPEN;
    layer.Log(L"OvDev: Device being Reset\n");
    layer.InitDevice();
    return HVT_UNSUPPORTED;
}

HvtErrorCode OVAPI OvDevBeep(const char* pattern) { return TheLayer().Beep(pattern); }

HvtErrorCode OVAPI OvDevRezero(void) { return TheLayer().Rezero(); }

HvtErrorCode OVAPI OvDevOutOfBand(ZiHvtEvent* event) {
    hidport::Layer& layer = TheLayer();
    if (!layer.Open()) return HVT_DEVICE_NOT_OPEN;
    if (!event) return HVT_INVALID_ARGUMENT;
    return layer.OutOfBand(*event);
}

HvtErrorCode OVAPI OvDevGetCurrentDeviceInfo(OvDeviceInfo* device) {
    hidport::Layer& layer = TheLayer();
    if (!layer.Open()) return HVT_DEVICE_NOT_OPEN;
    if (!device) return HVT_INVALID_ARGUMENT;
    layer.Refresh(device);
    return HVT_OK;
}

HvtErrorCode OVAPI OvDevGetButtonName(uint32_t button, char* name) {
    hidport::Layer& layer = TheLayer();
    if (!layer.Open()) return HVT_DEVICE_NOT_OPEN;
    // Buttons count from 1, so a device with two buttons accepts 1 and 2.
    if (button == 0 || !name || button > (uint32_t)layer.info_.buttons) return HVT_INVALID_ARGUMENT;
    const char* text = hidport::ButtonName(layer.info_.type, button);
    if (!text) return HVT_INVALID_ARGUMENT;
    // The caller's buffer must hold 8 characters; a longer name is cut to 7 and the terminator.
    StringCchCopyA(name, 8, text);
    return HVT_OK;
}

HvtErrorCode OVAPI OvDevGetDeviceImageFileName(char* path, uint32_t* length) {
    hidport::Layer& layer = TheLayer();
    if (!layer.Open()) return HVT_DEVICE_NOT_OPEN;
    if (!path || !length || *length == 0) return HVT_INVALID_ARGUMENT;
    const char* file = hidport::ImageFileName(layer.info_.type);
    char home[260] = {};
    char version[260] = {};
    uint32_t r = OvInitGetHomeDir(home, 260, version, 260);
    if (r != 0) {
        layer.Log(L"ObHidPort: OvDevGetDeviceImageFileName: error getting HomeDir\n");
        return r;
    }
    home[259] = 0;
    // The 7 is the length of "Images\" and the 1 is the terminator: a home of 10 characters and a
    // file name of 8 need 26 bytes. No separator is put after home, so it has to end with its own.
    size_t needed = strlen(home) + 7 + strlen(file) + 1;
    // The needed size goes back through length, so the caller can retry with a larger buffer; on
    // success length receives the size used, terminator included.
    if (needed > *length) {
        *length = (uint32_t)needed;
        return HVT_BUFFER_TOO_SMALL;
    }
    StringCchCopyA(path, *length, home);
    StringCchCatA(path, *length, "Images\\");
    StringCchCatA(path, *length, file);
    *length = (uint32_t)strlen(path) + 1;
    return HVT_OK;
}

}  // extern "C"
