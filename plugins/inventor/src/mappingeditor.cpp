/*
 * Runs the dialog that assigns commands to the device's buttons. Choosing a category fills the
 * command list, and an entry dragged from there onto a button box goes into the owner's live
 * configuration, which is then pushed to the driver. The boxes and the command list are subclassed
 * and post their own messages, so menus and drags are handled centrally in ProcessWindowMessage.
 * m_saved holds a snapshot of the configuration from its last listing or selection and feeds the
 * Restore command. Initialise has to attach the controls before Refresh fills them, and WM_DESTROY
 * detaches them again.
 */
#include "mappingeditor.h"
#include <shlwapi.h>
#include "defaults.h"
#include "inventor.h"
#include "resource.h"
#include "uiseams/uiseams.h"

// The position in this array is the button slot of the configuration, so control 521 shows slot 2;
// reordering the ids would move assignments to other boxes.
const int CKvoMappingEditorDlg::kBoxIds[kBoxes] = {506, 511, 521, 527, 529, 531, 533, 535, 537, 539, 541, 543, 545, 547, 549};

namespace {

const wchar_t kVersion[] = L"1.1.2";
const COLORREF kWarningColour = RGB(255, 255, 204);
const COLORREF kDragMask = RGB(0, 255, 0);

// Carries a screen point through one message parameter as two 16-bit halves.
LPARAM PackPoint(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }
// The halves are read as signed, because screens left of or above the primary one have negative
// coordinates: -100 travels as 0xFF9C and comes back as -100.
POINT UnpackPoint(LPARAM l) { return {static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))}; }

// Whether the common controls are of a version that draws balloon tooltips.
bool BalloonTips() {
    HMODULE comctl = GetModuleHandleW(L"comctl32.dll");
    auto getVersion = comctl ? reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(comctl, "DllGetVersion")) : nullptr;
    DLLVERSIONINFO info = {};
    info.cbSize = sizeof info;
    if (!getVersion || FAILED(getVersion(&info))) return false;
    return info.dwMinorVersion > 8 || (info.dwMinorVersion == 8 && info.dwMajorVersion >= 5);
}

// Measures with the window's own font, since a fresh device context has the system font selected
// and would give a different width.
SIZE TextSize(HWND window, const std::wstring& text) {
    SIZE size = {0, 0};
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

}  // namespace

// --- button box

CKvoButtonBox::~CKvoButtonBox() {
    if (m_tooltip) DestroyWindow(m_tooltip);
}

