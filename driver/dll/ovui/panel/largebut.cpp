#include "largebut.h"
#include <string.h>
#include "devicelayouts.h"
#include "hvtsrvres.h"
#include "keyboard.h"
#include "ovuiapp.h"
#include "tlalloc.h"
#include "uiprompt.h"

bool LargeBut::CreatePage(HINSTANCE resources, int pictureId, int templateId, const int values[4], HWND parent) {
    devicePicture.picture.Load(resources, pictureId);
    capX = values[0];
    capY = values[1];
    captionX = values[2];
    captionY = values[3];
    placed_.clear();
    resources_ = resources;
    return CreateDialogFrom(resources, templateId, parent);
}

INT_PTR LargeBut::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    if (message == WM_INITDIALOG) {
        // At the top left, behind its siblings, as large as the device picture.
        SIZE size = devicePicture.picture.Size();
        UINT flags = SWP_NOACTIVATE | (size.cx > 0 ? 0 : SWP_NOSIZE);
        SetWindowPos(Hwnd(), HWND_BOTTOM, 0, 0, size.cx, size.cy, flags);
        applicationBox.Bind(Hwnd(), IDC_APPLICATION_BOX, resources_, [this](const wchar_t* line) { app_.LogText(line); });
        *handled = true;
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE && LOWORD(wParam) == IDC_APPLICATION_BOX) {
        if (onApplicationChosen) onApplicationChosen();
        *handled = true;
        return TRUE;
    }
    if (message == WM_DESTROY) applicationBox.FreeItems();   // each record once; the entries go with the box
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE && LOWORD(wParam) >= IDC_BUTTON_COMBO_FIRST &&
        LOWORD(wParam) <= IDC_BUTTON_COMBO_LAST) {
        OnSelchangeButton(LOWORD(wParam));
        *handled = true;
        return TRUE;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Hwnd(), &paint);
        if (dc) devicePicture.Draw(dc, 0, 0);
        EndPaint(Hwnd(), &paint);
        *handled = true;
        return TRUE;
    }
    return UiWindow::OnMessage(message, wParam, lParam, handled);
}

