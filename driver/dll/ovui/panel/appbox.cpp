/*
 * Keeps a combo box of configurations in which each entry's item data points to a heap record with
 * its text, file name, image index and enabled flag. Adding an entry builds the record and hands
 * it to the box; drawing, searching and counting read it back through the same checked lookup. The
 * context menu changes the selected record's flag, and the file names of the disabled entries are
 * then written out as one list. Records must be released before the box is emptied, as the box
 * holds only their pointers.
 */
#include "appbox.h"
#include <string.h>
#include "hvtini.h"
#include "hvtsrvres.h"
#include "shell.h"
#include "tlalloc.h"
#include "tlconfig.h"

namespace {

const int kDefaultIcon = 123;

// The size counts the terminator: "abc" takes four characters, 8 bytes. Returns null when the
// allocation fails; otherwise the caller owns the copy.
wchar_t* Copy(const wchar_t* text) {
    size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    wchar_t* copy = static_cast<wchar_t*>(TlAlloc(bytes));
    if (copy) memcpy(copy, text, bytes);
    return copy;
}

// Accepts null, which FreeItems passes for an entry that has no record.
void Release(AppBoxItem* item) {
    if (!item) return;
    item->image = -1;
    TlRelease(item->text);
    TlRelease(item->file);
    item->text = item->file = nullptr;
    item->enabled = 1;
    TlRelease(item);
}

}  // namespace

CLgComboBoxImage::~CLgComboBoxImage() {
    if (images_) ImageList_Destroy(images_);
}

bool CLgComboBoxImage::Bind(HWND page, int id, HINSTANCE resources, std::function<void(const wchar_t*)> log) {
    resources_ = resources;
    log_ = std::move(log);
    return SubclassDlgItem(page, id);
}

// Zero without a window, so loops over the entries simply do not run.
int CLgComboBoxImage::Count() const {
    return Hwnd() ? (int)SendMessageW(Hwnd(), CB_GETCOUNT, 0, 0) : 0;
}

// Out-of-range indexes give null, including the -1 the box reports when nothing is selected, so
// callers test the result instead of the index.
const AppBoxItem* CLgComboBoxImage::Item(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    LRESULT data = SendMessageW(Hwnd(), CB_GETITEMDATA, index, 0);
    return data == CB_ERR ? nullptr : reinterpret_cast<const AppBoxItem*>(data);
}

int CLgComboBoxImage::AddItem(int position, const wchar_t* text, const wchar_t* path, HICON icon, bool enabled) {
    if (!Hwnd()) return -1;
    // Made with the first entry and kept until the destructor. When it cannot be made, entries are
    // still added, with image -1.
    if (!images_) {
        images_ = ImageList_Create(16, 16, ILC_COLOR4, 1, 1);
        if (!images_ && log_) log_(L"Error creating imagelist\n");
    }
    HICON own = nullptr;
    if (!icon && resources_) icon = own = LoadIconW(resources_, MAKEINTRESOURCEW(kDefaultIcon));
    int image = images_ && icon ? ImageList_AddIcon(images_, icon) : -1;
    if (own) DestroyIcon(own);
    // A negative position means before the last entry: with three entries it becomes 2. In an
    // empty box it becomes -1, which CB_INSERTSTRING takes as the end.
    if (position < 0) position = Count() - 1;

    AppBoxItem* item = static_cast<AppBoxItem*>(TlAlloc(sizeof(AppBoxItem)));
    if (!item) return -1;
    const wchar_t* slash = path ? wcsrchr(path, L'\\') : nullptr;
    item->image = image;
    item->text = Copy(text ? text : L"");
    // The record owns copies, so the caller's strings may go away. For the file only the part
    // after the last backslash is kept: "C:\cfg\a.xml" gives "a.xml", and a path without a
    // backslash is kept whole.
    item->file = Copy(slash ? slash + 1 : path ? path : L"");
    item->enabled = enabled ? 1 : 0;
    if (!item->text || !item->file) {
        Release(item);
        return -1;
    }
    int index = (int)SendMessageW(Hwnd(), CB_INSERTSTRING, position, (LPARAM)item->text);
    // Both error results of the box are negative; the record never got into the box, so it is
    // released here.
    if (index < 0) {
        Release(item);
        return -1;
    }
    SendMessageW(Hwnd(), CB_SETITEMDATA, index, (LPARAM)item);
    return index;
}

int CLgComboBoxImage::FreeItems() {
    int count = Count();
    for (int i = 0; i < count; ++i) {
        Release(const_cast<AppBoxItem*>(Item(i)));
        // Clears the pointer, so a later lookup of this entry finds null and not a released
        // record.
        SendMessageW(Hwnd(), CB_SETITEMDATA, i, 0);
    }
    return count;
}

void CLgComboBoxImage::ResetContent() {
    FreeItems();
    if (Hwnd()) SendMessageW(Hwnd(), CB_RESETCONTENT, 0, 0);
}

int CLgComboBoxImage::CountEnabled() const {
    int enabled = 0;
    for (int i = 0; i < Count(); ++i)
        if (const AppBoxItem* item = Item(i)) enabled += item->IsEnabled() != 0;
    return enabled;
}

