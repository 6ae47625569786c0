// The button page of the real control panel built for a device family, with a
// configuration of driver functions, an application function and two macros, and the
// sync packets it sends recorded ("assign <size> <button> <function>", or the item).
#pragma once
#include <windows.h>
#include <string>
#include <utility>
#include "realpanel_fixture.h"
#include "devicelayouts.h"
#include "hvtsrvres.h"
#include "largebut.h"

namespace ovt {

inline int32_t OVAPI RecordAssignment(ZiSyncPacket* p) {
    if (p->itemCode == ZI_SYNC_ITEM_BUTTON_ASSIGNMENT)
        Out(L"assign " + std::to_wstring(p->size) + L" " + std::to_wstring(p->data.words[0]) + L" " +
            std::to_wstring(p->data.words[1]));
    else
        Out(L"item " + std::to_wstring(p->itemCode));
    return 0;
}

class ButtonPage : public RealPanelTest {
protected:
    void SetUp() override {
        RealPanelTest::SetUp();
        app->SetServices(nullptr);   // the layer's own: packets through the server's table
        app->Server().table.OvCtlSendSync = RecordAssignment;
        app->Server().tableReceived = true;
        // Driver functions 20 and 31 (sync indexes 1 and 2), an application function,
        // two macros.
        SetFunctions(C(), {{L"Zoom", 20}, {L"Menu", 3}, {L"Fit", 31}});
        SetMacros(C(), {L"Mac A", L"Mac B"});
        C()->appControlsButtons = 1;
    }
    void BuildPage(int type) {
        Build(type);
        app->RebuildButtonList();
        g_out.clear();
    }
    HWND Combo(int button) const { return GetDlgItem(Page(), OvButtonComboId(button - 1)); }
    // The user picks `text` in the list of button b.
    void Pick(int button, const wchar_t* text) {
        HWND combo = Combo(button);
        int index = (int)SendMessageW(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
        ASSERT_GE(index, 0) << "no entry in the list of button " << button;
        SendMessageW(combo, CB_SETCURSEL, index, 0);
        SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), (LPARAM)combo);
    }
    std::wstring Selected(int button) const {
        wchar_t text[80] = L"";
        GetWindowTextW(Combo(button), text, 80);
        return text;
    }
    const TlButtonMapEntry& Entry(int button) { return C()->buttonMapUser[app->Model().deviceRow][button - 1]; }
    // A control's rectangle in page client pixels.
    RECT InPage(int id) const {
        RECT r = {};
        HWND control = GetDlgItem(Page(), id);
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, Page(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    POINT Centre(int id) const {
        RECT r = InPage(id);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    bool Visible(int id) const { return (GetWindowLongW(GetDlgItem(Page(), id), GWL_STYLE) & WS_VISIBLE) != 0; }
    std::pair<int, int> Shown() const {
        int a, b;
        LargeBut::ShownHighlight(&a, &b);
        return {a, b};
    }
    void MoveTo(int x, int y) { SendMessageW(Page(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
};

}  // namespace ovt
