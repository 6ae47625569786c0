#include "mapping.h"
#include "commands.h"
#include "comkit/guard.h"
#include "comkit/object.h"
#include "mappingres.h"
#include "renamedialog.h"
#include "swapp.h"
#include "uiseams/uiseams.h"

namespace vlnsw {

namespace {

// The tree's images: groups show image 0, commands image 3.
const UINT kTreeIcons[] = {IDI_TREE_GROUP, IDI_TREE_GROUP, IDI_TREE_COMMAND, IDI_TREE_COMMAND};
// Where the drag image hangs from the cursor.
const POINT kHotSpot = {40, -12};
// A tree item's text is read into this many characters.
const int kTreeText = 64;

struct Device {
    const wchar_t* labels[kButtons];  // button n's label is entry n - 1; none: no field
    UINT picture;
};

const Device kLetters = {{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"A", L"B", L"C"}, IDB_DEVICE_LETTERS};
const Device kNine = {{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"*"}, IDB_DEVICE_NINE};
const Device kFour = {{L"1", L"2", L"3", L"4"}, IDB_DEVICE_FOUR};
const Device kTwelve = {{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10", L"11", L"12"},
                        IDB_DEVICE_TWELVE};
const Device kEight = {{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8"}, IDB_DEVICE_EIGHT};
const Device kConfig = {{L"1", L"2", L"3", L"4", L"5", L"6", L"T", L"L", L"R", L"F", L"Esc", L"Alt", L"Shift",
                         L"Ctrl", L"Fit"},
                        IDB_DEVICE_CONFIG};
const Device kOther = {{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"*", L"+", L"_"}, IDB_DEVICE_OTHER};

const Device& DeviceOf(int type) {
    switch (type) {
    case 13: case 21: case 27: return kLetters;
    case 14: case 19: return kNine;
    case 18: case 20: return kFour;
    case 23: case 24: return kTwelve;
    case 25: case 26: return kEight;
    case 29: return kConfig;
    default: return kOther;
    }
}

// The picture with every pure-yellow pixel in the colour of 3-D faces.
HBITMAP LoadDevicePicture(UINT id) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(comkit::ThisModule(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap) return nullptr;
    BITMAP info = {};
    GetObjectW(bitmap, sizeof info, &info);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
            if (GetPixel(dc, x, y) == RGB(255, 255, 0)) SetPixel(dc, x, y, face);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

std::wstring TreeItemText(HWND tree, HTREEITEM item, LPARAM* data) {
    wchar_t text[kTreeText] = {};
    TVITEMW query = {};
    query.mask = TVIF_TEXT | TVIF_PARAM;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = kTreeText;
    TreeView_GetItem(tree, &query);
    *data = query.lParam;
    return text;
}

std::wstring ComboItemText(HWND combo, int index) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR) return std::wstring();
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

int ComboCount(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0)); }
int ComboSelection(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }
int ComboData(HWND combo, int index) { return static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, index, 0)); }

}  // namespace

CMapping::CMapping(CSwtestApp* app, CCommands* commands, int deviceType, int deviceData)
    : app_(app), commands_(commands), deviceType_(deviceType), deviceData_(deviceData) {}

CMapping* CMapping::Create(CSwtestApp* app, CCommands* commands, int deviceType, int deviceData, UINT templateId) {
    if (!app || !commands) return nullptr;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    CMapping* panel = new CMapping(app, commands, deviceType, deviceData);
    if (!CreateDialogParamW(comkit::ThisModule(), MAKEINTRESOURCEW(templateId), nullptr, DialogProc,
                            reinterpret_cast<LPARAM>(panel))) {
        delete panel;
        return nullptr;
    }
    return panel;
}

CMapping::~CMapping() {
    if (dragging_) EndDrag();
    if (window_) {
        HWND window = window_;
        window_ = nullptr;
        SetWindowLongPtrW(window, DWLP_USER, 0);
        DestroyWindow(window);
    }
    if (dragImage_) ImageList_Destroy(dragImage_);
    if (images_) ImageList_Destroy(images_);
    if (picture_) DeleteObject(picture_);
}

