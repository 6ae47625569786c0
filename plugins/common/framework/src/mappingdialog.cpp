/*
 * Runs the dialog in which commands are assigned to the buttons of a device. The mapping interface
 * holds the assignments; the dialog shows them in lists, a combo box and one edit field per
 * button, and brings texts and controls up to date after the mapping has accepted a change. Menu
 * handlers find their button in m_nTarget, which a context menu or an Assign to item sets
 * beforehand; a drop takes the field under the pointer. Set-up makes the menus, then the fields,
 * then fills the lists, and Cleanup releases them on WM_DESTROY or in the destructor.
 */
#include "kvoframework/kvobuttonmappingdialog.h"
#include <new>
#include "dlgtext.h"
#include "hvtdata.h"
#include "kvoframework/kvodeviceinterface.h"
#include "kvoframework/kvodialog.h"
#include "kvoframework/kvoframeworkres.h"
#include "uiseams/uiseams.h"

using _Kvo::CString;

namespace {

// Handed to SetDragObject with the held command, so that it can be deleted with its right type
// through a void pointer.
void DeleteCommand(void* command) { delete static_cast<CKvoCommand*>(command); }

// The device picture of a device type; 0 for none.
WORD DevicePicture(int type)
{
    switch (type) {
    case OV_DEVICE_ORB2: case OV_DEVICE_ORB2A: case OV_DEVICE_ORB2B: case OV_DEVICE_ORB2C:
        return IDB_KVO_DEVICE_648;
    case OV_DEVICE_DRAFTEL: case OV_DEVICE_SERIAL_DRAFTEL: return IDB_KVO_DEVICE_649;
    case OV_DEVICE_ROAMETT: return IDB_KVO_DEVICE_650;
    case OV_DEVICE_ROAMETT1: return IDB_KVO_DEVICE_651;
    case OV_DEVICE_TACTIMO_PLUS: case OV_DEVICE_TACTIMO_XT: return IDB_KVO_DEVICE_652;
    case OV_DEVICE_TACTIMO_CLASSIC: case OV_DEVICE_TACTIMO_CLASSIC_PROMO: return IDB_KVO_DEVICE_653;
    case OV_DEVICE_ORB3: case OV_DEVICE_ORB3A: case OV_DEVICE_ORB3B: case OV_DEVICE_ORB3C:
        return IDB_KVO_DEVICE_654;
    case OV_DEVICE_JOLTRAM: return IDB_KVO_DEVICE_655;
    case OV_DEVICE_HELMORA: return IDB_KVO_DEVICE_660;
    case OV_DEVICE_ORB4000: return IDB_KVO_DEVICE_662;
    case OV_DEVICE_ORB5: return IDB_KVO_DEVICE_664;
    case OV_DEVICE_WAYVANE: case OV_DEVICE_WAYVANE2: return IDB_KVO_DEVICE_665;
    default: return 0;
    }
}

// A control's rectangle in the dialog's client coordinates.
RECT ItemRect(HWND dialog, int id)
{
    RECT r = {0, 0, 0, 0};
    HWND item = ::GetDlgItem(dialog, id);
    // GetWindowRect answers in screen coordinates; the two corners are mapped together as two
    // points.
    if (item != NULL && ::GetWindowRect(item, &r))
        ::MapWindowPoints(NULL, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void MoveItem(HWND dialog, int id, POINT offset)
{
    const RECT r = ItemRect(dialog, id);
    ::SetWindowPos(::GetDlgItem(dialog, id), NULL, r.left + offset.x, r.top + offset.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool IsEditWindow(HWND window)
{
    WCHAR name[16] = {0};
    return ::GetClassNameW(window, name, 16) > 0 && ::lstrcmpiW(name, L"Edit") == 0;
}

// Magenta pixels of a 32-bit picture take the colour.
void ReplaceMagenta(HBITMAP picture, COLORREF colour)
{
    DIBSECTION dib = {};
    // Only a DIB section fills the whole DIBSECTION and has bits to write to; other bitmaps stay
    // as they are.
    if (::GetObjectW(picture, sizeof(dib), &dib) != sizeof(dib) || dib.dsBm.bmBitsPixel != 32 ||
        dib.dsBm.bmBits == NULL)
        return;
    ::GdiFlush();
    // A COLORREF is 0x00BBGGRR and a 32-bit pixel 0x00RRGGBB, so red and blue change places:
    // RGB(240, 241, 242) is 0x00F2F1F0 as a COLORREF and 0x00F0F1F2 here.
    const DWORD face = ((DWORD)GetRValue(colour) << 16) | ((DWORD)GetGValue(colour) << 8) | GetBValue(colour);
    BYTE* rows = static_cast<BYTE*>(dib.dsBm.bmBits);
    for (LONG y = 0; y < abs(dib.dsBm.bmHeight); ++y) {
        DWORD* pixel = reinterpret_cast<DWORD*>(rows + (size_t)y * dib.dsBm.bmWidthBytes);
        for (LONG x = 0; x < dib.dsBm.bmWidth; ++x) {
            // The comparison masks out the top byte, so a pixel matches whatever its fourth byte
            // holds; the replacement sets that byte to 0.
            if ((pixel[x] & 0xFFFFFF) == 0xFF00FF)
                pixel[x] = face;
        }
    }
}

CString ComboEntry(HWND combo, int index)
{
    CString text;
    // Measured in the build's characters, as copied: a double-byte code page's text is
    // longer in bytes than in UTF-16 units.
    const LRESULT length = ::KAPI(SendMessage)(combo, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR)
        return text;
    _Kvo::KCHAR* buffer = text.GetBuffer((int)length + 1);
    if (buffer == NULL)
        return text;
    ::KAPI(SendMessage)(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer));
    text.ReleaseBuffer(-1);
    return text;
}

// The entry's text, in its place.
void SetComboEntry(HWND combo, int index, const CString& text)
{
    ::SendMessageW(combo, CB_DELETESTRING, (WPARAM)index, 0);
    ::KAPI(SendMessage)(combo, CB_INSERTSTRING, (WPARAM)index, reinterpret_cast<LPARAM>((const _Kvo::KCHAR*)text));
}

void ShowError(HWND owner, const CString& text)
{
#ifdef KVO_ANSI
    uiseams::Ui().MessageBoxA(owner, text, NULL, MB_OK | MB_ICONERROR);
#else
    uiseams::Ui().MessageBoxW(owner, text, NULL, MB_OK | MB_ICONERROR);
#endif
}

}  // namespace

// The parent's answer to WM_NOTIFY tells the caller whether the key was used: nonzero means it
// was. SendMessage returns only after the parent has handled the message, so the record may stay
// on the stack.
LRESULT KvoNotifyKeyDown(HWND control, WPARAM key, LPARAM keyData)
{
    NMKEY note = {};
    note.hdr.hwndFrom = control;
    note.hdr.idFrom = (UINT_PTR)::GetDlgCtrlID(control);
    note.hdr.code = NM_KEYDOWN;
    note.nVKey = (UINT)key;
    note.uFlags = HIWORD(keyData);
    return ::SendMessageW(::GetParent(control), WM_NOTIFY, note.hdr.idFrom, reinterpret_cast<LPARAM>(&note));
}

BOOL CKvoEdit::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // For a key from a button field OnNotify answers 1, and Answer passes that on through
        // DWLP_MSGRESULT. The key then stops here and doesn't change the field's text.
        if (KvoNotifyKeyDown(m_hWnd, wParam, lParam) == 0)
            return FALSE;
        *result = 0;
        return TRUE;
    case WM_CONTEXTMENU:
        // Not the edit control's own menu: the default procedure asks the parent.
        *result = ::DefWindowProcW(m_hWnd, message, wParam, lParam);
        return TRUE;
    default:
        return FALSE;
    }
}

// --- the dialog ------------------------------------------------------------------------

CKvoButtonMappingDialog::CKvoButtonMappingDialog(HINSTANCE module)
    : m_hModule(module), m_wTemplate(IDD_KVO_BUTTON_MAPPING), m_bModal(0), m_hOwner(NULL), m_pMapping(NULL),
      m_pDeviceInfo(NULL), m_nDeviceType(0), m_nFields(0), m_nTarget(-1), m_nEditedMapping(-1),
      m_bSortCategories(0), m_pDragImage(NULL), m_hNoDropCursor(NULL), m_hSavedCursor(NULL), m_hLastCursor(NULL)
{
    ::InitCommonControls();
    m_hNoDropCursor = ::LoadCursorW(NULL, MAKEINTRESOURCEW(32648));   // IDC_NO
}

CKvoButtonMappingDialog::~CKvoButtonMappingDialog()
{
    // DestroyWindow brings WM_DESTROY and with it Cleanup. The Cleanup below then finds the fields
    // gone and skips the picture because the handle is NULL; it does the work itself when there
    // was no window to destroy.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    m_hWnd = NULL;
    Cleanup();
}

BOOL CKvoButtonMappingDialog::Create(HWND owner, CKvoButtonMappingInterface* mapping)
{
    if (m_hWnd != NULL)
        return FALSE;
    m_hOwner = owner;
    m_bModal = 0;
    // The mapping travels as the init value and reaches OnInitDialog during this call, so the
    // dialog is filled before it is shown.
    HWND window = KvoDialog::CreateModeless(m_hModule, m_wTemplate, owner, &CKvoButtonMappingDialog::DialogProc, this,
                                            reinterpret_cast<LPARAM>(mapping));
    if (window == NULL)
        return FALSE;
    ::ShowWindow(window, SW_SHOWNORMAL);
    return TRUE;
}

INT_PTR CALLBACK CKvoButtonMappingDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        CKvoButtonMappingDialog* self =
            static_cast<CKvoButtonMappingDialog*>(KvoDialog::Object(window, message, lParam));
        if (self == NULL)
            return FALSE;
        LRESULT result = 0;
        const BOOL handled = self->OnMessage(window, message, wParam, lParam, result);
        // Released after OnMessage, which still needs the object to clear its handle; a later
        // message finds no object.
        if (message == WM_NCDESTROY)
            KvoDialog::Release(window);
        return KvoDialog::Answer(window, message, handled, result);
    } catch (...) {
        return FALSE;
    }
}

