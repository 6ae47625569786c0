// A fake host program with a plug-in, in front, against the real server: a scratch
// installation with the window-message transport, the UI layer and the simulated USB
// device (a Roamett), and a factory configuration for the host's executable on the
// window-message transport. For the plug-ins' whole-driver tests.
//
// Lifecycle: construct the installation -> Start the server -> StartHost (the host
// program loads the plug-in and is the server's target with its configuration) -> Play
// reports of the device -> the host's log -> ShutDownCleanly; the host is killed by its
// process id at the end.
#pragma once
#include <functional>
#include <string>
#include "ui_server_install.h"

struct HostOnServer : ovt::UiServerInstall {
    // exe: the host program's file name, beside the tests ("fakeacrobat.exe"); devices and
    // edits of the configuration as UiServerInstall and AddConfig take them.
    HostOnServer(const wchar_t* name, const wchar_t* tag, const std::wstring& exe,
                 const wchar_t* devices = L"046D:C623:0100", const ovt::TextEdits& edits = {})
        : UiServerInstall(name, tag, devices), exe_(exe), config_(exe.substr(0, exe.rfind(L'.')) + L".scg") {
        AddVwmTransport();
        AddConfig(config_, L"Fake host " + exe, exe, L"VWM_TRANSPORT", edits);
    }

    // Starts the host program with the plug-in (a file beside the tests), its log and the
    // program's further options, and waits until it started the plug-in and the server
    // took the host's configuration.
    ::testing::AssertionResult StartHost(tvt::Process& host, const std::wstring& plugin, const std::wstring& log,
                                         const std::wstring& options = L"") {
        if (!host.Start(tvt::Quote(tvt::TestDir() + L"\\" + exe_) + L" " + tvt::Quote(tvt::TestDir() + L"\\" + plugin) +
                        L" " + tvt::Quote(log) + (options.empty() ? L"" : L" " + options)))
            return ::testing::AssertionFailure() << "the host did not start";
        std::string got = tvt::WaitForFileText(log, "started", 20000);
        if (got.find("started") == std::string::npos) return ::testing::AssertionFailure() << got;
        std::string name(config_.begin(), config_.end());
        if (!WaitForText(Dir() + L"\\Tarnvik.log", name, 10000))
            return ::testing::AssertionFailure() << "no " << name << " in the server's log\n" << Log();
        Sleep(300);
        return ::testing::AssertionSuccess();
    }

    // Holds the cap pushed by (x, y, z), reporting it again and again as a hand does (the
    // device comes to rest by itself without reports), until a line of the host's log is
    // one that `moved` accepts or ten seconds passed; then lets it go. Whether it moved.
    bool PushUntil(const std::wstring& log, int x, int y, int z, const std::function<bool(const std::string&)>& moved) {
        bool done = false;
        for (int i = 0; i < 200 && !done; ++i) {
            if (!Play(simdev::Translation(x, y, z)) || !Play(simdev::Rotation(0, 0, 0))) break;
            Sleep(50);
            for (const std::string& line : tvt::ReadFileLines(log)) done = done || moved(line);
        }
        Play(simdev::Translation(0, 0, 0));
        Play(simdev::Rotation(0, 0, 0));
        return done;
    }

private:
    std::wstring exe_, config_;
};
