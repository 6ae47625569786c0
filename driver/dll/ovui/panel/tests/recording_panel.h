// A stand-in of the control panel that records what the UI layer core asks of it.
#pragma once
#include <string>
#include <vector>
#include "panel.h"

// Overrides that also call the base write their log line first, so an entry stands ahead of any
// that the base call leads to. The base then keeps the application list and selection, which lets
// tests check state as well as calls.
class RecordingPanel : public OvPanel {
public:
    std::vector<std::wstring>* calls;   // owned by the test, outlives the panel
    bool createSucceeds = true;
    HWND frame = nullptr;
    explicit RecordingPanel(std::vector<std::wstring>* log) : calls(log) {}
    bool CreateWindows(HINSTANCE, HWND tray, int row) override {
        calls->push_back(L"CreateWindows row " + std::to_wstring(row) + (tray ? L" tray" : L" no tray"));
        // A handle that is never the foreground window.
        if (createSucceeds) frame = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF0010));
        // A failed call leaves frame as it was, which is null if no earlier call succeeded.
        return createSucceeds;
    }
    HWND FrameWindow() const override { return frame; }
    void ShowFrame() override { calls->push_back(L"ShowFrame"); }
    void HideFrame() override { calls->push_back(L"HideFrame"); }
    void BringFrameToFront() override { calls->push_back(L"BringFrameToFront"); }
    void DestroyFrame() override { calls->push_back(L"DestroyFrame"); frame = nullptr; }
    void HideSettingsDialogs() override { calls->push_back(L"HideSettingsDialogs"); }
    void ShowInstructions(const TlStringList& lines, bool) override {
        calls->push_back(L"ShowInstructions " + std::to_wstring(lines.count));
    }
    void ResetApplicationBox() override {
        calls->push_back(L"ResetApplicationBox");
        OvPanel::ResetApplicationBox();
    }
    int AddApplication(const wchar_t* name, const wchar_t* path, HICON icon, bool enabled) override {
        // Flags appear as words, as in "AddApplication demo disabled icon". The name is joined to
        // a string here, so it must not be null even though the base accepts that.
        calls->push_back(std::wstring(L"AddApplication ") + name + (enabled ? L"" : L" disabled") + (icon ? L" icon" : L""));
        return OvPanel::AddApplication(name, path, icon, enabled);
    }
    void AddRemovableConfiguration(const wchar_t* name) override {
        calls->push_back(std::wstring(L"AddRemovable ") + name);
        OvPanel::AddRemovableConfiguration(name);
    }
    int SelectApplication(const wchar_t* name) override {
        calls->push_back(std::wstring(L"SelectApplication ") + name);
        // The base's result is dropped and 0 returned whether or not the name was found;
        // ApplicationSelection shows what is selected.
        OvPanel::SelectApplication(name);
        return 0;
    }
    void OnSelchangeApplication() override {
        // Logs the index held on entry, -1 when nothing is selected.
        calls->push_back(L"OnSelchangeApplication " + std::to_wstring(ApplicationSelection()));
        OvPanel::OnSelchangeApplication();
    }
    int SelectButtonEntry(int list, const wchar_t* text) override {
        if (recordSelections) calls->push_back(L"SelectButtonEntry " + std::to_wstring(list) + L" " + text);
        return OvPanel::SelectButtonEntry(list, text);
    }
    // The page is recorded as the base keeps it; creating it fails with `pageError`
    // when that is set.
    bool CreateButtonPage(HINSTANCE resources, HWND parent, int picture, int templateId, const int values[4]) override {
        // The base keeps the page even when a failure is to be reported. The error code is set
        // last, so nothing the base does can overwrite it before the caller reads it.
        OvPanel::CreateButtonPage(resources, parent, picture, templateId, values);
        if (!pageError) return true;
        SetLastError(pageError);
        return false;
    }
    // Kept in attachedTo and not logged, so it adds no entry to an expected call list.
    void AttachButtonPage(HWND frameWindow) override { attachedTo = frameWindow; }
    DWORD pageError = 0;
    HWND attachedTo = nullptr;
    void ResetZeroZoneAndPrecision() override { calls->push_back(L"ResetZeroZoneAndPrecision"); }
    bool recordSelections = false;   // every configuration change reselects all of them
};
