/*
 * Runs a modal property sheet whose pages carry option values to their check boxes and back.
 * DoModal hands PropertySheetW one description per page with the page's address in lParam;
 * DialogProc stores that address in the dialog at WM_INITDIALOG and routes later messages through
 * it. On OK a page that has a dialog reads its controls into its own values and calls NoteOK,
 * without which DoModal answers IDCANCEL. The sheet window is subclassed so that help requests
 * reach OnHelp.
 */
#include "propsheet.h"
#include "comkit/guard.h"
#include "processwide.h"
#include "resource.h"
#include "seapp.h"
#include "templatehelp.h"
#include "uiseams/uiseams.h"

namespace {

// SheetProc and this id together name the subclass; removing it takes the same pair.
const UINT_PTR kHelpSubclass = 1;

// CCheckPage walks these rows in both directions, so a further check box needs a row here, its
// control in the template and an int32_t field in COptions.
const CCheckPage::Check kOptionsChecks[] = {
    {IDC_OPT_KEEP_IN_VIEW, &COptions::KeepInView},
    {IDC_OPT_AUTO_ROT, &COptions::AutoRot},
    {IDC_OPT_PART_MOVING, &COptions::PartMoving},
    {IDC_OPT_CHANGE, &COptions::Change},
    {IDC_OPT_MOVE_DRAWING_VIEWS, &COptions::MoveDrawingViewsOnSelect},
    {IDC_OPT_SCALE_CONSTANT, &COptions::ScaleConstant},
    {IDC_OPT_DRAFT_REFRESH, &COptions::DraftRefresh},
    {IDC_OPT_REVERSE, &COptions::OptionReverse},
    {IDC_OPT_BEEP, &COptions::Beep},
    {IDC_OPT_BANNER, &COptions::Banner},
    {IDC_OPT_ZOOM_TO_CURSOR, &COptions::ZoomToCursor},
    {IDC_OPT_SCROLL_TREE_VIEWS, &COptions::ScrollTreeViews},
};

const CCheckPage::Check kAdvancedChecks[] = {
    {IDC_ADV_CHECK_COLLISION, &COptions::CheckCollision},
    {IDC_ADV_MORE_ACCURATE, &COptions::MoreAccurate},
    {IDC_ADV_STOP_ON_COLLISION, &COptions::StopOnCollision},
    {IDC_ADV_MENU_ON_TOP, &COptions::MenuOnTop},
};

}  // namespace

// ---------------------------------------------------------------------------------
// Pages

CPropPage::CPropPage(UINT templateId) : template_(templateId) {}

PROPSHEETPAGEW CPropPage::Description(CPropSheet* sheet) {
    sheet_ = sheet;
    PROPSHEETPAGEW page = {};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_DEFAULT;
    page.hInstance = ResourceInstance();
    page.pszTemplate = MAKEINTRESOURCEW(template_);
    page.pfnDlgProc = DialogProc;
    // DialogProc gets the page back from this address, so the page must not move or die while the
    // sheet runs.
    page.lParam = reinterpret_cast<LPARAM>(this);
    return page;
}

INT_PTR CALLBACK CPropPage::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return comkit::GuardOr<INT_PTR>(FALSE, [&]() -> INT_PTR {
        if (message == WM_INITDIALOG) {
            // The sheet's own copy of the page's description.
            const LPARAM page = reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam;
            // The address and window_ are set before OnInitDialog, because filling the controls
            // uses Window() and Item() and can itself send WM_COMMAND back to this procedure.
            SetWindowLongPtrW(hwnd, DWLP_USER, page);
            CPropPage* self = reinterpret_cast<CPropPage*>(page);
            self->window_ = hwnd;
            ApplyTemplateHelpIds(hwnd, ResourceInstance(), MAKEINTRESOURCEW(self->template_));
            self->OnInitDialog();
            return TRUE;
        }
        CPropPage* self = reinterpret_cast<CPropPage*>(GetWindowLongPtrW(hwnd, DWLP_USER));
        // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when no page is stored
        // yet; they get the default handling.
        if (!self) return FALSE;
        switch (message) {
        case WM_COMMAND:
            return self->OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        case WM_NOTIFY:
            // The sheet has no Apply button: PSN_APPLY is its OK.
            if (reinterpret_cast<const NMHDR*>(lParam)->code != PSN_APPLY) return FALSE;
            self->OnOK();
            if (self->sheet_) self->sheet_->NoteOK();
            // A dialog procedure answers a notification through DWLP_MSGRESULT and returns TRUE to
            // have it used; PSNRET_NOERROR lets the sheet close.
            SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, PSNRET_NOERROR);
            return TRUE;
        // The page object outlives its dialog, so both links are cut here: Window() turns null and
        // a later message finds no page.
        case WM_NCDESTROY:
            self->window_ = nullptr;
            SetWindowLongPtrW(hwnd, DWLP_USER, 0);
            return FALSE;
        default:
            return FALSE;
        }
    });
}