BOOL CKvoButtonMappingDialog::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (message) {
    case WM_INITDIALOG:
        // One object serves one window. A second window is ended at once, and the handle checks at
        // WM_DESTROY and WM_NCDESTROY keep its end from clearing the first one's state.
        if (m_hWnd != NULL && m_hWnd != window) {
            ::EndDialog(window, 0);
            return TRUE;
        }
        m_hWnd = window;
        // OnInitDialog returns FALSE, which Answer hands back directly, so Windows leaves the
        // focus where RefreshCategories put it.
        result = OnInitDialog(reinterpret_cast<CKvoButtonMappingInterface*>(lParam));
        return TRUE;
    case WM_DESTROY:
        // The child windows still exist at WM_DESTROY, so Cleanup can take the subclassing off the
        // fields and the bitmap out of its control.
        if (window == m_hWnd)
            Cleanup();
        return FALSE;
    case WM_NCDESTROY:
        if (window == m_hWnd)
            m_hWnd = NULL;
        return FALSE;
    case WM_NOTIFY:
        return lParam != 0 && OnNotify(wParam, reinterpret_cast<NMHDR*>(lParam), &result);
    case WM_CONTEXTMENU:
        return OnContextMenu(reinterpret_cast<HWND>(wParam), lParam);
    case WM_MENUCHAR:
        // MNC_CLOSE in the high word closes the menu when a typed character matches none of its
        // items.
        result = MAKELRESULT(0, MNC_CLOSE);
        return TRUE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return OnMouseDuringDrag(message, wParam, lParam);
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the drag cannot end with a drop any more.
        if (m_pDragImage != NULL && reinterpret_cast<HWND>(lParam) != m_hWnd)
            EndCommandDrag();
        return FALSE;
    case WM_COMMAND:
        return OnCommandMessage(wParam, lParam);
    default:
        return FALSE;
    }
}

BOOL CKvoButtonMappingDialog::OnCommandMessage(WPARAM wParam, LPARAM)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    case IDC_KVO_CATEGORIES:
        if (code != LBN_SELCHANGE)
            return FALSE;
        RefreshCommands();
        return TRUE;
    case IDC_KVO_COMMANDS:
        if (code != LBN_SELCHANGE)
            return FALSE;
        OnCommandSelected();
        return TRUE;
    case IDC_KVO_MAPPINGS:
        switch (code) {
        case CBN_SELCHANGE: OnMappingSelected(); return TRUE;
        case CBN_EDITUPDATE: OnMappingEditUpdate(); return TRUE;
        case CBN_DROPDOWN: OnMappingDropDown(); return TRUE;
        case CBN_SELENDOK: OnMappingSelEndOk(); return TRUE;
        case CBN_SELENDCANCEL: OnMappingSelEndCancel(); return TRUE;
        default: return FALSE;
        }
    case IDC_KVO_NEW: case IDM_KVO_NEW_MAPPING: OnNewMapping(); return TRUE;
    case IDC_KVO_DELETE: case IDM_KVO_DELETE_MAPPING: OnDeleteMapping(); return TRUE;
    case IDC_KVO_RESET: case IDM_KVO_RESET_MAPPING: OnResetMapping(); return TRUE;
    case IDC_KVO_RESTORE_DEFAULTS: case IDM_KVO_RESTORE_DEFAULTS: OnRestoreDefaults(); return TRUE;
    case IDC_KVO_SAVE: case IDM_KVO_SAVE: OnSave(); return TRUE;
    case IDM_KVO_ASSIGN_HERE: OnAssignHere(); return TRUE;
    case IDM_KVO_UNASSIGN: OnUnassign(); return TRUE;
    case IDM_KVO_RESET_BUTTON: OnResetButton(); return TRUE;
    case IDM_KVO_RESTORE_DEFAULT: OnRestoreDefault(); return TRUE;
    default:
        break;
    }
    // An Assign to item carries its button index in its id: the first id plus 3 gives target 3.
    // OnInitDialog numbers the items the same way. The target must be set before OnAssignHere,
    // which reads it.
    if (id >= IDM_KVO_ASSIGN_TO_FIRST && id < IDM_KVO_ASSIGN_TO_FIRST + MAX_FIELDS) {
        m_nTarget = (int)(id - IDM_KVO_ASSIGN_TO_FIRST);
        OnAssignHere();
        return TRUE;
    }
    return FALSE;
}

