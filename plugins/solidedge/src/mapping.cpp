/*
 * Runs the button-mapping dialog as a modeless window that finds its object through DWLP_USER.
 * Showing it rebuilds the tree from the catalogue and the combo from the configurations of the
 * current document type, then selects the current one. Selecting, adding and deleting a
 * configuration all end in OnSelectionChange, which saves, switches and rereads the button texts.
 * A drag copies the command out of the tree into the object's fields, and the drop assigns it from
 * those. The configuration number is kept as the combo item's data, so list position and number
 * need not agree.
 */
#include "mapping.h"
#include <windowsx.h>
#include "commands.h"
#include "comkit/guard.h"
#include "processwide.h"
#include "resource.h"
#include "seapp.h"
#include "uiseams/uiseams.h"

namespace {

const int kTreeGroupImage = 0;
const int kTreeCommandImage = 3;
const UINT_PTR kComboSubclass = 1;

// The labels of one device, indexed by button number minus one. Entries left out of an initializer
// are null, and ApplyLayout hides those buttons. ApplyLayout reads an entry for each number up to
// CCommands::kButtons, so the array must not be shorter than that.
struct Layout {
    const wchar_t* labels[21];
    UINT picture;
};

const Layout kTwelve = {{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"A", L"B", L"C"}, IDB_DEVICE_12A};
const Layout kNine = {{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"*"}, IDB_DEVICE_9};
const Layout kFour = {{L"1", L"2", L"3", L"4"}, IDB_DEVICE_4};
const Layout kNumbered = {{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10", L"11", L"12"}, IDB_DEVICE_12};
const Layout kEight = {{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8"}, IDB_DEVICE_8};
const Layout kConfig = {{L"1", L"2", L"3", L"4", L"5", L"6", L"T", L"L", L"R", L"F", L"Esc", L"Alt", L"Shift", L"Ctrl",
                         L"Fit"},
                        IDB_DEVICE_CONFIG};
const Layout kOther = {{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"*", L"+", L"_"}, IDB_DEVICE_OTHER};

// An unlisted device type gets kOther, so the caller always has a layout. Types 14 and 19, for
// example, share kNine, whose ninth button is labelled with a star.
const Layout& LayoutOf(int deviceType) {
    switch (deviceType) {
    case 13: case 21: case 27: return kTwelve;
    case 14: case 19: return kNine;
    case 18: case 20: return kFour;
    case 23: case 24: return kNumbered;
    case 25: case 26: return kEight;
    case 29: return kConfig;
    default: return kOther;
    }
}

// The picture with its yellow turned into the button face colour (loaded in the
// display's format, which holds that colour exactly).
HBITMAP LoadPicture(UINT id) {
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(ResourceInstance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
    if (!bitmap) return nullptr;
    BITMAP info = {};
    GetObjectW(bitmap, sizeof info, &info);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
            if (GetPixel(dc, x, y) == RGB(255, 255, 0)) SetPixel(dc, x, y, face);
    // The bitmap must leave the device context before the context is deleted and before the
    // picture control draws it: a bitmap can be selected into only one context at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // One character more than the reported length, for the terminating null. Windows may report
    // more than the text really has, so the string is cut at its first null afterwards.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(window, &text[0], length + 1);
    text.resize(wcslen(text.c_str()));
    return text;
}

std::wstring ComboText(HWND combo, int index) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR) return std::wstring();
    // CB_GETLBTEXTLEN does not count the terminating null, but CB_GETLBTEXT writes it, hence the
    // extra character that is dropped again below.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

// Reads an item's text and, through data, the number FillTree stored with it: the kind for a
// group, the command id for a command. The buffer takes 259 characters and a null; a longer name
// comes back cut.
std::wstring TreeText(HWND tree, HTREEITEM item, LPARAM* data) {
    wchar_t text[260] = {};
    TVITEMW tv = {};
    tv.mask = TVIF_TEXT | TVIF_PARAM;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = 260;
    TreeView_GetItem(tree, &tv);
    *data = tv.lParam;
    return text;
}

// The modal rename box: edits one string in place.
class CRenameDialog {
public:
    // Keeps only the pointer, so the string must outlive DoModal. It is written on OK alone;
    // Cancel leaves it as it was.
    explicit CRenameDialog(std::wstring* text) : text_(text) {}
    INT_PTR DoModal(HWND parent) {
        return DialogBoxParamW(ResourceInstance(), MAKEINTRESOURCEW(IDD_RENAME), parent, Proc, reinterpret_cast<LPARAM>(this));
    }

private:
    static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return comkit::GuardOr<INT_PTR>(FALSE, [&]() -> INT_PTR {
            if (message == WM_INITDIALOG) {
                SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
                SetDlgItemTextW(hwnd, IDC_RENAME_EDIT, reinterpret_cast<CRenameDialog*>(lParam)->text_->c_str());
                return TRUE;
            }
            // Some messages arrive before WM_INITDIALOG has stored the pointer; it is still null
            // then, and they get the default handling.
            auto* self = reinterpret_cast<CRenameDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
            if (message != WM_COMMAND || !self) return FALSE;
            if (LOWORD(wParam) == IDOK) {
                *self->text_ = WindowText(GetDlgItem(hwnd, IDC_RENAME_EDIT));
                EndDialog(hwnd, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(hwnd, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        });
    }
    std::wstring* text_;
};

}  // namespace

CMapping::CMapping(CSEApp* app, CCommands* commands, int deviceType, int extra)
    : app_(app), commands_(commands), deviceType_(deviceType), extra_(extra) {}

CMapping::~CMapping() {
    *alive_ = false;
    if (window_) {
        // With the pointer cleared, DialogProc ignores the messages that DestroyWindow sends.
        // Otherwise WM_NCDESTROY would call DeleteMapping for an object already being deleted. The
        // window goes here, in the destructor's body, because the combo's subclass still uses
        // combo_ while its window is destroyed.
        SetWindowLongPtrW(window_, DWLP_USER, 0);
        DestroyWindow(window_);
    }
    if (dragImage_) ImageList_Destroy(dragImage_);
    // The tree does not own its image list, so it is freed here, after the window that used it.
    if (treeImages_) ImageList_Destroy(treeImages_);
    if (picture_) DeleteObject(picture_);
}

bool CMapping::Create(HWND parent) {
    // Registers the tree's window class, without which the dialog template that holds a tree could
    // not be created.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    const UINT id = deviceType_ == CCommands::kConfigDevice ? IDD_MAPPING_CONFIG : IDD_MAPPING;
    // WM_INITDIALOG is handled inside this call, so window_ is set and OnInit has run by the time
    // it returns.
    return CreateDialogParamW(ResourceInstance(), MAKEINTRESOURCEW(id), parent, DialogProc,
                              reinterpret_cast<LPARAM>(this)) != nullptr;
}

INT_PTR CALLBACK CMapping::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return comkit::GuardOr<INT_PTR>(FALSE, [&]() -> INT_PTR {
        if (message == WM_INITDIALOG) {
            auto* self = reinterpret_cast<CMapping*>(lParam);
            SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
            // Set before OnInit, which looks up its controls through window_.
            self->window_ = hwnd;
            self->OnInit();
            return TRUE;
        }
        auto* self = reinterpret_cast<CMapping*>(GetWindowLongPtrW(hwnd, DWLP_USER));
        if (!self) return FALSE;
        if (message == WM_NCDESTROY) {
            // The window is gone: the object goes with it.
            SetWindowLongPtrW(hwnd, DWLP_USER, 0);
            // Null before the deletion, so that the destructor does not destroy the window again.
            // DeleteMapping deletes the object, so self must not be touched after it.
            self->window_ = nullptr;
            self->app_->DeleteMapping();
            return FALSE;
        }
        return self->OnMessage(message, wParam, lParam);
    });
}

void CConfigComboBox::Attach(HWND combo) {
    combo_ = combo;
    // The combo's messages now reach Proc first. The pointer passed here is used until the combo's
    // WM_NCDESTROY, so this object must live at least that long.
    SetWindowSubclass(combo, Proc, kComboSubclass, reinterpret_cast<DWORD_PTR>(this));
}

int CConfigComboBox::SelectedNumber() const {
    const LRESULT index = SendMessageW(combo_, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return -1;
    return static_cast<int>(SendMessageW(combo_, CB_GETITEMDATA, index, 0));
}

LRESULT CALLBACK CConfigComboBox::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    return comkit::GuardOr<LRESULT>(0, [&]() -> LRESULT {
        auto* self = reinterpret_cast<CConfigComboBox*>(data);
        if (message == WM_CONTEXTMENU) {
            // Answered here and not passed on, since the default handling would forward the
            // message to the parent window.
            self->OnContextMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        }
        if (message == WM_NCDESTROY) {
            RemoveWindowSubclass(hwnd, Proc, kComboSubclass);
            self->combo_ = nullptr;
        }
        return DefSubclassProc(hwnd, message, wParam, lParam);
    });
}

void CConfigComboBox::OnContextMenu(POINT screen) {
    HMENU menu = LoadMenuW(ResourceInstance(), MAKEINTRESOURCEW(IDM_CONFIG_MENU));
    if (!menu) return;
    // The loaded resource is a menu bar, and tracking needs the popup inside it. Destroying the
    // bar frees the popup as well.
    HMENU popup = GetSubMenu(menu, 0);
    // Configurations numbered below 2 cannot be deleted, and no selection reads as -1, so both
    // cases grey the entry. OnDelete applies the same limit.
    if (SelectedNumber() < 2) EnableMenuItem(popup, ID_CONFIG_DELETE, MF_BYCOMMAND | MF_GRAYED);
    uiseams::Ui().TrackPopupMenuEx(popup, TPM_RIGHTBUTTON, screen.x, screen.y, GetParent(combo_), nullptr);
    DestroyMenu(menu);
}

INT_PTR CMapping::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SHOWWINDOW:
        if (wParam) OnShow();
        return FALSE;
    case WM_COMMAND:
        // OK and Cancel delete this object inside the call, so nothing but a constant is used
        // after it.
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IDC_MAP_TREE && header->code == TVN_BEGINDRAGW)
            OnBeginDrag(*reinterpret_cast<const NMTREEVIEWW*>(lParam));
        return FALSE;
    }
    case WM_MOUSEMOVE:
        if (dragging_) {
            // The mouse is captured during a drag, so the pointer may be left of or above the
            // client area. These macros keep the sign of such coordinates, which LOWORD and HIWORD
            // would lose.
            POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ImageList_DragMove(p.x, p.y);
        }
        return FALSE;
    case WM_LBUTTONUP:
        if (dragging_) OnDrop({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return FALSE;
    case WM_CLOSE:
        // Deletes the object, so no member may be read afterwards. TRUE keeps the dialog manager
        // from answering the close with a cancel command of its own.
        OnOK();
        return TRUE;
    default:
        return FALSE;
    }
}

void CMapping::OnInit() {
    // Makes Enter act as OK.
    SendMessageW(window_, DM_SETDEFID, IDOK, 0);
    combo_.Attach(Item(IDC_MAP_CONFIG));
    dragging_ = 0;
    treeImages_ = ImageList_LoadImageW(ResourceInstance(), MAKEINTRESOURCEW(IDB_TREE_IMAGES), 16, 0, RGB(255, 255, 255),
                                       IMAGE_BITMAP, LR_CREATEDIBSECTION);
    HWND tree = Item(IDC_MAP_TREE);
    TreeView_SetImageList(tree, treeImages_, TVSIL_NORMAL);
    TreeView_DeleteAllItems(tree);
    ApplyLayout();
}

void CMapping::ApplyLayout() {
    const Layout& layout = LayoutOf(deviceType_);
    UINT pictureId = layout.picture;
    // Only the picture depends on extra_: device type 13 with a nonzero extra_ shows the second
    // picture with the same twelve labels.
    if (pictureId == IDB_DEVICE_12A && extra_ != 0) pictureId = IDB_DEVICE_12B;
    if (picture_) DeleteObject(picture_);
    picture_ = LoadPicture(pictureId);
    SendMessageW(Item(IDC_MAP_PICTURE), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_));
    // The label and button controls have consecutive ids, so button n sits at the first id plus n
    // - 1. With kFour, buttons 1 to 4 are shown and the rest are hidden. A control absent from the
    // template is skipped.
    for (int n = 1; n <= CCommands::kButtons; ++n) {
        const wchar_t* label = layout.labels[n - 1] ? layout.labels[n - 1] : L"";
        if (HWND text = Item(IDC_MAP_LABEL_FIRST + n - 1)) {
            SetWindowTextW(text, label);
            ShowWindow(text, label[0] ? SW_SHOW : SW_HIDE);
        }
        if (HWND button = Item(IDC_MAP_BUTTON_FIRST + n - 1)) ShowWindow(button, label[0] ? SW_SHOW : SW_HIDE);
    }
}

void CMapping::OnShow() {
    FillTree();
    static const wchar_t* const kTitles[] = {nullptr,
                                             L"Button Mapping - Part Document",
                                             L"Button Mapping - Draft Document",
                                             L"Button Mapping - Assembly Document",
                                             L"Button Mapping - SheetMetal Document",
                                             nullptr,
                                             L"Button Mapping - Weldment Document"};
    const int type = app_->seDocumentType;
    // Document types outside the table, and type 5 with its null entry, leave the window's title
    // as it is.
    if (type >= 1 && type <= 6 && kTitles[type]) SetWindowTextW(window_, kTitles[type]);
    HWND combo = Item(IDC_MAP_CONFIG);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const int current = commands_->GetCurrentConfiguration(type);
    int number = 0;
    std::wstring title;
    for (DWORD index = 0; commands_->EnumConfiguration(type, index, &number, &title); ++index) {
        const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        // Keeps the list in ascending order of number: with 0, 1 and 3 present, 2 finds the 3 at
        // position 2 and goes in front of it. When no larger number exists the position stays -1,
        // which CB_INSERTSTRING takes as the end of the list.
        int at = -1;
        for (int i = 0; i < count && at < 0; ++i)
            if (static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, i, 0)) > number) at = i;
        const LRESULT item = SendMessageW(combo, CB_INSERTSTRING, at, reinterpret_cast<LPARAM>(title.c_str()));
        SendMessageW(combo, CB_SETITEMDATA, item, number);
    }
    SelectConfiguration(current);
}

