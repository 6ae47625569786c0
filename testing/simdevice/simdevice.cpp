// The device simulator: plugged devices, their input queues and what they received.
#define SIMDEVICE_BUILD
#include "simdevice.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <deque>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include "simreports.h"
#include "simscreen.h"
#include "tvtest.h"
#include <dbt.h>

namespace {

// Shared by the device list and the open handles, so it outlives its removal from the list. Fields
// are read and changed under the Sim lock once the device is listed; only the two events are
// waited on without it.
struct Device {
    int id = 0;
    SimDeviceSpec spec{};
    std::wstring path;
    bool plugged = true;
    std::deque<std::vector<uint8_t>> input;
    HANDLE dataEvent = nullptr;  // set while input is queued or the device is gone
    HANDLE featureGate = nullptr;  // set while set-feature calls may complete
    // For failOpens and failReads a positive count drops by one with each failure, zero means no
    // failure, and a negative count never changes, so -1 fails until a new count is set.
    int failOpens = 0;
    int failReads = 0;
    int openHandles = 0;
    int readCalls = 0;
    // Feature and output reports are appended as received and survive a replug, so an index stays
    // valid while the device is listed.
    std::vector<std::vector<uint8_t>> features;
    std::vector<std::vector<uint8_t>> outputs;
    simdev::ScreenDecoder screen;  // what the display reports drew
};

struct Sim {
    CRITICAL_SECTION lock;
    std::vector<std::shared_ptr<Device>> devices;  // plugging order; unplugged ones stay known by id
    // Each entry holds a reference to its device, which keeps handles usable after SimDevClear has
    // emptied the list.
    std::map<int, std::shared_ptr<Device>> handles;
    int nextId = 1;
    int nextHandle = 1;
    Sim() { InitializeCriticalSection(&lock); }
};

Sim& S() {
    static Sim* sim = new Sim();  // never destroyed: reader threads may still use it at exit
    return *sim;
}

struct Lock {
    Lock() { EnterCriticalSection(&S().lock); }
    ~Lock() { LeaveCriticalSection(&S().lock); }
};

// The caller must hold Lock. Unplugged devices are found too, so callers that need a present
// device check plugged themselves; after SimDevClear the old ids are unknown.
std::shared_ptr<Device> FindLocked(int id) {
    for (auto& d : S().devices)
        if (d->id == id) return d;
    return nullptr;
}

std::shared_ptr<Device> HandleLocked(int handle) {
    auto it = S().handles.find(handle);
    return it == S().handles.end() ? nullptr : it->second;
}

// Answers the full length even when the copy is cut: a 7-byte report with size 4 copies 4 bytes
// and answers 7. A null buffer just asks for the length.
int CopyReport(const std::vector<std::vector<uint8_t>>& list, int index, uint8_t* buffer, uint32_t size) {
    if (index < 0 || (size_t)index >= list.size()) return -1;
    const auto& r = list[index];
    uint32_t n = (uint32_t)r.size() < size ? (uint32_t)r.size() : size;
    if (buffer && n) memcpy(buffer, r.data(), n);
    return (int)r.size();
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    // An empty report becomes "-", so it still counts as one word in a space-separated answer.
    return s.empty() ? "-" : s;
}

// Empty text succeeds with no bytes, so the callers test for that themselves. On failure, out may
// already hold the pairs before the bad one.
bool ParseHexBytes(const std::string& text, std::vector<uint8_t>* out) {
    if (text.size() % 2) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        char pair[3] = {text[i], text[i + 1], 0};
        char* end = nullptr;
        unsigned long v = strtoul(pair, &end, 16);
        // strtoul alone would accept a sign or a space, reading "+5" as 5; the isxdigit tests
        // insist on two real digits.
        if (*end || !isxdigit((unsigned char)pair[0]) || !isxdigit((unsigned char)pair[1])) return false;
        out->push_back((uint8_t)v);
    }
    return true;
}

