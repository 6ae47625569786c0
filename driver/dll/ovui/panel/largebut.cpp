/*
 * Shows the device picture with a function list beside each placed button, highlights the button
 * nearest to the mouse, and carries out list choices and macro changes. PlaceForButton adds to
 * placed_, whose indexes serve both the hover search and PlacedCombo. A choice in a list goes by
 * way of AssignFromCombo to the application. The macro operations run a modal editor or prompt, so
 * they take a configuration stamp first, check it with StillOpen afterwards, and only then change
 * the macros and have the button list rebuilt.
 */
#include "largebut.h"
#include <commctrl.h>
#include <math.h>
#include <string.h>
#include "devicelayouts.h"
#include "hvtsrvres.h"
#include "keyboard.h"
#include "ovuiapp.h"
#include "tlalloc.h"
#include "uiprompt.h"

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
    // In a mirrored page the client x grows to the left, so the converted left edge has the larger
    // x. The swap keeps left below right, which the callers' widths depend on.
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

// Picture and positions are set before the dialog is made, because OnInitDialog uses them during
// its creation. Placements of an earlier page are dropped, so PlaceForButton has to be called
// again for the new one.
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
        OnInitDialog();
        *handled = true;
        return TRUE;
    }
    if (message == WM_MOUSEMOVE) {
        // The tips' window is made once the mouse is over the page: a server whose panel
        // is never used keeps no extra top-level window.
        if (!toolTips_) CreateToolTips();
        // The casts to short keep the sign: a point left of or above the page stays negative and
        // does not turn into a large positive number.
        OnMouseMove({(short)LOWORD(lParam), (short)HIWORD(lParam)});
        *handled = true;
        return TRUE;
    }
    // A function list hands the mouse's cursor question and the right click on to the page.
    if (message == WM_SETCURSOR || message == WM_CONTEXTMENU) {
        HWND from = reinterpret_cast<HWND>(wParam);
        // Only a direct child of the page whose id lies in the range of the function lists gives a
        // combo; other windows fall through to the base class.
        CLgComboBox* combo = from && GetParent(from) == Hwnd() ? Combo(GetDlgCtrlID(from)) : nullptr;
        if (combo && message == WM_CONTEXTMENU) {
            combo->OnContextMenu(lParam);
            *handled = true;
            return TRUE;
        }
        if (combo) combo->OnMouseOver();   // the cursor itself is the default one
    }
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TTN_NEEDTEXTW) {
        *handled = true;
        return OnToolTipNeedText(reinterpret_cast<NMHDR*>(lParam));
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_MOTION_SETTINGS && HIWORD(wParam) == BN_CLICKED) {
        if (motionForm_) motionForm_->Show(SW_SHOWNORMAL);
        EnableWindow(Hwnd(), FALSE);   // the form enables it again when it closes
        *handled = true;
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE && LOWORD(wParam) == IDC_APPLICATION_BOX) {
        if (onApplicationChosen) onApplicationChosen();
        *handled = true;
        return TRUE;
    }
    // The page gets this message while its child windows still exist, so the box's records can
    // still be reached and freed. It is not marked as handled and goes on to the base class.
    if (message == WM_DESTROY) {
        applicationBox.FreeItems();   // each record once; the entries go with the box
        if (toolTips_) DestroyWindow(toolTips_);
        toolTips_ = nullptr;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE && LOWORD(wParam) >= IDC_BUTTON_COMBO_FIRST &&
        LOWORD(wParam) <= IDC_BUTTON_COMBO_LAST) {
        AssignFromCombo(LOWORD(wParam));
        *handled = true;
        return TRUE;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint also marks the area as painted; without it the system would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(Hwnd(), &paint);
        if (dc) devicePicture.Draw(dc, 0, 0);
        EndPaint(Hwnd(), &paint);
        *handled = true;
        return TRUE;
    }
    return UiWindow::OnMessage(message, wParam, lParam, handled);
}


