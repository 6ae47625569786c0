// Activation or start of desktop applications and of the user's mail and calendar
// clients.
#include <wchar.h>
#include <atomic>
#include <string>
#include "inputrecords.h"
#include "kofcore/kofplugin.h"
#include "processstart.h"

namespace {

// Null means the system starter; atomic, so that one thread can swap it while another starts a
// program.
std::atomic<kof::ProcessStarter> g_starter{nullptr};

// Detached, normal priority, a process group of its own, the default error mode.
const DWORD kStartFlags = DETACHED_PROCESS | NORMAL_PRIORITY_CLASS | CREATE_NEW_PROCESS_GROUP | CREATE_DEFAULT_ERROR_MODE;
const wchar_t kAppPaths[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
// This limit counts characters, terminator included; the two below count bytes and hold 260 and
// 520 characters.
const int kKeyCharacters = 520;
const DWORD kPathBytes = 520;
const DWORD kClientBytes = 1040;

// The key's default value as a string cut to the buffer and terminated; the registry
// status. size: the buffer's bytes in, the bytes stored out (0 when the key did not open).
LONG ReadDefault(HKEY root, const wchar_t* key, BYTE* buffer, DWORD* size)
{
    HKEY opened = NULL;
    LONG status = RegOpenKeyExW(root, key, 0, KEY_READ, &opened);
    if (status != ERROR_SUCCESS) {
        *size = 0;
        return status;
    }
    DWORD capacity = *size;
    if (capacity < sizeof(wchar_t)) {
        RegCloseKey(opened);
        *size = 0;
        return ERROR_MORE_DATA;
    }
    // Room for the terminator is kept back; a stored text need not carry one.
    DWORD bytes = capacity - sizeof(wchar_t);
    // Only whole characters are read: a buffer of 520 bytes leaves 518, an odd one of 521 leaves
    // 519 and then 518.
    bytes -= bytes % sizeof(wchar_t);
    status = RegQueryValueExW(opened, NULL, NULL, NULL, buffer, &bytes);
    RegCloseKey(opened);
    // A value too long for the room fails with ERROR_MORE_DATA and leaves an empty text and size
    // 0, not a shortened one.
    if (status != ERROR_SUCCESS)
        bytes = 0;
    DWORD characters = bytes / sizeof(wchar_t);
    wchar_t* text = reinterpret_cast<wchar_t*>(buffer);
    // Three characters stored without a terminator arrive as 6 bytes and go out as 8; stored with
    // one they are 8 already and stay so.
    if (characters == 0 || text[characters - 1] != L'\0')
        text[characters++] = L'\0';
    *size = status == ERROR_SUCCESS ? characters * sizeof(wchar_t) : 0;
    return status;
}

// The key name cut to its buffer.
std::wstring KeyName(const std::wstring& name) { return name.substr(0, kKeyCharacters - 1); }

}  // namespace

namespace kof {

bool SystemStartProcess(const wchar_t* application, wchar_t* commandLine, DWORD flags)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(application, commandLine, NULL, NULL, FALSE, flags, NULL, NULL, &startup, &process))
        return false;
    // Closing the handles does not end the new process; kept open, they would leak with every
    // start.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool StartProcess(const wchar_t* application, wchar_t* commandLine, DWORD flags)
{
    // Read once, so that a swap between the test and the call cannot put a null pointer into the
    // call.
    ProcessStarter starter = g_starter.load();
    return starter != nullptr ? starter(application, commandLine, flags) : SystemStartProcess(application, commandLine, flags);
}

// Hands back the former starter, so the caller can restore it later.
ProcessStarter SetProcessStarter(ProcessStarter starter) { return g_starter.exchange(starter); }

}  // namespace kof

LONG CKof_Plugin::getAppPath(const wchar_t* executable, BYTE* buffer, DWORD* size)
{
    if (executable == NULL || buffer == NULL || size == NULL)
        return ERROR_INVALID_PARAMETER;
    return ReadDefault(HKEY_LOCAL_MACHINE, KeyName(std::wstring(kAppPaths) + executable).c_str(), buffer, size);
}

void CKof_Plugin::startApplication(const wchar_t* windowClass, const wchar_t* executable)
{
    // A window of the class, whatever its title, counts as the running application and is brought
    // forward; nothing is started then.
    if (HWND running = FindWindowW(windowClass, NULL)) {
        SetForegroundWindow(running);
        return;
    }
    wchar_t path[kPathBytes / sizeof(wchar_t)];
    DWORD size = sizeof path;
    if (getAppPath(executable, reinterpret_cast<BYTE*>(path), &size) == ERROR_SUCCESS)
        kof::StartProcess(path, NULL, kStartFlags);
}

void CKof_Plugin::startClient(HKEY clientRoot, const wchar_t* clientKey, const wchar_t* commandKey)
{
    wchar_t client[kClientBytes / sizeof(wchar_t)];
    DWORD size = sizeof client;
    if (ReadDefault(clientRoot, clientKey, reinterpret_cast<BYTE*>(client), &size) != ERROR_SUCCESS)
        return;
    std::wstring key = KeyName(std::wstring(commandKey) + client + L"\\shell\\open\\command");
    wchar_t command[kClientBytes / sizeof(wchar_t)];
    size = sizeof command;
    if (ReadDefault(HKEY_LOCAL_MACHINE, key.c_str(), reinterpret_cast<BYTE*>(command), &size) != ERROR_SUCCESS)
        return;
    // The registered command holds program and arguments together, so no application name goes
    // with it. CreateProcessW may write into the command line, which must therefore be a writable
    // buffer.
    kof::StartProcess(NULL, command, kStartFlags);
}

#define KOF_START(member, windowClass, executable)       \
    void CKof_Plugin::member(const CKof_Event& event)    \
    {                                                    \
        if (kof::OnPress(event))                         \
            startApplication(windowClass, executable);   \
    }
KOF_START(startWord, L"OpusApp", L"winword.exe")
KOF_START(startExcel, L"XLMAIN", L"excel.exe")
KOF_START(startCalculator, L"SciCalc", L"calc.exe")
KOF_START(startExplorer, L"ExploreWClass", L"explorer.exe")
KOF_START(startPowerpoint, L"PP9FrameClass", L"powerpnt.exe")
KOF_START(startOutlook, L"rctrl_renwnd32", L"outlook.exe")
#undef KOF_START

void CKof_Plugin::startMail(const CKof_Event& event)
{
    if (kof::OnPress(event))
        startClient(HKEY_CURRENT_USER, L"Software\\Clients\\Mail", L"SOFTWARE\\Clients\\Mail\\");
}

void CKof_Plugin::startCalendar(const CKof_Event& event)
{
    // Unlike the mail client, which is looked up under the user's own hive, the calendar client is
    // the same for all users of the machine.
    if (kof::OnPress(event))
        startClient(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Clients\\Calendar", L"SOFTWARE\\Clients\\Calendar\\");
}