// Ten characters are enough for the largest 32-bit decimal number. A ten-digit overflow such as
// 9999999999 makes strtoul return ULONG_MAX, which lies above each max passed in here and is
// refused.
bool ParseNumber(const std::string& text, int base, unsigned long max, unsigned long* out) {
    if (text.empty() || text.size() > 10) return false;
    char* end = nullptr;
    unsigned long v = strtoul(text.c_str(), &end, base);
    if (*end || v > max || text[0] == '-' || text[0] == '+') return false;
    *out = v;
    return true;
}

// Cuts the text to fit and terminates it: "ok 12" with size 4 arrives as "ok ".
void Answer(char* answer, uint32_t size, const std::string& text) {
    if (!answer || !size) return;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(answer, text.data(), n);
    answer[n] = 0;
}

// Tells the USB layer loaded in this process that a device arrived or went away, as
// Windows does: a device-interface broadcast sent to the layer's notification window.
bool Broadcast(WPARAM event, const std::wstring& path) {
    HWND window = nullptr;
    // Passing the previous window back in walks all top-level windows of this class. Other
    // processes may have one too, so the process id decides; with several matches the last one
    // found is used.
    for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, L"OBHID Message Window", nullptr)) != nullptr;) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == GetCurrentProcessId()) window = w;
    }
    if (!window) return false;
    // The structure already contains one character of dbcc_name, so adding path.size() characters
    // leaves room for the terminator that the memcpy below includes.
    std::vector<uint8_t> buffer(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) + path.size() * sizeof(wchar_t), 0);
    auto* item = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(buffer.data());
    item->dbcc_size = (DWORD)buffer.size();
    item->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    memcpy(item->dbcc_name, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    DWORD_PTR result = 0;
    // Sent rather than posted, because the message points into buffer, which dies on return. The
    // answer is true only if the window handled the message within 10 seconds.
    return SendMessageTimeoutW(window, WM_DEVICECHANGE, event, (LPARAM)item, SMTO_NORMAL, 10000, &result) != 0;
}