int CMapping::Show(int show) { return window_ && ShowWindow(window_, show ? SW_SHOW : SW_HIDE) ? 1 : 0; }

int CMapping::DocType() const { return static_cast<int>(app_->CurrentDocType()); }

INT_PTR CALLBACK CMapping::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return comkit::GuardOr<INT_PTR>(FALSE, [&]() -> INT_PTR {
        if (message == WM_INITDIALOG) {
            CMapping* self = reinterpret_cast<CMapping*>(lParam);
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            self->window_ = window;
            self->OnInit();
            return TRUE;
        }
        CMapping* self = reinterpret_cast<CMapping*>(GetWindowLongPtrW(window, DWLP_USER));
        if (!self) return FALSE;
        if (message == WM_NCDESTROY) {
            // The window is gone: the add-in object deletes the panel (nothing after this).
            SetWindowLongPtrW(window, DWLP_USER, 0);
            self->window_ = nullptr;
            self->app_->CloseMappingPanel();
            return FALSE;
        }
        return self->OnMessage(message, wParam, lParam);
    });
}

INT_PTR CMapping::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Mouse messages: the signed client coordinates.
    const POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    case WM_SHOWWINDOW:
        if (wParam) Reload();
        return FALSE;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IDC_COMMAND_TREE && header->code == TVN_BEGINDRAGW) {
            const NMTREEVIEWW* info = reinterpret_cast<const NMTREEVIEWW*>(lParam);
            BeginDrag(info->itemNew.hItem, info->ptDrag);
        }
        return FALSE;
    }
    case WM_MOUSEMOVE:
        MoveDrag(point);
        return FALSE;
    case WM_LBUTTONUP:
        Drop(point);
        return FALSE;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

void CMapping::OnInit() {
    SendMessageW(window_, DM_SETDEFID, IDOK, 0);
    combo_.Attach(Item(IDC_CONFIG_COMBO));
    tree_ = Item(IDC_COMMAND_TREE);
    images_ = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 0);
    for (UINT icon : kTreeIcons) {
        HICON handle = static_cast<HICON>(LoadImageW(comkit::ThisModule(), MAKEINTRESOURCEW(icon), IMAGE_ICON, 16, 16, 0));
        ImageList_AddIcon(images_, handle);
        if (handle) DestroyIcon(handle);
    }
    TreeView_SetImageList(tree_, images_, TVSIL_NORMAL);
    SetDevice(deviceType_, deviceData_);
}

