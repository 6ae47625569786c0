#include "mapping.h"
#include <windowsx.h>
#include "cadkit/devicelayout.h"
#include "cadkit/panelcontrols.h"
#include "cadkit/renamedialog.h"
#include "commands.h"
#include "comkit/guard.h"
#include "processwide.h"
#include "resource.h"
#include "seapp.h"

namespace {

const int kTreeGroupImage = 0;
const int kTreeCommandImage = 3;

// The device picture of each layout.
UINT PictureOf(cadkit::DevicePicture picture) {
    switch (picture) {
    case cadkit::PICTURE_TWELVE_LETTERS: return IDB_DEVICE_12A;
    case cadkit::PICTURE_NINE: return IDB_DEVICE_9;
    case cadkit::PICTURE_FOUR: return IDB_DEVICE_4;
    case cadkit::PICTURE_TWELVE: return IDB_DEVICE_12;
    case cadkit::PICTURE_EIGHT: return IDB_DEVICE_8;
    case cadkit::PICTURE_CONFIG: return IDB_DEVICE_CONFIG;
    default: return IDB_DEVICE_OTHER;
    }
}

}  // namespace

CMapping::CMapping(CSEApp* app, CCommands* commands, int deviceType, int extra)
    : app_(app), commands_(commands), deviceType_(deviceType), extra_(extra),
      combo_(ResourceInstance(), IDM_CONFIG_MENU, ID_CONFIG_DELETE) {}

CMapping::~CMapping() {
    *alive_ = false;
    if (window_) {
        SetWindowLongPtrW(window_, DWLP_USER, 0);
        DestroyWindow(window_);
    }
    if (dragImage_) ImageList_Destroy(dragImage_);
    if (treeImages_) ImageList_Destroy(treeImages_);
    if (picture_) DeleteObject(picture_);
}

bool CMapping::Create(HWND parent) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    const UINT id = deviceType_ == CCommands::kConfigDevice ? IDD_MAPPING_CONFIG : IDD_MAPPING;
    return CreateDialogParamW(ResourceInstance(), MAKEINTRESOURCEW(id), parent, DialogProc,
                              reinterpret_cast<LPARAM>(this)) != nullptr;
}

INT_PTR CALLBACK CMapping::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return comkit::GuardOr<INT_PTR>(FALSE, [&]() -> INT_PTR {
        if (message == WM_INITDIALOG) {
            auto* self = reinterpret_cast<CMapping*>(lParam);
            SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
            self->window_ = hwnd;
            self->OnInit();
            return TRUE;
        }
        auto* self = reinterpret_cast<CMapping*>(GetWindowLongPtrW(hwnd, DWLP_USER));
        if (!self) return FALSE;
        if (message == WM_NCDESTROY) {
            // The window is gone: the object goes with it.
            SetWindowLongPtrW(hwnd, DWLP_USER, 0);
            self->window_ = nullptr;
            self->app_->DeleteMapping();
            return FALSE;
        }
        return self->OnMessage(message, wParam, lParam);
    });
}

INT_PTR CMapping::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SHOWWINDOW:
        if (wParam) OnShow();
        return FALSE;
    case WM_COMMAND:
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
            POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ImageList_DragMove(p.x, p.y);
        }
        return FALSE;
    case WM_LBUTTONUP:
        if (dragging_) OnDrop({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return FALSE;
    case WM_CLOSE:
        OnOK();
        return TRUE;
    default:
        return FALSE;
    }
}

void CMapping::OnInit() {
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
    const cadkit::DeviceLayout& layout = cadkit::DeviceLayoutOf(deviceType_);
    UINT pictureId = PictureOf(layout.picture);
    if (pictureId == IDB_DEVICE_12A && extra_ != 0) pictureId = IDB_DEVICE_12B;
    if (picture_) DeleteObject(picture_);
    // Loaded in the display's format, which holds the face colour exactly.
    picture_ = cadkit::LoadFacePicture(ResourceInstance(), pictureId, 0);
    SendMessageW(Item(IDC_MAP_PICTURE), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_));
    for (int n = 1; n <= CCommands::kButtons; ++n) {
        const wchar_t* label = cadkit::ButtonLabel(layout, n);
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
    if (type >= 1 && type <= 6 && kTitles[type]) SetWindowTextW(window_, kTitles[type]);
    HWND combo = Item(IDC_MAP_CONFIG);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const int current = commands_->GetCurrentConfiguration(type);
    int number = 0;
    std::wstring title;
    for (DWORD index = 0; commands_->EnumConfiguration(type, index, &number, &title); ++index)
        cadkit::ComboInsertByNumber(combo, number, title);
    SelectConfiguration(current);
}

