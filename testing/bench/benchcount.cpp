/*
 * Turns a byte stretch of a relay trace into counts of the calls made from the server's own code.
 * CountCalls looks up where the server's modules are loaded, reads the stretch in chunks, cuts it
 * into lines and passes them to CountLine, which tallies by thread and function name. Which thread
 * runs the main loop is decided only after the last line, and the tally is then split accordingly.
 * The server process must still exist at that point, as its modules are listed live.
 */
#include "benchcount.h"
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <vector>

namespace bench {
namespace {

// Half-open: begin belongs to the module, end is the first address past it.
struct Range {
    uint64_t begin, end;
};

// The address ranges of the server's own modules: those loaded from its installation
// folder, except the simulated device (it stands in for the hardware and its driver) and
// the UI layer's pass-through stand-in (it reads its test settings on every event).
bool OwnModules(HANDLE server, const std::wstring& installDir, std::vector<Range>* out, std::string* error) {
    HMODULE modules[512];
    DWORD bytes = 0;
    if (!EnumProcessModulesEx(server, modules, sizeof modules, &bytes, LIST_MODULES_ALL)) {
        *error = "the server's modules cannot be listed (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    std::wstring folder = installDir;
    CharUpperBuffW(&folder[0], (DWORD)folder.size());
    // bytes is the size the full list needs, which can exceed the array, hence the second bound.
    for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 512; ++i) {
        wchar_t path[MAX_PATH] = {};
        MODULEINFO info = {};
        if (!GetModuleFileNameExW(server, modules[i], path, MAX_PATH) ||
            !GetModuleInformation(server, modules[i], &info, sizeof info))
            continue;
        // Path and folder are both upper-cased so that the prefix test ignores case; the names
        // searched for below must therefore be upper case too.
        CharUpperBuffW(path, (DWORD)wcslen(path));
        std::wstring p = path;
        if (p.compare(0, folder.size(), folder) != 0 || p.find(L"SIMDEVICE.DLL") != std::wstring::npos ||
            p.find(L"\\OVUI\\") != std::wstring::npos)
            continue;
        uint64_t base = (uint64_t)(uintptr_t)info.lpBaseOfDll;
        out->push_back({base, base + info.SizeOfImage});
    }
    if (out->empty()) *error = "none of the server's modules found";
    return !out->empty();
}

// Expects a lower-case name, which CountLine prepares.
bool IsRuntime(const std::string& module) {
    return module == "msvcrt" || module == "ucrtbase" || module.compare(0, 14, "api-ms-win-crt") == 0;
}

bool IsAllocation(const std::string& function) {
    static const char* const kNames[] = {"malloc", "calloc", "realloc", "_aligned_malloc", "_strdup", "_wcsdup"};
    for (const char* n : kNames)
        if (function == n) return true;
    return false;
}

struct Tally {
    std::map<uint32_t, std::map<std::string, uint64_t>> systemByThread;   // tid -> name -> calls
    uint64_t allocations = 0;
};

// One trace line: "<pid>:<tid>:Call <module>.<function>(<arguments>) ret=<address>".
void CountLine(const char* line, size_t length, DWORD pid, const std::vector<Range>& own, Tally* tally) {
    std::string text(line, length);
    unsigned linePid = 0, tid = 0;
    int used = 0;
    // sscanf returns 2 once both hex ids are read, even if "Call " does not follow; used then
    // stays 0, which is how other kinds of line are rejected. For "0020:0024:Call
    // user32.GetFocus() ret=..." tid is 0x24 and used is 15, the start of the module name.
    if (sscanf(text.c_str(), "%x:%x:Call %n", &linePid, &tid, &used) != 2 || used == 0 || linePid != pid) return;
    size_t open = text.find('(', (size_t)used);
    // Searched from the end, since a string among the arguments could itself contain " ret=".
    size_t ret = text.rfind(" ret=");
    if (open == std::string::npos || ret == std::string::npos || ret < open) return;
    std::string name = text.substr((size_t)used, open - (size_t)used);
    size_t dot = name.find('.');
    if (dot == std::string::npos || name.find(' ') != std::string::npos) return;   // window procedures, DLL entries
    uint64_t from = strtoull(text.c_str() + ret + 5, nullptr, 16);
    bool ours = false;
    for (const Range& r : own) ours = ours || (from >= r.begin && from < r.end);
    if (!ours) return;
    std::string module = name.substr(0, dot), function = name.substr(dot + 1);
    std::transform(module.begin(), module.end(), module.begin(), [](char c) { return (char)tolower((unsigned char)c); });
    // Runtime calls leave here whether or not they allocate, so they never enter the system
    // counts.
    if (IsRuntime(module)) {
        if (IsAllocation(function)) ++tally->allocations;
        return;
    }
    ++tally->systemByThread[tid][module + "." + function];
}

}  // namespace

// One value is remembered, so each call that sets must be followed by a restoring one before the
// next. A variable that was not set before is removed again.
void TraceEnvironment(const wchar_t* value) {
    static std::wstring saved;
    static bool haveSaved = false;
    if (value) {
        wchar_t old[256] = {};
        haveSaved = GetEnvironmentVariableW(L"WINEDEBUG", old, 256) > 0;
        saved = old;
        SetEnvironmentVariableW(L"WINEDEBUG", value);
    } else {
        SetEnvironmentVariableW(L"WINEDEBUG", haveSaved ? saved.c_str() : nullptr);
    }
}

uint64_t TraceSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (uint64_t)data.nFileSizeHigh << 32 | data.nFileSizeLow;
}