namespace {

// A control's window rectangle in the page's client pixels (edges swapped in a
// right-to-left page).
RECT ClientRect(HWND page, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ScreenToClient(page, &corners[0]);
    ScreenToClient(page, &corners[1]);
    RECT c = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    if (GetWindowLongW(page, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) {
        LONG left = c.left;
        c.left = c.right;
        c.right = left;
    }
    return c;
}

// A control moved to (x, y) with its size, behind its siblings.
void MoveKeepingSize(HWND page, int id, int x, int y) {
    if (HWND control = GetDlgItem(page, id))
        SetWindowPos(control, HWND_BOTTOM, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

void LargeBut::PlaceBeside(int anchor, int control, int width, int side, int dx, int dy) {
    HWND a = GetDlgItem(Hwnd(), anchor), c = GetDlgItem(Hwnd(), control);
    if (!a || !c) return;
    RECT ar = ClientRect(Hwnd(), a), cr = ClientRect(Hwnd(), c);
    int x = ar.left, y = ar.top;
    if (side == 0 || side == 1) {
        y = ar.top + ((ar.bottom - ar.top) - (cr.bottom - cr.top)) / 2 + dy;
        x = side == 0 ? ar.right + 5 + dx : ar.left - width - 5 + dx;
    }
    int height = 0;
    if (HDC dc = GetDC(Hwnd())) {
        HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageW(Hwnd(), WM_GETFONT, 0, 0));
        TEXTMETRICW metrics;
        if (GetTextMetricsW(dc, &metrics)) height = metrics.tmHeight;
        SelectObject(dc, old);
        ReleaseDC(Hwnd(), dc);
    }
    SetWindowPos(c, HWND_TOP, x, y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void LargeBut::PlaceForButton(int comboId, const OvButtonPlacement& p) {
    placed_.push_back(comboId);
    if (!Exists()) return;
    MoveKeepingSize(Hwnd(), p.numberId, p.numberX, p.numberY);
    MoveKeepingSize(Hwnd(), p.pictureId, p.pictureX, p.pictureY);
    PlaceBeside(p.numberId, comboId, 150, p.side, p.dx, p.dy);
}

HWND LargeBut::PlacedCombo(int list) const {
    return list >= 0 && list < (int)placed_.size() && Exists() ? GetDlgItem(Hwnd(), placed_[list]) : nullptr;
}

int LargeBut::SelectExactString(HWND combo, int start, const wchar_t* text) {
    int count = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0);
    if (!text || start < -1 || start >= count) return -1;
    for (int i = start < 0 ? 0 : start; i < count; ++i) {
        int length = (int)SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
        if (length < 0) continue;
        std::wstring entry(length + 1, L'\0');
        SendMessageW(combo, CB_GETLBTEXT, i, (LPARAM)&entry[0]);
        entry.resize(length);
        if (entry == text) {
            SendMessageW(combo, CB_SETCURSEL, i, 0);
            return i;
        }
    }
    return -1;
}

void LargeBut::OnSelchangeButton(int comboId) {
    HWND combo = GetDlgItem(Hwnd(), comboId);
    int selection = (int)SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (selection < 0) return;
    int value = (int)SendMessageW(combo, CB_GETITEMDATA, selection, 0);
    for (int m = 0; m < TL_BUTTONS; ++m)
        if (OvButtonComboId(m) == comboId) {
            app_.AssignFromCombo(m + 1, value);
            return;
        }
}

void LargeBut::OnCancel() { app_.HidePanel(); }

int LargeBut::MacroNumber(int entry) const {
    const TlConfig* c = app_.Model().config;
    if (!c) return -1;
    int base = c->buttonNumberCount + c->buttonMaskCount;
    if (entry < base || entry - base >= c->macroCount) return -1;
    return entry - base;
}

INT_PTR LargeBut::RunEditor(int macroNumber) {
    Keyboard editor(app_);
    editor.macroNumber = macroNumber;
    editor.nameTarget = &macroName_;
    editor.eventsTarget = macroEvents_;
    HWND owner = Exists() ? GetAncestor(Hwnd(), GA_ROOT) : app_.PanelFrame();
    return editor.Run(app_.Texts().resources, owner);
}

namespace {

// A heap copy of the editor's list as a macro owns it (n + 1 elements); null when out of memory.
TlMacroEvent* CopyEvents(const TlMacroEvent* list) {
    size_t bytes = sizeof(TlMacroEvent) * (list[0].value + 1);
    TlMacroEvent* copy = static_cast<TlMacroEvent*>(TlAlloc(bytes));
    if (copy) memcpy(copy, list, bytes);
    return copy;
}

void SetLabel(TlMacro* macro, const std::wstring& name) {
    lstrcpynW(macro->label, name.c_str(), TL_NAME);
}

}  // namespace

int LargeBut::NewMacro() {
    TlConfig* c = app_.Model().config;
    if (!c || RunEditor(-1) != IDOK) return 0;
    TlMacro* grown = static_cast<TlMacro*>(TlAlloc(sizeof(TlMacro) * (c->macroCount + 1)));
    TlMacroEvent* events = grown ? CopyEvents(macroEvents_) : nullptr;
    if (!events) {
        TlRelease(grown);
        return 0;
    }
    if (c->macroCount > 0) memcpy(grown, c->macros, sizeof(TlMacro) * c->macroCount);
    TlMacro* macro = &grown[c->macroCount];
    memset(macro, 0, sizeof(*macro));
    // The file names macros by token: the first one no macro has.
    for (int number = 0;; ++number) {
        wsprintfW(macro->name, L"USER_%03d", number);
        bool taken = false;
        for (int i = 0; i < c->macroCount && !taken; ++i) taken = _wcsicmp(c->macros[i].name, macro->name) == 0;
        if (!taken) break;
    }
    SetLabel(macro, macroName_);
    macro->events = events;
    TlRelease(c->macros);
    c->macros = grown;
    c->macroCount += 1;
    app_.RebuildButtonList();
    return c->macroCount;
}

void LargeBut::EditMacro(int entry) {
    int number = MacroNumber(entry);
    if (number < 0) return;
    TlConfig* c = app_.Model().config;
    const TlMacroEvent* old = c->macros[number].events;
    if (old && old[0].kind == TL_EVENT_HEADER && old[0].value > KBD_MAX_EVENTS) {
        std::wstring caption = app_.LoadText(IDS_UI_CAPTION);
        std::wstring text = app_.LoadText(IDS_MACRO_TOO_LONG);
        UiCurrentPrompt().Message(app_.MessageOwner(), text.c_str(), caption.c_str(),
                                  MB_OK | MB_ICONWARNING | MB_TASKMODAL | MB_TOPMOST);
        return;
    }
    macroName_ = c->macros[number].label;
    if (RunEditor(number) != IDOK) return;
    TlMacroEvent* events = CopyEvents(macroEvents_);
    if (!events) return;
    SetLabel(&c->macros[number], macroName_);
    TlRelease(c->macros[number].events);
    c->macros[number].events = events;
    app_.RebuildButtonList();
}

int LargeBut::DeleteMacro(int entry) {
    int number = MacroNumber(entry);
    if (number < 0) return 0;
    TlConfig* c = app_.Model().config;
    std::wstring caption = app_.LoadText(IDS_UI_CAPTION);
    std::wstring text = app_.LoadText(IDS_DELETE_MACRO_CONFIRM);
    text += c->macros[number].label;
    if (UiCurrentPrompt().Message(app_.MessageOwner(), text.c_str(), caption.c_str(),
                                  MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL | MB_TOPMOST) != IDYES)
        return 0;
    if (TlDeleteMacro(c, number) != 0) return 0;
    app_.RebuildButtonList();
    return 1;
}
