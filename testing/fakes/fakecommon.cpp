/*
 * Runs scripted actions against the server's OvCtl function table and writes the results to a log
 * that a test can read. A script goes through RunActions, which splits it, to RunAction, which
 * makes the table call and usually passes the formatted outcome to Record. Settings come from an
 * ini file. Two environment variables name the ini file and the log, and both are looked up again
 * on each use, so no state is held here between calls. Without them, settings take their fallbacks
 * and records are dropped.
 */
#include "fakecommon.h"
#include "appendwhole.h"
#include <strsafe.h>
#include <stdarg.h>

namespace fake {

// Cuts the path after the last slash and then at the last dot, so C:\x\a.b.dll gives a.b.
std::wstring ModuleName(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    std::wstring p(path);
    size_t slash = p.find_last_of(L"\\/");
    if (slash != std::wstring::npos) p = p.substr(slash + 1);
    size_t dot = p.find_last_of(L'.');
    if (dot != std::wstring::npos) p = p.substr(0, dot);
    return p;
}

static std::wstring Env(const wchar_t* name) {
    wchar_t buf[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableW(name, buf, MAX_PATH);
    // A result of MAX_PATH or more is the size the value would have needed, with the buffer not
    // filled, so an overlong value counts as unset.
    return n > 0 && n < MAX_PATH ? std::wstring(buf) : std::wstring();
}

std::wstring ConfigText(const std::wstring& section, const wchar_t* key, const wchar_t* fallback) {
    std::wstring file = Env(L"TV_FAKE_CONFIG");
    if (file.empty()) return fallback;
    wchar_t buf[4096] = {};
    GetPrivateProfileStringW(section.c_str(), key, fallback, buf, 4096, file.c_str());
    return buf;
}

// Base 0 lets the text choose its radix: 0x10 gives 16 and 010 gives 8. The fallback covers only
// missing or empty text; text that isn't a number gives 0.
int ConfigInt(const std::wstring& section, const wchar_t* key, int fallback) {
    std::wstring text = ConfigText(section, key, L"");
    if (text.empty()) return fallback;
    return (int)wcstoul(text.c_str(), nullptr, 0);
}

void Record(const std::wstring& module, const std::wstring& text) {
    std::wstring file = Env(L"TV_FAKE_LOG");
    if (file.empty()) return;
    std::string line = Narrow(module + L": " + text) + "\r\n";
    // Append access puts each write at the end of the file, and the wide sharing lets other
    // modules and processes hold the log open meanwhile. The handle lives for one record only, so
    // a line is in the file once Record returns.
    HANDLE h = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    AppendWhole(h, line.data(), (DWORD)line.size());
    CloseHandle(h);
}

// Holds at most 2047 characters; longer text is cut there and still terminated.
std::wstring Format(const wchar_t* format, ...) {
    wchar_t buf[2048];
    va_list args;
    va_start(args, format);
    StringCchVPrintfW(buf, 2048, format, args);
    va_end(args);
    return buf;
}

// Empty pieces are dropped, so a,,b gives two parts, not three. Callers that read parts by
// position can't skip a field by leaving it blank.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::wstring::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Converts to the ANSI code page in two passes, the first only measuring. The explicit length
// keeps the terminator out of the result, and empty text returns early because the API fails on a
// length of zero.
std::string Narrow(const std::wstring& text) {
    if (text.empty()) return std::string();
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string out((size_t)n, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), (int)text.size(), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring Wide(const std::string& text) {
    if (text.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), (int)text.size(), nullptr, 0);
    std::wstring out((size_t)n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), (int)text.size(), &out[0], n);
    return out;
}

void Crash() {
    // volatile keeps the compiler from dropping the write.
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

namespace {

// One thread of the action logthreads: its lines through the server's log.
struct LogJob {
    const OvCtlFunctionTable* table;
    int number, lines;
};

DWORD WINAPI LogLines(void* param) {
    const LogJob* job = static_cast<const LogJob*>(param);
    for (int line = 0; line < job->lines; ++line)
        job->table->OvCtlLog(Format(L"FakeTrans: thread %d line %d\n", job->number, line).c_str());
    return 0;
}

}  // namespace

// The verb ends at the first colon, so the argument may hold further colons; without a colon the
// argument is empty. An unknown verb does nothing and leaves no record.
void RunAction(const std::wstring& module, const OvCtlFunctionTable* t, const std::wstring& action) {
    size_t colon = action.find(L':');
    std::wstring verb = action.substr(0, colon);
    std::wstring arg = colon == std::wstring::npos ? L"" : action.substr(colon + 1);
    if (verb == L"beep") {
        Record(module, Format(L"beep %s -> %u", arg.c_str(), t->OvCtlBeep(Narrow(arg).c_str())));
    } else if (verb == L"flags") {
        OvCtlFlags f = {};
        t->OvCtlGetFlags(&f);
        Record(module, Format(L"flags eps=%d beeps=%u leds=%u mask=0x%x file=%s", f.eventsPerSecond, f.beepsDisabled,
                              f.ledsDisabled, f.logMask, f.logFile));
    } else if (verb == L"setflags") {
        std::vector<std::wstring> v = Split(arg, L',');
        OvCtlFlags f = {};
        // Starting from the current flags keeps the value of each field the argument leaves off:
        // setflags:5 changes only eventsPerSecond. The fourth field is read as hexadecimal, so ff
        // means 255.
        t->OvCtlGetFlags(&f);
        if (v.size() > 0) f.eventsPerSecond = _wtoi(v[0].c_str());
        if (v.size() > 1) f.beepsDisabled = (uint32_t)_wtoi(v[1].c_str());
        if (v.size() > 2) f.ledsDisabled = (uint32_t)_wtoi(v[2].c_str());
        if (v.size() > 3) f.logMask = (uint32_t)wcstoul(v[3].c_str(), nullptr, 16);
        if (v.size() > 4) StringCchCopyW(f.logFile, OV_LOG_FILE_CHARS, v[4].c_str());
        t->OvCtlSetFlags(&f);
        Record(module, L"setflags done");
    } else if (verb == L"shutdown") {
        // Recorded ahead of the call, so the line precedes anything the shutdown itself causes to
        // be logged.
        Record(module, L"shutdown");
        t->OvCtlShutdown();
    } else if (verb == L"devinfo") {
        OvDeviceInfo* d = new OvDeviceInfo();
        HvtErrorCode r = t->OvCtlGetDeviceInfo(d);
        Record(module, Format(L"devinfo -> %u type=%d buttons=%d name=%s port=%s", r, d->type, d->buttons, d->name,
                              d->port));
        delete d;
    } else if (verb == L"button") {
        char name[64] = {};
        HvtErrorCode r = t->OvCtlGetButtonName((uint32_t)_wtoi(arg.c_str()), name);
        Record(module, Format(L"button %s -> %u %s", arg.c_str(), r, Wide(name).c_str()));
    } else if (verb == L"image") {
        wchar_t path[MAX_PATH] = {};
        uint32_t length = MAX_PATH;
        HvtErrorCode r = t->OvCtlGetDeviceImageFileName(path, &length);
        Record(module, Format(L"image -> %u %s (%u)", r, path, length));
    } else if (verb == L"rezero") {
        Record(module, Format(L"rezero -> %u", t->OvCtlRezero()));
    } else if (verb == L"log") {
        t->OvCtlLog((arg + L"\n").c_str());
    } else if (verb == L"logf") {
        uint32_t level = (uint32_t)wcstoul(arg.c_str(), nullptr, 16);
        t->OvCtlLogFormat(level, L"FakeTrans: level %x formatted %s %d\n", level, L"wide text", 42);
    } else if (verb == L"loglong") {
        std::wstring longText(600, L'x');
        t->OvCtlLogFormat((uint32_t)wcstoul(arg.c_str(), nullptr, 16), L"FakeTrans: %s", longText.c_str());
    } else if (verb == L"logthreads") {
        // logthreads:<threads>,<lines>: that many threads log their lines at once.
        std::vector<std::wstring> v = Split(arg, L',');
        int threads = v.size() > 0 ? _wtoi(v[0].c_str()) : 0, lines = v.size() > 1 ? _wtoi(v[1].c_str()) : 0;
        std::vector<LogJob> jobs;
        // The list is complete before the first thread starts, because a later push_back could
        // move the jobs the threads point to. The cap of 32 also stays within the 64 handles
        // WaitForMultipleObjects accepts.
        for (int i = 0; i < threads && i < 32; ++i) jobs.push_back({t, i, lines});
        std::vector<HANDLE> running;
        for (LogJob& job : jobs) {
            HANDLE h = CreateThread(nullptr, 0, LogLines, &job, 0, nullptr);
            if (h) running.push_back(h);
        }
        // The jobs are locals of this branch, so the threads must finish before it ends.
        if (!running.empty()) WaitForMultipleObjects((DWORD)running.size(), running.data(), TRUE, INFINITE);
        for (HANDLE h : running) CloseHandle(h);
        Record(module, Format(L"logthreads %u", (unsigned)running.size()));
    } else if (verb == L"logpercent") {
        // The specifiers have no arguments behind them; the line comes out unchanged only if the
        // table's function takes it as plain text.
        t->OvCtlLog(L"FakeTrans: 100% sure %s %d %n\n");
    } else if (verb == L"open") {
        OvOpenRequest request = {};
        // A preset value shows in the record whether the call wrote an error at all.
        uint32_t error = 12345;
        OvAppHdl* app = t->OvCtlOpen(L"fake", 1, &request, 10, &error);
        Record(module, Format(L"open -> %s error=%u", app ? L"handle" : L"null", error));
    } else if (verb == L"openwin") {
        // openwin:<window class>,<protocol>: opens the first window of that class.
        std::vector<std::wstring> v = Split(arg, L',');
        OvOpenRequest request = {};
        // With no such window the handle is null, and the open is still tried and recorded.
        request.hWnd = FindWindowW(v.empty() ? L"" : v[0].c_str(), nullptr);
        uint32_t protocol = v.size() > 1 ? (uint32_t)_wtoi(v[1].c_str()) : 10;
        uint32_t error = 12345;
        OvAppHdl* app = t->OvCtlOpen(v.empty() ? L"" : v[0].c_str(), 1, &request, protocol, &error);
        Record(module, Format(L"openwin %s -> %s error=%u", v.empty() ? L"" : v[0].c_str(), app ? L"handle" : L"null",
                              error));
    } else if (verb == L"uitable") {
        OvUiTable* ui = nullptr;
        t->OvCtlGetUiTable(&ui);
        Record(module, Format(L"uitable %s", ui ? ui->name : L"(null)"));
    } else if (verb == L"appnull") {
        Record(module, Format(L"current app %s", t->OvCtlGetCurrentApp() ? L"set" : L"null"));
    } else if (verb == L"crash") {
        // Must come first, as nothing after the crash would run.
        Record(module, L"crashing");
        Crash();
    }
}

// Runs the actions in order on the calling thread. Since semicolons separate them, no argument can
// contain one.
void RunActions(const std::wstring& module, const OvCtlFunctionTable* table, const std::wstring& actions) {
    for (const std::wstring& a : Split(actions, L';')) RunAction(module, table, a);
}

}  // namespace fake
