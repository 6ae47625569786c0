// kofhost: a stand-in of the office connection module. It loads the office core by path,
// calls OvPxyInit with recording callbacks and runs a script of entry calls and messages
// on its main thread, which owns the core's hidden window.
//
//   kofhost <core.dll> <script> <record>
//
// The record gets one UTF-8 line per event, in order: the callbacks ("log <text>" with
// line ends written as \n, "register ...", "deviceinfo ...", "hostversion"), the
// results of the script's commands, the registered messages the clone window receives,
// and whatever the loaded adapters report through the exported KofHostRecord. The
// registry is sandboxed for the process; "home" sets the installation's home folder in
// it. Script lines (numbers decimal or 0x hex; '#' starts a comment):
//
//   home <folder>                  the "Home Directory" value
//   device <type> | device fail    what getDeviceInfo answers (default: type 0)
//   version <major> <minor> <build>   what getHostVersion answers (default 4.1.0)
//   regerror <n>                   the error word registerWindow stores (default 0)
//   callbacks full | older | size <bytes> | null <slot>   the record OvPxyInit gets
//   init | term | info | service
//   send <type> <pressed> <released> <tx> <ty> <tz> <rx> <ry> <rz> [<window> | target]
//                                  "target" is a window of this process, "kofhost target"
//   valid <window>                 OvPxyIsValidHdl
//   closehdl hidden | <handle>     OvPxyCloseHdl
//   msg <name> <wParam> <lParam>   a registered message sent to the hidden window
//   clone on | off                 a window of this process as the clone window
//   cursor <x> <y>
//   front target | <window>        shows the window and brings it to the front
//   waitfront <ms> <window>        waits (dispatching) until the window is the foreground
//                                  window; records "waitfront timed out" when it is not
//   signal <event name>            sets a named event
//   waitevent <ms> <event name>    waits (dispatching) until the named event is set;
//                                  records "waitevent timed out" when it is not
//   loaded <module file name>      whether the module is loaded
//   hidden                         whether the hidden window exists
//   priority                       the process's priority class and this thread's priority
//   thread <relative priority>     starts a thread with that priority; it records the
//                                  priority it runs at
//   busy                           starts a thread that makes and destroys windows without
//                                  a pause until the process ends
//   show <window> <command>        ShowWindow
//   sleep <ms>                     waits, dispatching messages
//   waitfor <ms> <text>            waits (dispatching) until a line starts with the text
//   page | unpage | tree | treeadd | cells | highlight | shadow   the core's axis-mapping page (kofpage.h)
#include <windows.h>
#include <stdio.h>
#include <sstream>
#include <string>
#include <vector>
#include "kofcore/ovpxy.h"
#include "kofpage.h"
#include "tvtest.h"

namespace {

CRITICAL_SECTION g_lock;
FILE* g_record = nullptr;
std::vector<std::string> g_lines;  // what the record holds

std::string Utf8(const std::wstring& text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &out[0], size, nullptr, nullptr);
    return out;
}

void Record(const std::wstring& line)
{
    std::string text;
    for (char c : Utf8(line))
        text += c == '\n' ? std::string("\\n") : std::string(1, c);
    EnterCriticalSection(&g_lock);
    fprintf(g_record, "%s\n", text.c_str());
    fflush(g_record);
    g_lines.push_back(text);
    LeaveCriticalSection(&g_lock);
}

bool Recorded(const std::string& start)
{
    EnterCriticalSection(&g_lock);
    bool found = false;
    for (const auto& line : g_lines)
        found |= line.compare(0, start.size(), start) == 0;
    LeaveCriticalSection(&g_lock);
    return found;
}

std::wstring Hex(UINT_PTR value)
{
    wchar_t text[32];
    swprintf(text, 32, L"0x%llx", (unsigned long long)value);
    return text;
}

// What the callbacks answer.
int g_deviceType = 0;
bool g_deviceFails = false;
int g_version[3] = {4, 1, 0};
INT32 g_registerError = 0;
HWND g_hidden = nullptr;

void WINAPI Log(const wchar_t* text) { Record(std::wstring(L"log ") + text); }