void CMapping::FillTree() {
    HWND tree = Item(IDC_MAP_TREE);
    TreeView_DeleteAllItems(tree);
    // The group left out of the tree is matched by its exact name and depends on the device: the
    // configuration device loses the first of these groups, other devices the second.
    const wchar_t* skipped = deviceType_ == CCommands::kConfigDevice ? L"Steerline Device" : L"Helmora Commands";
    for (const CToolsList& group : commands_->Catalogue()) {
        if (group.name == skipped) continue;
        TVINSERTSTRUCTW insert = {};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        insert.item.pszText = const_cast<wchar_t*>(group.name.c_str());
        insert.item.iImage = insert.item.iSelectedImage = kTreeGroupImage;
        // A group carries its kind and a command below it its id. OnBeginDrag reads both back, so
        // the two must stay in step.
        insert.item.lParam = group.kind;
        HTREEITEM parent = TreeView_InsertItem(tree, &insert);
        for (const CToolCommand& entry : group.commands) {
            // The structure is reused for the children; its mask and insert position still hold,
            // so they follow in catalogue order.
            insert.hParent = parent;
            insert.item.pszText = const_cast<wchar_t*>(entry.name.c_str());
            insert.item.iImage = insert.item.iSelectedImage = kTreeCommandImage;
            insert.item.lParam = entry.cmdId;
            TreeView_InsertItem(tree, &insert);
        }
    }
}