// --- the device ------------------------------------------------------------------------

int CKvoButtonMappingDialog::DeviceType() const
{
    return m_pDeviceInfo ? m_pDeviceInfo->GetDeviceType() : CKvoDeviceInterface::GetDeviceType();
}

int CKvoButtonMappingDialog::ButtonCount() const
{
    return m_pDeviceInfo ? m_pDeviceInfo->GetMappableCount() : CKvoDeviceInterface::GetButtonCount();
}

BOOL CKvoButtonMappingDialog::ButtonNames(_Kvo::CStringList& out) const
{
    return m_pDeviceInfo ? m_pDeviceInfo->GetButtonNames(out) : CKvoDeviceInterface::GetButtonNames(out);
}

// --- set-up ----------------------------------------------------------------------------

BOOL CKvoButtonMappingDialog::OnInitDialog(CKvoButtonMappingInterface* mapping)
{
    kvodlg::SetSmallIcon(m_hWnd, m_hModule, IDI_KVO_SMALL);
    kvodlg::SetText(m_hWnd, kvodlg::ResourceString(m_hModule, IDS_KVO_EDITOR_TITLE));
    static const struct { int control; UINT text; } kTexts[] = {
        {IDC_KVO_CATEGORIES_TITLE, IDS_KVO_CATEGORIES}, {IDC_KVO_COMMANDS_TITLE, IDS_KVO_COMMANDS},
        {IDC_KVO_MAPPING_TITLE, IDS_KVO_BUTTON_MAPPING}, {IDC_KVO_MAPPING_LABEL, IDS_KVO_MAPPING},
        {IDC_KVO_ASSIGNMENT_TITLE, IDS_KVO_BUTTON_ASSIGNMENT}, {IDC_KVO_SAVE, IDS_KVO_SAVE},
        {IDC_KVO_NEW, IDS_KVO_NEW}, {IDC_KVO_DELETE, IDS_KVO_DELETE},
        {IDC_KVO_RESET, IDS_KVO_RESET}, {IDC_KVO_RESTORE_DEFAULTS, IDS_KVO_DEFAULT},
    };
    for (const auto& t : kTexts)
        kvodlg::SetItemString(m_hWnd, t.control, m_hModule, t.text);

    if (mapping != NULL)
        m_pMapping = mapping;
    m_nDeviceType = DeviceType();
    const int count = ButtonCount();
    // Keeps the count within 0 to MAX_FIELDS, since field, label and menu ids are counted up from
    // their first one by this index; a negative count gives no fields.
    m_nFields = count < 0 ? 0 : (count > MAX_FIELDS ? MAX_FIELDS : count);
    _Kvo::CStringList labels;
    ButtonNames(labels);

    // "Assign to": one item per button; the command list's pop-up opens it.
    m_assignMenu.Attach(::CreatePopupMenu());
    const CString button = kvodlg::ResourceString(m_hModule, IDS_KVO_BUTTON);
    for (int i = 0; i < m_nFields; ++i) {
        const CString text = button + KVO_T(" ") + (i < labels.GetCount() ? labels[i] : CString());
        ::KAPI(AppendMenu)(m_assignMenu, MF_STRING, IDM_KVO_ASSIGN_TO_FIRST + i, text);
    }
    // This menu takes the Assign to menu in as its submenu; Cleanup relies on that when it
    // destroys only the outer one.
    m_commandMenu.Attach(::CreatePopupMenu());
    ::KAPI(AppendMenu)(m_commandMenu, MF_POPUP, reinterpret_cast<UINT_PTR>((HMENU)m_assignMenu),
                       kvodlg::ResourceString(m_hModule, IDS_KVO_ASSIGN_TO));
    m_menu.LoadMenu(IDM_KVO_MAPPING);

    // Needs the field count from above and must come before Refresh, which writes to the combo box
    // and the fields subclassed here.
    LayOut(m_nDeviceType, labels);

    m_commandList.m_bSuppressChars = FALSE;
    m_categoryList.m_bSuppressChars = FALSE;
    m_commandList.SubclassWindow(::GetDlgItem(m_hWnd, IDC_KVO_COMMANDS));
    m_categoryList.SubclassWindow(::GetDlgItem(m_hWnd, IDC_KVO_CATEGORIES));
    Refresh();
    return FALSE;   // the category list has the focus
}

void CKvoButtonMappingDialog::LayOut(int deviceType, const _Kvo::CStringList& constLabels)
{
    _Kvo::CStringList labels(constLabels);
    POINT offset = {0, 0};
    // Device types from OV_DEVICE_HELMORA up have the mapping row; UpdateControls makes the same
    // comparison, and the two must agree. For the others m_mappingCombo gets no window, which is
    // what the null tests on its handle are for.
    if (deviceType >= OV_DEVICE_HELMORA) {
        HWND combo = ::GetDlgItem(m_hWnd, IDC_KVO_MAPPINGS);
        m_mappingCombo.SubclassWindow(combo);
        HWND text = ::FindWindowExW(combo, NULL, L"Edit", NULL);
        if (text != NULL)
            m_mappingComboText.SubclassWindow(text);
    } else {
        // Without the mapping row the buttons move up under the heading.
        for (int id : {IDC_KVO_MAPPINGS, IDC_KVO_MAPPING_LABEL, IDC_KVO_ASSIGNMENT_TITLE, IDC_KVO_DELETE, IDC_KVO_NEW})
            ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
        const RECT heading = ItemRect(m_hWnd, IDC_KVO_MAPPING_TITLE);
        const RECT assignment = ItemRect(m_hWnd, IDC_KVO_ASSIGNMENT_TITLE);
        // The offset leads from the assignment heading to the mapping heading: with tops at 80 and
        // 20, y is -60 and the button rows move up by 60.
        offset.x = heading.left - assignment.left;
        offset.y = heading.top - assignment.top;
    }
    for (int i = 0; i < m_nFields; ++i) {
        CKvoEdit* field = new (std::nothrow) CKvoEdit;
        if (field == NULL) {
            // The count drops to the fields already made, so it stays equal to the size of
            // m_fields and an index checked against it is also good for the vector.
            m_nFields = i;
            break;
        }
        field->SubclassWindow(::GetDlgItem(m_hWnd, IDC_KVO_FIELD_FIRST + i));
        m_fields.push_back(field);
        MoveItem(m_hWnd, IDC_KVO_FIELD_FIRST + i, offset);
        ::ShowWindow(field->m_hWnd, SW_SHOW);
        HWND label = ::GetDlgItem(m_hWnd, IDC_KVO_LABEL_FIRST + i);
        MoveItem(m_hWnd, IDC_KVO_LABEL_FIRST + i, offset);
        kvodlg::SetText(label, i < labels.GetCount() ? labels[i] : CString());
        ::ShowWindow(label, SW_SHOW);
    }
    ShowDevicePicture(deviceType, offset);
}