// Serves SimDevCommand, the pipe and the environment's device list alike. The words are split at
// white space, and most verbs map onto the exported SimDev calls, which do their own locking.
std::string Run(const std::string& command) {
    std::istringstream in(command);
    std::vector<std::string> t;
    for (std::string word; in >> word;) t.push_back(word);
    if (t.empty()) return "error empty command";
    const std::string& verb = t[0];
    unsigned long id = 0, n = 0;

    if (verb == "plug") {
        if (t.size() < 4 || t.size() > 7) return "error usage: plug VID PID VER [PAGE USAGE [LENGTH]]";
        unsigned long v[6] = {0, 0, 0, 0, 0, 0};
        for (size_t i = 1; i < t.size(); ++i)
            if (!ParseNumber(t[i], 16, 0xFFFF, &v[i - 1])) return "error bad number " + t[i];
        // Words left out stay 0, which SimDevPlug replaces with its defaults.
        SimDeviceSpec spec = {(uint16_t)v[0], (uint16_t)v[1], (uint16_t)v[2], (uint16_t)v[3], (uint16_t)v[4], (uint16_t)v[5]};
        return "ok " + std::to_string(SimDevPlug(&spec));
    }
    if (verb == "clear") {
        SimDevClear();
        return "ok";
    }
    if (verb == "list") {
        std::string s = "ok";
        Lock lock;
        for (auto& d : S().devices) {
            if (!d->plugged) continue;
            char item[64];
            snprintf(item, sizeof(item), " %d:%04X:%04X:%04X", d->id, d->spec.vendorId, d->spec.productId, d->spec.version);
            s += item;
        }
        return s;
    }
    // The verbs below all take an id, so it is parsed once here. An unknown verb without a valid
    // id therefore gets this error and not the "unknown command" one.
    if (t.size() < 2 || !ParseNumber(t[1], 10, 0x7FFFFFFF, &id)) return "error missing or bad device id";
    if (verb == "unplug") return SimDevUnplug((int)id) == 0 ? "ok" : "error unknown device";
    if (verb == "replug") return SimDevReplug((int)id) == 0 ? "ok" : "error unknown or plugged device";
    if (verb == "stall") {
        if (t.size() != 3 || (t[2] != "0" && t[2] != "1")) return "error usage: stall ID 0|1";
        return SimDevStallFeatures((int)id, t[2] == "1") == 0 ? "ok" : "error unknown device";
    }
    if (verb == "notify-remove" || verb == "notify-arrive") {
        std::wstring path;
        {
            // The lock covers just the copy of the path. Broadcast waits for the window's handler,
            // and if that handler caused another thread to use the simulator while the lock was
            // held, both would be stuck until the timeout.
            Lock lock;
            auto d = FindLocked((int)id);
            if (!d) return "error unknown device";
            path = d->path;
        }
        if (verb == "notify-remove") {
            // The state changes before the message goes out, so a handler that lists or opens
            // devices sees the new state. The result is ignored: a device that is already
            // unplugged is still announced.
            SimDevUnplug((int)id);
            return Broadcast(DBT_DEVICEREMOVECOMPLETE, path) ? "ok" : "error no notification window";
        }
        SimDevReplug((int)id);
        return Broadcast(DBT_DEVICEARRIVAL, path) ? "ok" : "error no notification window";
    }
    if (verb == "opened") {
        int n = SimDevOpenHandles((int)id);
        return n < 0 ? "error unknown device" : "ok " + std::to_string(n);
    }
    if (verb == "pending") {
        int p = SimDevPendingInput((int)id);
        return p < 0 ? "error unknown device" : "ok " + std::to_string(p);
    }
    if (verb == "input") {
        std::vector<uint8_t> bytes;
        if (t.size() != 3 || !ParseHexBytes(t[2], &bytes) || bytes.empty()) return "error usage: input ID HEXBYTES";
        return SimDevQueueInput((int)id, bytes.data(), (uint32_t)bytes.size()) == 0 ? "ok" : "error unknown device";
    }
    if (verb == "inputs") {
        // Several reports queued at once, in order, as a device sends them in a burst.
        std::vector<std::vector<uint8_t>> reports(t.size() > 2 ? t.size() - 2 : 0);
        // Every report is parsed before the first is queued, so one malformed word leaves the
        // queue untouched.
        for (size_t i = 0; i < reports.size(); ++i)
            if (!ParseHexBytes(t[i + 2], &reports[i]) || reports[i].empty()) return "error usage: inputs ID HEXBYTES...";
        if (reports.empty()) return "error usage: inputs ID HEXBYTES...";
        // Each call takes the lock separately, so a waiting reader may fetch the first report
        // before the last is queued.
        for (auto& r : reports)
            if (SimDevQueueInput((int)id, r.data(), (uint32_t)r.size()) != 0) return "error unknown device";
        return "ok";
    }
    if (verb == "failopen" || verb == "failread") {
        if (t.size() != 3) return "error usage: " + verb + " ID N";
        long count = strtol(t[2].c_str(), nullptr, 10);
        // ParseNumber refuses a minus sign, so "-1" is let through by name; n merely receives the
        // checked number, and count carries the value used.
        if (t[2] != "-1" && !ParseNumber(t[2], 10, 1000000, &n)) return "error bad count";
        int r = verb == "failopen" ? SimDevFailOpens((int)id, (int)count) : SimDevFailReads((int)id, (int)count);
        return r == 0 ? "ok" : "error unknown device";
    }
    if (verb == "screen" || verb == "display") {
        Lock lock;
        auto d = FindLocked((int)id);
        if (!d) return "error unknown device";
        const simdev::ScreenDecoder& screen = d->screen;
        if (verb == "display") return "ok " + std::to_string(screen.mode) + " " + std::to_string(screen.commits);
        return "ok " + Hex(std::vector<uint8_t>(screen.pages, screen.pages + sizeof screen.pages));
    }
    if (verb == "features" || verb == "outputs") {
        Lock lock;
        auto d = FindLocked((int)id);
        if (!d) return "error unknown device";
        std::string s = "ok";
        for (auto& r : verb == "features" ? d->features : d->outputs) s += " " + Hex(r);
        return s;
    }
    return "error unknown command " + verb;
}