void CMapping::SelectConfiguration(int number) {
    HWND combo = Item(IDC_MAP_CONFIG);
    const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    int found = -1;
    for (int i = 0; i < count && found < 0; ++i)
        if (static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, i, 0)) == number) found = i;
    // With no match this is -1, which clears the selection.
    SendMessageW(combo, CB_SETCURSEL, found, 0);
    // Setting the selection by message sends no CBN_SELCHANGE, so the switch has to be started by
    // hand.
    OnSelectionChange();
}

void CMapping::RefreshButtons(int type) {
    for (int n = 1; n <= CCommands::kButtons; ++n) {
        // Declared inside the loop, so no text is carried over from the button before.
        std::wstring group, display;
        int kind = 0, cmdId = 0, function = 0;
        commands_->GetButton(type, n, &group, &display, &kind, &cmdId, &function);
        SetDlgItemTextW(window_, IDC_MAP_BUTTON_FIRST + n - 1, display.c_str());
    }
}

void CMapping::OnOK() {
    commands_->SaveAll();
    // The object is deleted while the window goes: nothing after this line.
    DestroyWindow(window_);
}

void CMapping::OnCommand(UINT id, UINT code) {
    const int type = app_->seDocumentType;
    // A double click clears the text and stores an empty assignment with command id 0. The third
    // button's id is the first id plus 2, which gives button number 3.
    if (id >= IDC_MAP_BUTTON_FIRST && id < IDC_MAP_BUTTON_FIRST + CCommands::kAssignable && code == BN_DOUBLECLICKED) {
        SetDlgItemTextW(window_, id, L"");
        commands_->AssignButton(type, static_cast<int>(id - IDC_MAP_BUTTON_FIRST + 1), 0, L"", L"", 0);
        return;
    }
    switch (id) {
    case IDOK:
    case IDCANCEL:
        OnOK();
        break;
    case IDC_MAP_DEFAULT:
        commands_->ResetToDefaults(type);
        commands_->PublishAll(true);
        // The texts are read back from the assignments, so this comes after the reset.
        RefreshButtons(type);
        break;
    case IDC_MAP_CONFIG:
        if (code == CBN_SELCHANGE) OnSelectionChange();
        break;
    case IDC_MAP_NEW:
    case ID_CONFIG_NEW:
        OnNew();
        break;
    case IDC_MAP_DELETE:
    case ID_CONFIG_DELETE:
        OnDelete();
        break;
    case ID_CONFIG_RENAME:
        OnRename();
        break;
    case ID_CONFIG_NEXT:
        SelectConfiguration(commands_->GetNextConfiguration(type));
        break;
    case ID_CONFIG_PREVIOUS:
        SelectConfiguration(commands_->GetPreviousConfiguration(type));
        break;
    default:
        break;
    }
}