void CMapping::SetDevice(int deviceType, int deviceData) {
    deviceType_ = deviceType;
    deviceData_ = deviceData;
    const Device& device = DeviceOf(deviceType);
    UINT pictureId = device.picture;
    if (pictureId == IDB_DEVICE_LETTERS && deviceData != 0) pictureId = IDB_DEVICE_LETTERS_ALT;
    HBITMAP picture = LoadDevicePicture(pictureId);
    SendMessageW(Item(IDC_DEVICE_PICTURE), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
    if (picture_) DeleteObject(picture_);
    picture_ = picture;
    for (int n = 1; n <= kButtons; ++n) {
        const wchar_t* label = device.labels[n - 1] ? device.labels[n - 1] : L"";
        const bool used = label[0] != L'\0';
        SetDlgItemTextW(window_, IDC_LABEL_BASE + n, label);
        ShowWindow(Item(IDC_LABEL_BASE + n), used ? SW_SHOW : SW_HIDE);
        // A button the device does not have takes no drop either.
        HWND field = Item(IDC_FIELD_BASE + n);
        ShowWindow(field, used ? SW_SHOW : SW_HIDE);
        EnableWindow(field, used);
    }
}

void CMapping::Reload() {
    const int type = DocType();
    if (type == 0) return;
    static const wchar_t* const kCaptions[] = {L"Button Mapping", L"Button Mapping - Part Mode",
                                               L"Button Mapping - Assembly Mode", L"Button Mapping - Drawing Mode"};
    SetWindowTextW(window_, kCaptions[type >= 1 && type <= 3 ? type : 0]);
    commands_->FillTree(tree_);
    HWND combo = combo_.Window();
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    int number = 0;
    std::wstring title;
    for (int index = 0; commands_->EnumConfiguration(type, index, &number, &title); ++index) {
        int before = -1;
        for (int i = 0, count = ComboCount(combo); i < count && before < 0; ++i)
            if (ComboData(combo, i) > number) before = i;
        const LRESULT item = SendMessageW(combo, CB_INSERTSTRING, before, reinterpret_cast<LPARAM>(title.c_str()));
        SendMessageW(combo, CB_SETITEMDATA, item, number);
    }
    SelectConfigurationNumber(commands_->GetCurrentConfiguration(type));
}

void CMapping::SelectConfigurationNumber(int number) {
    HWND combo = combo_.Window();
    int found = -1;
    for (int i = 0, count = ComboCount(combo); i < count && found < 0; ++i)
        if (ComboData(combo, i) == number) found = i;
    SendMessageW(combo, CB_SETCURSEL, found, 0);
    OnConfigurationSelected();
}

void CMapping::OnConfigurationSelected() {
    const int type = DocType();
    // Without the combo box (template 161) the current configuration stays.
    const int number = combo_.Window() ? combo_.SelectedNumber() : commands_->GetCurrentConfiguration(type);
    EnableWindow(Item(IDC_DELETE), number >= 2);
    if (number < 0) {
        ShowButtonTexts(type);
        return;
    }
    commands_->SaveAll();
    if (!commands_->SelectConfiguration(type, number)) return;
    commands_->Resolve(true);
    ShowButtonTexts(type);
}

void CMapping::ShowButtonTexts(int docType) {
    for (int n = 1; n <= kButtons; ++n)
        SetDlgItemTextW(window_, IDC_FIELD_BASE + n, commands_->GetButtonAssignment(docType, n).name.c_str());
}

void CMapping::OnCommand(UINT id, UINT code) {
    if (id > IDC_FIELD_BASE && id <= IDC_FIELD_BASE + kButtons) {
        if (code == BN_DOUBLECLICKED) ClearButton(static_cast<int>(id - IDC_FIELD_BASE));
        return;
    }
    switch (id) {
    case IDOK:
    case IDCANCEL: Close(); break;
    case IDC_DEFAULT: {
        const int type = DocType();
        commands_->ResetToDefaults(type);
        commands_->Resolve(true);
        ShowButtonTexts(type);
        break;
    }
    case IDC_CONFIG_COMBO:
        if (code == CBN_SELCHANGE) OnConfigurationSelected();
        break;
    case IDC_NEW:
    case ID_CONFIG_NEW: NewConfiguration(); break;
    case IDC_DELETE:
    case ID_CONFIG_DELETE: DeleteConfiguration(); break;
    case ID_CONFIG_RENAME: RenameConfiguration(); break;
    case ID_CONFIG_NEXT: SelectConfigurationNumber(commands_->NextConfiguration(DocType())); break;
    case ID_CONFIG_PREVIOUS: SelectConfigurationNumber(commands_->PreviousConfiguration(DocType())); break;
    default: break;
    }
}

void CMapping::Close() {
    commands_->SaveAll();
    // The panel is deleted while its window goes: nothing after this line.
    DestroyWindow(window_);
}

// ---------------------------------------------------------------------------------
// Drag and drop

void CMapping::BeginDrag(HTREEITEM item, POINT treePoint) {
    HTREEITEM parent = item ? TreeView_GetParent(tree_, item) : nullptr;
    if (!parent || dragging_) return;
    LPARAM id = 0;
    dragGroup_ = TreeItemText(tree_, parent, &dragGroupData_);
    dragCommand_ = TreeItemText(tree_, item, &id);
    dragId_ = static_cast<DWORD>(id);

    // The tree draws the drag image of the item in a smoothed copy of its font.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(tree_, WM_GETFONT, 0, 0));
    LOGFONTW description = {};
    GetObjectW(font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
    description.lfQuality = ANTIALIASED_QUALITY;
    HFONT smooth = CreateFontIndirectW(&description);
    SendMessageW(tree_, WM_SETFONT, reinterpret_cast<WPARAM>(smooth), FALSE);
    if (dragImage_) ImageList_Destroy(dragImage_);
    dragImage_ = TreeView_CreateDragImage(tree_, item);
    SendMessageW(tree_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (smooth) DeleteObject(smooth);

    POINT at = treePoint;
    MapWindowPoints(tree_, window_, &at, 1);
    at = InWindow(at);
    ImageList_BeginDrag(dragImage_, 0, kHotSpot.x, kHotSpot.y);
    ImageList_DragEnter(window_, at.x + kHotSpot.x, at.y + kHotSpot.y);
    SetCapture(window_);
    dragging_ = true;
    RedrawWindow(tree_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CMapping::MoveDrag(POINT point) {
    if (!dragging_) return;
    point = InWindow(point);
    ImageList_DragMove(point.x, point.y);
}

POINT CMapping::InWindow(POINT client) const {
    RECT frame = {};
    GetWindowRect(window_, &frame);
    POINT origin = {0, 0};
    ClientToScreen(window_, &origin);
    return {client.x + origin.x - frame.left, client.y + origin.y - frame.top};
}

void CMapping::EndDrag() {
    ImageList_DragLeave(window_);
    ImageList_EndDrag();
    ReleaseCapture();
    uiseams::Ui().ShowCursor(TRUE);
    dragging_ = false;
    if (dragImage_) ImageList_Destroy(dragImage_);
    dragImage_ = nullptr;
}

void CMapping::Drop(POINT point) {
    // Only a drag that ran assigns: a plain click leaves the buttons alone.
    if (!dragging_) return;
    EndDrag();
    HWND child = ChildWindowFromPointEx(window_, point, CWP_SKIPINVISIBLE);
    if (!child || child == window_ || !IsWindowEnabled(child)) return;
    const int id = GetDlgCtrlID(child);
    if (id <= IDC_FIELD_BASE || id > IDC_FIELD_BASE + kButtons) return;
    commands_->SetButtonAssignment(DocType(), id - IDC_FIELD_BASE, dragId_, dragGroup_, dragCommand_, dragGroupData_);
    SetWindowTextW(child, dragCommand_.c_str());
}

void CMapping::ClearButton(int button) {
    SetDlgItemTextW(window_, IDC_FIELD_BASE + button, L"");
    commands_->SetButtonAssignment(DocType(), button, 0, L"", L"", 0);
}

// ---------------------------------------------------------------------------------
// Configurations

void CMapping::NewConfiguration() {
    commands_->SaveAll();
    std::wstring title;
    const int number = commands_->NewConfiguration(DocType(), &title);
    if (number <= 1) return;
    HWND combo = combo_.Window();
    const LRESULT item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
    SendMessageW(combo, CB_SETITEMDATA, item, number);
    SendMessageW(combo, CB_SETCURSEL, item, 0);
    OnConfigurationSelected();
}

void CMapping::DeleteConfiguration() {
    HWND combo = combo_.Window();
    const int number = combo_.SelectedNumber();
    const int count = ComboCount(combo);
    if (number < 2 || count < 2) return;
    const int index = ComboSelection(combo);
    SendMessageW(combo, CB_SETCURSEL, index == 0 ? count - 1 : index - 1, 0);
    OnConfigurationSelected();
    SendMessageW(combo, CB_DELETESTRING, index, 0);
    commands_->DeleteConfiguration(DocType(), number);
}

void CMapping::RenameConfiguration() {
    HWND combo = combo_.Window();
    const int index = combo ? ComboSelection(combo) : CB_ERR;
    if (index == CB_ERR) return;
    std::wstring text = ComboItemText(combo, index);
    if (CRenameDialog(&text).DoModal(window_) != IDOK) return;
    const int number = ComboData(combo, index);
    SendMessageW(combo, CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(combo, CB_SETITEMDATA, index, number);
    SendMessageW(combo, CB_SETCURSEL, index, 0);
    SendMessageW(combo, CB_DELETESTRING, index + 1, 0);
    app_->SetConfigurationTitle(text);
}

}  // namespace vlnsw
