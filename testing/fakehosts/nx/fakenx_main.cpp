// The fake NX: a program with a visible, enabled main window that exports NX's calls the
// plug-in makes (plugins/nx/host/nxcalls.h), loads the plug-in and drives it from a
// script as NX would: `ufsta`, the action interface, the application and button
// callbacks with built records, and the registered menubar actions by name. Every call
// of the plug-in into the host and every answer of the plug-in is a line of the log.
//
//   fakenx.exe PLUGIN LOG SCRIPT
//   fakenx.exe PLUGIN LOG        (the script is LOG.script)
//
// The plug-in's standard error goes to LOG.err. The script, one step a line:
//   regresult N          what UF_MB_add_actions answers (0)
//   buttonid NAME ID     the id UF_MB_ask_button_id gives NAME (unknown names: 0)
//   module N             what UF_ask_application_module answers (0)
//   session 0|1          whether the object-library session is initialised (1)
//   error CALL TEXT      the own entry point CALL (isInitialized, initialize, terminate,
//                        info, fit) fails with this text
//   fit none|nopart|noview|done   what the fit finds (done)
//   env NAME VALUE | unenv NAME   the process's environment
//   load | ufsta | unload | interface [null] | exit
//   app NAME [LABEL]     the application callback with a record (menu: Insert > Sketch);
//                        "app -" passes a null record
//   button N PRESSED     the button callback; logs "button N P -> R TEXT"
//   action NAME          the registered action of this name
//   disable | enable     the main window
//   pump MS | await FILE (pumps until the file exists, 60 s at most)
//   windows              logs "window CLASS|TITLE|visible" for this thread's top-level windows
//   note TEXT
// "exit" (and the end of the script) ends the process without unloading the plug-in.
// Exit codes: 2 usage, 3 the plug-in did not load, 4 no window, 5 an unknown step.
#include <windows.h>
#include "appendwhole.h"
#include <stdio.h>
#include <stdlib.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "nxcalls.h"
#include "nxhost.h"

namespace {

HANDLE g_log = INVALID_HANDLE_VALUE;
HWND g_main = NULL;
int g_registration = 0;
int g_module = 0;
int g_session = 1;
int g_fit = NX_FIT_DONE;
std::map<std::string, int> g_buttonIds;
std::map<std::string, std::string> g_errors;
std::vector<NXActionRecord> g_actions;
NXActionInterface g_interface = {};

void Log(const std::string& line)
{
    const std::string text = line + "\r\n";
    AppendWhole(g_log, text.data(), (DWORD)text.size());
}

// Line breaks as "\n" so that one call stays one line.
std::string Escaped(const char* text)
{
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p)
        out += *p == '\n' ? std::string("\\n") : std::string(1, *p);
    return out;
}

// The scripted failure of an own entry point.
int Fail(const char* call, NXHostError* error)
{
    auto found = g_errors.find(call);
    if (found == g_errors.end())
        return 0;
    if (error != NULL)
        lstrcpynA(error->text, found->second.c_str(), sizeof(error->text));
    return 1;
}

void Pump(DWORD ms)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        const DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= ms)
            return;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, ms - elapsed, QS_ALLINPUT);
    }
}

BOOL CALLBACK LogWindow(HWND window, LPARAM)
{
    wchar_t cls[64] = {}, title[128] = {};
    ::GetClassNameW(window, cls, 64);
    ::GetWindowTextW(window, title, 128);
    char line[512];
    _snprintf_s(line, sizeof(line), _TRUNCATE, "window %ls|%ls|%d", cls, title, ::IsWindowVisible(window) ? 1 : 0);
    Log(line);
    return TRUE;
}

// The menu of the applications: Insert > Sketch.
NXMenuNode g_sketch = {NULL, NULL, NULL, "UG_TOOLBOX_SKETCH", "S&ketch...", NX_MENU_BUTTON};
NXMenuNode g_insert = {NULL, NULL, &g_sketch, "UG_INSERT", "&Insert", NX_MENU_CASCADE};

}  // namespace