void CKvoButtonMappingDialog::ShowDevicePicture(int deviceType, POINT offset)
{
    const WORD id = DevicePicture(deviceType);
    // The picture stands in the rows left free by missing buttons, so with MAX_FIELDS buttons
    // there is no place for it.
    if (m_pMapping == NULL || m_nFields >= MAX_FIELDS || id == 0)
        return;
    HBITMAP picture =
        static_cast<HBITMAP>(::LoadImageW(m_hModule, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (picture == NULL)
        return;
    // Done before the control gets the bitmap, so that its first painting already has the button
    // face colour in place of magenta.
    ReplaceMagenta(picture, ::GetSysColor(COLOR_BTNFACE));
    HWND control = ::GetDlgItem(m_hWnd, IDC_KVO_DEVICE_PICTURE);
    // The control hands back its former bitmap and no longer uses it, so it is deleted here. The
    // new one stays in the control until Cleanup takes it out and deletes it.
    HGDIOBJ before = reinterpret_cast<HGDIOBJ>(
        ::SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture)));
    if (before != NULL && before != picture)
        ::DeleteObject(before);

    // The free area: from the first row without a button (where it lies after the move)
    // to the bottom right of the last field.
    RECT area = ItemRect(m_hWnd, IDC_KVO_LABEL_FIRST + m_nFields);
    ::OffsetRect(&area, offset.x, offset.y);
    const RECT last = ItemRect(m_hWnd, IDC_KVO_FIELD_LAST);
    area.right = last.right;
    area.bottom = last.bottom;
    BITMAP size = {};
    ::GetObjectW(picture, sizeof(size), &size);
    const int w = size.bmWidth, h = abs(size.bmHeight);
    const int freeW = area.right - area.left, freeH = area.bottom - area.top;
    // A picture larger than the free area isn't shown. Otherwise it is centred: 150 by 100 in a
    // free area of 200 by 120 gets a margin of 25 at the left and 10 at the top.
    if (w > freeW || h > freeH)
        return;
    ::SetWindowPos(control, NULL, area.left + (freeW - w) / 2, area.top + (freeH - h) / 2, w, h,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(control, SW_SHOW);
}

// --- filling ---------------------------------------------------------------------------

BOOL CKvoButtonMappingDialog::Refresh()
{
    RefreshCategories();
    return RefreshMappings();
}

void CKvoButtonMappingDialog::FillList(HWND list, const _Kvo::CStringList& constTexts, BOOL sorted)
{
    _Kvo::CStringList texts(constTexts);
    HDC dc = ::GetDC(list);
    // The texts must be measured in the list's own font; a fresh device context has the system
    // font.
    HGDIOBJ fontBefore = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(list, WM_GETFONT, 0, 0)));
    LONG widest = 0;
    for (int i = 0; i < texts.GetCount(); ++i) {
        const CString& text = texts[i];
        // LB_ADDSTRING lets a sorting list box choose the row, while LB_INSERTSTRING with -1
        // appends whatever the sort style.
        const LRESULT at = sorted ? ::KAPI(SendMessage)(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((const _Kvo::KCHAR*)text))
                                  : ::KAPI(SendMessage)(list, LB_INSERTSTRING, (WPARAM)-1,
                                                        reinterpret_cast<LPARAM>((const _Kvo::KCHAR*)text));
        // The item data keeps the index in texts, because the row in a sorted list can differ from
        // it: of "Zoom" and "Align", row 0 shows Align with data 1. The readers of the lists get
        // from a row to its name or command through it.
        if (at >= 0)
            ::SendMessageW(list, LB_SETITEMDATA, (WPARAM)at, i);
        SIZE extent = {0, 0};
        if (::KAPI(GetTextExtentPoint32)(dc, text, text.GetLength(), &extent) && extent.cx > widest)
            widest = extent.cx;
    }
    TEXTMETRICW metrics = {};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, fontBefore);
    ::ReleaseDC(list, dc);
    ::SendMessageW(list, LB_SETHORIZONTALEXTENT, (WPARAM)(widest + metrics.tmAveCharWidth), 0);
}

BOOL CKvoButtonMappingDialog::SelectListText(HWND list, const CString& text)
{
    // Compares the whole text without regard to case. When nothing matches, the selection stays as
    // it was.
    const LRESULT at =
        ::KAPI(SendMessage)(list, LB_FINDSTRINGEXACT, (WPARAM)-1, reinterpret_cast<LPARAM>((const _Kvo::KCHAR*)text));
    if (at == LB_ERR)
        return FALSE;
    ::SendMessageW(list, LB_SETCURSEL, (WPARAM)at, 0);
    return TRUE;
}

void CKvoButtonMappingDialog::RefreshCategories()
{
    HWND list = m_categoryList.m_hWnd;
    if (m_pMapping == NULL || list == NULL)
        return;
    // The selection is remembered as text, since row numbers can change when the list is filled
    // anew.
    CString remembered;
    const int selected = (int)::SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (selected != LB_ERR)
        m_categoryList.GetText(selected, remembered);
    m_categoryList.SetRedraw(FALSE, FALSE);
    ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
    m_categoryNames.RemoveAll();
    _Kvo::CStringList texts;
    m_pMapping->GetCategories(m_categoryNames, texts);
    FillList(list, texts, m_bSortCategories);
    ::SendMessageW(list, LB_SETCURSEL, 0, 0);
    // Row 0 is selected already, so a category that has gone leaves the first one selected.
    if (selected != LB_ERR)
        SelectListText(list, remembered);
    ::SetFocus(list);
    m_categoryList.SetRedraw(TRUE, TRUE);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the command list has to be refilled here for the
    // category now selected.
    RefreshCommands();
}