// The hand-over log named by TV_SIMDEVICE_STAMPS, mapped at load time; null without one.
SimDevStampLog* g_stamps = nullptr;

void OpenStampLog() {
    wchar_t name[256];
    DWORD n = GetEnvironmentVariableW(L"TV_SIMDEVICE_STAMPS", name, 256);
    if (n == 0 || n >= 256) return;
    // 262144 entries of 32 bytes after an 8-byte header make 8388616 bytes.
    const uint32_t capacity = 1u << 18;
    size_t bytes = SIMDEV_STAMP_LOG_BYTES(capacity);
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, (DWORD)bytes, name);
    if (!mapping) return;
    // Must directly follow the creation, before another call changes the last error. A new mapping
    // starts zeroed, so count needs no setup and just the creator fills in capacity; a process
    // that finds the mapping keeps the value already there.
    bool created = GetLastError() != ERROR_ALREADY_EXISTS;
    auto* log = static_cast<SimDevStampLog*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (!log) {
        CloseHandle(mapping);
        return;
    }
    if (created) log->capacity = capacity;
    g_stamps = log;  // the mapping stays open for the life of the process
}

void StampHandOver(const std::vector<uint8_t>& report) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // The Sim lock covers only this process, while the log may be shared by several. The
    // interlocked increment gives every hand-over its own slot: the first caller gets 1 and writes
    // index 0.
    LONG index = InterlockedIncrement(&g_stamps->count) - 1;
    if ((uint32_t)index >= g_stamps->capacity) return;
    SimDevStamp& s = g_stamps->stamps[index];
    // Shorter reports are padded with zeros: 7 bytes leave 17 zero bytes of the 24.
    memset(s.report, 0, sizeof s.report);
    memcpy(s.report, report.data(), report.size() < sizeof s.report ? report.size() : sizeof s.report);
    s.counter = now.QuadPart;
}

