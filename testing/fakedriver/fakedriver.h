// Drives the fake driver (fakedriver.exe, beside the test programs) from a test: its
// script, its log and its pipe commands. See fakedriver_main.cpp for the script keys,
// the log lines and the commands.
//
// Lifecycle: construct (a scratch folder and an empty script) -> Set the script ->
// Start (returns once the driver window exists and the pipe answers) -> commands and
// log reads -> Stop or the destructor (ends the process by its id).
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "tvtest.h"

class FakeDriver {
public:
    explicit FakeDriver(const std::wstring& name);
    ~FakeDriver();
    FakeDriver(const FakeDriver&) = delete;
    FakeDriver& operator=(const FakeDriver&) = delete;

    // A script key; read again by the fake at every use, also while it runs.
    void Set(const std::wstring& key, const std::wstring& value);
    void Set(const std::wstring& key, long long value);
    bool Start();
    void Stop();

    // One pipe command; the answer ("ok ..." or "error ..."). Blocks the calling thread.
    std::string Command(const std::string& command);
    // The same while the calling thread keeps dispatching its messages: for commands
    // that send to a window of this thread.
    std::string CommandPumping(const std::string& command);

    std::vector<std::string> Log() const;
    // The messages it received: the "in " lines, without that prefix.
    std::vector<std::string> Inbound() const;
    HWND Window() const;
    const std::wstring& Dir() const { return dir_; }
    DWORD Pid() const { return process_.Pid(); }

private:
    std::wstring dir_, script_, log_, pipe_;
    tvt::Process process_;
};