void CKvoButtonMappingDialog::RefreshCommands()
{
    HWND list = m_commandList.m_hWnd;
    if (m_pMapping == NULL || list == NULL)
        return;
    HCURSOR cursorBefore = ::SetCursor(::LoadCursorW(NULL, MAKEINTRESOURCEW(32514)));   // IDC_WAIT
    CString remembered;
    const int selected = (int)::SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (selected != LB_ERR)
        m_commandList.GetText(selected, remembered);
    m_commandList.SetRedraw(FALSE, FALSE);
    ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
    m_commands.RemoveAll();
    const int category = (int)::SendMessageW(m_categoryList.m_hWnd, LB_GETCURSEL, 0, 0);
    if (category != LB_ERR) {
        // The item data, not the row, indexes m_categoryNames, whose entries came from the same
        // GetCategories call as the shown texts.
        const int index = (int)::SendMessageW(m_categoryList.m_hWnd, LB_GETITEMDATA, category, 0);
        if (index >= 0 && index < m_categoryNames.GetCount())
            m_pMapping->GetCommands(m_commands, m_categoryNames[index]);
        _Kvo::CStringList names;
        for (int i = 0; i < m_commands.GetCount(); ++i)
            names.Add(m_commands.GetAt(i).m_strName);
        // Reserves memory ahead for a long list, counted at 32 bytes a name: 200 names reserve
        // 6400 bytes.
        if (names.GetCount() > 100)
            ::SendMessageW(list, LB_INITSTORAGE, (WPARAM)names.GetCount(), (LPARAM)names.GetCount() * 32);
        FillList(list, names, TRUE);
    }
    ::SendMessageW(list, LB_SETCURSEL, 0, 0);
    if (selected != LB_ERR)
        SelectListText(list, remembered);
    OnCommandSelected();
    m_commandList.SetRedraw(TRUE, TRUE);
    ::SetCursor(cursorBefore);
}

BOOL CKvoButtonMappingDialog::RefreshMappings()
{
    if (m_hWnd == NULL)
        return FALSE;
    HWND combo = m_mappingCombo.m_hWnd;
    if (combo != NULL && m_pMapping != NULL) {
        ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
        const int count = m_pMapping->GetMappingCount();
        for (int i = 0; i < count; ++i) {
            CString name;
            if (m_pMapping->GetMappingName(i, name))
                ::KAPI(SendMessage)(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>((const _Kvo::KCHAR*)name));
        }
        CString current;
        if (m_pMapping->GetCurrentMappingName(current)) {
            // A name that isn't in the list gives CB_ERR, which is -1, and CB_SETCURSEL with -1
            // leaves nothing selected.
            const LRESULT at = ::KAPI(SendMessage)(combo, CB_FINDSTRINGEXACT, (WPARAM)-1,
                                                   reinterpret_cast<LPARAM>((const _Kvo::KCHAR*)current));
            ::SendMessageW(combo, CB_SETCURSEL, (WPARAM)at, 0);
        }
    }
    RefreshButtonFields();
    return TRUE;
}

void CKvoButtonMappingDialog::RefreshButtonFields()
{
    if (m_pMapping == NULL)
        return;
    for (int i = 0; i < m_nFields; ++i) {
        CKvoCommand command;
        if (m_pMapping->GetAssignment(i, command))
            SetButtonFieldText(i, command.m_strName);
    }
    UpdateControls();
}

void CKvoButtonMappingDialog::SetButtonFieldText(int index, const CString& text)
{
    if (index < 0 || index >= m_nFields)
        return;
    HWND field = m_fields[(size_t)index]->m_hWnd;
    // A field that already shows the text isn't written again, which spares it a repaint.
    if (kvodlg::WindowText(field).Compare(text) != 0)
        kvodlg::SetText(field, text);
}

BOOL CKvoButtonMappingDialog::UpdateButtonField(int index)
{
    // The device is asked afresh, as its count can differ from the one the fields were made for;
    // the test against m_nFields keeps the index inside m_fields.
    const int shown = ButtonCount() < MAX_FIELDS ? ButtonCount() : (int)MAX_FIELDS;
    if (m_hWnd == NULL || m_pMapping == NULL || index < 0 || index >= shown || index >= m_nFields)
        return FALSE;
    CKvoCommand command;
    if (m_pMapping->GetAssignment(index, command))
        SetButtonFieldText(index, command.m_strName);
    UpdateControls();
    return TRUE;
}

BOOL CKvoButtonMappingDialog::EnableControl(int id, BOOL enable)
{
    return ::EnableWindow(::GetDlgItem(m_hWnd, id), enable);
}

