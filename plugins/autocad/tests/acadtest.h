// What the AutoCAD application's tests share: the application's code runs in the test
// program (linked from acadkvo17_core) inside the fake AutoCAD (acadhost.dll), on the
// test's thread, which is AutoCAD's main thread; the settings go to a registry sandbox.
#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include <new>
#include <string>
#include <vector>
#include "appstate.h"
#include "entry.h"
#include "fakeacad.h"
#include "link.h"
#include "records.h"
#include "tvtest.h"
#include "viewcontext.h"

namespace acadtest {

// Where the module seems to lie (acedGetAppName).
const wchar_t kAppPath[] = L"C:\\Program Files\\Marovin\\AutoCAD\\acadkvo17.arx";
const wchar_t kAppFolder[] = L"C:\\Program Files\\Marovin\\AutoCAD";

// The application's state as a fresh module has it.
inline void ResetApp() {
    using namespace acadkvo;
    FreeDrawingRecords();
    ClearViewContexts();
    App().~AppState();
    new (&App()) AppState();
    TheLinkRecord() = LinkRecord();
}

inline fakeacad::Host& Host() { return fakeacad::Host::Get(); }

// A fake AutoCAD with one drawing, the application not yet loaded.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApp();
        ASSERT_TRUE(Host().Open());
    }
    void TearDown() override {
        if (Host().Loaded()) Host().Unload();
        Host().Close();
        ResetApp();
    }
    // Starts the application as AutoCAD does.
    void Load() { ASSERT_TRUE(Host().Load(&acrxEntryPoint, kAppPath)); }
    bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000) { return Host().Pump(ms, done); }
    void PumpFor(DWORD ms) { Host().Pump(ms); }

    tvt::RegistrySandbox sandbox_;
};

inline size_t CountLines(const std::vector<std::string>& lines, const std::string& line) {
    return (size_t)std::count(lines.begin(), lines.end(), line);
}

inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// How often the text occurs in what AutoCAD printed.
inline size_t Occurrences(const std::wstring& text, const std::wstring& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace acadtest