extern "C" {

__declspec(dllexport) int UF_MB_add_actions(const NXActionRecord* table)
{
    std::string names;
    g_actions.clear();
    for (const NXActionRecord* r = table; r && (r->name || r->callback || r->clientData); ++r) {
        g_actions.push_back(*r);
        names += (names.empty() ? "" : ",") + std::string(r->name ? r->name : "(null)");
        if (r->clientData)
            names += "+data";
    }
    Log("UF_MB_add_actions " + names + " -> " + std::to_string(g_registration));
    return g_registration;
}

__declspec(dllexport) int UF_MB_ask_button_id(const char* name, int* id)
{
    auto found = g_buttonIds.find(name ? name : "");
    *id = found == g_buttonIds.end() ? 0 : found->second;
    Log(std::string("UF_MB_ask_button_id ") + (name ? name : "") + " -> " + std::to_string(*id));
    return found == g_buttonIds.end() ? 1 : 0;
}

__declspec(dllexport) int UF_MB_set_button_sensitivity(int id, int sensitive)
{
    Log("UF_MB_set_button_sensitivity " + std::to_string(id) + " " + std::to_string(sensitive));
    return 0;
}

__declspec(dllexport) int UF_UI_display_url(const char* url)
{
    Log(std::string("UF_UI_display_url ") + (url ? url : ""));
    return 0;
}

__declspec(dllexport) int UF_ask_application_module(int* module)
{
    *module = g_module;
    Log("UF_ask_application_module -> " + std::to_string(g_module));
    return 0;
}

__declspec(dllexport) int KvoNXSessionIsInitialized(int* initialized, NXHostError* error)
{
    Log("session isInitialized");
    if (Fail("isInitialized", error))
        return 1;
    *initialized = g_session;
    return 0;
}

__declspec(dllexport) int KvoNXSessionInitialize(NXHostError* error)
{
    Log("session initialize");
    if (Fail("initialize", error))
        return 1;
    g_session = 1;
    return 0;
}

__declspec(dllexport) int KvoNXSessionTerminate(NXHostError* error)
{
    Log("session terminate");
    if (Fail("terminate", error))
        return 1;
    g_session = 0;
    return 0;
}

__declspec(dllexport) int KvoNXInfoWindowWrite(const char* text, NXHostError* error)
{
    Log("info " + Escaped(text));
    return Fail("info", error);
}

__declspec(dllexport) int KvoNXFitWorkView(int* outcome, NXHostError* error)
{
    Log("fit");
    if (Fail("fit", error))
        return 1;
    *outcome = g_fit;
    return 0;
}

}  // extern "C"

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3 && argc != 4)
        return 2;
    const std::wstring scriptPath = argc == 4 ? std::wstring(argv[3]) : std::wstring(argv[2]) + L".script";
    g_log = ::CreateFileW(argv[2], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                          CREATE_ALWAYS, 0, NULL);
    _wfreopen((std::wstring(argv[2]) + L".err").c_str(), L"w", stderr);
    setvbuf(stderr, NULL, _IONBF, 0);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.lpszClassName = L"FakeNXMain";
    ::RegisterClassW(&wc);
    g_main = ::CreateWindowExW(0, wc.lpszClassName, L"Fake NX", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, NULL,
                               NULL, wc.hInstance, NULL);
    if (g_main == NULL)
        return 4;
    ::SetForegroundWindow(g_main);
    Pump(50);

    FILE* script = _wfopen(scriptPath.c_str(), L"r");
    if (script == NULL)
        return 2;
    HMODULE plugin = NULL;
    char buffer[2048];
    while (fgets(buffer, sizeof(buffer), script)) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        std::istringstream in(line);
        std::string step, a, b;
        in >> step;
        if (step.empty())
            continue;
        if (step == "regresult") {
            in >> g_registration;
        } else if (step == "buttonid") {
            int id = 0;
            in >> a >> id;
            g_buttonIds[a] = id;
        } else if (step == "module") {
            in >> g_module;
        } else if (step == "session") {
            in >> g_session;
        } else if (step == "error") {
            in >> a;
            std::getline(in >> std::ws, b);
            g_errors[a] = b;
        } else if (step == "fit") {
            in >> a;
            g_fit = a == "none" ? NX_FIT_NO_SESSION : a == "nopart" ? NX_FIT_NO_WORK_PART
                  : a == "noview" ? NX_FIT_NO_WORK_VIEW : NX_FIT_DONE;
        } else if (step == "env") {
            in >> a;
            std::getline(in >> std::ws, b);
            ::SetEnvironmentVariableA(a.c_str(), b.c_str());
        } else if (step == "unenv") {
            in >> a;
            ::SetEnvironmentVariableA(a.c_str(), NULL);
        } else if (step == "load") {
            plugin = ::LoadLibraryW(argv[1]);
            if (plugin == NULL)
                return 3;
            Log("loaded");
        } else if (step == "ufsta") {
            auto ufsta = reinterpret_cast<void (*)()>(::GetProcAddress(plugin, "ufsta"));
            ufsta();
            Log("ufsta done");
        } else if (step == "unload") {
            auto ask = reinterpret_cast<int (*)()>(::GetProcAddress(plugin, "ufusr_ask_unload"));
            Log("ufusr_ask_unload -> " + std::to_string(ask()));
        } else if (step == "interface") {
            in >> a;
            auto init = reinterpret_cast<int (*)(NXActionInterface*)>(
                ::GetProcAddress(plugin, "VelarionInitActionInterface"));
            NXActionInterface record;
            memset(&record, 0xAB, sizeof(record));
            const int r = init(a == "null" ? NULL : &record);
            const bool untouched = record.version == (int)0xABABABAB && record.reserved == (int)0xABABABAB;
            if (r == 1 && a != "null")
                g_interface = record;
            Log("interface -> " + std::to_string(r) + (untouched ? " untouched" : " version=" + std::to_string(record.version) +
                " reserved=" + std::to_string(record.reserved) + " callbacks=" +
                std::to_string((record.application != NULL) + (record.button != NULL) + (record.unused != NULL))));
        } else if (step == "app") {
            in >> a;
            std::getline(in >> std::ws, b);
            NXApplicationRecord record = {};
            record.menuRoot = &g_insert;
            record.name = a.c_str();
            record.label = b.empty() ? NULL : b.c_str();
            if (g_interface.application != NULL)
                g_interface.application(a == "-" ? NULL : &record);
            Log("app " + a + " done");
        } else if (step == "button") {
            int n = 0, pressed = 0;
            in >> n >> pressed;
            char text[NX_BUTTON_BUFFER_SIZE];
            memset(text, 'x', sizeof(text));
            text[sizeof(text) - 1] = 0;
            const int r = g_interface.button ? g_interface.button(n, pressed, text) : -1;
            Log("button " + std::to_string(n) + " " + std::to_string(pressed) + " -> " + std::to_string(r) + " " +
                (r == 1 ? std::string(text) : std::string()));
        } else if (step == "action") {
            in >> a;
            bool found = false;
            for (const NXActionRecord& r : g_actions)
                if (r.name && a == r.name) {
                    found = true;
                    Log("action " + a + " -> " + std::to_string(r.callback(NULL, NULL, NULL)));
                }
            if (!found)
                Log("action " + a + " missing");
        } else if (step == "disable" || step == "enable") {
            ::EnableWindow(g_main, step == "enable");
        } else if (step == "pump") {
            DWORD ms = 0;
            in >> ms;
            Pump(ms);
        } else if (step == "await") {
            std::getline(in >> std::ws, a);
            const DWORD start = ::GetTickCount();
            while (::GetFileAttributesA(a.c_str()) == INVALID_FILE_ATTRIBUTES && ::GetTickCount() - start < 60000)
                Pump(20);
        } else if (step == "windows") {
            ::EnumThreadWindows(::GetCurrentThreadId(), &LogWindow, 0);
        } else if (step == "note") {
            std::getline(in >> std::ws, a);
            Log("note " + a);
        } else if (step == "exit") {
            break;
        } else {
            Log("unknown step " + step);
            return 5;
        }
    }
    Log("end");
    ::ExitProcess(0);
}
