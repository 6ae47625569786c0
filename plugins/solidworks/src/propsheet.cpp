/*
 * Fills the sheet's version text, runs the sheet and carries option values between COptions and
 * the check boxes. Values go from COptions into each check page's array, into the controls when
 * the page is made, back into the array on a page change or OK, and out to COptions only after
 * DoModal answers true. A page object reaches its dialog procedure through the page's lParam and
 * then DWLP_USER; the sheet object reaches its start-up callback through g_running. The pages
 * share the sheet's applied_ flag, which tells OK from Cancel.
 */
#include "propsheet.h"
#include <commctrl.h>
#include <string.h>
#include <vector>
#include "comkit/guard.h"
#include "comkit/versioninfo.h"
#include "sheetres.h"
#include "swapp.h"
#include "uiseams/uiseams.h"

namespace vlnsw {

const wchar_t kFixedCopyright[] = L"Copyright:\tMarovin. All rights reserved.";
const wchar_t kMakerSite[] = L"https://www.marovin.example/";

namespace {

const size_t kVersionTextMax = 1024;

// A row's index is also its index in the page's values_, which has 16 places, so a table must not
// grow past 16 rows.
const CCheckPage::Binding kOptionsBindings[] = {
    {IDC_OPT_AUTO_ROT, &COptions::AutoRot},
    {IDC_OPT_KEEP_IN_VIEW, &COptions::KeepInView},
    {IDC_OPT_PART_MOVING, &COptions::PartMoving},
    {IDC_OPT_STOP_DETACH, &COptions::StopPartDetach},
    {IDC_OPT_CHANGE, &COptions::Change},
    {IDC_OPT_MOVE_ON_SELECT, &COptions::MoveDrawingViewsOnSelect},
    {IDC_OPT_SCALE_CONSTANT, &COptions::ScaleConstant},
    {IDC_OPT_BEEP, &COptions::Beep},
    {IDC_OPT_BANNER, &COptions::Banner},
    {IDC_OPT_ZOOM_TO_CURSOR, &COptions::ZoomToCursor},
    {IDC_OPT_SCROLL_TREES, &COptions::ScrollTreeViews},
};

const CCheckPage::Binding kAdvancedBindings[] = {
    {IDC_ADV_CHECK_COLLISION, &COptions::CheckCollision},
    {IDC_ADV_STOP_ON_COLLISION, &COptions::StopOnCollision},
    {IDC_ADV_HEAR_CLASHES, &COptions::HearClashes},
    {IDC_ADV_MORE_ACCURATE, &COptions::MoreAccurate},
    {IDC_ADV_SMART_MATES, &COptions::SmartMates},
};

// Every control's help context is its id, as the templates say; a control created
// without it (Wine leaves the templates' help ids out) gets it here.
BOOL CALLBACK GiveHelpContext(HWND control, LPARAM) {
    const int id = GetDlgCtrlID(control);
    // Ids of 0 or below are passed over, and a context the template did give is kept.
    if (id > 0 && GetWindowContextHelpId(control) == 0) SetWindowContextHelpId(control, static_cast<DWORD>(id));
    return TRUE;
}

// The sheet that runs on this thread (the sheet's start-up callback has no argument).
CPropSheet* g_running = nullptr;

}  // namespace

std::wstring AboutText(const std::wstring& fileVersion, const std::wstring& date, const std::wstring& copyright) {
    std::wstring version = fileVersion;
    for (wchar_t& c : version)
        if (c == L',') c = L'.';
    const size_t last = fileVersion.rfind(L',');
    if (last != std::wstring::npos) version.resize(last);
    return L"Version:\t" + version + L"\r\n\r\nDate:\t" + date + L"\r\n\r\nCopyright:\t" + copyright;
}

std::wstring ModuleAboutText(HMODULE module) {
    const comkit::VersionStrings strings(module);
    std::wstring version, copyright;
    // Both strings are needed: if either is missing, the fixed line stands in for the whole text,
    // with no version or date.
    if (!strings.Get(L"FileVersion", &version) || !strings.Get(L"LegalCopyright", &copyright)) return kFixedCopyright;
    // The date is the day this source was compiled, not the day the module was linked. The - 1
    // below leaves out the array's terminator.
    static const char kDate[] = __DATE__;
    return AboutText(version, std::wstring(kDate, kDate + sizeof kDate - 1), copyright);
}

// ---------------------------------------------------------------------------------
// Pages

PROPSHEETPAGEW CPropPage::Describe(HMODULE module) {
    PROPSHEETPAGEW page = {};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_DEFAULT;   // no help button of its own
    page.hInstance = module;
    page.pszTemplate = MAKEINTRESOURCEW(templateId_);
    page.pfnDlgProc = DialogProc;
    // The page structure holds a bare pointer to this object, so the object must stay in place
    // until the sheet has closed.
    page.lParam = reinterpret_cast<LPARAM>(this);
    return page;
}

INT_PTR CALLBACK CPropPage::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return comkit::GuardOr<INT_PTR>(FALSE, [&]() -> INT_PTR {
        if (message == WM_INITDIALOG) {
            // For a property page, WM_INITDIALOG's lParam points to the page structure, and the
            // object is in that structure's own lParam.
            CPropPage* self = reinterpret_cast<CPropPage*>(reinterpret_cast<PROPSHEETPAGEW*>(lParam)->lParam);
            SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
            EnumChildWindows(window, GiveHelpContext, 0);
            self->OnInit(window);
            return TRUE;
        }
        CPropPage* self = reinterpret_cast<CPropPage*>(GetWindowLongPtrW(window, DWLP_USER));
        // Messages that come before WM_INITDIALOG, such as WM_SETFONT, find no object yet.
        if (!self) return FALSE;
        switch (message) {
        case WM_COMMAND:
            self->OnCommand(window, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_NOTIFY: {
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
            // Leaving a page saves it. The answer to a notification goes in DWLP_MSGRESULT, where
            // FALSE lets the page lose the activation; the TRUE returned only says that the
            // message was handled.
            if (header->code == PSN_KILLACTIVE) {
                self->Save(window);
                SetWindowLongPtrW(window, DWLP_MSGRESULT, FALSE);
                return TRUE;
            }
            // Cancel and the close box send no PSN_APPLY, so applied_ stays false for them even
            // when a page change has already saved values into the page.
            if (header->code == PSN_APPLY) {
                self->Save(window);
                if (self->applied_) *self->applied_ = true;
                SetWindowLongPtrW(window, DWLP_MSGRESULT, PSNRET_NOERROR);
                return TRUE;
            }
            return FALSE;
        }
        case WM_NCDESTROY:
            // Messages after this one must not reach the page object through a stale pointer.
            SetWindowLongPtrW(window, DWLP_USER, 0);
            return FALSE;
        default:
            return FALSE;
        }
    });
}

CCheckPage::CCheckPage(UINT templateId, const Binding* bindings, int count)
    : CPropPage(templateId), bindings_(bindings), count_(count) {}

void CCheckPage::CopyFrom(const COptions& options) {
    // The option's DWORD is kept as it is, not reduced to 0 or 1, so a page that is never made
    // hands back the exact value.
    for (int i = 0; i < count_; ++i) values_[i] = options.*bindings_[i].option;
}

void CCheckPage::CopyTo(COptions& options) const {
    for (int i = 0; i < count_; ++i) options.*bindings_[i].option = values_[i];
}

void CCheckPage::OnInit(HWND page) {
    for (int i = 0; i < count_; ++i)
        CheckDlgButton(page, bindings_[i].control, values_[i] ? BST_CHECKED : BST_UNCHECKED);
}

void CCheckPage::Save(HWND page) {
    // Saving reduces a value to 0 or 1: an option of 5 shows as checked and is saved as 1.
    for (int i = 0; i < count_; ++i) values_[i] = IsDlgButtonChecked(page, bindings_[i].control) == BST_CHECKED;
}

CPropPageOptions::CPropPageOptions()
    : CCheckPage(IDD_PAGE_OPTIONS, kOptionsBindings, sizeof kOptionsBindings / sizeof kOptionsBindings[0]) {}

CPropPageAdvanced::CPropPageAdvanced()
    : CCheckPage(IDD_PAGE_ADVANCED, kAdvancedBindings, sizeof kAdvancedBindings / sizeof kAdvancedBindings[0]) {}

void CPropPageAdvanced::UpdateEnabled(HWND page) {
    // Only access changes here: a disabled box keeps its check mark, and Save still reads it.
    const BOOL on = IsDlgButtonChecked(page, IDC_ADV_CHECK_COLLISION) == BST_CHECKED;
    for (int control : {IDC_ADV_STOP_ON_COLLISION, IDC_ADV_MORE_ACCURATE, IDC_ADV_HEAR_CLASHES, IDC_ADV_SMART_MATES})
        EnableWindow(GetDlgItem(page, control), on);
}

void CPropPageAdvanced::OnInit(HWND page) {
    // The box is hidden but still has its row in the table, so OnInit sets it and Save reads it
    // back like the others.
    ShowWindow(GetDlgItem(page, IDC_ADV_MORE_ACCURATE), SW_HIDE);
    CCheckPage::OnInit(page);
    // This has to follow the base OnInit, which sets the box that UpdateEnabled reads.
    UpdateEnabled(page);
}

void CPropPageAdvanced::Save(HWND page) {
    CCheckPage::Save(page);
    UpdateEnabled(page);
}

void CPropPageAdvanced::OnCommand(HWND page, int control, int code) {
    // The dependent boxes follow a click at once, without waiting for the next Save.
    if (control == IDC_ADV_CHECK_COLLISION && code == BN_CLICKED) UpdateEnabled(page);
}

CPropPageAbout::CPropPageAbout() : CPropPage(IDD_PAGE_ABOUT) {}

CPropPageAbout::~CPropPageAbout() {
    // STM_SETIMAGE does not hand the bitmap over to the static control, so the page object keeps
    // it and deletes it here, after the sheet's windows have gone.
    if (logo_) DeleteObject(logo_);
}

void CPropPageAbout::OnInit(HWND page) {
    const std::wstring text = version.substr(0, kVersionTextMax);
    SetDlgItemTextW(page, IDC_ABOUT_VERSION, text.c_str());
    HMODULE module = reinterpret_cast<HMODULE>(GetWindowLongPtrW(page, GWLP_HINSTANCE));
    // The bitmap is loaded once and used again if the same page object is shown in a later run.
    if (!logo_) logo_ = LoadBitmapW(module, MAKEINTRESOURCEW(IDB_LOGO));
    if (logo_) SendDlgItemMessageW(page, IDC_ABOUT_LOGO, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(logo_));
}

void CPropPageAbout::OnCommand(HWND page, int control, int code) {
    // A static control sends STN_CLICKED only when it has the SS_NOTIFY style, so the logo's click
    // depends on the template.
    if (control == IDC_ABOUT_LOGO && code == STN_CLICKED)
        uiseams::Ui().ShellExecuteW(page, L"open", kMakerSite, nullptr, nullptr, SW_SHOWNORMAL);
}

// ---------------------------------------------------------------------------------
// The sheet

CPropSheet::CPropSheet(HMODULE module, const std::wstring& helpFile) : module_(module), helpFile_(helpFile) {
    // The pages hold the address of this object's own flag; in a copied sheet they would still
    // point to the source's, hence the deleted copy operations.
    options.applied_ = &applied_;
    advanced.applied_ = &applied_;
    about.applied_ = &applied_;
}

void CPropSheet::CopyFrom(const COptions& from) {
    options.CopyFrom(from);
    advanced.CopyFrom(from);
}

void CPropSheet::CopyTo(COptions& to) const {
    options.CopyTo(to);
    advanced.CopyTo(to);
}

bool CPropSheet::DoModal() {
    PROPSHEETPAGEW pages[3] = {options.Describe(module_), advanced.Describe(module_), about.Describe(module_)};
    wchar_t caption[128] = {};
    LoadStringW(module_, IDS_SHEET_CAPTION, caption, 128);
    PROPSHEETHEADERW header = {};
    header.dwSize = sizeof header;
    // PSH_PROPSHEETPAGE makes ppsp an array of page structures instead of page handles, and
    // without PSH_USECALLBACK pfnCallback would be ignored.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK;
    header.hwndParent = nullptr;
    header.hInstance = module_;
    header.pszCaption = caption;
    header.nPages = 3;
    header.nStartPage = 0;
    header.ppsp = pages;
    header.pfnCallback = SheetCallback;
    // Cleared for each run, so that an earlier OK does not count for this one.
    applied_ = false;
    // The previous pointer is put back afterwards, so a sheet opened while another runs on this
    // thread leaves the outer one's pointer intact.
    CPropSheet* outer = g_running;
    g_running = this;
    PropertySheetW(&header);
    g_running = outer;
    // OK is what reached the pages (there is no Apply button); the sheet's own result
    // reports saved changes, not which button closed it.
    return applied_;
}

int CALLBACK CPropSheet::SheetCallback(HWND sheet, UINT message, LPARAM) {
    return comkit::GuardOr(0, [&] {
        // Before PSCB_INITIALIZED there is no sheet window to change.
        if (message != PSCB_INITIALIZED || !g_running) return 0;
        // The style puts the question-mark button in the caption; the OR keeps the styles already
        // set.
        SetWindowLongPtrW(sheet, GWL_EXSTYLE, GetWindowLongPtrW(sheet, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
        // From here on SheetProc gets the sheet object as its reference data and does not depend
        // on g_running.
        SetWindowSubclass(sheet, SheetProc, 1, reinterpret_cast<DWORD_PTR>(g_running));
        return 0;
    });
}

LRESULT CALLBACK CPropSheet::SheetProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR data) {
    return comkit::GuardOr<LRESULT>(0, [&]() -> LRESULT {
        // Default handling passes WM_HELP from a control up through its parents, so help asked for
        // on a page arrives here at the sheet.
        if (message == WM_HELP) {
            const HELPINFO* info = reinterpret_cast<const HELPINFO*>(lParam);
            CPropSheet* self = reinterpret_cast<CPropSheet*>(data);
            HWND control = info && info->iContextType == HELPINFO_WINDOW ? static_cast<HWND>(info->hItemHandle) : nullptr;
            if (control && IsWindow(control) && (GetWindowLongW(control, GWL_STYLE) & WS_CHILD))
                uiseams::Ui().WinHelpW(control, self->helpFile_.c_str(), HELP_CONTEXTPOPUP, info->dwContextId);
            return TRUE;
        }
        // The subclass comes off with the same procedure and id it was set with; the message still
        // goes on to the remaining procedures.
        if (message == WM_NCDESTROY) RemoveWindowSubclass(sheet, SheetProc, 1);
        return DefSubclassProc(sheet, message, wParam, lParam);
    });
}

// ---------------------------------------------------------------------------------
// The menu item

void CSwtestApp::ShowProperties() {
    CPropSheet sheet(module_, hlpPath_);
    sheet.CopyFrom(options_);
    // Set before DoModal, because the page copies the text into its control as it is made.
    sheet.about.version = ModuleAboutText(module_);
    // After Cancel the sheet's values are dropped with the local object and options_ stays as it
    // was.
    if (sheet.DoModal()) sheet.CopyTo(options_);
}

}  // namespace vlnsw