void CKvoButtonMappingDialog::EnableMenuCommand(UINT id, BOOL enable)
{
    if (m_menu.m_hMenu != NULL)
        ::EnableMenuItem(m_menu, id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

void CKvoButtonMappingDialog::UpdateControls()
{
    if (m_pMapping == NULL || m_hWnd == NULL)
        return;
    // -1 asks about the whole mapping, a button index about that button alone. Save and Reset are
    // open only after a change, and restoring the defaults only while the mapping differs from
    // them.
    const BOOL changed = m_pMapping->IsChanged(-1) != 0;
    EnableControl(IDC_KVO_SAVE, changed);
    EnableMenuCommand(IDM_KVO_SAVE, changed);
    EnableControl(IDC_KVO_RESET, changed);
    EnableMenuCommand(IDM_KVO_RESET_MAPPING, changed);
    const BOOL differs = !m_pMapping->IsDefault(-1);
    EnableControl(IDC_KVO_RESTORE_DEFAULTS, differs);
    EnableMenuCommand(IDM_KVO_RESTORE_DEFAULTS, differs);
    if (m_nDeviceType >= OV_DEVICE_HELMORA) {
        // Delete is open only for a user mapping. Device types without the mapping row can neither
        // add nor delete one from the menu.
        const BOOL user = m_pMapping->IsUserMapping();
        EnableControl(IDC_KVO_DELETE, user);
        EnableMenuCommand(IDM_KVO_DELETE_MAPPING, user);
    } else {
        EnableControl(IDC_KVO_DELETE, FALSE);
        EnableMenuCommand(IDM_KVO_NEW_MAPPING, FALSE);
        EnableMenuCommand(IDM_KVO_DELETE_MAPPING, FALSE);
    }
}

// --- buttons ---------------------------------------------------------------------------

int CKvoButtonMappingDialog::FieldIndex(HWND window) const
{
    if (window == NULL)
        return -1;
    for (int i = 0; i < m_nFields; ++i) {
        if (m_fields[(size_t)i]->m_hWnd == window)
            return i;
    }
    return -1;
}

// Resetting or restoring changes the assignment inside the mapping, so the command is read back to
// learn its name. OnAssignHere knows the name already and doesn't come here.
void CKvoButtonMappingDialog::AfterButtonChange(BOOL ok)
{
    if (!ok)
        return;
    CKvoCommand command;
    if (m_pMapping->GetAssignment(m_nTarget, command))
        SetButtonFieldText(m_nTarget, command.m_strName);
    UpdateControls();
}

void CKvoButtonMappingDialog::OnAssignHere()
{
    if (m_pMapping == NULL || m_nTarget < 0 || m_nTarget >= m_nFields)
        return;
    const int selected = (int)::SendMessageW(m_commandList.m_hWnd, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR)
        return;
    // The list sorts its rows; the item data leads back to the command's place in m_commands.
    const CKvoCommand command =
        m_commands.GetAt((int)::SendMessageW(m_commandList.m_hWnd, LB_GETITEMDATA, selected, 0));
    if (!m_pMapping->Assign(m_nTarget, command))
        return;
    SetButtonFieldText(m_nTarget, command.m_strName);
    UpdateControls();
}

void CKvoButtonMappingDialog::OnUnassign()
{
    if (m_pMapping == NULL || m_nTarget < 0 || m_nTarget >= m_nFields)
        return;
    const CString text = kvodlg::ResourceString(m_hModule, IDS_KVO_UNASSIGNED);
    // A button is unassigned by giving it a command that has the resource text for unassigned in
    // both of its arguments.
    if (!m_pMapping->Assign(m_nTarget, CKvoCommand(text, text)))
        return;
    SetButtonFieldText(m_nTarget, text);
    UpdateControls();
}

void CKvoButtonMappingDialog::OnResetButton()
{
    if (m_pMapping != NULL && m_nTarget >= 0 && m_nTarget < m_nFields)
        AfterButtonChange(m_pMapping->ResetButton(m_nTarget));
}

void CKvoButtonMappingDialog::OnRestoreDefault()
{
    if (m_pMapping != NULL && m_nTarget >= 0 && m_nTarget < m_nFields)
        AfterButtonChange(m_pMapping->RestoreDefault(m_nTarget));
}

// --- mappings --------------------------------------------------------------------------

void CKvoButtonMappingDialog::OnResetMapping()
{
    if (m_pMapping != NULL && m_pMapping->Reset())
        RefreshButtonFields();
}

void CKvoButtonMappingDialog::OnRestoreDefaults()
{
    if (m_pMapping != NULL && m_pMapping->RestoreDefaults())
        RefreshButtonFields();
}

void CKvoButtonMappingDialog::OnSave()
{
    if (m_pMapping != NULL && m_pMapping->Save())
        UpdateControls();
}

void CKvoButtonMappingDialog::OnMappingSelected()
{
    HWND combo = m_mappingCombo.m_hWnd;
    if (m_pMapping == NULL || combo == NULL)
        return;
    const int selected = (int)::SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR)
        return;
    if (m_pMapping->SelectMapping(ComboEntry(combo, selected)))
        RefreshButtonFields();
    else   // the list shows the mapping still in use
        ::SendMessageW(combo, CB_SETCURSEL, (WPARAM)m_pMapping->GetCurrentMappingIndex(), 0);
}

void CKvoButtonMappingDialog::OnNewMapping()
{
    CString name;
    if (m_pMapping == NULL || !m_pMapping->NewMapping(name))
        return;
    HWND combo = m_mappingCombo.m_hWnd;
    if (combo != NULL) {
        // The entry goes in at the mapping's own index, so that combo rows and mapping indices
        // stay the same numbers. OnMappingSelected, OnDeleteMapping and OnMappingEditEnd use one
        // as the other.
        const int at = m_pMapping->FindMapping(name);
        ::KAPI(SendMessage)(combo, CB_INSERTSTRING, (WPARAM)at, reinterpret_cast<LPARAM>((const _Kvo::KCHAR*)name));
        ::SendMessageW(combo, CB_SETCURSEL, (WPARAM)at, 0);
    }
    RefreshButtonFields();
}

void CKvoButtonMappingDialog::OnDeleteMapping()
{
    if (m_pMapping == NULL)
        return;
    // Read before DeleteMapping, after which another mapping is current; the combo row to remove
    // is the old one.
    const int index = m_pMapping->GetCurrentMappingIndex();
    if (!m_pMapping->DeleteMapping()) {
        ShowError(m_hWnd, kvodlg::ResourceString(m_hModule, IDS_KVO_CANNOT_DELETE));
        return;
    }
    HWND combo = m_mappingCombo.m_hWnd;
    if (combo != NULL) {
        ::SendMessageW(combo, CB_DELETESTRING, (WPARAM)index, 0);
        ::SendMessageW(combo, CB_SETCURSEL, (WPARAM)m_pMapping->GetCurrentMappingIndex(), 0);
    }
    RefreshButtonFields();
}

void CKvoButtonMappingDialog::OnMappingEditUpdate()
{
    const int selected = (int)::SendMessageW(m_mappingCombo.m_hWnd, CB_GETCURSEL, 0, 0);
    // CB_ERR keeps the index from an earlier notification, so the edited entry stays known once
    // typing has cleared the selection.
    if (selected != CB_ERR)
        m_nEditedMapping = selected;
}

void CKvoButtonMappingDialog::OnMappingDropDown()
{
    HWND combo = m_mappingCombo.m_hWnd;
    if (m_nEditedMapping < 0 || combo == NULL)
        return;
    const CString text = kvodlg::WindowText(combo);
    if (text.IsEmpty())
        return;
    // The list shows the new name; the mapping keeps its own until the edit ends.
    SetComboEntry(combo, m_nEditedMapping, text);
}

void CKvoButtonMappingDialog::OnMappingEditEnd()
{
    HWND combo = m_mappingCombo.m_hWnd;
    if (m_nEditedMapping < 0 || combo == NULL)
        return;
    // The entry shows the new name, or its own again when the mapping set refused it
    // (the opened list may have shown the typed one).
    CString text = kvodlg::WindowText(combo);
    // An empty or refused text gives way to the mapping's own name. If entry 2, Alpha, is edited
    // to Beta and RenameMapping accepts it, the text stays Beta; if not, GetMappingName(2) brings
    // Alpha back, even when OnMappingDropDown has already put Beta in the list. If that gives no
    // name either, the list's present entry is used.
    if (text.IsEmpty() || m_pMapping == NULL || !m_pMapping->RenameMapping(text)) {
        if (m_pMapping == NULL || !m_pMapping->GetMappingName(m_nEditedMapping, text))
            text = ComboEntry(combo, m_nEditedMapping);
    }
    // Replacing the entry deletes its row and with it the selection, so the row is selected again
    // afterwards. Setting the index back to -1 marks the edit as ended.
    SetComboEntry(combo, m_nEditedMapping, text);
    ::SendMessageW(combo, CB_SETCURSEL, (WPARAM)m_nEditedMapping, 0);
    m_nEditedMapping = -1;
}

void CKvoButtonMappingDialog::OnMappingSelEndOk() { OnMappingEditEnd(); }

// Closing the list without a choice ends the edit too, and the typed name is still offered to the
// mapping.
void CKvoButtonMappingDialog::OnMappingSelEndCancel() { OnMappingEditEnd(); }

// --- closing ---------------------------------------------------------------------------

void CKvoButtonMappingDialog::OnOK()
{
    // EndDialog is for modal dialogs; a modeless one has to be destroyed. Neither OK nor Cancel
    // saves or resets the mapping: that is left to OnSave and OnResetMapping.
    if (m_bModal)
        ::EndDialog(m_hWnd, IDOK);
    else
        ::DestroyWindow(m_hWnd);
}

void CKvoButtonMappingDialog::OnCancel()
{
    if (m_bModal)
        ::EndDialog(m_hWnd, IDCANCEL);
    else
        ::DestroyWindow(m_hWnd);
}

void CKvoButtonMappingDialog::Cleanup()
{
    // Comes first, because on WM_DESTROY the window is still there to give up the mouse and the
    // drag image.
    EndCommandDrag();
    if (m_commandMenu.m_hMenu != NULL) {
        // Destroying the outer menu also destroys its submenu. Detach then only forgets that
        // handle, which would otherwise be destroyed a second time. The else branch serves an
        // Assign to menu that has no outer menu around it.
        m_commandMenu.DestroyMenu();   // with "Assign to" inside it
        m_assignMenu.Detach();
    } else {
        m_assignMenu.DestroyMenu();
    }
    m_menu.DestroyMenu();
    for (CKvoEdit* field : m_fields) {
        // The window is unhooked before the object goes, or its messages would still be sent to a
        // deleted object.
        field->UnsubclassWindow();
        field->m_hWnd = NULL;   // the field stays with the dialog
        delete field;
    }
    m_fields.clear();
    m_nFields = 0;
    m_nEditedMapping = -1;
    if (m_hWnd != NULL)
        kvodlg::DeleteItemPicture(m_hWnd, IDC_KVO_DEVICE_PICTURE);
}

// --- menus and keys --------------------------------------------------------------------

BOOL CKvoButtonMappingDialog::OnContextMenu(HWND window, LPARAM lParam)
{
    // The coordinates are signed: with a monitor to the left of the primary one, 0xFFF6 means -10.
    POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    if (point.x == -1 && point.y == -1)   // from the keyboard
        uiseams::Ui().GetCursorPos(&point);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::MapWindowPoints(m_hWnd, NULL, reinterpret_cast<POINT*>(&client), 2);
    // The edges of a mirrored, right-to-left dialog can come back swapped, and PtInRect finds no
    // point in such a rectangle.
    if (client.left > client.right) {
        const LONG t = client.left;
        client.left = client.right;
        client.right = t;
    }
    if (!::PtInRect(&client, point))
        return FALSE;
    ShowContextMenu(window, point);
    return TRUE;
}

void CKvoButtonMappingDialog::ShowContextMenu(HWND window, POINT point)
{
    HMENU popup = NULL;
    _Kvo::CMenu* sub = NULL;
    HWND combo = m_mappingCombo.m_hWnd;
    const int field = FieldIndex(window);
    if (window != NULL && window == m_commandList.m_hWnd) {
        if (::SendMessageW(window, LB_GETCURSEL, 0, 0) != LB_ERR)
            popup = m_commandMenu;
    } else if (window == m_hWnd || (combo != NULL && (window == combo || ::IsChild(combo, window)))) {
        sub = m_menu.GetSubMenu(0);
    } else if (field >= 0 && m_pMapping != NULL) {
        // Kept for the menu's commands, which arrive as WM_COMMAND and don't say which button they
        // concern.
        m_nTarget = field;
        sub = m_menu.GetSubMenu(1);
        if (sub != NULL && sub->m_hMenu != NULL) {
            ::EnableMenuItem(*sub, IDM_KVO_RESTORE_DEFAULT,
                             MF_BYCOMMAND | (m_pMapping->IsDefault(field) ? MF_GRAYED : MF_ENABLED));
            ::EnableMenuItem(*sub, IDM_KVO_RESET_BUTTON,
                             MF_BYCOMMAND | (m_pMapping->IsChanged(field) ? MF_ENABLED : MF_GRAYED));
        }
    }
    if (sub != NULL)
        popup = sub->m_hMenu;
    if (popup != NULL)
        uiseams::Ui().TrackPopupMenuEx(popup, TPM_RIGHTBUTTON, point.x, point.y, m_hWnd, NULL);
    // popup has its handle from sub, so sub is let go only after the menu has been shown.
    if (sub != NULL)
        sub->ReleaseTemp();
}

BOOL CKvoButtonMappingDialog::OnNotify(WPARAM, NMHDR* header, LRESULT* result)
{
    HWND from = header->hwndFrom;
    if (header->code == (UINT)NM_KEYDOWN) {
        if (from == NULL || (from != m_categoryList.m_hWnd && from != m_commandList.m_hWnd && FieldIndex(from) < 0))
            return FALSE;
        OnHostShortcut(*reinterpret_cast<NMKEY*>(header));
        *result = 1;   // the key has no other effect there
        return TRUE;
    }
    if ((header->code == (UINT)LVN_BEGINDRAG || header->code == (UINT)LVN_BEGINRDRAG) && from != NULL &&
        from == m_commandList.m_hWnd) {
        BeginCommandDrag();
        return TRUE;
    }
    return FALSE;
}

void CKvoButtonMappingDialog::OnHostShortcut(const NMKEY& key)
{
    const UINT vk = key.nVKey;
    // A held key would search again with each repeat, and Shift, Ctrl or Alt alone only modify the
    // key that follows.
    if (m_pMapping == NULL || (key.uFlags & KF_REPEAT) || vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU)
        return;
    uiseams::UiSeams& ui = uiseams::Ui();
    ACCEL accelerator = {};
    // Ctrl+S becomes key 'S' with FVIRTKEY, FNOINVERT and FCONTROL, that is 0x01 + 0x02 + 0x08 =
    // 0x0B. FindCommandByAccelerator gets the flags in this form, FNOINVERT included.
    accelerator.fVirt = FVIRTKEY | FNOINVERT;
    if (ui.GetKeyState(VK_SHIFT) < 0)
        accelerator.fVirt |= FSHIFT;
    if (ui.GetKeyState(VK_CONTROL) < 0)
        accelerator.fVirt |= FCONTROL;
    if (ui.GetKeyState(VK_MENU) < 0)
        accelerator.fVirt |= FALT;
    accelerator.key = (WORD)vk;
    accelerator.cmd = 0;
    CKvoCommand command;
    CString category;
    if (!m_pMapping->FindCommandByAccelerator(command, accelerator) || !m_pMapping->GetCategoryName(category, command))
        return;
    // The category has to be selected first, since RefreshCommands fills the command list from it;
    // only then can the command be found there.
    if (!SelectListText(m_categoryList.m_hWnd, category))
        return;
    RefreshCommands();
    SelectListText(m_commandList.m_hWnd, command.m_strName);
    OnCommandSelected();
}

// --- drag and drop ---------------------------------------------------------------------

void CKvoButtonMappingDialog::BeginCommandDrag()
{
    HWND list = m_commandList.m_hWnd;
    // A drag image marks a drag under way; another can't start until EndCommandDrag has cleared
    // it.
    if (m_pDragImage != NULL || list == NULL)
        return;
    const int selected = (int)::SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR)
        return;
    // This is a copy, so the drag keeps its command even if m_commands is filled anew meanwhile.
    CKvoCommand* held =
        new (std::nothrow) CKvoCommand(m_commands.GetAt((int)::SendMessageW(list, LB_GETITEMDATA, selected, 0)));
    if (held == NULL)
        return;
    POINT itemCorner = {0, 0};
    _Kvo::CImageList* image = m_commandList.CreateDragImage(selected, &itemCorner);
    if (image == NULL || image->m_hImageList == NULL) {
        delete image;
        delete held;
        return;
    }
    // From here the command belongs to the drag object, and OnDragLeave deletes it through
    // DeleteDragObject.
    SetDragObject(held, &DeleteCommand);
    m_pDragImage = image;
    POINT cursor = {0, 0};
    ::GetCursorPos(&cursor);
    // The hot spot is the cursor's place within the image, reckoned in the list's coordinates: a
    // cursor at (40, 70) and an item corner at (4, 64) give (36, 6).
    POINT inList = cursor;
    ::ScreenToClient(list, &inList);
    ::ImageList_BeginDrag(*image, 0, inList.x - itemCorner.x, inList.y - itemCorner.y);
    OnDragEnter(this, 0, cursor);
}

