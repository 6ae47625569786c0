// A UI layer object of its own for the tests of every part (library ovui_testkit): a
// configuration built in the test, a recording stand-in of the panel, recording
// services, a recording callback table and a recording key output.
#pragma once
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "config_files.h"
#include "keyoutput.h"
#include "ovuiapp.h"
#include "recording_panel.h"
#include "uiprompt.h"

namespace ovt {

// Everything the layer hands out, in one list of lines.
extern std::vector<std::wstring> g_out;
extern std::vector<std::wstring> g_logLines;   // the layer's log

inline void Out(const std::wstring& line) { g_out.push_back(line); }

class RecordingServices : public UiServices {
public:
    void SendSyncFilterTranslations(int s) override { Out(L"sync translations " + std::to_wstring(s)); }
    void SendSyncFilterRotations(int s) override { Out(L"sync rotations " + std::to_wstring(s)); }
    void SendSyncFilterDominant(int s) override { Out(L"sync dominant " + std::to_wstring(s)); }
    void SendSyncAxesState() override { Out(L"sync axes"); }
    void SyncScaleOverall(float v) override { Out(L"sync overall " + std::to_wstring((int)(v * 100 + 0.5f))); }
    void SyncScaleAxis(int a, float v) override {
        Out(L"sync axis " + std::to_wstring(a) + L" " + std::to_wstring((int)(v * 100 + 0.5f)));
    }
    void ShowDeviceMessage(const wchar_t* text) override { Out(std::wstring(L"text ") + text); }
    void ShowLevelBar(int p, int n, int t) override {
        Out(L"level " + std::to_wstring(p) + L"/" + std::to_wstring(n) + L" " + std::to_wstring(t));
    }
    void SendMacroEvent(const TlConfig&, const TlMacro& m) override { Out(std::wstring(L"macro ") + m.label); }
    void ExecuteCatiaCommand(int c) override { Out(L"host command " + std::to_wstring(c)); }
    void LaunchKvoHelp() override { Out(L"help"); }
    void AutoSave() override { Out(L"autosave"); }
    int SaveAs() override { Out(L"saveas"); return saveAsResult; }
    void ReloadConfiguration() override { Out(L"reload"); }
    // Texts for the device display, recorded only when asked for.
    void ShowDeviceText(int duration, const wchar_t* text) override {
        if (recordDisplay) Out(L"display " + std::to_wstring(duration) + L" " + text);
    }
    int saveAsResult = IDOK;
    bool recordDisplay = false;
};

// Message boxes: recorded with their style, answered with `answer`. `inside` runs once
// in the next box, as a message its loop dispatches would.
class RecordingPrompt : public UiPrompt {
public:
    int Message(HWND, const wchar_t* text, const wchar_t*, UINT style) override {
        Out(L"box " + std::wstring(text) + L" " + std::to_wstring(style & (MB_ICONERROR | MB_ICONQUESTION)));
        if (inside) {
            std::function<void()> run = std::move(inside);
            inside = nullptr;
            run();
        }
        if (answers.empty()) return answer;
        int next = answers.front();
        answers.erase(answers.begin());
        return next;
    }
    int answer = IDNO;
    std::vector<int> answers;   // the next boxes' answers, in turn, before `answer`
    std::function<void()> inside;
};

// The test locale library, loaded for its resources only.
inline HMODULE LoadTestResources() {
    return LoadLibraryExW((tvt::TestDir() + L"\\ovui\\ovui_testres.dll").c_str(), nullptr,
                          LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

// A sync command of the application in front as its transport hands it to the layer:
// run driver function `number` (57 reads the configuration file again).
HvtErrorCode InvokeFromApplication(COvuiApp& app, int number);

// Callback table and key output: recorded into g_out.
void InstallRecordingTable(COvuiApp& app);
UINT WINAPI RecordInput(UINT count, LPINPUT inputs, int size);

// Function list entries and macros of a test configuration.
struct Function { const wchar_t* label; int number; };
void SetFunctions(TlConfig* c, const std::vector<Function>& functions);
void SetMacros(TlConfig* c, const std::vector<const wchar_t*>& labels, bool withEvents = true);
// Button index i of the row runs function list entry `index` (type 1) or macro (type 2).
void Assign(TlConfig* c, int row, int i, int type, int index);

class DispatchTest : public testing::Test {
protected:
    std::unique_ptr<COvuiApp> app{new COvuiApp};
    Record record;
    std::vector<std::wstring> panelCalls;
    RecordingPanel* panel = nullptr;
    RecordingServices* services = nullptr;
    RecordingPrompt prompt;
    std::unique_ptr<tvt::RegistrySandbox> sandbox{new tvt::RegistrySandbox};
    const int row = TL_ROW_ORB3;

    void SetUp() override;
    void TearDown() override;
    TlConfig* C() { return record.r; }
    // One raw button state through the filter's records, as the filter does it.
    ZiHvtEvent Buttons(uint32_t current);
    bool Has(const std::wstring& line) const;
    std::vector<std::wstring> Matching(const std::wstring& prefix) const;
};

}  // namespace ovt
