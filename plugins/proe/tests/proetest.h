// Helpers of the plug-in's tests: the host's visible main window, a host's surroundings
// in scratch folders and the driver's answer to the plug-in's query.
//
// Threads: the test's thread; DriverAnswer watches the client library's record from a
// thread of its own while the plug-in starts.
#pragma once
#include <windows.h>
#include <atomic>
#include <string>
#include <thread>
#include "fakezi.h"
#include "tvtest.h"


namespace proetest {

// The toolkit's DLL-mode glue entries of the plug-in module, as a host calls them.
typedef int (*InitializeFn)(int, char**, char*, char*, wchar_t*);
typedef void (*TerminateFn)();

// The folder of the running program (where a host keeps the plug-in module).
inline std::wstring ProgramDir()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameW(NULL, path, MAX_PATH);
    std::wstring dir(path, n);
    return dir.substr(0, dir.find_last_of(L"\\/"));
}

// A visible, enabled top-level window of this thread, as the host's main window; null
// when it cannot be made.
inline HWND CreateHostWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.lpszClassName = L"TarnvikProEHost";
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(0, wc.lpszClassName, L"Pro/ENGINEER", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                             NULL, NULL, wc.hInstance, NULL);
}

// The host's surroundings: no LANG, PRO_DIRECTORY a scratch folder (the host tree) and
// the current folder another one (where "config.pro" lives); undone when it goes.
class HostTree {
public:
    HostTree()
    {
        ::SetEnvironmentVariableW(L"LANG", nullptr);
        dir = tvt::ScratchDir(L"proe_hosttree");
        ::SetEnvironmentVariableW(L"PRO_DIRECTORY", dir.c_str());
        ::GetCurrentDirectoryW(MAX_PATH, m_saved);
        work = tvt::ScratchDir(L"proe_work");
        ::SetCurrentDirectoryW(work.c_str());
    }
    ~HostTree()
    {
        ::SetCurrentDirectoryW(m_saved);
        ::SetEnvironmentVariableW(L"PRO_DIRECTORY", nullptr);
    }
    HostTree(const HostTree&) = delete;
    HostTree& operator=(const HostTree&) = delete;

    // The resource file below text\resource; without a label it has no label key.
    bool Resource(const std::wstring& file, const std::string& command, const std::string& label, bool check = false)
    {
        const std::wstring folder = dir + L"\\text\\resource";
        ::CreateDirectoryW((dir + L"\\text").c_str(), nullptr);
        ::CreateDirectoryW(folder.c_str(), nullptr);
        const std::string text = "(CommandResources\r\n" + std::string(check ? "  (CheckButton)\r\n" : "") +
                                 "  (Resources\r\n    (command.ActivateCommand \"" + command + "\")\r\n" +
                                 (label.empty() ? "" : "    (command.Label \"" + label + "\")\r\n") +
                                 "    (command.HelpText \"" + command + " help\")\r\n  )\r\n)\r\n";
        return tvt::WriteFileBytes(folder + L"\\" + file, text.data(), text.size());
    }
    bool Config(const std::string& text)
    {
        return tvt::WriteFileBytes(work + L"\\config.pro", text.data(), text.size());
    }

    std::wstring dir, work;

private:
    wchar_t m_saved[MAX_PATH] = {};
};

// While it lives, the driver answers the plug-in's query as soon as the device is open
// (the client library records "ZiSetUiMode 1 0").
class DriverAnswer {
public:
    explicit DriverAnswer(FakeZiControl& fake)
        : m_thread([this, &fake] {
              for (int i = 0; i < 1000 && !m_stop; ++i) {
                  if (fake.Log().find("ZiSetUiMode 1 0") != std::string::npos) {
                      const ZiHvtEvent query = FakeZiSync(ZI_SYNC_OP_COMMAND, ZI_SYNC_ITEM_QUERY, {});
                      fake.Deliver(&query, FAKEZI_LIBRARY);
                      return;
                  }
                  ::Sleep(5);
              }
          })
    {
    }
    ~DriverAnswer()
    {
        m_stop = true;
        m_thread.join();
    }
    DriverAnswer(const DriverAnswer&) = delete;
    DriverAnswer& operator=(const DriverAnswer&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace proetest
