// A fake device layer for the server's tests. Keys of its ini section: version (2),
// mask (0xFFFFFFFF), initResult, openResult, type (25), buttons (2), name, crash
// (init|open|parse), events (a file of event lines "type tx ty tz rx ry rz period
// buttons", read at open and whenever the named event "feed" is signalled), ports (a
// comma-separated list of the port names it answers on; on any other port the open
// fails with 17; empty: every port).
#include "fakecommon.h"
#include <deque>
#include <fstream>
#include <sstream>

// Plays back device events from a text file through the exported device-layer calls. OvDevOpen
// creates the events, queues the file's lines and starts a thread, which queues lines added later
// whenever the feed event fires. Both ways put events into g_queue under g_lock and signal g_wait,
// the handle the caller receives in waitHandle; OvDevParse then hands them out one per call.
// OvDevClose signals the thread to stop and waits for it before closing the handles, and the next
// open starts again from the first line.
static HMODULE g_module;
static std::wstring g_name;
static const OvCtlFunctionTable* g_table;
static OvDeviceInfo g_info;
static bool g_open;
static HANDLE g_wait = INVALID_HANDLE_VALUE;
static HANDLE g_feed;
static HANDLE g_stop;
static HANDLE g_thread;
static CRITICAL_SECTION g_lock;
static std::deque<ZiHvtEvent> g_queue;
// Lines already taken from the events file, skipped ones included, so that a later read continues
// where the last one ended.
static size_t g_linesRead;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        InitializeCriticalSection(&g_lock);
    }
    return TRUE;
}

static const std::wstring& Name() {
    if (g_name.empty()) g_name = fake::ModuleName(g_module);
    return g_name;
}

// Opens the file from its start each time and passes over the lines already taken: with 3 taken
// and 5 in the file, only the fourth and fifth are looked at.
static void ReadEvents() {
    std::wstring file = fake::ConfigText(Name(), L"events", L"");
    if (file.empty()) return;
    std::ifstream in(fake::Narrow(file));
    std::string line;
    size_t n = 0;
    bool added = false;
    while (std::getline(in, line)) {
        // Once past the old lines, n and g_linesRead go up together, so this test stays false for
        // the rest of the file.
        if (n++ < g_linesRead) continue;
        ++g_linesRead;
        std::istringstream s(line);
        ZiHvtEvent e = {};
        s >> e.type >> e.u.motion.tx >> e.u.motion.ty >> e.u.motion.tz >> e.u.motion.rx >> e.u.motion.ry >>
            e.u.motion.rz >> e.u.motion.period >> e.u.motion.buttonsCurrent;
        // A blank line leaves type at 0 and is dropped, though it has been counted and is not
        // looked at again. Fields missing at the end of a short line stay 0.
        if (e.type == 0) continue;
        EnterCriticalSection(&g_lock);
        g_queue.push_back(e);
        LeaveCriticalSection(&g_lock);
        added = true;
    }
    if (added) SetEvent(g_wait);
}

static DWORD WINAPI FeedThread(LPVOID) {
    // When both handles are signalled the lowest index is reported, so a stop wins over a feed. A
    // failed wait also ends the loop.
    HANDLE handles[2] = {g_stop, g_feed};
    while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) ReadEvents();
    return 0;
}