DWORD CKvoButtonMappingDialog::OnDragEnter(_Kvo::CWnd*, DWORD, POINT point)
{
    if (GetDragObject() == NULL) {
        CKvoCommand* empty = new (std::nothrow) CKvoCommand;
        if (empty != NULL)
            SetDragObject(empty, &DeleteCommand);
    }
    // The image list wants positions relative to the window's outer corner, title bar included,
    // not to the client area.
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    ::ImageList_DragEnter(m_hWnd, point.x - window.left, point.y - window.top);
    ::SetCapture(m_hWnd);
    // Two cursors are kept: the saved one is shown over an edit field and again at the end, and
    // the last one lets OnDragOver call SetCursor only on a change.
    m_hSavedCursor = ::GetCursor();
    m_hLastCursor = m_hNoDropCursor;
    ::SetCursor(m_hNoDropCursor);
    return 0;
}

BOOL CKvoButtonMappingDialog::OnMouseDuringDrag(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pDragImage == NULL)
        return FALSE;
    POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    ::ClientToScreen(m_hWnd, &point);
    // Escape counts as not pressed: the mouse buttons end the drag.
    const DWORD keys = (DWORD)wParam;
    // The answer depends on the mouse keys: S_OK goes on, DRAGDROP_S_DROP drops, and any other
    // value ends the drag without a drop.
    const HRESULT answer = m_commandList.QueryContinueDrag(FALSE, keys);
    if (answer == S_OK) {
        OnDragOver(this, keys, point);
    } else if (answer == DRAGDROP_S_DROP) {
        // The drop comes before EndCommandDrag, which deletes the held command that OnDrop
        // assigns.
        OnDrop(this, 1, point);
        EndCommandDrag();
    } else {
        EndCommandDrag();
    }
    return TRUE;
}

