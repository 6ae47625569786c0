/*
 * Runs a server over a simulated device in a scratch installation and measures it from outside.
 * The rig's constructor lays out files and environment variables before Start launches the server,
 * because a new process copies the environment when it is created. Input then goes in as text
 * commands over a pipe, and time stamps come back through shared memory the rig owns. A client is
 * steered by two named events, shows its progress in a shared counter and leaves its records in a
 * file.
 */
#include "benchrig.h"
#include "h80layout.h"
#include "vwmprotocol.h"
#include <psapi.h>
#include <algorithm>

namespace bench {
namespace {

LONG g_clients = 0;

// The system's handle table as NtQuerySystemInformation lists it (class 16): where a
// process's own handle count is not reported for another process, its entries are counted.
struct SystemHandleEntry {
    ULONG ownerPid;
    BYTE objectType;
    BYTE flags;
    USHORT value;
    PVOID object;
    ULONG access;
};
// entries stands for a row of count elements that runs on past the declared one.
struct SystemHandleTable {
    ULONG count;
    SystemHandleEntry entries[1];
};
typedef LONG(NTAPI* QuerySystemInformation)(ULONG, PVOID, ULONG, PULONG);

// False with count untouched when the query is unavailable or fails six times; a list without a
// row for pid stores 0 and is false too.
bool CountHandles(DWORD pid, DWORD* count) {
    static auto query = (QuerySystemInformation)(void*)GetProcAddress(GetModuleHandleW(L"ntdll.dll"),
                                                                     "NtQuerySystemInformation");
    if (!query) return false;
    std::vector<uint8_t> buffer(1 << 20);
    for (int attempt = 0; attempt < 6; ++attempt) {
        ULONG needed = 0;
        LONG status = query(16, buffer.data(), (ULONG)buffer.size(), &needed);
        if (status == 0) {
            auto* table = (const SystemHandleTable*)buffer.data();
            // Caps the loop at the rows the buffer can hold, whatever count says. offsetof
            // includes the padding before the first entry in 64-bit builds.
            size_t fit = (buffer.size() - offsetof(SystemHandleTable, entries)) / sizeof(SystemHandleEntry);
            DWORD n = 0;
            for (ULONG i = 0; i < table->count && i < fit; ++i) n += table->entries[i].ownerPid == pid;
            *count = n;
            return n > 0;
        }
        // Handles may be opened between two queries, so the reported size gets 4096 bytes to spare
        // and the buffer at least doubles, from 1 MiB to 2 MiB and so on.
        buffer.resize(std::max<size_t>(buffer.size() * 2, needed + 4096));
    }
    return false;
}

}  // namespace

ProcessFigures Figures(HANDLE process) {
    ProcessFigures f;
    FILETIME created, exited, kernel, user;
    if (GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        f.cpu100ns = ((uint64_t)kernel.dwHighDateTime << 32 | kernel.dwLowDateTime) +
                     ((uint64_t)user.dwHighDateTime << 32 | user.dwLowDateTime);
        f.timesKnown = true;
    }
    // A process always holds handles: a count of 0 means the platform did not report it.
    f.handlesKnown = GetProcessHandleCount(process, &f.handles) && f.handles;
    if (!f.handlesKnown) f.handlesKnown = CountHandles(GetProcessId(process), &f.handles);
    PROCESS_MEMORY_COUNTERS_EX m = {};
    m.cb = sizeof m;
    if (GetProcessMemoryInfo(process, (PROCESS_MEMORY_COUNTERS*)&m, sizeof m)) {
        // Private bytes where reported, else the committed bytes (the page-file usage).
        f.privateBytes = m.PrivateUsage ? m.PrivateUsage : m.PagefileUsage;
        f.workingSet = m.WorkingSetSize;
        f.memoryKnown = f.privateBytes != 0;
    }
    return f;
}

std::vector<simdev::Report> MotionPair(uint32_t n) {
    int32_t a, b;
    SequenceAxes(n, &a, &b);
    return {simdev::Translation(a, b, 0), simdev::Rotation(a, b, 0)};
}

std::vector<simdev::Report> ZeroPair() { return {simdev::Translation(0, 0, 0), simdev::Rotation(0, 0, 0)}; }

simdev::Report ButtonReport(uint32_t deviceWord) { return simdev::Buttons(kProductId, deviceWord); }

// Bit 12 of the device word is dropped, the rest moves up one place, and what then lies at bit 9
// or higher moves up two more. So 0x1 becomes 0x2, 0x80 becomes 0x100, 0x100 becomes 0x800 and
// 0x1000 becomes 0.
uint32_t EventButtons(uint32_t w) {
    w = (w & ~0x1000u) << 1;
    return (w & 0x1FFu) | ((w & ~0x1FFu) << 2);
}

Rig::Rig(const std::wstring& name) : Install(name) {
    Remove(L"OvTrans\\faketrans.dll");
    AddFile(tvt::BinDir() + L"\\OvTrans\\h80trans.dll", L"OvTrans\\h80trans.dll");
    AddFile(tvt::BinDir() + L"\\OvTrans\\vwmtrans.dll", L"OvTrans\\vwmtrans.dll");
    AddFile(tvt::TestDir() + L"\\simlayer\\OvDev\\HidPort.dll", L"OvDev\\HidPort.dll");
    AddFile(tvt::TestDir() + L"\\simdevice.dll", L"simdevice.dll");
    // The fake UI layer passes events through; without its call record it costs nothing.
    SetEnvironmentVariableW(L"TV_FAKE_LOG", nullptr);
    SetEnvironmentVariableW(L"TV_FAKE_CONFIG", nullptr);
    std::wstring id = std::to_wstring(GetCurrentProcessId()) + L"-" + name;
    pipe_ = L"\\\\.\\pipe\\tvsim-" + id;
    std::wstring stamps = L"TvSimStamps-" + id;
    SetEnvironmentVariableW(L"TV_SIMDEVICE_DEVICES", L"046D:C623:0100");
    SetEnvironmentVariableW(L"TV_SIMDEVICE_PIPE", pipe_.c_str());
    SetEnvironmentVariableW(L"TV_SIMDEVICE_STAMPS", stamps.c_str());
    // Created here with the simulator's size, so the log outlives the server.
    const uint32_t capacity = 1u << 18;
    // A new page-file mapping is zero-filled, so only capacity needs a value. If creating or
    // mapping it fails, stamps_ stays null and Start returns false.
    stampMapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                       (DWORD)SIMDEV_STAMP_LOG_BYTES(capacity), stamps.c_str());
    if (stampMapping_) stamps_ = (SimDevStampLog*)MapViewOfFile(stampMapping_, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (stamps_) stamps_->capacity = capacity;
}

// Kill follows whether or not the orderly shutdown worked. The variables are cleared so that later
// child processes do not inherit this rig's pipe.
Rig::~Rig() {
    if (server_.Running()) Shutdown();
    server_.Kill();
    if (stamps_) UnmapViewOfFile(stamps_);
    if (stampMapping_) CloseHandle(stampMapping_);
    for (const wchar_t* v : {L"TV_SIMDEVICE_DEVICES", L"TV_SIMDEVICE_PIPE", L"TV_SIMDEVICE_STAMPS"})
        SetEnvironmentVariableW(v, nullptr);
}

bool Rig::Start(const std::wstring& args) {
    if (!stamps_) return false;
    if (args.find(L"-log") != std::wstring::npos) return Install::Start(server_, args);
    // Without a log: running once the server's window and both transports' channels exist.
    if (!server_.Start(tvt::Quote(Exe()) + L" " + args, Dir())) return false;
    for (int i = 0; i < 400 && server_.Running(); ++i) {
        // Opening the mapping only proves that it exists, so the handle is closed at once and map
        // serves below as a mere flag.
        HANDLE map = OpenFileMappingW(FILE_MAP_READ, FALSE, H80_REQUEST_MAP);
        if (map) CloseHandle(map);
        if (map && DriverWindow() && FindWindowW(VWM_WINDOW_CLASS, nullptr)) return true;
        Sleep(50);
    }
    return false;
}

bool Rig::Shutdown() {
    if (Run(L"-shutdown -quiet") != 0) return false;
    DWORD code = 99;
    return server_.Wait(20000, &code) && code == 0;
}

std::string Rig::Command(const std::string& command) {
    char answer[4096] = {};
    // A failed exchange comes back as text, so callers compare with the exact answer they expect.
    if (!SimDevRemoteCommand(pipe_.c_str(), command.c_str(), answer, sizeof answer, 10000)) return "no pipe";
    return answer;
}

bool Rig::Queue(const std::vector<simdev::Report>& reports) {
    std::string command = reports.size() == 1 ? "input 1" : "inputs 1";
    for (auto& r : reports) command += " " + simdev::Hex(r);
    return Command(command) == "ok";
}

bool Rig::Drained(DWORD timeoutMs) {
    // Only the sleeps are counted, so slow answers stretch the real wait. A time-out of 10 asks at
    // 0, 5 and 10; a time-out of 0 still asks once.
    for (DWORD waited = 0;; waited += 5) {
        if (Command("pending 1") == "ok 0") return true;
        if (waited >= timeoutMs) return false;
        Sleep(5);
    }
}

Client::~Client() {
    if (process_.Running()) Stop(5000);
    process_.Kill();
    if (ready_) CloseHandle(ready_);
    if (stop_) CloseHandle(stop_);
}

bool Client::Start(const std::wstring& mode, const std::wstring& dir, int count) {
    LONG n = InterlockedIncrement(&g_clients);
    name_ = L"TvBench-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n);
    out_ = dir + L"\\" + mode + L"-" + std::to_wstring(n) + L".bin";
    // Both events are manual-reset and exist before the process starts, so a signal stays set
    // however late the other side waits.
    ready_ = CreateEventW(nullptr, TRUE, FALSE, (name_ + L".ready").c_str());
    stop_ = CreateEventW(nullptr, TRUE, FALSE, (name_ + L".stop").c_str());
    std::wstring command = tvt::Quote(tvt::TestDir() + L"\\benchclient.exe") + L" " + mode + L" " + tvt::Quote(out_) +
                           L" " + name_ + L" " + std::to_wstring(count);
    if (!ready_ || !stop_ || !process_.Start(command)) return false;
    // The process handle ends the wait early if the client dies first. With both signalled the
    // lower index wins, so a client that was ready and then exited still counts as started.
    HANDLE waits[2] = {ready_, process_.Handle()};
    return WaitForMultipleObjects(2, waits, FALSE, 20000) == WAIT_OBJECT_0;
}

bool Client::Stop(DWORD timeoutMs) {
    if (stop_) SetEvent(stop_);
    exitCode_ = 0xFFFFFFFE;
    return process_.Wait(timeoutMs, &exitCode_) && exitCode_ == 0;
}

std::vector<Record> Client::Records() const {
    std::string bytes = tvt::ReadFileBytes(out_);
    // The division drops an incomplete record at the end of the file.
    std::vector<Record> records(bytes.size() / sizeof(Record));
    if (!records.empty()) memcpy(records.data(), bytes.data(), records.size() * sizeof(Record));
    return records;
}

LONG Client::Received() const {
    HANDLE m = OpenFileMappingW(FILE_MAP_READ, FALSE, (name_ + L".count").c_str());
    if (!m) return -1;
    LONG n = -1;
    if (auto* v = (const volatile LONG*)MapViewOfFile(m, FILE_MAP_READ, 0, 0, sizeof(LONG))) {
        n = *v;
        UnmapViewOfFile((const void*)v);
    }
    CloseHandle(m);
    return n;
}

// Each change of the count restarts the quiet period. An unreadable count is -1 and counts as a
// value, so a client whose counter stays away is quiet too. The unsigned differences survive the
// tick counter's wrap: from 4294967290 to 10 is 16 ms.
void Client::WaitUntilQuiet(DWORD quietMs, DWORD timeoutMs) {
    LONG last = Received();
    DWORD start = GetTickCount(), since = start;
    while (GetTickCount() - start < timeoutMs && GetTickCount() - since < quietMs) {
        Sleep(50);
        LONG now = Received();
        if (now != last) last = now, since = GetTickCount();
    }
}

double Nanoseconds(int64_t from, int64_t to) {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    // Subtracting as integers first keeps the low digits that large readings would lose as
    // doubles. At 10000000 counts per second, a difference of 25 gives 2500 ns.
    return (double)(to - from) * 1e9 / (double)frequency.QuadPart;
}

}  // namespace bench