// Searches after `start` without wrapping round: 2 begins at entry 3, a negative value at entry 0.
// The match is exact, including case. CB_SETCURSEL sends the parent no selection-change notice, so
// the caller must act on the result itself.
int CLgComboBoxImage::SelectApplicationInBox(int start, const wchar_t* name) {
    if (!name) return -1;
    int count = Count();
    for (int i = start < 0 ? 0 : start + 1; i < count; ++i) {
        const AppBoxItem* item = Item(i);
        if (item && wcscmp(item->text, name) == 0) {
            SendMessageW(Hwnd(), CB_SETCURSEL, i, 0);
            return i;
        }
    }
    return -1;
}

bool CLgComboBoxImage::OnDrawItem(const DRAWITEMSTRUCT* d) {
    // The item id is -1 when an empty box is drawn, which leaves no record to read.
    const AppBoxItem* item = (int)d->itemID >= 0 ? Item((int)d->itemID) : nullptr;
    const wchar_t* text = item ? item->text : L"Internal Error";
    bool enabled = item ? item->IsEnabled() != 0 : true;
    int image = item ? item->image : 0;
    HDC dc = d->hDC;
    RECT r = d->rcItem;
    COLORREF oldText, oldBack = GetBkColor(dc);
    if (d->itemState & ODS_SELECTED) {
        oldText = SetTextColor(dc, GetSysColor(enabled ? COLOR_HIGHLIGHTTEXT : COLOR_GRAYTEXT));
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    } else {
        oldText = SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        HBRUSH brush = CreateSolidBrush(oldBack);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    int width = 0, height = 0;
    if (images_) {
        ImageList_Draw(images_, image, dc, r.left, r.top, ILD_NORMAL);
        ImageList_GetIconSize(images_, &width, &height);
    }
    RECT textRect = r;
    // The text starts a quarter of an icon width after the icon: 16 pixels wide gives an offset of
    // 20.
    textRect.left += (int)(width * 1.25);
    int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text, -1, &textRect, DT_SINGLELINE | DT_VCENTER);
    // The device context belongs to the control, so its mode and colours are put back as they were
    // found.
    SetBkMode(dc, mode);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    return true;
}

LRESULT CLgComboBoxImage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    if (message == WM_CONTEXTMENU) {
        *handled = true;
        if (!owner_ || owner_->DeviceRow() != TL_ROW_HELMORA) return 0;
        HMENU menu = LoadMenuW(resources_, MAKEINTRESOURCEW(IDM_APPLICATION_BOX));
        if (!menu) return 0;
        // Screen coordinates are cast to signed because a monitor left of or above the primary one
        // has negative ones: 0xFFF6 must become -10, not 65526.
        UINT command = OvTrackPopup(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, (short)LOWORD(lParam),
                                    (short)HIWORD(lParam), Hwnd());
        DestroyMenu(menu);
        OnMenuCommand((int)command);
        return 0;
    }
    // A zero lParam marks a menu command; notifications from controls carry a window handle there.
    if (message == WM_COMMAND && lParam == 0 &&
        (LOWORD(wParam) == IDM_APPLICATION_DISABLE || LOWORD(wParam) == IDM_APPLICATION_ENABLE)) {
        OnMenuCommand(LOWORD(wParam));
        *handled = true;
        return 0;
    }
    return UiControl::OnMessage(message, wParam, lParam, handled);
}

void CLgComboBoxImage::SetSelectedEnabled(bool enabled) {
    int selected = (int)SendMessageW(Hwnd(), CB_GETCURSEL, 0, 0);
    const AppBoxItem* item = Item(selected);
    if (!item) return;
    // The flag is changed in the record itself, so drawing and counting see it at once; the owner
    // is told in the same step.
    const_cast<AppBoxItem*>(item)->enabled = enabled ? 1 : 0;
    if (owner_) owner_->EntryEnabled(selected, enabled);
}

void CLgComboBoxImage::OnMenuCommand(int command) {
    if (command == IDM_APPLICATION_DISABLE) {
        // The last enabled entry cannot be disabled, so the switch below still has an entry to go
        // to.
        if (CountEnabled() <= 1) return;
        SetSelectedEnabled(false);
        // Stored before the switch: an auto-save on the way fills the box again from
        // the stored list.
        SaveDisabledList();
        if (owner_) owner_->SelectNextApplication();
    } else if (command == IDM_APPLICATION_ENABLE) {
        SetSelectedEnabled(true);
        // The box does not know that the record changed, so the entry's new colour needs a repaint
        // request.
        InvalidateRect(Hwnd(), nullptr, TRUE);
        SaveDisabledList();
    }
}

void CLgComboBoxImage::SaveDisabledList() {
    enum { kListSize = 512 };
    std::wstring list;
    for (int i = 0; i < Count(); ++i) {
        const AppBoxItem* item = Item(i);
        if (!item || item->IsEnabled()) continue;
        size_t length = wcslen(item->file);
        // Keeps the list at 511 characters at most, leaving one for the terminator. At 500
        // characters, a name of 10 fits with its separator (511), while one of 11 is left out.
        if (list.size() + 1 + length >= kListSize) continue;   // later names may still fit
        if (!list.empty()) list += L";";
        list += item->file;
    }
    if (!owner_) return;
    wchar_t name[MAX_PATH] = {};
    lstrcpynW(name, owner_->ExecutableName(), MAX_PATH);
    // Also called with an empty list when no entry is disabled, so the call reports that state
    // too.
    OvInitSetDisabledConfigsW(name, list.c_str());
}
