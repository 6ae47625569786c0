/*
 * Runs the panel as a dialog whose window data points back to its object. Create passes the object
 * to WM_INITDIALOG, which stores it; later messages find it there and go to OnMessage. A drag runs
 * through BeginDrag, MoveDrag and Drop under mouse capture, with the dragged command kept in the
 * drag fields in between. Choosing, adding or deleting a configuration ends in
 * OnConfigurationSelected, which saves, switches and refreshes the button fields. Destroying the
 * window leads to the deletion of the panel, so closing must be a handler's last step.
 */
#include "mapping.h"
#include "cadkit/devicelayout.h"
#include "cadkit/panelcontrols.h"
#include "cadkit/renamedialog.h"
#include "commands.h"
#include "comkit/guard.h"
#include "comkit/object.h"
#include "mappingres.h"
#include "swapp.h"

namespace vlnsw {

namespace {

// The tree's images: groups show image 0, commands image 3.
const UINT kTreeIcons[] = {IDI_TREE_GROUP, IDI_TREE_GROUP, IDI_TREE_COMMAND, IDI_TREE_COMMAND};
// Where the drag image hangs from the cursor.
const POINT kHotSpot = {40, -12};
// A tree item's text is read into this many characters.
const int kTreeText = 64;

// The device picture of each layout.
UINT PictureOf(cadkit::DevicePicture picture) {
    switch (picture) {
    case cadkit::PICTURE_TWELVE_LETTERS: return IDB_DEVICE_LETTERS;
    case cadkit::PICTURE_NINE: return IDB_DEVICE_NINE;
    case cadkit::PICTURE_FOUR: return IDB_DEVICE_FOUR;
    case cadkit::PICTURE_TWELVE: return IDB_DEVICE_TWELVE;
    case cadkit::PICTURE_EIGHT: return IDB_DEVICE_EIGHT;
    case cadkit::PICTURE_CONFIG: return IDB_DEVICE_CONFIG;
    default: return IDB_DEVICE_OTHER;
    }
}

}  // namespace

CMapping::CMapping(CSwtestApp* app, CCommands* commands, int deviceType, int deviceData)
    : app_(app), commands_(commands), deviceType_(deviceType), deviceData_(deviceData),
      combo_(comkit::ThisModule(), IDM_CONFIGURATION, ID_CONFIG_DELETE) {}

CMapping* CMapping::Create(CSwtestApp* app, CCommands* commands, int deviceType, int deviceData, UINT templateId) {
    if (!app || !commands) return nullptr;
    // The tree view's window class has to be registered before a dialog that contains one is
    // created.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    CMapping* panel = new CMapping(app, commands, deviceType, deviceData);
    // The panel travels as the init parameter. DialogProc stores it during this call, so window_
    // is already set when Create returns.
    if (!CreateDialogParamW(comkit::ThisModule(), MAKEINTRESOURCEW(templateId), nullptr, DialogProc,
                            reinterpret_cast<LPARAM>(panel))) {
        delete panel;
        return nullptr;
    }
    return panel;
}

CMapping::~CMapping() {
    // The drag ends while the window still exists, because ending it needs that window.
    if (dragging_) EndDrag();
    if (window_) {
        HWND window = window_;
        window_ = nullptr;
        // With the window data cleared, DialogProc ignores the messages that DestroyWindow sends.
        // Otherwise WM_NCDESTROY would ask the add-in object to close a panel that is already
        // being deleted.
        SetWindowLongPtrW(window, DWLP_USER, 0);
        DestroyWindow(window);
    }
    if (dragImage_) ImageList_Destroy(dragImage_);
    // A tree view does not destroy its normal image list, nor a static control the bitmap it was
    // given, so the panel frees both once their window is gone.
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
        // Messages that come before WM_INITDIALOG or after the window data is cleared have no
        // panel and get the default handling.
        if (!self) return FALSE;
        if (message == WM_NCDESTROY) {
            // The window is gone: the add-in object deletes the panel (nothing after this).
            SetWindowLongPtrW(window, DWLP_USER, 0);
            // Cleared before the panel is deleted, so that the destructor does not destroy the
            // same window again.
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
    // Icons are added in table order, so a position in kTreeIcons is also the image index. The
    // image list keeps its own copy, which is why each handle can be destroyed at once.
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
    const cadkit::DeviceLayout& device = cadkit::DeviceLayoutOf(deviceType);
    UINT pictureId = PictureOf(device.picture);
    if (pictureId == IDB_DEVICE_LETTERS && deviceData != 0) pictureId = IDB_DEVICE_LETTERS_ALT;
    HBITMAP picture = cadkit::LoadFacePicture(comkit::ThisModule(), pictureId, LR_CREATEDIBSECTION);
    SendMessageW(Item(IDC_DEVICE_PICTURE), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
    // The old bitmap is deleted only after the control has switched to the new one. picture_ keeps
    // the new one for the next change or the destructor.
    if (picture_) DeleteObject(picture_);
    picture_ = picture;
    // Control ids count from 1 above their base: button 3 has label 1066 + 3 = 1069 and field 1015
    // + 3 = 1018. An empty label marks a button the device does not have.
    for (int n = 1; n <= kButtons; ++n) {
        const wchar_t* label = cadkit::ButtonLabel(device, n);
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
    // With no document there is no type to list configurations for, so the panel keeps its present
    // contents.
    if (type == 0) return;
    static const wchar_t* const kCaptions[] = {L"Button Mapping", L"Button Mapping - Part Mode",
                                               L"Button Mapping - Assembly Mode", L"Button Mapping - Drawing Mode"};
    // Types 1 to 3 have captions of their own and any other value takes entry 0: type 2 gives the
    // assembly caption, type 7 the plain one.
    SetWindowTextW(window_, kCaptions[type >= 1 && type <= 3 ? type : 0]);
    commands_->FillTree(tree_);
    HWND combo = combo_.Window();
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    int number = 0;
    std::wstring title;
    // Indexes run from 0 upwards until EnumConfiguration returns false, so the number of
    // configurations need not be known.
    for (int index = 0; commands_->EnumConfiguration(type, index, &number, &title); ++index)
        cadkit::ComboInsertByNumber(combo, number, title);
    // Comes last because the number is looked up among the items just inserted. It also fills the
    // button fields, through OnConfigurationSelected.
    SelectConfigurationNumber(commands_->GetCurrentConfiguration(type));
}

void CMapping::SelectConfigurationNumber(int number) {
    SendMessageW(combo_.Window(), CB_SETCURSEL, cadkit::ComboFind(combo_.Window(), number), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the handler has to be called directly.
    OnConfigurationSelected();
}

void CMapping::OnConfigurationSelected() {
    const int type = DocType();
    // Without the combo box (template 161) the current configuration stays.
    const int number = combo_.Window() ? combo_.SelectedNumber() : commands_->GetCurrentConfiguration(type);
    // Same limit as in DeleteConfiguration: numbers below 2 cannot be deleted.
    EnableWindow(Item(IDC_DELETE), number >= 2);
    // A combo box with nothing selected gives -1. The fields are refreshed, but nothing is saved
    // or switched.
    if (number < 0) {
        ShowButtonTexts(type);
        return;
    }
    // Saving comes before the switch, while the previous configuration is still the current one.
    // If the switch then fails, the fields keep their texts.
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
    // Field ids begin one above the base, so id 1020 is button 5 and the base itself is no field.
    // Other notifications from a field end here without effect.
    if (id > IDC_FIELD_BASE && id <= IDC_FIELD_BASE + kButtons) {
        if (code == BN_DOUBLECLICKED) ClearButton(static_cast<int>(id - IDC_FIELD_BASE));
        return;
    }
    switch (id) {
    case IDOK:
    // The dialog manager turns Esc and the close box into IDCANCEL, so they take the same path as
    // the buttons.
    case IDCANCEL: Close(); break;
    case IDC_DEFAULT: {
        const int type = DocType();
        commands_->ResetToDefaults(type);
        commands_->Resolve(true);
        ShowButtonTexts(type);
        break;
    }
    case IDC_CONFIG_COMBO:
        // The combo box also reports events such as focus changes and opening its list, which must
        // not cause a save and a switch.
        if (code == CBN_SELCHANGE) OnConfigurationSelected();
        break;
    case IDC_NEW:
    case ID_CONFIG_NEW: NewConfiguration(); break;
    case IDC_DELETE:
    case ID_CONFIG_DELETE: DeleteConfiguration(); break;
    case ID_CONFIG_RENAME: RenameConfiguration(); break;
    // CCommands only supplies the neighbouring number here; selecting it in the combo box performs
    // the switch.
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
    // Only items below a group are commands. A group at the root has no parent and cannot be
    // dragged, and a drag already running is not restarted.
    if (!parent || dragging_) return;
    LPARAM id = 0;
    // Texts and item data are copied now, so Drop needs nothing from the tree. The item data of a
    // command is its id.
    dragGroup_ = cadkit::TreeItemText(tree_, parent, &dragGroupData_, kTreeText);
    dragCommand_ = cadkit::TreeItemText(tree_, item, &id, kTreeText);
    dragId_ = static_cast<DWORD>(id);

    if (dragImage_) ImageList_Destroy(dragImage_);
    dragImage_ = cadkit::SmoothDragImage(tree_, item);

    POINT at = treePoint;
    // The notification gives the point in the tree's coordinates. It is mapped to the panel's
    // client area first, because InWindow expects a client point.
    MapWindowPoints(tree_, window_, &at, 1);
    at = InWindow(at);
    ImageList_BeginDrag(dragImage_, 0, kHotSpot.x, kHotSpot.y);
    ImageList_DragEnter(window_, at.x + kHotSpot.x, at.y + kHotSpot.y);
    // Under capture the panel gets the mouse moves and the button release even over the tree or
    // outside the window. Client coordinates can then be negative, hence the signed conversion in
    // OnMessage.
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
    // The image list measures from the frame's corner, title bar and border included. With the
    // frame at screen (100, 100) and the client origin at (108, 131), client point (10, 20)
    // becomes (18, 51).
    return {client.x + origin.x - frame.left, client.y + origin.y - frame.top};
}

void CMapping::EndDrag() {
    cadkit::EndImageDrag(window_);
    dragging_ = false;
    if (dragImage_) ImageList_Destroy(dragImage_);
    // Null again, so that neither the next BeginDrag nor the destructor destroys the list a second
    // time.
    dragImage_ = nullptr;
}

void CMapping::Drop(POINT point) {
    // Only a drag that ran assigns: a plain click leaves the buttons alone.
    if (!dragging_) return;
    EndDrag();
    // Hidden children are passed over, while a disabled one is found and rejected by the next
    // test. A point beside all controls gives the panel itself, and one outside it gives null.
    HWND child = ChildWindowFromPointEx(window_, point, CWP_SKIPINVISIBLE);
    if (!child || child == window_ || !IsWindowEnabled(child)) return;
    const int id = GetDlgCtrlID(child);
    if (id <= IDC_FIELD_BASE || id > IDC_FIELD_BASE + kButtons) return;
    commands_->SetButtonAssignment(DocType(), id - IDC_FIELD_BASE, dragId_, dragGroup_, dragCommand_, dragGroupData_);
    SetWindowTextW(child, dragCommand_.c_str());
}

void CMapping::ClearButton(int button) {
    SetDlgItemTextW(window_, IDC_FIELD_BASE + button, L"");
    // Id 0 with empty texts is how a button without a command is stored.
    commands_->SetButtonAssignment(DocType(), button, 0, L"", L"", 0);
}

// ---------------------------------------------------------------------------------
// Configurations

void CMapping::NewConfiguration() {
    commands_->SaveAll();
    std::wstring title;
    const int number = commands_->NewConfiguration(DocType(), &title);
    // A number of 1 or less adds nothing to the combo box and leaves the selection alone.
    if (number <= 1) return;
    cadkit::ComboAppendSelected(combo_.Window(), number, title);
    // Relies on the appended item being the selected one, since the number to switch to is read
    // from the selection.
    OnConfigurationSelected();
}

void CMapping::DeleteConfiguration() {
    HWND combo = combo_.Window();
    const int number = combo_.SelectedNumber();
    const int count = cadkit::ComboCount(combo);
    // Also covers a missing combo box, whose selected number is -1. At least one other item must
    // exist to take over the selection.
    if (number < 2 || count < 2) return;
    const int index = cadkit::ComboSelection(combo);
    // The panel moves to a neighbour before the configuration is removed. Of four items, deleting
    // index 2 selects 1, and deleting index 0 selects the last, 3.
    SendMessageW(combo, CB_SETCURSEL, index == 0 ? count - 1 : index - 1, 0);
    OnConfigurationSelected();
    // Changing the selection moves no items, so index still points at the one to delete.
    SendMessageW(combo, CB_DELETESTRING, index, 0);
    commands_->DeleteConfiguration(DocType(), number);
}

void CMapping::RenameConfiguration() {
    HWND combo = combo_.Window();
    const int index = combo ? cadkit::ComboSelection(combo) : CB_ERR;
    if (index == CB_ERR) return;
    std::wstring text = cadkit::ComboItemText(combo, index);
    // The dialog edits text in place. Any result but OK leaves both the combo box and the
    // configuration as they were.
    if (cadkit::CRenameDialog(comkit::ThisModule(), IDD_RENAME, IDC_RENAME_EDIT, &text).DoModal(window_) != IDOK) return;
    cadkit::ComboRetitle(combo, index, text);
    app_->SetConfigurationTitle(text);
}

}  // namespace vlnsw
