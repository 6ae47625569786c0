// A USB layer initialised like the server does, over simulated devices.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "hvtini.h"
#include "ovdevlayer.h"
#include "simdevice.h"
#include "simreports.h"
#include "tvtest.h"

namespace hidtest {

// Gives the layer what it expects from a server, a function table, a version and a USB port
// record, and gives the tests simulated devices to plug and feed. The table's log function appends
// to one text shared by all callers, so writing, copying and clearing it happen under this lock.
// The lock is built on first use and not freed, so it stays valid for late log calls.
inline CRITICAL_SECTION* LogLock() {
    static CRITICAL_SECTION* lock = [] {
        auto* cs = new CRITICAL_SECTION;
        InitializeCriticalSection(cs);
        return cs;
    }();
    return lock;
}
inline std::wstring& LogText() {
    static std::wstring text;
    return text;
}
inline void OVAPI RecordLog(const wchar_t* text) {
    EnterCriticalSection(LogLock());
    LogText() += text;
    LeaveCriticalSection(LogLock());
}
inline std::wstring Logged() {
    EnterCriticalSection(LogLock());
    std::wstring copy = LogText();
    LeaveCriticalSection(LogLock());
    return copy;
}
inline void ClearLog() {
    EnterCriticalSection(LogLock());
    LogText().clear();
    LeaveCriticalSection(LogLock());
}

// Static, so the pointer stays valid after OvDevInit returns. Only the log entry is set and the
// others are null.
inline const OvCtlFunctionTable* Table() {
    static OvCtlFunctionTable table = [] {
        OvCtlFunctionTable t{};
        t.OvCtlLog = RecordLog;
        return t;
    }();
    return &table;
}

inline OvDriverVersion Version() {
    OvDriverVersion v{};
    v.major = 5;
    v.minor = 9;
    v.build = 2;
    return v;
}

inline int Plug(uint16_t vid, uint16_t pid, uint16_t version, uint16_t page = 1, uint16_t usage = 8) {
    SimDeviceSpec spec = {vid, pid, version, page, usage, 0};
    return SimDevPlug(&spec);
}

inline void Send(int id, const std::vector<uint8_t>& report) {
    ASSERT_EQ(SimDevQueueInput(id, report.data(), (uint32_t)report.size()), 0);
}

inline OvDeviceInfo UsbInfo() {
    OvDeviceInfo info{};
    wcscpy(info.port, L"USB");
    return info;
}

}  // namespace hidtest