extern "C" {

void OVAPI OvDevGetInfo(OvDevLayerInfo* info) {
    memset(info, 0, sizeof *info);
    info->typeMask = (uint32_t)fake::ConfigInt(Name(), L"mask", (int)0xFFFFFFFF);
    wcsncpy(info->description, fake::ConfigText(Name(), L"description", L"Fake device layer").c_str(), 79);
    info->interfaceVersion = fake::ConfigInt(Name(), L"version", 2);
    fake::Record(Name(), L"OvDevGetInfo");
}

HvtErrorCode OVAPI OvDevInit(const OvCtlFunctionTable* table, const OvDriverVersion* version,
                             const wchar_t* const* cmdLine) {
    g_table = table;
    fake::Record(Name(), fake::Format(L"OvDevInit version=%u.%u.%u %s cmdline=%s", version->major, version->minor,
                                      version->build, fake::Wide(version->name).c_str(),
                                      cmdLine && *cmdLine ? *cmdLine : L"(null)"));
    // The call is recorded before this test, so its line is written even when the script asks for
    // a crash here.
    if (fake::ConfigText(Name(), L"crash", L"") == L"init") fake::Crash();
    return (HvtErrorCode)fake::ConfigInt(Name(), L"initResult", 0);
}

HvtErrorCode OVAPI OvDevOpen(OvDeviceInfo* device) {
    fake::Record(Name(), fake::Format(L"OvDevOpen port=%s type=%d", device->port, device->type));
    if (fake::ConfigText(Name(), L"crash", L"") == L"open") fake::Crash();
    std::wstring ports = fake::ConfigText(Name(), L"ports", L"");
    if (!ports.empty()) {
        bool listed = false;
        for (const std::wstring& p : fake::Split(ports, L',')) listed = listed || p == device->port;
        if (!listed) return HVT_DEVICE_NOT_OPEN;
    }
    HvtErrorCode result = (HvtErrorCode)fake::ConfigInt(Name(), L"openResult", 0);
    if (result != HVT_OK) return result;
    // A repeated open succeeds without creating new handles or a second thread.
    if (g_open) return HVT_OK;
    g_open = true;
    // Manual reset: the handle stays signalled while events remain queued, until OvDevParse finds
    // the queue empty.
    g_wait = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::wstring feed = fake::ConfigText(Name(), L"feed", L"");
    // Auto reset, so one signal releases the thread once. Without a "feed" name the event is
    // unnamed, and only the lines present at open are delivered.
    g_feed = CreateEventW(nullptr, FALSE, FALSE, feed.empty() ? nullptr : feed.c_str());
    // Both steps come before the thread starts, because g_linesRead is not covered by g_lock.
    g_linesRead = 0;
    ReadEvents();
    g_thread = CreateThread(nullptr, 0, FeedThread, nullptr, 0, nullptr);
    device->type = fake::ConfigInt(Name(), L"type", 25);
    device->buttons = fake::ConfigInt(Name(), L"buttons", 2);
    device->degreesOfFreedom = 6;
    device->canBeep = 1;
    wcsncpy(device->name, fake::ConfigText(Name(), L"name", L"Fake Roamett").c_str(), 127);
    wcscpy(device->firmware, L"fake 1.0");
    device->major = 1;
    device->waitHandle = g_wait;
    device->stateBits = OV_STATE_ROTATIONS | OV_STATE_TRANSLATIONS;
    // Copied after the fields are filled in; OvDevGetCurrentDeviceInfo and the range check in
    // OvDevGetButtonName use this copy.
    g_info = *device;
    return HVT_OK;
}

HvtErrorCode OVAPI OvDevClose(void) {
    fake::Record(Name(), L"OvDevClose");
    if (!g_open) return HVT_DEVICE_NOT_OPEN;
    g_open = false;
    // The thread waits on g_stop and g_feed, so it is told to end, and given up to five seconds,
    // before they are closed.
    SetEvent(g_stop);
    WaitForSingleObject(g_thread, 5000);
    CloseHandle(g_thread);
    CloseHandle(g_stop);
    CloseHandle(g_feed);
    CloseHandle(g_wait);
    g_wait = INVALID_HANDLE_VALUE;
    // Events that were not fetched are dropped, so they do not turn up after the next open.
    EnterCriticalSection(&g_lock);
    g_queue.clear();
    LeaveCriticalSection(&g_lock);
    return HVT_OK;
}

// Returns HVT_EVENT for each event handed out and HVT_OK for an empty queue. With two events
// queued, three calls give HVT_EVENT, HVT_EVENT, HVT_OK.
HvtErrorCode OVAPI OvDevParse(ZiHvtEvent* event) {
    if (!g_open) return HVT_DEVICE_NOT_OPEN;
    if (fake::ConfigText(Name(), L"crash", L"") == L"parse") fake::Crash();
    EnterCriticalSection(&g_lock);
    if (g_queue.empty()) {
        // Reset while the lock is held: ReadEvents queues under the same lock and signals
        // afterwards, so an event added after this check still wakes the caller.
        ResetEvent(g_wait);
        LeaveCriticalSection(&g_lock);
        return HVT_OK;
    }
    ZiHvtEvent e = g_queue.front();
    g_queue.pop_front();
    LeaveCriticalSection(&g_lock);
    *event = e;
    fake::Record(Name(), fake::Format(L"OvDevParse type=%u", e.type));
    return HVT_EVENT;
}

HvtErrorCode OVAPI OvDevReset(void) { return g_open ? HVT_UNSUPPORTED : HVT_DEVICE_NOT_OPEN; }

HvtErrorCode OVAPI OvDevBeep(const char* pattern) {
    fake::Record(Name(), L"OvDevBeep " + fake::Wide(pattern ? pattern : ""));
    return g_open ? HVT_OK : HVT_DEVICE_NOT_OPEN;
}

HvtErrorCode OVAPI OvDevRezero(void) {
    fake::Record(Name(), L"OvDevRezero");
    return g_open ? HVT_OK : HVT_DEVICE_NOT_OPEN;
}

HvtErrorCode OVAPI OvDevOutOfBand(ZiHvtEvent* event) {
    fake::Record(Name(), fake::Format(L"OvDevOutOfBand sub=%u arg=%u", event->u.outOfBand.subCommand,
                                      event->u.outOfBand.args[0]));
    return g_open ? HVT_OK : HVT_DEVICE_NOT_OPEN;
}

void OVAPI OvDevTerm(void) { fake::Record(Name(), L"OvDevTerm"); }

HvtErrorCode OVAPI OvDevGetCurrentDeviceInfo(OvDeviceInfo* device) {
    if (!g_open) return HVT_DEVICE_NOT_OPEN;
    *device = g_info;
    return HVT_OK;
}

HvtErrorCode OVAPI OvDevGetButtonName(uint32_t button, char* name) {
    fake::Record(Name(), fake::Format(L"OvDevGetButtonName %u", button));
    if (!g_open) return HVT_DEVICE_NOT_OPEN;
    // Buttons count from 1: with two buttons, 1 and 2 give "B1" and "B2", while 0 and 3 are
    // refused.
    if (!name || button == 0 || (int)button > g_info.buttons) return HVT_INVALID_ARGUMENT;
    sprintf(name, "B%u", button);
    return HVT_OK;
}

HvtErrorCode OVAPI OvDevGetDeviceImageFileName(char* path, uint32_t* length) {
    if (!path || !length || *length == 0) return HVT_INVALID_ARGUMENT;
    if (!g_open) return HVT_DEVICE_NOT_OPEN;
    static const char kPicture[] = "C:\\fake\\roamett.bmp";
    // The length counts the terminating null, 20 bytes for this path. A smaller buffer is left
    // untouched and the caller gets 20 back to retry with.
    if (*length < sizeof kPicture) {
        *length = sizeof kPicture;
        return HVT_BUFFER_TOO_SMALL;
    }
    memcpy(path, kPicture, sizeof kPicture);
    *length = sizeof kPicture;
    return HVT_OK;
}

}  // extern "C"