void LargeBut::OnInitDialog() {
    // At the top left, behind its siblings, as large as the device picture.
    SIZE size = devicePicture.picture.Size();
    // A picture without a size keeps the template's size; otherwise the page would shrink to
    // nothing.
    UINT flags = SWP_NOACTIVATE | (size.cx > 0 ? 0 : SWP_NOSIZE);
    SetWindowPos(Hwnd(), HWND_BOTTOM, 0, 0, size.cx, size.cy, flags);
    MoveKeepingSize(Hwnd(), IDC_CAP_HIGHLIGHT, capX, capY);
    MoveKeepingSize(Hwnd(), IDC_CAPTION_PICTURE, captionX, captionY);
    PlaceBeside(IDC_CAPTION_PICTURE, IDC_APPLICATION_BOX, 225, 0, 0, 0);
    // The Motion settings button centred under the cap, near the page's bottom.
    HWND cap = GetDlgItem(Hwnd(), IDC_CAP_HIGHLIGHT), button = GetDlgItem(Hwnd(), IDC_MOTION_SETTINGS);
    if (cap && button) {
        RECT c = ClientRect(Hwnd(), cap), b = ClientRect(Hwnd(), button), page;
        GetClientRect(Hwnd(), &page);
        int width = b.right - b.left, height = b.bottom - b.top;
        // The cap's centre less half the button's width: a cap from 100 to 300 and a button 80
        // wide give x = 160.
        int x = (c.left + c.right) / 2 - width / 2;
        int y = page.bottom - height - 8 * GetSystemMetrics(SM_CYEDGE);
        SetWindowPos(button, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    applicationBox.Bind(Hwnd(), IDC_APPLICATION_BOX, resources_, [this](const wchar_t* line) { app_.LogText(line); });
    // Each list's index is its id less the first id, the same sum that Combo() uses to find it.
    for (int id = IDC_BUTTON_COMBO_FIRST; id <= IDC_BUTTON_COMBO_LAST; ++id) combos_[id - IDC_BUTTON_COMBO_FIRST].Attach(this, id);
}

void LargeBut::CreateToolTips() {
    if (toolTips_) return;
    toolTips_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, Hwnd(), nullptr, UiModule(), nullptr);
    if (!toolTips_) return;
    for (int id = IDC_BUTTON_COMBO_FIRST; id <= IDC_BUTTON_COMBO_LAST; ++id) {
        TOOLINFOW tool = {};
        tool.cbSize = sizeof(tool);
        // The tool is named by its window handle, and the tips' window watches that window's mouse
        // messages itself. The callback text set below makes it ask the page each time, which
        // OnToolTipNeedText answers, so a tip follows the list's current text.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = Hwnd();
        tool.uId = (UINT_PTR)GetDlgItem(Hwnd(), id);
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        if (tool.uId) SendMessageW(toolTips_, TTM_ADDTOOLW, 0, (LPARAM)&tool);
    }
}

// Empties the function lists but keeps their placements.
void LargeBut::ResetControls() {
    if (!Exists()) return;
    for (int id = IDC_BUTTON_COMBO_FIRST; id <= IDC_BUTTON_COMBO_LAST; ++id)
        SendDlgItemMessageW(Hwnd(), id, CB_RESETCONTENT, 0, 0);
    // The tips' window itself comes with the first mouse move over the page.
    if (toolTips_) SendMessageW(toolTips_, TTM_ACTIVATE, TRUE, 0);
}

BOOL LargeBut::OnToolTipNeedText(NMHDR* header) {
    NMTTDISPINFOW* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    info->szText[0] = 0;
    info->lpszText = info->szText;
    // Without this flag idFrom is a plain id and must not be used as a window handle.
    if (!(info->uFlags & TTF_IDISHWND)) return FALSE;
    HWND tool = (HWND)header->idFrom;
    GetWindowTextW(tool, info->szText, 80);   // at most 79 characters
    // A text that fits the tool needs no tip.
    SIZE extent = {0, 0};
    bool measured = false;
    if (HDC dc = GetWindowDC(Hwnd())) {
        measured = GetTextExtentPoint32W(dc, info->szText, (int)wcslen(info->szText), &extent) != 0;
        ReleaseDC(Hwnd(), dc);
    }
    RECT r;
    GetWindowRect(tool, &r);
    // An empty text keeps the tip from showing. A list 150 pixels wide gets a tip only for a text
    // wider than 150; when the text could not be measured there is none.
    if (!measured || r.right - r.left >= extent.cx) info->szText[0] = 0;
    return TRUE;
}

namespace {
// The highlight shown, the last hover result (-2 none, -1 the cap, else a placement
// index) and the last point handled: one set for the server's thread.
int g_shownA = 0, g_shownB = 0;
int g_lastResult = -2;
POINT g_lastPoint = {0, 0};
}  // namespace

void LargeBut::ShownHighlight(int* a, int* b) {
    *a = g_shownA;
    *b = g_shownB;
}

// Shows the pair a and b in place of the pair shown before; 0 for a only hides. An unchanged pair
// returns at once, which avoids flicker, and the old pair is hidden first, so no two buttons are
// lit together.
void LargeBut::ShowHighlight(int a, int b) {
    if (a == g_shownA && b == g_shownB) return;
    if (g_shownA > 0) {
        ShowWindow(GetDlgItem(Hwnd(), g_shownA), SW_HIDE);
        ShowWindow(GetDlgItem(Hwnd(), g_shownB), SW_HIDE);
        g_shownA = g_shownB = 0;
    }
    if (a > 0) {
        ShowWindow(GetDlgItem(Hwnd(), a), SW_SHOWNORMAL);
        ShowWindow(GetDlgItem(Hwnd(), b), SW_SHOWNORMAL);
        g_shownA = a;
        g_shownB = b;
    }
}

void LargeBut::OnMouseMove(POINT point) {
    // The system also sends mouse moves when windows appear or vanish under a resting mouse, as
    // the highlights do; a repeated point is therefore ignored.
    if (point.x == g_lastPoint.x && point.y == g_lastPoint.y) return;
    g_lastPoint = point;
    int result = -2;
    // The reach in pixels, measured to a control's centre. The comparison is strict: a point 30 to
    // the right and 40 below is exactly 50 away and finds nothing, while 49 would count.
    float best = 50.0f;
    auto consider = [&](int id, int candidate) {
        HWND control = GetDlgItem(Hwnd(), id);
        if (!control) return;
        RECT r = ClientRect(Hwnd(), control);
        float dx = (float)point.x - (float)(r.left + r.right) / 2.0f;
        float dy = (float)point.y - (float)(r.top + r.bottom) / 2.0f;
        float distance = sqrtf(dx * dx + dy * dy);
        if (distance < best) {   // ties go to the earlier candidate
            best = distance;
            result = candidate;
        }
    };
    // The cap goes first and so wins a tie against any button.
    consider(IDC_CAP_HIGHLIGHT, -1);
    for (size_t i = 0; i < placed_.size(); ++i) consider(placed_[i].highlightId, (int)i);
    // Nothing within reach: the highlight goes, and the result is reset so that returning to the
    // same button lights it again.
    if (result == -2) {
        ShowHighlight(0, 0);
        g_lastResult = -2;
        return;
    }
    if (result == g_lastResult) return;
    g_lastResult = result;
    // The cap has no label of its own, so it stands for both halves of the pair.
    if (result == -1) ShowHighlight(IDC_CAP_HIGHLIGHT, IDC_CAP_HIGHLIGHT);
    else ShowHighlight(placed_[result].highlightId, placed_[result].labelId);
}

// Side 0 puts the control 5 pixels to the right of the anchor, side 1 the same distance to the
// left: an anchor at x 300 and a width of 150 give 145. Both centre it vertically by its height
// before the call. With another side it lands on the anchor's top left corner, and dx and dy are
// not used.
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
        // The height comes from the page's own font, so that font is selected for the measuring
        // and the old one put back before the DC is released.
        HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageW(Hwnd(), WM_GETFONT, 0, 0));
        TEXTMETRICW metrics;
        if (GetTextMetricsW(dc, &metrics)) height = metrics.tmHeight;
        SelectObject(dc, old);
        ReleaseDC(Hwnd(), dc);
    }
    SetWindowPos(c, HWND_TOP, x, y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void LargeBut::PlaceForButton(int comboId, const OvButtonPlacement& p) {
    // The order of the calls decides the list number that PlacedCombo takes. The placement is
    // recorded even when the page has no window yet; only the moving of controls is skipped then.
    placed_.push_back({comboId, p.pictureId, p.numberId});
    if (CLgComboBox* combo = Combo(comboId)) combo->buttonIndex = p.mapIndex;
    if (!Exists()) return;
    MoveKeepingSize(Hwnd(), p.numberId, p.numberX, p.numberY);
    MoveKeepingSize(Hwnd(), p.pictureId, p.pictureX, p.pictureY);
    PlaceBeside(p.numberId, comboId, 150, p.side, p.dx, p.dy);
}

HWND LargeBut::PlacedCombo(int list) const {
    return list >= 0 && list < (int)placed_.size() && Exists() ? GetDlgItem(Hwnd(), placed_[list].comboId) : nullptr;
}

CLgComboBox* LargeBut::Combo(int comboId) {
    if (comboId < IDC_BUTTON_COMBO_FIRST || comboId > IDC_BUTTON_COMBO_LAST) return nullptr;
    return &combos_[comboId - IDC_BUTTON_COMBO_FIRST];
}

// Looks from start to the end without wrapping round; -1 starts at the first entry, and start
// itself is included: 2 in a list of 5 tries 2, 3 and 4. The comparison is case-sensitive over the
// whole text. Selecting this way sends no CBN_SELCHANGE, so it does not trigger AssignFromCombo.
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

void LargeBut::AssignFromCombo(int comboId) {
    HWND combo = GetDlgItem(Hwnd(), comboId);
    int selection = (int)SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // No entry is selected, so there is nothing to assign.
    if (selection < 0) return;
    int value = (int)SendMessageW(combo, CB_GETITEMDATA, selection, 0);
    for (int m = 0; m < TL_BUTTONS; ++m)
        if (OvButtonComboId(m) == comboId) {
            // The application counts buttons from 1, the map index from 0. The first button whose
            // list has this id takes the value.
            app_.AssignFromCombo(m + 1, value);
            return;
        }
}

void LargeBut::OnCancel() { app_.HidePanel(); }

// The entries count button numbers first, then button masks, then macros. With 10 numbers and 4
// masks, entry 15 is macro 1; entries before 14 or past the last macro give -1.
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
    // The editor fills both targets only on Save, so callers may use them only after IDOK.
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
    // Cuts the name to TL_NAME - 1 characters and a terminator, the same length at which the
    // editor compared it with the other macros.
    lstrcpynW(macro->label, name.c_str(), TL_NAME);
}

}  // namespace