// The box keeps its own clone, so it does not depend on the configuration's item staying alive.
// Null empties the box.
void CKvoButtonBox::Show(const CKvoInvCommand* item) {
    m_item.reset(item ? item->Clone() : nullptr);
    const std::wstring name = m_item ? m_item->DisplayName() : std::wstring();
    RECT client;
    GetClientRect(m_hWnd, &client);
    // The tooltip is created on the first Show and reused afterwards; later calls only switch it
    // and change its text.
    if (!m_tooltip) {
        m_tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | (BalloonTips() ? TTS_BALLOON : 0),
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                    nullptr, nullptr);
        TOOLINFOW tool = {};
        // The shorter structure size is accepted by older common controls too, which reject the
        // full one and would leave the tooltip without its tool.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = m_hWnd;
        tool.uId = kToolId;
        tool.rect = client;
        tool.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // The tip is active only when the name does not fit: 120 pixels of text in a box 100 wide
    // shows it, 100 pixels does not.
    m_tipActive = TextSize(m_hWnd, name).cx > client.right - client.left;
    SendMessageW(m_tooltip, TTM_ACTIVATE, m_tipActive ? TRUE : FALSE, 0);
    if (m_tipActive) {
        // The tool is found again by the same window and id it was added with.
        TOOLINFOW tool = {};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = m_hWnd;
        tool.uId = kToolId;
        tool.lpszText = const_cast<wchar_t*>(name.c_str());
        SendMessageW(m_tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    SetWindowTextW(m_hWnd, (L" " + name).c_str());
}

LRESULT CKvoButtonBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The tool was added without subclassing, so the tooltip learns of mouse movement only through
    // these relayed messages.
    if (message >= WM_MOUSEFIRST && message <= 0x20D && m_tooltip) {
        MSG msg = {m_hWnd, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
        SendMessageW(m_tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    if (message == WM_RBUTTONUP) {
        POINT p = UnpackPoint(lParam);
        ClientToScreen(m_hWnd, &p);
        // Posted rather than sent, so the box finishes its own handling of the click before the
        // dialog opens the menu.
        PostMessageW(GetParent(m_hWnd), WM_KVO_BOX_POPUP, GetDlgCtrlID(m_hWnd), PackPoint(p));
    }
    return Default(message, wParam, lParam);
}

// --- command list

LRESULT CKvoCommandListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The list box goes first, so that the clicked entry is already selected when BeginDrag asks
    // for the selection.
    const LRESULT result = Default(message, wParam, lParam);
    switch (message) {
    case WM_LBUTTONDOWN: {
        m_down = UnpackPoint(lParam);
        const LRESULT at = SendMessageW(m_hWnd, LB_ITEMFROMPOINT, 0, lParam);
        // The high word is set for a point outside the client area, and the count test covers an
        // empty list. Only a press on an entry can start a drag.
        if (HIWORD(at) == 0 && LOWORD(at) < SendMessageW(m_hWnd, LB_GETCOUNT, 0, 0)) {
            SetCapture(m_hWnd);
            m_pressed = true;
        }
        break;
    }
    case WM_MOUSEMOVE:
        if (m_pressed) {
            const POINT p = UnpackPoint(lParam);
            // Up to 3 pixels in either direction still count as a click; 4 start the drag.
            if (abs(p.x - m_down.x) > 3 || abs(p.y - m_down.y) > 3) {
                m_pressed = false;
                // The dialog takes the capture itself in BeginDrag. m_pressed is already cleared,
                // so one press starts at most one drag.
                ReleaseCapture();
                // The press point is sent, not the current one, so that the drag image is gripped
                // where the entry was touched.
                POINT screen = m_down;
                ClientToScreen(m_hWnd, &screen);
                PostMessageW(GetParent(m_hWnd), WM_KVO_BEGIN_DRAG, GetDlgCtrlID(m_hWnd), PackPoint(screen));
            }
        }
        break;
    case WM_LBUTTONUP:
        if (m_pressed) {
            m_pressed = false;
            ReleaseCapture();
        }
        break;
    }
    return result;
}

// --- the dialog

CKvoMappingEditorDlg::CKvoMappingEditorDlg(CKvoInventor* owner) : CKvoDialog(IDD_MAPPING_EDITOR), m_owner(owner) {}

CKvoMappingEditorDlg::~CKvoMappingEditorDlg() {
    // Destroying the window first lets it detach its controls and stop using the brush before the
    // brush is deleted.
    if (m_hWnd) DestroyWindow(m_hWnd);
    if (m_dragImage) ImageList_Destroy(m_dragImage);
    if (m_warningBrush) DeleteObject(m_warningBrush);
}

INT_PTR CKvoMappingEditorDlg::DoModal(HWND parent) {
    // The control classes have to be registered before the dialog template creates its controls.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    return CKvoDialog::DoModal(comkit::ThisModule(), parent);
}

// Reached when the editor's command is given while the editor is open. It saves and pushes as OK
// does, but ends the dialog with 0.
void CKvoMappingEditorDlg::CloseAndSave() {
    m_owner->Configuration().Save();
    m_owner->PushConfiguration();
    Close(0);
}

// Runs on WM_INITDIALOG, when the template's controls exist. The captions come from the string
// table in the add-in's language.
void CKvoMappingEditorDlg::Initialise() {
    m_categories = GetDlgItem(m_hWnd, IDC_CATEGORIES);
    m_combo = GetDlgItem(m_hWnd, IDC_CONFIG_COMBO);
    m_commandList.Subclass(GetDlgItem(m_hWnd, IDC_COMMANDS));
    for (int i = 0; i < kBoxes; ++i) m_boxes[i].Subclass(GetDlgItem(m_hWnd, kBoxIds[i]));
    HWND picture = GetDlgItem(m_hWnd, IDC_EDITOR_PICTURE);
    m_picture.Subclass(picture);
    m_picture.Load(IDR_EDITOR_JPEG);
    const SIZE size = m_picture.GetSize();
    RECT window, client;
    GetWindowRect(picture, &window);
    GetClientRect(picture, &client);
    // Sizes the control so that its client area equals the image. The border is the outer size
    // minus the client size: an image 300 wide in a control of 204 outside and 200 inside gives
    // 300 + 204 - 200 = 304.
    SetWindowPos(picture, nullptr, 0, 0, size.cx + (window.right - window.left) - client.right,
                 size.cy + (window.bottom - window.top) - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    const struct {
        int control;
        UINT text;
        const wchar_t* suffix;
    } texts[] = {{IDC_CONFIG_LABEL, IDS_CONFIGURATION, L":"}, {IDC_NEW, IDS_NEW, L""},
                 {IDC_DELETE, IDS_DELETE, L""},               {IDC_DEFAULT, IDS_DEFAULT, L""},
                 {IDC_CATEGORIES_LABEL, IDS_CATEGORIES, L":"}, {IDC_COMMANDS_LABEL, IDS_COMMANDS, L":"},
                 {IDC_BUTTONS_GROUP, IDS_BUTTONS, L""},        {IDC_INSTRUCTION, IDS_EDITOR_INSTRUCTION, L""},
                 {IDC_DEVICE_SETTINGS, IDS_DEVICE_SETTINGS, L"..."}};
    for (const auto& t : texts) SetDlgItemTextW(m_hWnd, t.control, (m_owner->String(t.text) + t.suffix).c_str());
    SetDlgItemTextW(m_hWnd, IDC_VERSION_LINE, (L"KvoInventor, " + m_owner->String(IDS_VERSION) + L" " + kVersion).c_str());
    if (!m_owner->HostCategoriesUsable()) ShowWarning();
    Refresh();
}

// Makes room for the warning by growing it, moving the controls that follow it and enlarging the
// dialog. The shift adds to the current positions, so it must be done only once per window.
void CKvoMappingEditorDlg::ShowWarning() {
    HWND warning = GetDlgItem(m_hWnd, IDC_WARNING);
    const std::wstring text = L" " + m_owner->String(IDS_DESIGN_ACCELERATOR);
    SetWindowTextW(warning, text.c_str());
    RECT client;
    GetClientRect(warning, &client);
    // Keeps the division below from dividing by zero.
    const int width = client.right > 0 ? client.right : 1;
    // Estimates the wrapped lines: 450 pixels of text in 200 give 2 + 1 = 3. The control's height
    // before this is taken as one line.
    const int lines = TextSize(warning, text).cx / width + 1;
    RECT window;
    GetWindowRect(warning, &window);
    SetWindowPos(warning, nullptr, 0, 0, window.right - window.left, client.bottom * lines + (window.bottom - window.top) - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(warning, &client);
    // One and a half times the new height, so a warning 48 high moves the rest by 72 and leaves a
    // gap below it.
    const int shift = client.bottom * 3 / 2;
    SetWindowLongPtrW(warning, GWL_EXSTYLE, GetWindowLongPtrW(warning, GWL_EXSTYLE) & ~WS_EX_STATICEDGE);
    SetWindowLongPtrW(warning, GWL_STYLE, GetWindowLongPtrW(warning, GWL_STYLE) | WS_BORDER);
    // A changed frame style takes effect only after SWP_FRAMECHANGED makes the window recalculate
    // its frame.
    SetWindowPos(warning, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
    ShowWindow(warning, SW_SHOWNA);
    // Walks the siblings after the warning in Z order, which for dialog controls starts out as
    // template order. Controls placed before the warning in the template do not move.
    for (HWND c = GetWindow(warning, GW_HWNDNEXT); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        // GetWindowRect gives screen coordinates, while child windows are positioned in those of
        // the parent's client area.
        MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(c, nullptr, r.left, r.top + shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    GetWindowRect(m_hWnd, &window);
    SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + shift,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The existence of this brush is also what tells WM_CTLCOLORSTATIC to colour the warning.
    m_warningBrush = CreateSolidBrush(kWarningColour);
}

// A list box does not work out its scroll width from its entries, so the widest text is measured
// here, with one average character added as margin.
void CKvoMappingEditorDlg::SetHorizontalExtent(HWND list) const {
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    LONG widest = 0;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
        // Leaves out empty entries and the negative error result.
        if (length <= 0) continue;
        // LB_GETTEXT writes a terminator beyond the reported length.
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&text[0]));
        SIZE size = {0, 0};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(length), &size);
        if (size.cx > widest) widest = size.cx;
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    SendMessageW(list, LB_SETHORIZONTALEXTENT, widest + metrics.tmAveCharWidth, 0);
}

void CKvoMappingEditorDlg::Refresh() {
    if (!m_hWnd) return;
    SetWindowTextW(m_hWnd, (m_owner->String(IDS_EDITOR_CAPTION) + L": " + m_owner->CurrentEnvironmentDisplayName()).c_str());
    // LB_SETCURSEL sends no selection notification, so the command list has to be filled by an
    // explicit call after the categories.
    FillCategories();
    OnCategorySelected();
    RefreshConfigurations();
}

void CKvoMappingEditorDlg::FillCategories() {
    m_owner->GetCategoryNames(&m_categoryNames);
    SendMessageW(m_categories, WM_SETREDRAW, FALSE, 0);
    SendMessageW(m_categories, LB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < m_categoryNames.size(); ++i) {
        std::wstring display;
        m_owner->GetCategoryDisplayName(m_categoryNames[i], &display);
        // A category without a display name is not listed, so list positions can differ from
        // positions in m_categoryNames. The item data therefore holds the index: with name 1 left
        // out, the entry for name 2 still carries 2.
        if (display.empty()) continue;
        const LRESULT at = SendMessageW(m_categories, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(display.c_str()));
        if (at >= 0) SendMessageW(m_categories, LB_SETITEMDATA, at, static_cast<LPARAM>(i));
    }
    SetHorizontalExtent(m_categories);
    SendMessageW(m_categories, WM_SETREDRAW, TRUE, 0);
    SendMessageW(m_categories, LB_SETCURSEL, 0, 0);
}

void CKvoMappingEditorDlg::OnCategorySelected() {
    HWND list = GetDlgItem(m_hWnd, IDC_COMMANDS);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // m_dragged points into m_commands and would dangle once that is emptied. A drag still under
    // way then ends without an assignment.
    m_dragged = nullptr;
    m_commands.RemoveAll();
    const LRESULT selected = SendMessageW(m_categories, LB_GETCURSEL, 0, 0);
    if (selected >= 0) {
        const size_t index = static_cast<size_t>(SendMessageW(m_categories, LB_GETITEMDATA, selected, 0));
        // An error result of -1 becomes a huge unsigned index and fails this test, leaving the
        // command list empty.
        if (index < m_categoryNames.size()) m_owner->GetCategoryCommands(m_categoryNames[index], &m_commands);
    }
    for (int i = 0; i < m_commands.GetCount(); ++i) {
        const LRESULT at =
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_commands.GetAt(i).DisplayName().c_str()));
        if (at >= 0) SendMessageW(list, LB_SETITEMDATA, at, i);
    }
    SetHorizontalExtent(list);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

// Called when the driver's function list is complete. The commands are reloaded only if the
// driver's category is the one on display, so another selection is not disturbed.
void CKvoMappingEditorDlg::RefreshCommands() {
    const LRESULT selected = SendMessageW(m_categories, LB_GETCURSEL, 0, 0);
    if (selected < 0) return;
    const size_t index = static_cast<size_t>(SendMessageW(m_categories, LB_GETITEMDATA, selected, 0));
    if (index < m_categoryNames.size() && m_categoryNames[index] == m_owner->DriverFunctions().InternalName())
        OnCategorySelected();
}

void CKvoMappingEditorDlg::RefreshConfigurations() {
    if (!m_hWnd) return;
    CKvoInventorConfiguration& config = m_owner->Configuration();
    // From here on Restore returns a button to the state the configuration has now.
    m_saved.Assign(config);
    std::vector<int> numbers;
    config.ListNumbers(&numbers);
    SendMessageW(m_combo, WM_SETREDRAW, FALSE, 0);
    SendMessageW(m_combo, CB_RESETCONTENT, 0, 0);
    m_currentEntry = -1;
    for (int n : numbers) {
        std::wstring title;
        config.ReadTitle(n, &title);
        const LRESULT at = SendMessageW(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
        if (at < 0) continue;
        // The configuration's number travels with the entry, because numbers need not match
        // positions in the combo box.
        SendMessageW(m_combo, CB_SETITEMDATA, at, n);
        if (n == config.Number() && m_currentEntry < 0) m_currentEntry = static_cast<int>(at);
    }
    SendMessageW(m_combo, WM_SETREDRAW, TRUE, 0);
    if (m_currentEntry >= 0)
        SendMessageW(m_combo, CB_SETCURSEL, m_currentEntry, 0);
    else
        m_currentEntry = 0;
    ShowConfiguration();
}

void CKvoMappingEditorDlg::ShowConfiguration() {
    const CKvoInventorConfiguration& config = m_owner->Configuration();
    // Configurations 0 and 1 cannot be deleted from here.
    EnableWindow(GetDlgItem(m_hWnd, IDC_DELETE), config.Number() != 0 && config.Number() != 1);
    for (int i = 0; i < kBoxes; ++i) m_boxes[i].Show(config.GetItem(i));
}

void CKvoMappingEditorDlg::RefreshButton(int slot) {
    // The slot can come from the driver by way of OnButtonAssignment, so it is checked before it
    // indexes the boxes. An invalid slot causes no push either.
    if (slot < 0 || slot >= kBoxes || !m_hWnd) return;
    m_boxes[slot].Show(m_owner->Configuration().GetItem(slot));
    m_owner->PushConfiguration();
}

void CKvoMappingEditorDlg::OnConfigurationSelected() {
    CKvoInventorConfiguration& config = m_owner->Configuration();
    // Load overwrites the shared configuration, so the current one is saved first.
    config.Save();
    const LRESULT selected = SendMessageW(m_combo, CB_GETCURSEL, 0, 0);
    if (selected < 0) return;
    m_currentEntry = static_cast<int>(selected);
    config.Load(static_cast<int>(SendMessageW(m_combo, CB_GETITEMDATA, selected, 0)));
    // Restore now refers to the newly loaded configuration, no longer to the one left.
    m_saved.Assign(config);
    ShowConfiguration();
    m_owner->PushConfiguration();
}

void CKvoMappingEditorDlg::OnTitleEdited() {
    if (m_currentEntry < 0) return;
    const int length = GetWindowTextLengthW(m_combo);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(m_combo, &text[0], length + 1);
    // Cuts the text at its terminator, so that the comparison with the title does not see the
    // spare character.
    text.resize(wcslen(text.c_str()));
    CKvoInventorConfiguration& config = m_owner->Configuration();
    if (text == config.Title()) return;
    const LRESULT data = SendMessageW(m_combo, CB_GETITEMDATA, m_currentEntry, 0);
    // A combo box cannot change an entry in place. For entry 2 the new text goes in at 2, the old
    // entry moves to 3 and is deleted there, and the number is carried over.
    const LRESULT at = SendMessageW(m_combo, CB_INSERTSTRING, m_currentEntry, reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0) {
        SendMessageW(m_combo, CB_SETITEMDATA, at, data);
        SendMessageW(m_combo, CB_DELETESTRING, at + 1, 0);
        SendMessageW(m_combo, CB_SETCURSEL, at, 0);
    }
    config.SetTitle(text);
    m_owner->PushConfiguration();
}

void CKvoMappingEditorDlg::OnNew() {
    CKvoInventorConfiguration& config = m_owner->Configuration();
    // Writes what the boxes show back into the configuration before it is saved and the new one
    // takes its place.
    for (int i = 0; i < kBoxes; ++i) config.SetItem(i, m_boxes[i].Item());
    config.Save();
    config.CreateNew(m_owner.Get(), m_owner->CurrentEnvironment());
    RefreshConfigurations();
    m_owner->PushConfiguration();
}

void CKvoMappingEditorDlg::OnDelete() {
    m_owner->Configuration().Delete();
    // Lists the configurations again and selects the one whose number is current after the
    // deletion.
    RefreshConfigurations();
    m_owner->PushConfiguration();
}

void CKvoMappingEditorDlg::OnDefault() {
    CKvoInventorConfiguration& config = m_owner->Configuration();
    // Replaces the live configuration's contents only. m_saved is left alone, so Restore can still
    // bring back single buttons as they were before.
    InventorDefaultConfigurations(m_owner.Get(), config.Environment(), config.Number(), &config);
    ShowConfiguration();
    m_owner->PushConfiguration();
}

void CKvoMappingEditorDlg::OnPopup(int id, POINT screen) {
    // The slot is remembered in a member because the chosen command arrives separately, as a
    // WM_COMMAND that leads to OnPopupCommand.
    m_popupSlot = -1;
    for (int i = 0; i < kBoxes; ++i)
        if (kBoxIds[i] == id) m_popupSlot = i;
    if (m_popupSlot < 0) return;
    HMENU menu = LoadMenuW(comkit::ThisModule(), MAKEINTRESOURCEW(IDR_BUTTON_MENU));
    if (!menu) return;
    HMENU popup = GetSubMenu(menu, 0);
    const struct {
        UINT command;
        UINT text;
    } items[] = {{ID_BUTTON_UNASSIGN, IDS_UNASSIGN}, {ID_BUTTON_DEFAULT, IDS_DEFAULT}, {ID_BUTTON_RESTORE, IDS_RESTORE}};
    for (const auto& item : items)
        ModifyMenuW(popup, item.command, MF_BYCOMMAND | MF_STRING, item.command, m_owner->String(item.text).c_str());
    uiseams::Ui().TrackPopupMenuEx(popup, TPM_RIGHTBUTTON, screen.x, screen.y, m_hWnd, nullptr);
    DestroyMenu(menu);
}

void CKvoMappingEditorDlg::OnPopupCommand(UINT command) {
    if (m_popupSlot < 0 || m_popupSlot >= kBoxes) return;
    CKvoInventorConfiguration& config = m_owner->Configuration();
    if (command == ID_BUTTON_UNASSIGN) {
        config.SetItem(m_popupSlot, nullptr);
    } else if (command == ID_BUTTON_DEFAULT) {
        // The defaults are built in a scratch configuration, so that just the one slot is taken
        // from them and the other buttons keep their commands.
        CKvoInventorConfiguration defaults;
        InventorDefaultConfigurations(m_owner.Get(), config.Environment(), config.Number(), &defaults);
        config.SetItem(m_popupSlot, defaults.GetItem(m_popupSlot));
    } else {
        config.SetItem(m_popupSlot, m_saved.GetItem(m_popupSlot));
    }
    RefreshButton(m_popupSlot);
}

// Compares in screen coordinates, which is how the drag messages are converted; -1 means no box is
// under the point.
int CKvoMappingEditorDlg::BoxAt(POINT screen) const {
    for (int i = 0; i < kBoxes; ++i) {
        RECT r;
        if (GetWindowRect(m_boxes[i].m_hWnd, &r) && PtInRect(&r, screen)) return i;
    }
    return -1;
}

void CKvoMappingEditorDlg::BeginDrag(POINT screen) {
    if (m_dragging) return;
    HWND list = GetDlgItem(m_hWnd, IDC_COMMANDS);
    const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (selected < 0) return;
    const int index = static_cast<int>(SendMessageW(list, LB_GETITEMDATA, selected, 0));
    if (index < 0 || index >= m_commands.GetCount()) return;
    m_dragged = &m_commands.GetAt(index);
    // With the capture on the dialog, moves and the button release arrive there even when the
    // mouse is over a child control or outside the window.
    SetCapture(m_hWnd);
    m_dragging = true;

    RECT entry = {};
    SendMessageW(list, LB_GETITEMRECT, selected, reinterpret_cast<LPARAM>(&entry));
    const int width = entry.right - entry.left, height = entry.bottom - entry.top;
    HDC listDc = GetDC(list);
    HDC dc = CreateCompatibleDC(listDc);
    // A bitmap needs at least one pixel each way, even if the entry's rectangle is empty.
    HBITMAP bitmap = CreateCompatibleBitmap(listDc, width > 0 ? width : 1, height > 0 ? height : 1);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    RECT all = {0, 0, width, height};
    HBRUSH green = CreateSolidBrush(kDragMask);
    // The background is filled with the mask colour, which ImageList_AddMasked turns transparent,
    // so only the text follows the mouse.
    FillRect(dc, &all, green);
    DeleteObject(green);
    SetBkMode(dc, TRANSPARENT);
    std::wstring text = m_dragged->DisplayName();
    DrawTextW(dc, text.c_str(), -1, &all, DT_WORD_ELLIPSIS | DT_EDITCONTROL);
    SelectObject(dc, oldFont);
    // The bitmap must not be selected into a device context when the image list copies from it.
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    ReleaseDC(list, listDc);
    if (m_dragImage) ImageList_Destroy(m_dragImage);
    m_dragImage = ImageList_Create(width > 0 ? width : 1, height > 0 ? height : 1, ILC_COLOR24 | ILC_MASK, 1, 1);
    ImageList_AddMasked(m_dragImage, bitmap, kDragMask);
    DeleteObject(bitmap);
    POINT inList = screen;
    ScreenToClient(list, &inList);
    // The hotspot is the press point within the entry. A press at (30, 50) in a list whose entry
    // starts at (0, 48) gives (30, 2), so the text does not jump.
    ImageList_BeginDrag(m_dragImage, 0, inList.x - entry.left, inList.y - entry.top);
    // A null window makes the positions screen coordinates, matching those passed to DragMove.
    ImageList_DragEnter(nullptr, screen.x, screen.y);
}

void CKvoMappingEditorDlg::DragMove(POINT screen) {
    if (BoxAt(screen) >= 0) {
        // The flag makes each change of cursor happen once, on entering or leaving a box. Without
        // it a second move outside would save the "no" cursor as the one to put back.
        if (m_cursorReplaced) uiseams::Ui().SetCursor(m_savedCursor);
        m_cursorReplaced = false;
    } else if (!m_cursorReplaced) {
        m_savedCursor = uiseams::Ui().SetCursor(LoadCursorW(nullptr, IDC_NO));
        m_cursorReplaced = true;
    }
    ImageList_DragMove(screen.x, screen.y);
}

void CKvoMappingEditorDlg::Drop(POINT screen) {
    if (m_cursorReplaced) uiseams::Ui().SetCursor(m_savedCursor);
    m_cursorReplaced = false;
    // The image is taken off the screen before the box beneath is redrawn.
    ImageList_DragLeave(nullptr);
    ImageList_EndDrag();
    const int slot = BoxAt(screen);
    // A release outside the boxes changes nothing, and neither does one after the command list was
    // reloaded during the drag, which cleared m_dragged.
    if (slot >= 0 && m_dragged) {
        m_owner->Configuration().SetItem(slot, m_dragged);
        RefreshButton(slot);
    }
    m_dragging = false;
    ReleaseCapture();
}

BOOL CKvoMappingEditorDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Taking the focus on a click makes the combo box lose it, and its CBN_KILLFOCUS then commits
    // an edited title. Plain movement is left out, or the title could not be edited while the
    // mouse moves over the dialog.
    if (message >= WM_MOUSEFIRST && message <= 0x20D && message != WM_MOUSEMOVE) SetFocus(window);
    switch (message) {
    case WM_INITDIALOG:
        Initialise();
        result = TRUE;
        return TRUE;
    case WM_KVO_BEGIN_DRAG:
        BeginDrag(UnpackPoint(lParam));
        return TRUE;
    case WM_KVO_BOX_POPUP:
        OnPopup(static_cast<int>(wParam), UnpackPoint(lParam));
        return TRUE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
        // Outside a drag these messages get the default handling.
        if (!m_dragging) return FALSE;
        POINT screen = UnpackPoint(lParam);
        // The captured mouse reports client coordinates of the dialog, while BoxAt and the drag
        // image need screen ones.
        ClientToScreen(window, &screen);
        if (message == WM_MOUSEMOVE)
            DragMove(screen);
        else
            Drop(screen);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
        if (!m_warningBrush || reinterpret_cast<HWND>(lParam) != GetDlgItem(window, IDC_WARNING)) return FALSE;
        SetBkColor(reinterpret_cast<HDC>(wParam), kWarningColour);
        // For this message the result is the background brush, which remains owned by the dialog
        // and is deleted in its destructor.
        result = reinterpret_cast<LRESULT>(m_warningBrush);
        return TRUE;
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case IDC_CATEGORIES:
            if (code == LBN_SELCHANGE) OnCategorySelected();
            return TRUE;
        case IDC_CONFIG_COMBO:
            if (code == CBN_SELCHANGE) OnConfigurationSelected();
            if (code == CBN_KILLFOCUS) OnTitleEdited();
            return TRUE;
        case IDC_NEW:
            OnNew();
            return TRUE;
        case IDC_DELETE:
            OnDelete();
            return TRUE;
        case IDC_DEFAULT:
            OnDefault();
            return TRUE;
        case IDC_DEVICE_SETTINGS:
            // Takes the same path as the host's command, so the settings dialog runs its own modal
            // loop inside this one.
            m_owner->ExecuteCommand(KVO_CMD_DEVICE_SETTINGS);
            return TRUE;
        case ID_BUTTON_UNASSIGN:
        case ID_BUTTON_DEFAULT:
        case ID_BUTTON_RESTORE:
            OnPopupCommand(id);
            return TRUE;
        case IDOK:
            m_owner->Configuration().Save();
            m_owner->PushConfiguration();
            Close(IDOK);
            return TRUE;
        // Closes without the Save and push that OK performs.
        case IDCANCEL:
            Close(IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_DESTROY:
        // WM_DESTROY reaches the dialog while its children still exist, so this is the moment to
        // give them back their own window procedures.
        m_commandList.Unsubclass();
        for (CKvoButtonBox& box : m_boxes) box.Unsubclass();
        m_picture.Unsubclass();
        m_combo = nullptr;
        m_categories = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}