namespace {
// The visible, enabled child of the dialog under the point (screen); null for none.
HWND ChildUnder(HWND dialog, POINT point)
{
    ::ScreenToClient(dialog, &point);
    // Finds direct children only, so over the mapping row it gives the combo box and not the edit
    // window inside it.
    HWND child = ::ChildWindowFromPointEx(dialog, point, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
    return child == dialog ? NULL : child;
}
}  // namespace

DWORD CKvoButtonMappingDialog::OnDragOver(_Kvo::CWnd*, DWORD, POINT point)
{
    HWND child = ChildUnder(m_hWnd, point);
    const bool over = child != NULL && IsEditWindow(child);
    HCURSOR cursor = over ? m_hSavedCursor : m_hNoDropCursor;
    if (cursor != m_hLastCursor) {
        ::SetCursor(cursor);
        m_hLastCursor = cursor;
    }
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    ::ImageList_DragMove(point.x - window.left, point.y - window.top);
    return over ? 1 : 0;
}

BOOL CKvoButtonMappingDialog::OnDrop(_Kvo::CWnd*, DWORD, POINT point)
{
    CKvoCommand* held = GetHeldCommand();
    HWND child = ChildUnder(m_hWnd, point);
    if (held == NULL || m_pMapping == NULL || child == NULL || !IsEditWindow(child))
        return FALSE;
    const int index = FieldIndex(child);
    // The class name alone isn't enough: the edit window must be one of the button fields, and the
    // mapping may still refuse the command.
    if (index < 0 || !m_pMapping->Assign(index, *held))
        return FALSE;
    SetButtonFieldText(index, held->m_strName);
    UpdateControls();
    return TRUE;
}

void CKvoButtonMappingDialog::OnDragLeave(_Kvo::CWnd*)
{
    ::ImageList_DragLeave(m_hWnd);
    ::SetCursor(m_hSavedCursor);
    if (m_hWnd != NULL && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    DeleteDragObject();
    m_hSavedCursor = m_hLastCursor = NULL;
}

void CKvoButtonMappingDialog::EndCommandDrag()
{
    _Kvo::CImageList* image = m_pDragImage;
    // With no drag under way there is nothing to end, so Cleanup can call this without asking
    // first.
    if (image == NULL && GetDragObject() == NULL)
        return;
    // Cleared first: releasing the mouse below reports a capture change.
    m_pDragImage = NULL;
    OnDragLeave(this);
    if (image != NULL) {
        ::ImageList_EndDrag();
        // The image goes only after ImageList_EndDrag has finished with the drag that was begun
        // from it.
        delete image;
    }
}