// Each entry becomes a plug command: "046D:C621:0150" runs as "plug 046D C621 0150". The answers
// are dropped, so a malformed entry is skipped and the following ones are still plugged. A value
// that does not fit the buffer is ignored as a whole.
void PlugFromEnvironment() {
    char buffer[2048];
    DWORD n = GetEnvironmentVariableA("TV_SIMDEVICE_DEVICES", buffer, sizeof(buffer));
    if (n == 0 || n >= sizeof(buffer)) return;
    std::string all(buffer);
    size_t start = 0;
    // start may equal the size after a trailing separator; substr then yields an empty entry,
    // which is skipped, and the loop ends.
    while (start <= all.size()) {
        size_t end = all.find_first_of(";,", start);
        std::string entry = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        for (char& c : entry)
            if (c == ':') c = ' ';
        if (!entry.empty()) Run("plug " + entry);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void StartPipe() {
    wchar_t name[256];
    DWORD n = GetEnvironmentVariableW(L"TV_SIMDEVICE_PIPE", name, 256);
    if (n == 0 || n >= 256) return;
    tvt::ServeCommandPipe(name, &Run);
}

}  // namespace

extern "C" {

int __cdecl SimDevPlug(const SimDeviceSpec* spec) {
    if (!spec) return 0;
    auto d = std::make_shared<Device>();
    d->spec = *spec;
    if (!d->spec.usagePage) d->spec.usagePage = 1;
    if (!d->spec.usage) d->spec.usage = 8;
    // The model's length depends on product and version, and is looked up only when the spec gives
    // none.
    if (!d->spec.inputReportLength) d->spec.inputReportLength = simdev::InputLength(spec->productId, spec->version);
    // Both events are manual-reset, so one SetEvent releases every waiting thread. The gate starts
    // set, which lets feature reports through until a stall is requested.
    d->dataEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    d->featureGate = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    Lock lock;
    // Ids go on counting after SimDevClear, so an old id never refers to a new device.
    d->id = S().nextId++;
    wchar_t path[160];
    // The id keeps two devices of the same model apart: the third device plugged, a 046D:C621, has
    // "vid_046d&pid_c621#sim&3" in its path.
    swprintf(path, 160, L"\\\\?\\hid#vid_%04x&pid_%04x#sim&%d#{4d1e55b2-f16f-11cf-88cb-001111000030}",
             (unsigned)d->spec.vendorId, (unsigned)d->spec.productId, d->id);
    d->path = path;
    S().devices.push_back(d);
    return d->id;
}

// The device stays in the list so that its records can be read and it can be replugged. A device
// already unplugged also answers -1.
int __cdecl SimDevUnplug(int id) {
    Lock lock;
    auto d = FindLocked(id);
    if (!d || !d->plugged) return -1;
    d->plugged = false;
    // Wakes blocked readers, which then find plugged false and end with SIMDEV_READ_GONE. Opening
    // the gate likewise releases stalled set-feature calls, and the stall remains lifted after a
    // replug.
    SetEvent(d->dataEvent);
    SetEvent(d->featureGate);
    return 0;
}

int __cdecl SimDevReplug(int id) {
    Lock lock;
    auto d = FindLocked(id);
    if (!d || d->plugged) return -1;
    d->plugged = true;
    // Input from before the removal is dropped, but reports received, failure counts and handles
    // remain. A handle opened before the removal therefore works again.
    d->input.clear();
    d->screen = simdev::ScreenDecoder();  // a device plugged in again starts blank
    ResetEvent(d->dataEvent);
    return 0;
}

// Closing the gate holds up set-feature calls only; reads and output reports go on as usual.
int __cdecl SimDevStallFeatures(int id, int stall) {
    Lock lock;
    auto d = FindLocked(id);
    if (!d) return -1;
    if (stall) ResetEvent(d->featureGate);
    else SetEvent(d->featureGate);
    return 0;
}

void __cdecl SimDevClear(void) {
    Lock lock;
    for (auto& d : S().devices) {
        // Handles still refer to these devices, so they must be marked as gone before the list
        // lets go of them. Otherwise a blocked reader would wake, see a plugged device and wait
        // again.
        d->plugged = false;
        SetEvent(d->dataEvent);
        SetEvent(d->featureGate);
    }
    S().devices.clear();  // open handles keep their device until closed
}

int __cdecl SimDevQueueInput(int id, const uint8_t* report, uint32_t length) {
    Lock lock;
    auto d = FindLocked(id);
    if (!d || !d->plugged || (!report && length)) return -1;
    // The bytes are copied and queued as given, without comparing length with the spec's input
    // report length.
    d->input.emplace_back(report, report + length);
    SetEvent(d->dataEvent);
    return 0;
}

int __cdecl SimDevFailOpens(int id, int count) {
    Lock lock;
    auto d = FindLocked(id);
    if (!d) return -1;
    d->failOpens = count;
    return 0;
}

int __cdecl SimDevFailReads(int id, int count) {
    Lock lock;
    auto d = FindLocked(id);
    if (!d) return -1;
    d->failReads = count;
    // Wakes a reader that is already blocked, so a count of 1 fails that pending read instead of
    // the one after it.
    if (count) SetEvent(d->dataEvent);
    return 0;
}

int __cdecl SimDevPendingInput(int id) {
    Lock lock;
    auto d = FindLocked(id);
    return d ? (int)d->input.size() : -1;
}

int __cdecl SimDevOpenHandles(int id) {
    Lock lock;
    auto d = FindLocked(id);
    return d ? d->openHandles : -1;
}

int __cdecl SimDevReadCalls(int id) {
    Lock lock;
    auto d = FindLocked(id);
    return d ? d->readCalls : -1;
}

int __cdecl SimDevFeatureCount(int id) {
    Lock lock;
    auto d = FindLocked(id);
    return d ? (int)d->features.size() : -1;
}

int __cdecl SimDevFeatureReport(int id, int index, uint8_t* buffer, uint32_t size) {
    Lock lock;
    auto d = FindLocked(id);
    return d ? CopyReport(d->features, index, buffer, size) : -1;
}

int __cdecl SimDevOutputCount(int id) {
    Lock lock;
    auto d = FindLocked(id);
    return d ? (int)d->outputs.size() : -1;
}

int __cdecl SimDevOutputReport(int id, int index, uint8_t* buffer, uint32_t size) {
    Lock lock;
    auto d = FindLocked(id);
    return d ? CopyReport(d->outputs, index, buffer, size) : -1;
}

// Answers the full size whatever was copied; null pages or size 0 just asks for it.
int __cdecl SimDevScreenPages(int id, uint8_t* pages, uint32_t size) {
    Lock lock;
    auto d = FindLocked(id);
    if (!d) return -1;
    uint32_t n = size < sizeof d->screen.pages ? size : (uint32_t)sizeof d->screen.pages;
    if (pages && n) memcpy(pages, d->screen.pages, n);
    return (int)sizeof d->screen.pages;
}

int __cdecl SimDevScreenPixel(int id, int x, int y) {
    Lock lock;
    auto d = FindLocked(id);
    return d ? d->screen.Pixel(x, y) : -1;
}

int __cdecl SimDevScreenMode(int id) {
    Lock lock;
    auto d = FindLocked(id);
    return d ? d->screen.mode : -1;
}

int __cdecl SimDevScreenCommits(int id) {
    Lock lock;
    auto d = FindLocked(id);
    return d ? d->screen.commits : -1;
}

void __cdecl SimDevCommand(const char* command, char* answer, uint32_t size) {
    Answer(answer, size, command ? Run(command) : std::string("error empty command"));
}

BOOL __cdecl SimDevRemoteCommand(const wchar_t* pipe, const char* command, char* answer, uint32_t size,
                                 DWORD timeoutMs) {
    if (!pipe || !command || !answer || !size) return FALSE;
    std::string got;
    if (!tvt::CallCommandPipe(pipe, command, &got, timeoutMs)) return FALSE;
    Answer(answer, size, got);
    return TRUE;
}

int __cdecl SimDevList(int* ids, int capacity) {
    Lock lock;
    int n = 0;
    for (auto& d : S().devices) {
        if (!d->plugged) continue;
        // Counting continues past capacity, so an answer above it tells the caller that ids were
        // left out.
        if (ids && n < capacity) ids[n] = d->id;
        ++n;
    }
    return n;
}

BOOL __cdecl SimDevPath(int id, wchar_t* path, uint32_t size) {
    Lock lock;
    auto d = FindLocked(id);
    // size counts characters and must include the terminator; a path that does not fit is refused,
    // not cut.
    if (!d || !path || d->path.size() + 1 > size) return FALSE;
    wcscpy(path, d->path.c_str());
    return TRUE;
}

// Compares paths without regard to case and passes over unplugged devices. Several handles may be
// open on one device at once.
int __cdecl SimDevOpen(const wchar_t* path) {
    if (!path) return 0;
    Lock lock;
    for (auto& d : S().devices) {
        if (!d->plugged || _wcsicmp(d->path.c_str(), path) != 0) continue;
        // A forced failure uses up one count and looks to the caller just like an unknown path.
        if (d->failOpens) {
            if (d->failOpens > 0) --d->failOpens;
            return 0;
        }
        int handle = S().nextHandle++;
        S().handles[handle] = d;
        ++d->openHandles;
        return handle;
    }
    return 0;
}

BOOL __cdecl SimDevGetSpec(int handle, SimDeviceSpec* spec) {
    Lock lock;
    auto d = HandleLocked(handle);
    if (!d || !spec) return FALSE;
    *spec = d->spec;
    return TRUE;
}

// Each turn checks the state under the lock and then waits without it, so other threads can queue
// input or unplug meanwhile. Removal is checked first, then forced failures, then the queue: a
// removed device answers SIMDEV_READ_GONE even with reports left.
int __cdecl SimDevRead(int handle, uint8_t* buffer, uint32_t size, uint32_t* got, HANDLE stop) {
    *got = 0;
    std::shared_ptr<Device> d;
    {
        Lock lock;
        // This reference keeps the device and its events alive through the wait, even if the
        // handle is closed or the simulator cleared.
        d = HandleLocked(handle);
        if (!d) return SIMDEV_READ_FAILED;
        ++d->readCalls;
    }
    for (;;) {
        {
            Lock lock;
            if (!d->plugged) return SIMDEV_READ_GONE;
            if (d->failReads) {
                if (d->failReads > 0) --d->failReads;
                return SIMDEV_READ_FAILED;
            }
            if (!d->input.empty()) {
                std::vector<uint8_t> r = std::move(d->input.front());
                d->input.pop_front();
                // A report longer than size is cut and its rest is lost, since it has already left
                // the queue.
                uint32_t n = (uint32_t)r.size() < size ? (uint32_t)r.size() : size;
                if (n) memcpy(buffer, r.data(), n);
                *got = n;
                // Still under the lock, so stamps from this process follow the order of hand-over.
                // The stamp gets the uncut report.
                if (g_stamps) StampHandOver(r);
                return SIMDEV_READ_OK;
            }
            // Must happen under the same lock as the checks above. Input queued after the lock is
            // released sets the event again; a reset outside the lock could erase that signal and
            // leave the reader waiting with a report in the queue.
            ResetEvent(d->dataEvent);
        }
        HANDLE waits[2] = {d->dataEvent, stop};
        DWORD w = WaitForMultipleObjects(stop ? 2 : 1, waits, FALSE, INFINITE);
        // With both events set, the wait reports the lower index, so pending data is handled
        // before a stop.
        if (w != WAIT_OBJECT_0) return SIMDEV_READ_STOPPED;
    }
}

BOOL __cdecl SimDevSetFeature(int handle, const uint8_t* report, uint32_t length) {
    std::shared_ptr<Device> d;
    {
        Lock lock;
        d = HandleLocked(handle);
        if (!d || !d->plugged || (!report && length)) return FALSE;
        // Recorded and drawn before the wait, so a test can already see the report of a call that
        // is still stalled.
        d->features.emplace_back(report, report + length);
        d->screen.Take(report, length);
    }
    // Waits without the lock, because SimDevStallFeatures and SimDevUnplug need it to open the
    // gate.
    WaitForSingleObject(d->featureGate, INFINITE);
    Lock lock;
    // The gate also opens on removal, so plugged tells a finished stall from a lost device.
    return d->plugged ? TRUE : FALSE;
}

BOOL __cdecl SimDevWriteOutput(int handle, const uint8_t* report, uint32_t length) {
    Lock lock;
    auto d = HandleLocked(handle);
    if (!d || !d->plugged || (!report && length)) return FALSE;
    d->outputs.emplace_back(report, report + length);
    return TRUE;
}

void __cdecl SimDevClose(int handle) {
    Lock lock;
    auto d = HandleLocked(handle);
    // A handle already closed is no longer in the map, so a second close does not lower
    // openHandles again.
    if (!d) return;
    --d->openHandles;
    S().handles.erase(handle);
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Stay loaded for the life of the process: a layer that is unloaded and loaded
        // again finds the same devices.
        HMODULE self = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                           reinterpret_cast<LPCWSTR>(&SimDevPlug), &self);
        DisableThreadLibraryCalls(instance);
        OpenStampLog();
        // Runs before the pipe starts, so the devices from the environment take the first ids, in
        // the order listed.
        PlugFromEnvironment();
        StartPipe();
    }
    return TRUE;
}
