// The host program of the plug-in's whole-driver test: it exports the host's toolkit calls
// (toolkithost.h), shows a visible main window in front, loads KvoProE.dll from its folder
// with the suite's client library beside it, and starts it as the host does. Every
// toolkit call the plug-in makes is one line of the log; "initialized" follows the start.
//
//   proetkhost.exe LOG
//
// It runs until its main window is closed, then ends the plug-in.
#include "hostprocess.h"
#include "toolkithost.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    HostProcess host;
    if (!host.Start(argv[1], L"Pro/ENGINEER toolkit test host"))
        return 3;
    Host().onCall = [&](const std::string& line) { host.Append(line); };
    wchar_t path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameW(NULL, path, MAX_PATH);
    std::wstring dir(path, n);
    dir = dir.substr(0, dir.find_last_of(L"\\/"));
    const HMODULE plugin = ::LoadLibraryW((dir + L"\\KvoProE.dll").c_str());
    typedef int (*InitializeFn)(int, char**, char*, char*, wchar_t*);
    typedef void (*TerminateFn)();
    const InitializeFn initialize =
        plugin ? (InitializeFn)(void*)::GetProcAddress(plugin, "user_initialize_plus") : nullptr;
    const TerminateFn terminate = plugin ? (TerminateFn)(void*)::GetProcAddress(plugin, "user_terminate_plus") : nullptr;
    if (!initialize || !terminate)
        return 4;
    char* args[] = {nullptr};
    char version[] = "29", build[] = "M010";
    wchar_t error[80] = {};
    initialize(0, args, version, build, error);
    host.Append("initialized");
    host.Run([] {});
    terminate();
    host.Append("end");
    return 0;
}