int WINAPI RegisterWindow(OvPxyHostHandle host, const wchar_t* application, HWND window, INT32* error)
{
    wchar_t cls[64] = L"";
    GetClassNameW(window, cls, 64);
    if (lstrcmpW(cls, L"kvo_office_wind_class") == 0)
        g_hidden = window;
    Record(L"register host=" + Hex(host) + L" application=" + application + L" window=" + Hex((UINT_PTR)window) +
           L" class=" + cls);
    *error = g_registerError;
    return 0;
}

int WINAPI GetDeviceInfo(HWND window, OvPxyDeviceInfo* info)
{
    Record(L"deviceinfo window=" + Hex((UINT_PTR)window));
    if (g_deviceFails) {
        info->deviceType = 99;  // must not be taken: the call failed
        return 1;
    }
    info->deviceType = g_deviceType;
    return 0;
}

int WINAPI GetHostVersion(OvPxyHostVersion* version)
{
    Record(L"hostversion");
    version->major = g_version[0];
    version->minor = g_version[1];
    version->build = g_version[2];
    return 0;
}

// The record OvPxyInit gets: the full record, a shortened one, the older form without a
// size word, or one with a slot left null.
struct CallbackRecord {
    UINT_PTR words[6];
};

CallbackRecord MakeRecord(const std::vector<std::wstring>& args)
{
    OvPxyHostCallbacks full = {sizeof(OvPxyHostCallbacks), &Log, &RegisterWindow, &GetDeviceInfo, nullptr, &GetHostVersion};
    CallbackRecord record;
    CopyMemory(record.words, &full, sizeof full);
    if (args.size() >= 2 && args[1] == L"older") {
        for (int i = 0; i < 5; ++i)
            record.words[i] = record.words[i + 1];
        record.words[5] = 0;
    } else if (args.size() >= 3 && args[1] == L"size") {
        record.words[0] = (UINT_PTR)wcstoull(args[2].c_str(), nullptr, 0);
    } else if (args.size() >= 3 && args[1] == L"null") {
        record.words[wcstoul(args[2].c_str(), nullptr, 0) % 6] = 0;
    }
    return record;
}