// Both vectors have the same length, and values_[i] belongs to checks_[i] throughout.
CCheckPage::CCheckPage(UINT templateId, const Check* checks, size_t count)
    : CPropPage(templateId), checks_(checks, checks + count), values_(count, 0) {}

void CCheckPage::CopyFrom(const COptions& options) {
    for (size_t i = 0; i < checks_.size(); ++i) values_[i] = options.*checks_[i].field;
}

void CCheckPage::CopyTo(COptions* options) const {
    for (size_t i = 0; i < checks_.size(); ++i) options->*checks_[i].field = values_[i];
}

void CCheckPage::OnInitDialog() {
    for (size_t i = 0; i < checks_.size(); ++i)
        CheckDlgButton(Window(), checks_[i].control, values_[i] ? BST_CHECKED : BST_UNCHECKED);
}

// Showing a page and closing with OK reduces its values to 0 or 1: a stored 5 is shown ticked and
// comes back as 1. On a page never shown it stays 5.
void CCheckPage::OnOK() {
    for (size_t i = 0; i < checks_.size(); ++i)
        values_[i] = IsDlgButtonChecked(Window(), checks_[i].control) == BST_CHECKED ? 1 : 0;
}

CPropPageOptions::CPropPageOptions(CSEApp* app)
    : CCheckPage(IDD_PAGE_OPTIONS, kOptionsChecks, sizeof kOptionsChecks / sizeof kOptionsChecks[0]), app_(app) {}

void CPropPageOptions::OnInitDialog() {
    CCheckPage::OnInitDialog();
    // Disabling affects input only: OnOK still reads the box, so the option keeps its value.
    if (app_ && app_->ActiveDocumentUnavailable) EnableWindow(Item(IDC_OPT_AUTO_ROT), FALSE);
}

CPropPageAdvanced::CPropPageAdvanced()
    : CCheckPage(IDD_PAGE_ADVANCED, kAdvancedChecks, sizeof kAdvancedChecks / sizeof kAdvancedChecks[0]) {}

void CPropPageAdvanced::OnInitDialog() {
    // The base ticks the boxes first, since UpdateEnabling reads the collision box's state from
    // the control and not from values_.
    CCheckPage::OnInitDialog();
    UpdateEnabling();
}

bool CPropPageAdvanced::OnCommand(UINT id, UINT code, HWND) {
    if (id != IDC_ADV_CHECK_COLLISION || code != BN_CLICKED) return false;
    UpdateEnabling();
    return true;
}

void CPropPageAdvanced::UpdateEnabling() {
    const BOOL on = SendMessageW(Item(IDC_ADV_CHECK_COLLISION), BM_GETCHECK, 0, 0) == BST_CHECKED;
    EnableWindow(Item(IDC_ADV_MORE_ACCURATE), on);
    EnableWindow(Item(IDC_ADV_STOP_ON_COLLISION), on);
}

const wchar_t CPropPageAbout::kWebSite[] = L"https://www.marovin.example/";

CPropPageAbout::CPropPageAbout() : CPropPage(IDD_PAGE_ABOUT) {}

CPropPageAbout::~CPropPageAbout() {
    // The picture control does not take ownership of a bitmap set with STM_SETIMAGE, so the page
    // deletes it, after the sheet has closed.
    if (logo_) DeleteObject(logo_);
}

