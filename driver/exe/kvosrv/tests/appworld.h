// The application list, the arbitration and the delivery run in-process on a scripted
// world: windows with owners, parents and classes, a foreground and a focus window,
// executable names per process, fake transports and a fake UI layer that record what
// the server asked of them, and a log that records text ids and lines.
#pragma once
#include "apps.h"
#include <gtest/gtest.h>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace world {

struct Window {
    HWND handle;
    uint32_t pid;
    HWND parent;
    std::wstring cls;
    bool alive;
};

// One call that reached a fake transport or the fake UI layer.
struct Call {
    std::string what;        // "send", "close", "sync", "valid", "uiset", "uiclose"
    int32_t protocol;        // the transport's protocol; 0 for the UI layer
    const OvAppHdl* app;
    ZiHvtEvent event;        // for "send"
    int32_t hashCode;        // for "sync"
};

struct State {
    std::vector<Window> windows;
    HWND foreground = nullptr;
    HWND focus = nullptr;
    bool focusFails = false;
    std::map<uint32_t, std::string> exes;            // process id -> executable file name
    std::map<std::wstring, int32_t> configProtocol;  // upper-cased executable -> TRANSPORT_PROTOCOL
    std::vector<UINT> logIds;
    std::vector<std::wstring> logLines;
    std::vector<Call> calls;
    std::vector<std::string> beeps;
    int32_t sendResult = 0;
    int classQueries = 0;   // window class names asked for
    int foregroundQueries = 0;
};
extern State* g;

}  // namespace world

class AppWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A top-level (or child, when parent is given) window of a process.
    HWND AddWindow(uint32_t pid, const std::wstring& cls = L"AppWindow", HWND parent = nullptr);
    void SetExe(uint32_t pid, const std::string& exe) { w.exes[pid] = exe; }
    void Kill(HWND window);
    void Front(HWND window, HWND focus = nullptr) { w.foreground = window; w.focus = focus ? focus : window; }
    // Loads fake transports (protocol, class, event mask) in this order.
    void LoadTransports(std::initializer_list<std::array<uint32_t, 3>> list);
    void BindUi(bool bound = true);

    OvAppHdl* Open(HWND window, uint32_t protocol, uint32_t* error = nullptr, const wchar_t* name = L"app");
    std::vector<int32_t> Protocols(const OvAppHdl* app);
    size_t Count(const std::string& what, int32_t protocol = -1, const OvAppHdl* app = nullptr);
    bool Logged(UINT id);
    bool LoggedLine(const std::wstring& part);
    size_t ListSize();
    void ClearRecords();

    world::State w;
    uint32_t ownPid = GetCurrentProcessId();
};