void CMapping::OnSelectionChange() {
    const int number = combo_.SelectedNumber();
    // Also disables Delete when nothing is selected, as -1 is below 2. The button is looked up
    // first because it may be absent from the template.
    if (HWND del = Item(IDC_MAP_DELETE)) EnableWindow(del, number >= 2);
    // Without a selected item there is nothing to switch to.
    if (number < 0) return;
    const int type = app_->seDocumentType;
    // Saved before the switch, while the assignments still belong to the configuration being left.
    commands_->SaveAll();
    if (!commands_->SwitchConfiguration(type, number)) return;
    commands_->PublishAll(true);
    RefreshButtons(type);
}

void CMapping::OnNew() {
    commands_->SaveAll();
    std::wstring title;
    const int number = commands_->NewConfiguration(app_->seDocumentType, &title);
    // A number below 2 means that no configuration was added; the combo stays unchanged.
    if (number < 2) return;
    HWND combo = Item(IDC_MAP_CONFIG);
    const LRESULT item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
    // The number must be attached before OnSelectionChange runs, which reads it from the selected
    // item to know where to switch.
    SendMessageW(combo, CB_SETITEMDATA, item, number);
    SendMessageW(combo, CB_SETCURSEL, item, 0);
    OnSelectionChange();
}

void CMapping::OnDelete() {
    HWND combo = Item(IDC_MAP_CONFIG);
    const int index = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    const int number = combo_.SelectedNumber();
    // Needs a deletable number and a second item to move to.
    if (number < 2 || count < 2) return;
    // Moves to the item before, or from the first to the last: of three items, index 2 leads to 1
    // and index 0 to 2. OnSelectionChange then saves and switches away, so the configuration is no
    // longer the selected one when it is deleted. Its index and number were read beforehand,
    // because the selection now names another.
    SendMessageW(combo, CB_SETCURSEL, index == 0 ? count - 1 : index - 1, 0);
    OnSelectionChange();
    SendMessageW(combo, CB_DELETESTRING, index, 0);
    commands_->DeleteConfiguration(app_->seDocumentType, number);
}