void CPropPageAbout::OnInitDialog() {
    // EM_LIMITTEXT limits what a user types but not text set by the program, so the text is also
    // cut here: of 1500 characters the first 1024 are shown.
    SendMessageW(Item(IDC_ABOUT_TEXT), EM_LIMITTEXT, kMaxText, 0);
    SetDlgItemTextW(Window(), IDC_ABOUT_TEXT, text.substr(0, kMaxText).c_str());
    // White pixels of the logo take the dialog's face colour, so its background blends into the
    // page.
    COLORMAP white = {RGB(255, 255, 255), GetSysColor(COLOR_BTNFACE)};
    if (!logo_) logo_ = CreateMappedBitmap(ResourceInstance(), IDB_LOGO, 0, &white, 1);
    if (logo_) SendMessageW(Item(IDC_ABOUT_LOGO), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(logo_));
}

bool CPropPageAbout::OnCommand(UINT id, UINT, HWND control) {
    // The control handle is null for commands from menus and accelerators; these open nothing, yet
    // the page still reports every command as handled.
    if (id == IDC_ABOUT_LOGO && control)
        uiseams::Ui().ShellExecuteW(nullptr, L"open", kWebSite, nullptr, nullptr, SW_SHOWNORMAL);
    return true;
}

// ---------------------------------------------------------------------------------
// The sheet

CPropSheet::CPropSheet(const wchar_t* title, HWND parent, UINT firstPage)
    : title_(title ? title : L""), parent_(parent), firstPage_(firstPage) {}

void CPropSheet::AddPage(CPropPage* page) {
    pages_.push_back(page);
}

INT_PTR CPropSheet::DoModal() {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    // The header points into this vector, so it must live until PropertySheetW returns.
    std::vector<PROPSHEETPAGEW> pages;
    for (CPropPage* page : pages_) pages.push_back(page->Description(this));
    PROPSHEETHEADERW header = {};
    header.dwSize = sizeof header;
    // No Apply and no Help button.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK;
    // IsWindow also turns down a handle whose window is gone; the sheet then opens without an
    // owner.
    HWND owner = parent_ ? parent_ : HostMainWindow();
    header.hwndParent = IsWindow(owner) ? owner : nullptr;
    header.hInstance = ResourceInstance();
    header.pszCaption = title_.c_str();
    header.nPages = static_cast<UINT>(pages.size());
    header.nStartPage = firstPage_;
    header.ppsp = pages.data();
    header.pfnCallback = Callback;
    // Cleared for each run, so an OK from an earlier run cannot count. A result of 0 or more is
    // not enough for IDOK: a page must also have reported PSN_APPLY.
    ok_ = false;
    const INT_PTR result = PropertySheetW(&header);
    return result >= 0 && ok_ ? IDOK : IDCANCEL;
}

int CALLBACK CPropSheet::Callback(HWND sheet, UINT message, LPARAM) {
    return comkit::GuardOr<int>(0, [&]() -> int {
        if (message != PSCB_INITIALIZED) return 0;
        // The "?" caption button; its help and F1 come to the sheet as WM_HELP.
        SetWindowLongPtrW(sheet, GWL_EXSTYLE, GetWindowLongPtrW(sheet, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
        // A changed frame style shows only after SWP_FRAMECHANGED makes the window recompute its
        // frame; the other flags keep position, size, order and activation.
        SetWindowPos(sheet, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        SetWindowSubclass(sheet, SheetProc, kHelpSubclass, 0);
        return 0;
    });
}

LRESULT CALLBACK CPropSheet::SheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    return comkit::GuardOr<LRESULT>(0, [&]() -> LRESULT {
        if (message == WM_HELP) return OnHelp(reinterpret_cast<const HELPINFO*>(lParam));
        // WM_NCDESTROY is the last message of the window, so the subclass is taken off here; the
        // message is still passed on.
        if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, SheetProc, id);
        return DefSubclassProc(hwnd, message, wParam, lParam);
    });
}

LRESULT CPropSheet::OnHelp(const HELPINFO* info) {
    if (!info || !info->hItemHandle) return 0;
    std::wstring name;
    LoadResourceString(IDS_HELP_FILE, &name);
    const std::wstring path = ModuleFolder() + name;
    return uiseams::Ui().WinHelpW(static_cast<HWND>(info->hItemHandle), path.c_str(), HELP_CONTEXTPOPUP, info->dwContextId);
}