CallCounts CountCalls(const std::wstring& path, uint64_t from, uint64_t to, HANDLE server,
                      const std::wstring& installDir) {
    CallCounts counts;
    std::vector<Range> own;
    if (!OwnModules(server, installDir, &own, &counts.error)) return counts;
    // Write sharing is needed to open the trace while other processes still hold it open for
    // writing.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        counts.error = "the trace cannot be opened";
        return counts;
    }
    LARGE_INTEGER at;
    at.QuadPart = (LONGLONG)from;
    SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    Tally tally;
    const DWORD pid = GetProcessId(server);
    std::string carry;
    // Everything up to the first newline is skipped, even when from falls exactly on the start of
    // a line.
    bool first = from > 0;   // the stretch may begin inside a line
    std::vector<char> chunk(1 << 22);
    for (uint64_t left = to > from ? to - from : 0; left > 0;) {
        DWORD want = (DWORD)std::min<uint64_t>(left, chunk.size()), got = 0;
        if (!ReadFile(file, chunk.data(), want, &got, nullptr) || got == 0) break;
        left -= got;
        carry.append(chunk.data(), got);
        size_t start = 0;
        for (size_t nl; (nl = carry.find('\n', start)) != std::string::npos; start = nl + 1) {
            if (first) {
                first = false;
                continue;
            }
            CountLine(carry.data() + start, nl - start, pid, own, &tally);
        }
        // Keeps the unfinished tail for the next chunk: after "ab\ncd", "cd" stays and is
        // completed by later bytes. A tail left when the stretch ends is not counted.
        carry.erase(0, start);
    }
    CloseHandle(file);
    // The server thread is the one that waits in the main loop.
    uint32_t serverTid = 0;
    uint64_t most = 0;
    for (auto& t : tally.systemByThread) {
        auto w = t.second.find("user32.MsgWaitForMultipleObjects");
        uint64_t n = w == t.second.end() ? 0 : w->second;
        // The strict comparison leaves a tie with the lowest thread id, as the map is ordered.
        if (n > most) most = n, serverTid = t.first;
    }
    if (!most) {
        counts.error = "no wait of the main loop in the trace";
        return counts;
    }
    for (auto& t : tally.systemByThread)
        for (auto& c : t.second) {
            if (t.first == serverTid) {
                counts.serverThread += c.second;
                counts.serverThreadByName[c.first] += c.second;
            } else {
                counts.otherThreads += c.second;
                counts.otherThreadsByName[c.first] += c.second;
            }
        }
    counts.allocations = tally.allocations;
    counts.ok = true;
    return counts;
}

}  // namespace bench