void CMapping::FillTree() {
    HWND tree = Item(IDC_MAP_TREE);
    TreeView_DeleteAllItems(tree);
    const wchar_t* skipped = deviceType_ == CCommands::kConfigDevice ? L"Steerline Device" : L"Helmora Commands";
    for (const CToolsList& group : commands_->Catalogue()) {
        if (group.name == skipped) continue;
        TVINSERTSTRUCTW insert = {};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        insert.item.pszText = const_cast<wchar_t*>(group.name.c_str());
        insert.item.iImage = insert.item.iSelectedImage = kTreeGroupImage;
        insert.item.lParam = group.kind;
        HTREEITEM parent = TreeView_InsertItem(tree, &insert);
        for (const CToolCommand& entry : group.commands) {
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
    SendMessageW(combo, CB_SETCURSEL, cadkit::ComboFind(combo, number), 0);
    OnSelectionChange();
}

void CMapping::RefreshButtons(int type) {
    for (int n = 1; n <= CCommands::kButtons; ++n) {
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
    if (HWND del = Item(IDC_MAP_DELETE)) EnableWindow(del, number >= 2);
    // Without a selected item there is nothing to switch to.
    if (number < 0) return;
    const int type = app_->seDocumentType;
    commands_->SaveAll();
    if (!commands_->SwitchConfiguration(type, number)) return;
    commands_->PublishAll(true);
    RefreshButtons(type);
}

void CMapping::OnNew() {
    commands_->SaveAll();
    std::wstring title;
    const int number = commands_->NewConfiguration(app_->seDocumentType, &title);
    if (number < 2) return;
    cadkit::ComboAppendSelected(Item(IDC_MAP_CONFIG), number, title);
    OnSelectionChange();
}

void CMapping::OnDelete() {
    HWND combo = Item(IDC_MAP_CONFIG);
    const int index = cadkit::ComboSelection(combo);
    const int count = cadkit::ComboCount(combo);
    const int number = combo_.SelectedNumber();
    if (number < 2 || count < 2) return;
    SendMessageW(combo, CB_SETCURSEL, index == 0 ? count - 1 : index - 1, 0);
    OnSelectionChange();
    SendMessageW(combo, CB_DELETESTRING, index, 0);
    commands_->DeleteConfiguration(app_->seDocumentType, number);
}

void CMapping::OnRename() {
    HWND combo = Item(IDC_MAP_CONFIG);
    const int index = cadkit::ComboSelection(combo);
    if (index == CB_ERR) return;
    std::wstring text = cadkit::ComboItemText(combo, index);
    cadkit::CRenameDialog dialog(ResourceInstance(), IDD_RENAME, IDC_RENAME_EDIT, &text);
    const comkit::ComPtr<CSEApp> hold(app_);
    const std::shared_ptr<bool> alive = alive_;
    if (dialog.DoModal(window_) != IDOK || !*alive) return;
    cadkit::ComboRetitle(combo, index, text);
    commands_->SetTitle(app_->seDocumentType, text);
    app_->SendInfoLine(text);
}

void CMapping::OnBeginDrag(const NMTREEVIEWW& info) {
    HWND tree = Item(IDC_MAP_TREE);
    HTREEITEM item = info.itemNew.hItem;
    HTREEITEM parent = TreeView_GetParent(tree, item);
    if (!parent) return;
    LPARAM kind = 0, cmdId = 0;
    dragGroup_ = cadkit::TreeItemText(tree, parent, &kind, 260);
    dragCommand_ = cadkit::TreeItemText(tree, item, &cmdId, 260);
    dragKind_ = static_cast<int>(kind);
    dragCmdId_ = static_cast<int>(cmdId);

    if (dragImage_) ImageList_Destroy(dragImage_);
    dragImage_ = cadkit::SmoothDragImage(tree, item);

    ImageList_BeginDrag(dragImage_, 0, 40, -12);
    ImageList_DragEnter(window_, info.ptDrag.x + 40, info.ptDrag.y - 12);
    SetCapture(window_);
    dragging_ = 1;
    RedrawWindow(tree, nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void CMapping::OnDrop(POINT client) {
    cadkit::EndImageDrag(window_);
    dragging_ = 0;
    if (dragImage_) ImageList_Destroy(dragImage_);
    dragImage_ = nullptr;
    HWND child = ChildWindowFromPoint(window_, client);
    if (!child || !IsWindowEnabled(child)) return;
    const int id = GetDlgCtrlID(child);
    if (id < IDC_MAP_BUTTON_FIRST || id >= IDC_MAP_BUTTON_FIRST + CCommands::kButtons) return;
    std::wstring group, display;
    CCommands::SplitName(dragCommand_, &group, &display);
    SetWindowTextW(child, display.c_str());
    commands_->AssignButton(app_->seDocumentType, id - IDC_MAP_BUTTON_FIRST + 1, dragCmdId_, dragGroup_, dragCommand_,
                            dragKind_);
}
