// A host for one transport library without the server: the library is loaded from the
// test folder and gets a recording callback table and a fake UI table. Every callback
// appends one line to Host::calls; tests set the answers the callbacks give.
#pragma once
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "ovlayer.h"

namespace transhost {

struct FakeApp {
    OvAppHdl hdl{};
    std::wstring name;
    uint32_t protocol = 0;
};

struct Host {
    // What the callbacks answer.
    bool openFails = false;
    uint32_t openError = 0;
    OvDeviceInfo device{};
    uint32_t deviceInfoResult = 0;
    uint32_t beepResult = 0;
    uint32_t grabResult = 0;
    std::string buttonName = "Btn";
    std::wstring imagePath = L"C:\\pics\\device.png";
    uint32_t syncResult = 0;
    uint32_t syncReplyResult = 0;
    std::vector<uint8_t> syncReplyPacket;   // written back by OvUiHandleSyncPacketReply
    uint32_t syncReplyNeeds = 0;            // length asked for with result 20
    bool uiPresent = true;
    std::vector<int32_t> uiModes;
    // What the callbacks saw.
    std::vector<std::string> calls;
    std::vector<std::wstring> log;   // appended under a lock; read it directly once the transport ended
    std::vector<std::vector<uint8_t>> syncPackets;
    std::vector<std::unique_ptr<FakeApp>> apps;
    bool shutdown = false;

    OvCtlFunctionTable table{};
    OvUiTable ui{};
    OvDriverVersion version{};

    void Reset();
    int Count(const std::string& prefix) const;
    bool Logged(const std::wstring& part) const;
    FakeApp* LastApp() { return apps.empty() ? nullptr : apps.back().get(); }
};

Host& H();

// The eight entry points of a loaded transport.
struct Transport {
    HMODULE module = nullptr;
    OvTransRecord record{};
    wchar_t description[OV_TRANS_DESCRIPTION_CHARS] = {};
    bool Load(const wchar_t* dllName);
    void Unload();
};

// A hidden window whose posted messages a test collects.
struct Sink {
    HWND hwnd = nullptr;
    struct Msg { UINT id; WPARAM w; LPARAM l; };
    std::vector<Msg> received;
    bool Create();
    void Destroy();
    void Pump(DWORD ms = 0);   // moves posted and sent messages into `received`
    std::vector<Msg> Take(UINT id);
};

}  // namespace transhost
