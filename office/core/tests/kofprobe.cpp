// A test adapter built like the real ones: its plug-in derives from the core's adapter
// base and uses the core's exported class library. What it claims and does comes from a text file
// beside it, named like the library with ".txt":
//
//   name <adapter name>
//   match <window class> <score>    (the class name exactly, "*" any; other classes score 0)
//   load null                       "load" answers null
//   block <function> <event name>   the function's callback waits for the named event
//   pan lines                       "Pan" also scrolls the window under the cursor by lines
//
// It reports through the host's KofHostRecord export (kofhost): "load <name>", "match
// <name> <class> -> <score>", "sendevent <name> <event>", "call <name> <function>
// <event>" (before the first: "worker <name> priority=<n>"), "released <name>
// <function>", "unload <name> stopped=<0|1>". An event is
// written "<type> <Tx> <Ty> <Tz> <Rx> <Ry> <Rz> <button> <state>".
//
// Functions: "Pan" (2 axes, Tx and Ty), "Zoom" (1 axis, Tz), "Press" (button kind, on a
// press of any button).
#include <stdio.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include "kofcore/kofplugin.h"
#include "kvolib/kvosync.h"

namespace {

typedef void(__cdecl* RecordFn)(const wchar_t* line);
RecordFn g_record = nullptr;

struct Config {
    std::wstring name = L"Probe";
    std::vector<std::pair<std::wstring, int>> claims;
    bool nullLoad = false;
    std::wstring blockFunction, blockEvent;
    bool panLines = false;
};
Config g_config;

// The class library's lock, as the core exports it.
_Kvo::CCriticalSection g_lock;
int g_calls = 0;

void Record(const std::wstring& line)
{
    if (g_record != nullptr)
        g_record(line.c_str());
}

std::wstring Describe(const CKof_Event& e)
{
    std::wostringstream out;
    out << e.getEventType();
    for (int i = 0; i < KOF_AXES; ++i)
        out << L" " << e.getAxis(i);
    out << L" " << e.getButton() << L" " << e.getButtonState();
    return out.str();
}

void Call(const wchar_t* function, const CKof_Event& event)
{
    _Kvo::CSingleLock hold(&g_lock, TRUE);
    if (++g_calls == 1)
        Record(L"worker " + g_config.name + L" priority=" + std::to_wstring(GetThreadPriority(GetCurrentThread())));
    hold.Unlock();
    Record(L"call " + g_config.name + L" " + function + L" " + Describe(event));
    if (g_config.blockFunction == function && !event.isZeroEvent()) {
        _Kvo::CEvent release(FALSE, TRUE, g_config.blockEvent.c_str());  // opens the host's event
        WaitForSingleObject(release, INFINITE);
        Record(L"released " + g_config.name + L" " + function);
    }
}

class Probe;
Probe* g_probe = nullptr;
void PanLines(const CKof_Event& e);

void Pan(const CKof_Event& e)
{
    Call(L"Pan", e);
    if (g_config.panLines)
        PanLines(e);
}
void Zoom(const CKof_Event& e) { Call(L"Zoom", e); }
void Press(const CKof_Event& e) { Call(L"Press", e); }

CKof_PluginFunction g_functions[] = {
    CKof_PluginFunction(L"Pan", 2, &Pan, 1, 3, 5, 2, 4),
    CKof_PluginFunction(L"Zoom", 1, &Zoom, 21),
    CKof_PluginFunction(L"Press", 0, &Press, 49),
};
const int kPanAxes[KOF_AXES] = {0, 1, 0, 0, 0, 0};
const int kZoomAxes[KOF_AXES] = {2, 0, 0, 0, 0, 0};
const int kPositive[KOF_AXES] = {1, 1, 1, 1, 1, 1};
CKof_FunctionSetup g_defaults[] = {
    CKof_FunctionSetup(L"Pan", KOF_EVENT_MOTION, 2, kPanAxes, kPositive, 0),
    CKof_FunctionSetup(L"Zoom", KOF_EVENT_MOTION, 1, kZoomAxes, kPositive, 0),
};
CKof_FunctionSetup g_buttons[] = {
    CKof_FunctionSetup(L"Press", KOF_EVENT_BUTTON, -2, KOF_BUTTON_PRESS),
};

class Probe : public CKof_Plugin {
public:
    Probe()
    {
        setName(g_config.name.c_str());
        setFunctions(g_functions, sizeof g_functions);
        initDefaultConfiguration(g_defaults, sizeof g_defaults);
        initButtonConfiguration(g_buttons, sizeof g_buttons);
        setDefaultConfiguration();
    }
    int match(HWND window) override
    {
        wchar_t cls[256] = L"";
        GetClassNameW(window, cls, 256);
        int score = 0;
        for (const auto& claim : g_config.claims)
            if (claim.first == cls || claim.first == L"*")
                score = claim.second;
        Record(L"match " + g_config.name + L" " + cls + L" -> " + std::to_wstring(score));
        return score;
    }
    int sendevent(CKof_Event& event) override
    {
        Record(L"sendevent " + g_config.name + L" " + Describe(event));
        return CKof_PluginThread::sendevent(event);
    }
};

void PanLines(const CKof_Event& e)
{
    if (g_probe != nullptr)
        g_probe->ILinePan(e);
}

void ReadConfig(HMODULE module)
{
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(module, path, MAX_PATH);
    std::wstring file = path;
    file = file.substr(0, file.find_last_of(L'.')) + L".txt";
    FILE* in = _wfopen(file.c_str(), L"rt");
    if (in == nullptr)
        return;
    wchar_t raw[512];
    while (fgetws(raw, 512, in)) {
        std::wistringstream line(raw);
        std::wstring key, a, b;
        line >> key >> a >> b;
        if (key == L"name")
            g_config.name = a;
        else if (key == L"match")
            g_config.claims.push_back({a, _wtoi(b.c_str())});
        else if (key == L"load" && a == L"null")
            g_config.nullLoad = true;
        else if (key == L"pan" && a == L"lines")
            g_config.panLines = true;
        else if (key == L"block") {
            g_config.blockFunction = a;
            g_config.blockEvent = b;
        }
    }
    fclose(in);
}

}  // namespace

extern "C" CKof_Application* __cdecl load(HMODULE module)
{
    if (g_record == nullptr) {
        g_record = reinterpret_cast<RecordFn>(GetProcAddress(GetModuleHandleW(nullptr), "KofHostRecord"));
        ReadConfig(module);
    }
    Record(L"load " + g_config.name);
    if (g_config.nullLoad)
        return nullptr;
    if (g_probe == nullptr)
        g_probe = new Probe;
    return g_probe;
}

extern "C" void __cdecl unload()
{
    if (g_probe == nullptr)
        return;
    // A worker that does not end keeps its object: it is left allocated.
    bool stopped = g_probe->stop();
    Record(L"unload " + g_config.name + L" stopped=" + (stopped ? L"1" : L"0"));
    if (stopped)
        delete g_probe;
    g_probe = nullptr;
}
