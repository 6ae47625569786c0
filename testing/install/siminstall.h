// A scratch installation of the real server whose USB layer is the test build over the
// simulated device; the test drives the device over the simulator's pipe.
#pragma once
#include <string.h>
#include <string>
#include "install.h"
#include "simdevice.h"
#include "simreports.h"

struct SimDeviceInstall : Install {
    std::wstring pipe;

    // devices: the simulator's device list ("vid:pid:version", ...); tag names the pipe.
    SimDeviceInstall(const std::wstring& name, const wchar_t* tag, const wchar_t* devices) : Install(name) {
        AddFile(tvt::TestDir() + L"\\simlayer\\OvDev\\HidPort.dll", L"OvDev\\HidPort.dll");
        AddFile(tvt::TestDir() + L"\\simdevice.dll", L"simdevice.dll");
        pipe = L"\\\\.\\pipe\\tvsim-" + std::wstring(tag) + L"-" + std::to_wstring(GetCurrentProcessId());
        SetEnvironmentVariableW(L"TV_SIMDEVICE_DEVICES", devices);
        SetEnvironmentVariableW(L"TV_SIMDEVICE_PIPE", pipe.c_str());
    }
    ~SimDeviceInstall() {
        SetEnvironmentVariableW(L"TV_SIMDEVICE_DEVICES", nullptr);
        SetEnvironmentVariableW(L"TV_SIMDEVICE_PIPE", nullptr);
    }
    // Hands one report to the simulated device 1.
    bool Play(const simdev::Report& r) {
        char answer[256] = {};
        std::string command = "input 1 " + simdev::Hex(r);
        return SimDevRemoteCommand(pipe.c_str(), command.c_str(), answer, sizeof answer, 5000) &&
               strncmp(answer, "ok", 2) == 0;
    }
};
