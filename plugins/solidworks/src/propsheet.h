// CPropSheet: the add-in's properties sheet, comctl32's modal property sheet with three
// pages on plain dialog procedures: Options (template 27768, eleven check boxes),
// Advanced (106, the five collision options) and About (107, the version text and the
// logo, which opens the maker's site).
//
// Lifecycle: MenuItemProperties -> CSwtestApp::ShowProperties -> CPropSheet(module,
// help file) -> CopyFrom(options) -> DoModal (returns when OK, Cancel or the close box
// ends it) -> on OK CopyTo(options). The options reach the registry when they are next
// saved. The pages keep their values: a page never shown keeps what CopyFrom gave it.
// Help on a control of the sheet (WM_HELP naming a control window) opens the control's
// pop-up of the help file. Everything on the host's user-interface thread.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <string>
#include "options.h"

namespace vlnsw {

// The About page's text: "Version:\t" + the FileVersion with its commas as points, cut
// before its last comma, + "\r\n\r\nDate:\t" + date + "\r\n\r\nCopyright:\t" +
// copyright.
std::wstring AboutText(const std::wstring& fileVersion, const std::wstring& date, const std::wstring& copyright);
// The About page's text for a module from its version resource (block 040904b0), or
// the fixed copyright line when the resource cannot be read.
std::wstring ModuleAboutText(HMODULE module);
extern const wchar_t kFixedCopyright[];
// The address behind the About page's logo.
extern const wchar_t kMakerSite[];

// One page on a dialog template; the sheet keeps it while it runs.
class CPropPage {
public:
    explicit CPropPage(UINT templateId) : templateId_(templateId) {}
    virtual ~CPropPage() = default;
    PROPSHEETPAGEW Describe(HMODULE module);

protected:
    // WM_INITDIALOG: the page's controls from its values.
    virtual void OnInit(HWND) {}
    // The page's values from its controls (the sheet's OK and every page change).
    virtual void Save(HWND) {}
    virtual void OnCommand(HWND, int, int) {}

private:
    friend class CPropSheet;
    static INT_PTR CALLBACK DialogProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
    UINT templateId_;
    bool* applied_ = nullptr;   // set when the sheet's OK reaches the page
};

// A page of check boxes, each editing one option.
class CCheckPage : public CPropPage {
public:
    struct Binding {
        int control;
        DWORD COptions::*option;
    };
    CCheckPage(UINT templateId, const Binding* bindings, int count);
    void CopyFrom(const COptions& options);
    void CopyTo(COptions& options) const;

protected:
    void OnInit(HWND page) override;
    void Save(HWND page) override;

private:
    const Binding* bindings_;
    int count_;
    DWORD values_[16] = {};
};

class CPropPageOptions : public CCheckPage {
public:
    CPropPageOptions();
};

class CPropPageAdvanced : public CCheckPage {
public:
    CPropPageAdvanced();

protected:
    void OnInit(HWND page) override;
    void Save(HWND page) override;
    void OnCommand(HWND page, int control, int code) override;

private:
    // 1052 to 1055 enabled only while 1051 is checked.
    static void UpdateEnabled(HWND page);
};

class CPropPageAbout : public CPropPage {
public:
    CPropPageAbout();
    ~CPropPageAbout() override;
    std::wstring version;   // at most 1024 characters are shown

protected:
    void OnInit(HWND page) override;
    void OnCommand(HWND page, int control, int code) override;

private:
    HBITMAP logo_ = nullptr;
};

class CPropSheet {
public:
    CPropSheet(HMODULE module, const std::wstring& helpFile);
    CPropSheet(const CPropSheet&) = delete;
    CPropSheet& operator=(const CPropSheet&) = delete;

    void CopyFrom(const COptions& options);
    void CopyTo(COptions& options) const;
    // Runs the sheet: true when it was closed with OK.
    bool DoModal();

    CPropPageOptions options;
    CPropPageAdvanced advanced;
    CPropPageAbout about;

private:
    static int CALLBACK SheetCallback(HWND sheet, UINT message, LPARAM lParam);
    static LRESULT CALLBACK SheetProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR data);

    HMODULE module_;
    std::wstring helpFile_;
    bool applied_ = false;
};

}  // namespace vlnsw