LRESULT CALLBACK CloneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= 0xC000) {
        wchar_t name[128] = L"";
        GetClipboardFormatNameW(message, name, 128);  // a registered message's name
        Record(std::wstring(L"clone ") + name + L" " + Hex((DWORD)wParam) + L" " + Hex((DWORD)lParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeWindow(const wchar_t* cls, const wchar_t* title, WNDPROC proc)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = cls;
    RegisterClassW(&wc);
    return CreateWindowExW(0, cls, title, WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void PumpFor(DWORD ms)
{
    DWORD end = GetTickCount() + ms;
    for (;;) {
        Pump();
        LONG left = (LONG)(end - GetTickCount());
        if (left <= 0)
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, (DWORD)left, QS_ALLINPUT);
    }
}

INT64 Number(const std::wstring& text) { return wcstoll(text.c_str(), nullptr, 0); }

DWORD WINAPI ReportPriority(LPVOID asked)
{
    Record(L"thread " + std::to_wstring((INT_PTR)asked) + L" -> " + std::to_wstring(GetThreadPriority(GetCurrentThread())));
    return 0;
}

// Makes and destroys a window without a pause for as long as the process runs.
DWORD WINAPI MakeWindowsWithoutPause(LPVOID)
{
    for (;;)
        DestroyWindow(CreateWindowExW(0, L"Static", L"busy", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace

// Adapters loaded into this process record through this export.
extern "C" __declspec(dllexport) void __cdecl KofHostRecord(const wchar_t* line) { Record(line); }

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4)
        return 2;
    InitializeCriticalSection(&g_lock);
    g_record = _wfopen(argv[3], L"wb");
    if (g_record == nullptr)
        return 3;
    tvt::RegistrySandbox sandbox;
    HMODULE core = LoadLibraryW(argv[1]);
    if (core == nullptr) {
        Record(L"core not loaded");
        return 4;
    }
    auto init = reinterpret_cast<decltype(&OvPxyInit)>(GetProcAddress(core, "OvPxyInit"));
    auto term = reinterpret_cast<decltype(&OvPxyTerm)>(GetProcAddress(core, "OvPxyTerm"));
    auto sendEvent = reinterpret_cast<decltype(&OvPxySendEvent)>(GetProcAddress(core, "OvPxySendEvent"));
    auto isValid = reinterpret_cast<decltype(&OvPxyIsValidHdl)>(GetProcAddress(core, "OvPxyIsValidHdl"));
    auto getInfo = reinterpret_cast<decltype(&OvPxyGetInfo)>(GetProcAddress(core, "OvPxyGetInfo"));
    auto closeHdl = reinterpret_cast<decltype(&OvPxyCloseHdl)>(GetProcAddress(core, "OvPxyCloseHdl"));
    auto service = reinterpret_cast<decltype(&OvPxyServiceRequest)>(GetProcAddress(core, "OvPxyServiceRequest"));
    if (!init || !term || !sendEvent || !isValid || !getInfo || !closeHdl || !service) {
        Record(L"core lacks an entry point");
        return 5;
    }
    HWND target = MakeWindow(L"KofHostTarget", L"kofhost target", DefWindowProcW);
    HWND clone = nullptr;
    CallbackRecord callbacks = MakeRecord({});

    FILE* script = _wfopen(argv[2], L"rt, ccs=UTF-8");
    if (script == nullptr)
        return 6;
    wchar_t raw[1024];
    while (fgetws(raw, 1024, script)) {
        std::wstring line = raw;
        line = line.substr(0, line.find(L'#'));
        std::wistringstream in(line);
        std::vector<std::wstring> a;
        for (std::wstring word; in >> word;)
            a.push_back(word);
        if (a.empty())
            continue;
        const std::wstring& c = a[0];
        auto arg = [&](size_t i) { return i < a.size() ? Number(a[i]) : 0; };
        if (c == L"home") {
            // The rest of the line: a folder may hold spaces.
            size_t from = line.find_first_not_of(L" \t", line.find(L"home") + 4);
            size_t to = line.find_last_not_of(L" \t\r\n");
            std::wstring folder = from == std::wstring::npos ? L"" : line.substr(from, to + 1 - from);
            tvt::RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Marovin\\Tarnvik", L"Home Directory", folder);
        } else if (c == L"device") {
            g_deviceFails = a.size() > 1 && a[1] == L"fail";
            g_deviceType = (int)arg(1);
        } else if (c == L"version") {
            g_version[0] = (int)arg(1);
            g_version[1] = (int)arg(2);
            g_version[2] = (int)arg(3);
        } else if (c == L"regerror") {
            g_registerError = (INT32)arg(1);
        } else if (c == L"callbacks") {
            callbacks = MakeRecord(a);
        } else if (c == L"init") {
            init(0x4B0F, reinterpret_cast<const OvPxyHostCallbacks*>(&callbacks));
            Record(L"init done");
        } else if (c == L"term") {
            Record(L"term -> " + std::to_wstring(term()));
        } else if (c == L"info") {
            const wchar_t* text = nullptr;
            const wchar_t** result = getInfo(&text);
            Record(std::wstring(L"info ") + (result == &text ? L"same " : L"other ") + (text ? text : L"(null)"));
        } else if (c == L"service") {
            service();
            Record(L"service done");
        } else if (c == L"send") {
            OvPxyEvent event = {};
            event.type = (INT32)arg(1);
            event.pressed = (INT32)arg(2);
            event.released = (INT32)arg(3);
            for (int i = 0; i < 6; ++i)
                event.axes[i] = (INT32)arg(4 + i);
            HWND to = a.size() > 10 ? (a[10] == L"target" ? target : (HWND)(UINT_PTR)arg(10)) : nullptr;
            Record(L"send -> " + std::to_wstring(sendEvent(to, &event)));
        } else if (c == L"valid") {
            Record(L"valid " + Hex((UINT_PTR)arg(1)) + L" -> " + std::to_wstring(isValid((HWND)(UINT_PTR)arg(1))));
        } else if (c == L"closehdl") {
            HWND window = a.size() > 1 && a[1] == L"hidden" ? g_hidden : (HWND)(UINT_PTR)arg(1);
            Record(L"closehdl -> " + std::to_wstring(closeHdl(window)));
        } else if (c == L"msg") {
            UINT message = RegisterWindowMessageW(a.size() > 1 ? a[1].c_str() : L"");
            LRESULT r = SendMessageW(g_hidden, message, (WPARAM)arg(2), (LPARAM)arg(3));
            Record(L"msg " + a[1] + L" -> " + std::to_wstring((long long)r));
        } else if (c == L"clone") {
            if (clone == nullptr)
                clone = MakeWindow(L"KofHostClone", L"kofhost clone", CloneProc);
            bool on = a.size() > 1 && a[1] == L"on";
            SendMessageW(g_hidden, RegisterWindowMessageW(L"WM_KVO_REGISTERCLONE"), on ? (WPARAM)clone : 0, 0);
        } else if (c == L"cursor") {
            SetCursorPos((int)arg(1), (int)arg(2));
        } else if (c == L"front") {
            HWND window = a.size() > 1 && a[1] == L"target" ? target : (HWND)(UINT_PTR)arg(1);
            ShowWindow(window, SW_SHOW);
            SetForegroundWindow(window);
        } else if (c == L"waitfront") {
            HWND window = (HWND)(UINT_PTR)arg(2);
            DWORD start = GetTickCount();
            while (GetForegroundWindow() != window && GetTickCount() - start < (DWORD)arg(1))
                PumpFor(5);
            if (GetForegroundWindow() != window)
                Record(L"waitfront timed out");
        } else if (c == L"signal") {
            HANDLE event = CreateEventW(nullptr, TRUE, FALSE, a.size() > 1 ? a[1].c_str() : L"");
            SetEvent(event);
            CloseHandle(event);
        } else if (c == L"waitevent") {
            HANDLE event = CreateEventW(nullptr, TRUE, FALSE, a.size() > 2 ? a[2].c_str() : L"");
            DWORD start = GetTickCount();
            while (WaitForSingleObject(event, 0) != WAIT_OBJECT_0 && GetTickCount() - start < (DWORD)arg(1))
                PumpFor(5);
            if (WaitForSingleObject(event, 0) != WAIT_OBJECT_0)
                Record(L"waitevent timed out");
            CloseHandle(event);
        } else if (c == L"loaded") {
            Record(L"loaded " + a[1] + (GetModuleHandleW(a[1].c_str()) ? L" yes" : L" no"));
        } else if (c == L"hidden") {
            Record(std::wstring(L"hidden ") + (g_hidden == nullptr ? L"none" : IsWindow(g_hidden) ? L"alive" : L"gone"));
        } else if (c == L"priority") {
            Record(L"priority class=" + Hex(GetPriorityClass(GetCurrentProcess())) +
                   L" thread=" + std::to_wstring(GetThreadPriority(GetCurrentThread())));
        } else if (c == L"thread") {
            HANDLE thread = CreateThread(nullptr, 0, &ReportPriority, (LPVOID)(INT_PTR)arg(1), CREATE_SUSPENDED, nullptr);
            SetThreadPriority(thread, (int)arg(1));
            ResumeThread(thread);
            WaitForSingleObject(thread, 5000);
            CloseHandle(thread);
        } else if (c == L"busy") {
            HANDLE thread = CreateThread(nullptr, 0, &MakeWindowsWithoutPause, nullptr, 0, nullptr);
            Record(thread != nullptr ? L"busy" : L"busy failed");
            if (thread != nullptr)
                CloseHandle(thread);
        } else if (c == L"show") {
            ShowWindow((HWND)(UINT_PTR)arg(1), (int)arg(2));
        } else if (c == L"sleep") {
            PumpFor((DWORD)arg(1));
        } else if (c == L"waitfor" && a.size() > 2) {
            std::wstring text = line.substr(line.find(a[2], line.find(a[1]) + a[1].size()));
            text = text.substr(0, text.find_last_not_of(L" \t\r\n") + 1);
            DWORD start = GetTickCount();
            while (!Recorded(Utf8(text)) && GetTickCount() - start < (DWORD)arg(1))
                PumpFor(5);
            if (!Recorded(Utf8(text)))
                Record(L"waitfor timed out: " + text);
        } else if (!PageCommand(a, core, g_hidden, [](const std::wstring& text) { Record(text); })) {
            Record(L"unknown command " + c);
        }
        Pump();
    }
    fclose(script);
    Record(L"end");
    return 0;
}