// The editor's or the prompt's loop may have replaced or ended the configuration: the
// change is dropped unless the one opened is still current and still has macro `number`
// (-1: none needed). Returns the configuration to change, else null.
TlConfig* LargeBut::StillOpen(const OvConfigStamp& opened, int number, const wchar_t* what) {
    // Fetched again here, because a pointer taken before the modal loop can belong to a
    // configuration that is gone.
    TlConfig* c = app_.Model().config;
    if (app_.Model().StillCurrent(opened) && number < c->macroCount) return c;
    app_.LogFormat(L"OvUi->LargeBut: The configuration was replaced while the macro was open, %s dropped\n", what);
    return nullptr;
}

// Returns the new number of macros, or 0 when cancelled, dropped or out of memory. Both blocks are
// allocated before the configuration is touched, so a failure leaves it unchanged.
int LargeBut::NewMacro() {
    if (!app_.Model().config) return 0;
    const OvConfigStamp opened = app_.Model().ConfigStamp();
    if (RunEditor(-1) != IDOK) return 0;
    TlConfig* c = StillOpen(opened, -1, L"new macro");
    if (!c) return 0;
    TlMacro* grown = static_cast<TlMacro*>(TlAlloc(sizeof(TlMacro) * (c->macroCount + 1)));
    TlMacroEvent* events = grown ? CopyEvents(macroEvents_) : nullptr;
    if (!events) {
        TlRelease(grown);
        return 0;
    }
    // This copies the pointers to the event lists too, so the new array takes those lists over.
    // That is why only the old array is released below and not the lists.
    if (c->macroCount > 0) memcpy(grown, c->macros, sizeof(TlMacro) * c->macroCount);
    TlMacro* macro = &grown[c->macroCount];
    memset(macro, 0, sizeof(*macro));
    // The file names macros by token: the first one no macro has.
    for (int number = 0;; ++number) {
        // With USER_000 and USER_001 taken this gives USER_002, and a gap left by a deletion is
        // filled first. The loop ends because n macros cannot take all of the first n + 1 tokens.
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
    // After the count is raised, so the rebuilt list includes the new macro.
    app_.RebuildButtonList();
    return c->macroCount;
}

void LargeBut::EditMacro(int entry) {
    int number = MacroNumber(entry);
    if (number < 0) return;
    const TlConfig* c = app_.Model().config;
    const TlMacroEvent* old = c->macros[number].events;
    // Refused before the editor opens: Load would reject such a list, the editor would start
    // empty, and a Save would then replace the whole macro with what was typed.
    if (old && old[0].kind == TL_EVENT_HEADER && old[0].value > KBD_MAX_EVENTS) {
        std::wstring caption = app_.LoadText(IDS_UI_CAPTION);
        std::wstring text = app_.LoadText(IDS_MACRO_TOO_LONG);
        UiCurrentPrompt().Message(app_.MessageOwner(), text.c_str(), caption.c_str(),
                                  MB_OK | MB_ICONWARNING | MB_TASKMODAL | MB_TOPMOST);
        return;
    }
    macroName_ = c->macros[number].label;
    const OvConfigStamp opened = app_.Model().ConfigStamp();
    if (RunEditor(number) != IDOK) return;
    TlConfig* current = StillOpen(opened, number, L"edit");
    if (!current) return;
    // Copied before the old list is released, so running out of memory leaves the macro as it was,
    // label included.
    TlMacroEvent* events = CopyEvents(macroEvents_);
    if (!events) return;
    SetLabel(&current->macros[number], macroName_);
    TlRelease(current->macros[number].events);
    current->macros[number].events = events;
    app_.RebuildButtonList();
}

// Returns 1 when the macro was deleted, else 0. The stamp is taken before the prompt because the
// number stays meaningful only in the configuration it was found in.
int LargeBut::DeleteMacro(int entry) {
    int number = MacroNumber(entry);
    if (number < 0) return 0;
    const OvConfigStamp opened = app_.Model().ConfigStamp();
    std::wstring caption = app_.LoadText(IDS_UI_CAPTION);
    std::wstring text = app_.LoadText(IDS_DELETE_MACRO_CONFIRM);
    text += app_.Model().config->macros[number].label;
    if (UiCurrentPrompt().Message(app_.MessageOwner(), text.c_str(), caption.c_str(),
                                  MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL | MB_TOPMOST) != IDYES)
        return 0;
    TlConfig* c = StillOpen(opened, number, L"deletion");
    // TlDeleteMacro reports success with 0; on failure the button list is not rebuilt.
    if (!c || TlDeleteMacro(c, number) != 0) return 0;
    app_.RebuildButtonList();
    return 1;
}
