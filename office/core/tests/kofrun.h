// Runs of the office fixtures for the host tests: kofhost with the built core and test
// adapters in a scratch home folder, and kofapps with a set of windows.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "tvtest.h"

namespace koftest {

// A scratch home folder whose Office\Plugins holds test adapters, and kofhost runs
// against it.
class HostRun {
public:
    explicit HostRun(const std::wstring& name);
    const std::wstring& Home() const { return home_; }
    // Copies the test adapter into the plug-in folder as <file>.dll, with its script
    // (kofprobe.cpp) as <file>.txt; noUnload takes the build without "unload".
    void AddProbe(const std::wstring& file, const std::string& config, bool noUnload = false);
    // Copies an adapter library (a path) into the plug-in folder.
    void AddAdapter(const std::wstring& path);
    // Runs kofhost with the script, "home <Home()>" put in front unless withHome is
    // false; the record's lines. The exit code goes to *exitCode.
    std::vector<std::string> Run(const std::string& script, bool withHome = true, DWORD* exitCode = nullptr);
    // Starts kofhost without waiting (for tests that watch it).
    bool Start(tvt::Process& process, const std::string& script, bool withHome = true);
    std::vector<std::string> Record() const;

private:
    std::wstring dir_, home_, plugins_;
};

// Lines that start with the prefix, in order.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix);
bool Has(const std::vector<std::string>& lines, const std::string& line);
// Index of the first line equal to the text after index from, or -1.
int IndexOf(const std::vector<std::string>& lines, const std::string& line, int from = 0);
std::string Hex(UINT_PTR value);

// Handles no application is served through, each with what it is: null, a value that
// was never a handle, a window that was closed, and the desktop.
struct NotAWindow {
    const char* what;
    HWND window;
};
std::vector<NotAWindow> NotWindows();

// kofapps with a script of windows; ended with the object. Several at once need names
// of their own (the name of their scratch folder).
class Apps {
public:
    explicit Apps(const std::string& script, const std::wstring& name = L"kofapps");
    bool Ready() const { return ready_; }
    // What the windows received so far (kofapps_main.cpp), and the lines from index on
    // once one of them equals the text (or the time is up).
    std::vector<std::string> Log() const;
    std::vector<std::string> WaitLog(const std::string& line, DWORD timeoutMs = 3000, size_t from = 0) const;
    HWND operator[](const std::string& id) const;
    // The screen point in the middle of the window.
    POINT Centre(const std::string& id) const;
    // "cursor x y" for kofhost: the middle of the window.
    std::string CursorOn(const std::string& id) const;

private:
    std::wstring log_;
    tvt::Process process_;
    std::vector<std::pair<std::string, HWND>> windows_;
    bool ready_ = false;
};

}  // namespace koftest