void CMapping::OnRename() {
    HWND combo = Item(IDC_MAP_CONFIG);
    const int index = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    if (index == CB_ERR) return;
    const int number = combo_.SelectedNumber();
    std::wstring text = ComboText(combo, index);
    CRenameDialog dialog(&text);
    // Keeps the application object alive while the modal loop runs, since the host may disconnect
    // meanwhile.
    const comkit::ComPtr<CSEApp> hold(app_);
    // A copy on the stack, because the member disappears with the object. The destructor sets the
    // shared flag to false, and the test after the modal loop then returns without touching a
    // member.
    const std::shared_ptr<bool> alive = alive_;
    if (dialog.DoModal(window_) != IDOK || !*alive) return;
    // A combo box has no message to change an item's text, so a new item goes in front of the old
    // one. Renaming index 2 puts the new text at 2 and pushes the old item to 3, where it is
    // deleted once the new one has its number and the selection.
    SendMessageW(combo, CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(combo, CB_SETITEMDATA, index, number);
    SendMessageW(combo, CB_SETCURSEL, index, 0);
    SendMessageW(combo, CB_DELETESTRING, index + 1, 0);
    commands_->SetTitle(app_->seDocumentType, text);
    app_->SendInfoLine(text);
}

void CMapping::OnBeginDrag(const NMTREEVIEWW& info) {
    HWND tree = Item(IDC_MAP_TREE);
    HTREEITEM item = info.itemNew.hItem;
    HTREEITEM parent = TreeView_GetParent(tree, item);
    // A group has no parent and cannot be dragged.
    if (!parent) return;
    LPARAM kind = 0, cmdId = 0;
    dragGroup_ = TreeText(tree, parent, &kind);
    dragCommand_ = TreeText(tree, item, &cmdId);
    dragKind_ = static_cast<int>(kind);
    dragCmdId_ = static_cast<int>(cmdId);

    // The drag image in a smoothed copy of the tree's font.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(tree, WM_GETFONT, 0, 0));
    LOGFONTW logFont = {};
    GetObjectW(font ? font : GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
    logFont.lfQuality = ANTIALIASED_QUALITY;
    HFONT smooth = CreateFontIndirectW(&logFont);
    SendMessageW(tree, WM_SETFONT, reinterpret_cast<WPARAM>(smooth), FALSE);
    if (dragImage_) ImageList_Destroy(dragImage_);
    dragImage_ = TreeView_CreateDragImage(tree, item);
    // The original font goes back before the smoothed one is deleted, so the tree never holds a
    // dead font handle. Neither change asks for a redraw.
    SendMessageW(tree, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    DeleteObject(smooth);

    // The hot spot lies 40 to the right of the image's top left corner and 12 above it, so the
    // image hangs below and to the left of the position given. A move to (200, 100) puts its
    // corner at (160, 112).
    ImageList_BeginDrag(dragImage_, 0, 40, -12);
    ImageList_DragEnter(window_, info.ptDrag.x + 40, info.ptDrag.y - 12);
    // Moves and the button's release now reach the dialog even over its controls or outside the
    // window; OnMessage relies on that to end the drag.
    SetCapture(window_);
    dragging_ = 1;
    RedrawWindow(tree, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void CMapping::OnDrop(POINT client) {
    // The drag is wound up before the target is examined, so a drop that hits nothing leaves no
    // image or capture behind. The image list is destroyed only after the drag that used it has
    // ended.
    ImageList_DragLeave(window_);
    ImageList_EndDrag();
    ReleaseCapture();
    uiseams::Ui().ShowCursor(TRUE);
    dragging_ = 0;
    if (dragImage_) ImageList_Destroy(dragImage_);
    dragImage_ = nullptr;
    // A point on the dialog's bare surface returns the dialog itself, which the range check on the
    // control id then rejects.
    HWND child = ChildWindowFromPoint(window_, client);
    if (!child || !IsWindowEnabled(child)) return;
    const int id = GetDlgCtrlID(child);
    if (id < IDC_MAP_BUTTON_FIRST || id >= IDC_MAP_BUTTON_FIRST + CCommands::kButtons) return;
    std::wstring group, display;
    // The button shows only the display part, while the assignment below receives the full command
    // text as it stood in the tree.
    CCommands::SplitName(dragCommand_, &group, &display);
    SetWindowTextW(child, display.c_str());
    commands_->AssignButton(app_->seDocumentType, id - IDC_MAP_BUTTON_FIRST + 1, dragCmdId_, dragGroup_, dragCommand_,
                            dragKind_);
}
