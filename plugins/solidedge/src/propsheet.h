// The add-in's property sheet and its pages, on the dialog templates of the add-in's
// resources, run by comctl32's PropertySheetW: Options and Advanced, whose check boxes
// edit the options, and About, with the version text and the maker's logo. The sheet
// has the "?" caption button; its help and F1 show popups from the add-in's WinHelp file.
//
// Lifecycle: CSEApp::ShowProperties makes the pages and the sheet on its stack, copies
// the values into the pages, adds them and runs DoModal, and takes the values back only
// when DoModal answers IDOK. A page's controls take its values when the page is first
// shown, and give them back when the sheet closes with OK; a page never shown keeps the
// values it was given. Nothing of the sheet outlives DoModal. Host user-interface thread
// only. The help popups and the logo's web site go through the user-interface seams.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <stdint.h>
#include <string>
#include <vector>
#include "options.h"

class CSEApp;
class CPropSheet;

// One page on its template. Derived pages handle their dialog's start, the sheet's OK and
// their commands.
class CPropPage {
public:
    explicit CPropPage(UINT templateId);
    virtual ~CPropPage() = default;
    CPropPage(const CPropPage&) = delete;
    CPropPage& operator=(const CPropPage&) = delete;

    // The page as the sheet is given it (no help button); the sheet is told of OK.
    PROPSHEETPAGEW Description(CPropSheet* sheet);
    // The page's dialog while the sheet shows it; null before it is first shown.
    HWND Window() const { return window_; }

protected:
    virtual void OnInitDialog() {}
    // The sheet closes with OK.
    virtual void OnOK() {}
    // True when the command was handled; unhandled ones end in the dialog's default.
    virtual bool OnCommand(UINT id, UINT code, HWND control) { return false; }
    HWND Item(int id) const { return GetDlgItem(window_, id); }

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    UINT template_;
    CPropSheet* sheet_ = nullptr;
    HWND window_ = nullptr;
};

// A page of check boxes, each with the option field it edits: the values are copied from
// and to the options by the table.
class CCheckPage : public CPropPage {
public:
    struct Check {
        int control;
        int32_t COptions::*field;
    };
    CCheckPage(UINT templateId, const Check* checks, size_t count);

    void CopyFrom(const COptions& options);
    void CopyTo(COptions* options) const;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<Check> checks_;
    std::vector<int32_t> values_;
};

// Options, template 17768: twelve check boxes; "Auto rotation center" is disabled while
// the host's active document cannot be read.
class CPropPageOptions : public CCheckPage {
public:
    explicit CPropPageOptions(CSEApp* app);

protected:
    void OnInitDialog() override;

private:
    CSEApp* app_;
};

// Advanced, template 121: the collision detection with its two refinements, which are
// enabled only while it is ticked (they keep their values while disabled), and the menu
// placement.
class CPropPageAdvanced : public CCheckPage {
public:
    CPropPageAdvanced();

protected:
    void OnInitDialog() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void UpdateEnabling();
};

// About, template 123: the version text and the logo, which opens the maker's web site.
class CPropPageAbout : public CPropPage {
public:
    static const wchar_t kWebSite[];
    static const size_t kMaxText = 1024;

    CPropPageAbout();
    ~CPropPageAbout() override;

    std::wstring text;

protected:
    void OnInitDialog() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    HBITMAP logo_ = nullptr;
};

class CPropSheet {
public:
    // Without a parent the host's main window owns the sheet (none when it has none). The
    // first page is an index into the pages added.
    CPropSheet(const wchar_t* title, HWND parent, UINT firstPage);
    CPropSheet(const CPropSheet&) = delete;
    CPropSheet& operator=(const CPropSheet&) = delete;

    // Pages show as tabs in the order they were added; they must outlive DoModal.
    void AddPage(CPropPage* page);
    // IDOK when the sheet closed with OK, else IDCANCEL (also when it could not be shown).
    INT_PTR DoModal();

    // The sheet's WM_HELP: 0 without a window in the HELPINFO, else the answer of the
    // WinHelp popup of its context id from the add-in's help file.
    static LRESULT OnHelp(const HELPINFO* info);
    // Called by the pages when the sheet closes with OK.
    void NoteOK() { ok_ = true; }

private:
    static int CALLBACK Callback(HWND sheet, UINT message, LPARAM lParam);
    static LRESULT CALLBACK SheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);

    std::wstring title_;
    HWND parent_;
    UINT firstPage_;
    std::vector<CPropPage*> pages_;
    bool ok_ = false;
};
