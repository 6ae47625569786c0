// A scratch installation of the real server with fake layers: KvoSrv.exe, the settings
// library and the locale libraries beside it, the fake device, transport and UI layers
// in OvDev, OvTrans and OvUi. The fakes read their settings from <dir>\fake.ini and
// record their calls in <dir>\calls.txt.
#pragma once
#include "tvtest.h"
#include <gtest/gtest.h>
#include <string>

class Install {
public:
    explicit Install(const std::wstring& name);
    ~Install();

    const std::wstring& Dir() const { return dir_; }
    std::wstring Exe() const { return dir_ + L"\\KvoSrv.exe"; }
    // Sets a key of a fake's ini section (the section is the fake's file name without ".dll").
    void Set(const std::wstring& section, const std::wstring& key, const std::wstring& value);
    void Remove(const std::wstring& relative);
    // Copies a fake from the test folder's fakes tree to a path of this installation.
    void AddFake(const std::wstring& fakeRelative, const std::wstring& relative);
    void AddFile(const std::wstring& source, const std::wstring& relative);
    // Copies a deliverable of the build to the same path in this installation.
    void AddDeliverable(const std::wstring& relative);
    // Copies a stand-in of a module outside the suite beside the server.
    void AddStandIn(const std::wstring& file);
    // The focus-hook library and the executable-name finder beside the server.
    void AddStandIns();
    // The build's factory configuration files of a locale folder.
    void AddFactoryProfiles(const std::wstring& language);
    // Takes a locale folder out of this installation.
    void RemoveLocale(const std::wstring& language);

    std::string Log() const;     // Tarnvik.log beside the server
    std::string Calls() const;   // the fakes' call record
    bool HasLog() const;

    // Runs the server to its end; the full 32-bit exit code, or 0xFFFFFFFE after the time-out.
    DWORD Run(const std::wstring& args, DWORD timeoutMs = 30000);
    // Starts the server and waits until its window exists.
    bool Start(tvt::Process& process, const std::wstring& args);
    // Asks the running server to shut down; a test failure unless it was running and
    // ended with 0.
    void ShutDownCleanly(tvt::Process& server);

private:
    std::wstring dir_;
};

// The running server's window, or null.
HWND DriverWindow();
// Waits until no server window exists any more.
bool WaitNoDriverWindow(DWORD timeoutMs);
// Waits until text appears in a file.
bool WaitForText(const std::wstring& path, const std::string& text, DWORD timeoutMs);
size_t CountOf(const std::string& haystack, const std::string& needle);

// Every server test starts from empty settings and ends with no server running.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
