// The button mapping editor as its tests drive it: controls by id, their texts and
// places, and a drag of the selected command carried by mouse messages to the dialog's
// own drag loop, starting where the command list's drag source hands over.
#pragma once
#include <string>
#include "fwtest.h"
#include "kvoframework/kvobuttonmappingdialog.h"
#include "kvoframework/kvoframeworkres.h"

class TestEditor : public CKvoButtonMappingDialog {
public:
    TestEditor() : CKvoButtonMappingDialog(::GetModuleHandleW(NULL)) {}

    HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }
    bool Visible(int id) const { return (::GetWindowLongW(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
    bool Enabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
    static std::string Text(HWND window)
    {
        wchar_t text[256] = L"";
        ::GetWindowTextW(window, text, 256);
        return Utf8(text);
    }
    std::string Text(int id) const { return Text(Item(id)); }
    // Replaces the text of an edit control with keys typed into it, one character each.
    static void Type(HWND edit, const std::wstring& keys)
    {
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        ::SendMessageW(edit, WM_CHAR, VK_BACK, 1);
        for (wchar_t k : keys)
            ::SendMessageW(edit, WM_CHAR, k, 1);
        fwtest::Pump();
    }
    static std::string Utf8(const std::wstring& text)
    {
        char out[512] = "";
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out, sizeof out, NULL, NULL);
        return out;
    }
    // A control's rectangle in the dialog's client coordinates.
    RECT Place(int id) const
    {
        RECT r;
        ::GetWindowRect(Item(id), &r);
        ::MapWindowPoints(NULL, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    LPARAM Centre(int id) const
    {
        const RECT r = Place(id);
        return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Selects the list entry with this text; false when there is none.
    bool Choose(int list, const char* text)
    {
        const LRESULT at = ::SendMessageA(Item(list), LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
        if (at == LB_ERR)
            return false;
        ::SendMessageW(Item(list), LB_SETCURSEL, (WPARAM)at, 0);
        ::SendMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), (LPARAM)Item(list));
        return true;
    }
    std::string Selected(int list) const
    {
        const LRESULT at = ::SendMessageW(Item(list), LB_GETCURSEL, 0, 0);
        wchar_t text[256] = L"";
        if (at != LB_ERR)
            ::SendMessageW(Item(list), LB_GETTEXT, (WPARAM)at, (LPARAM)text);
        return Utf8(text);
    }

    // The drag source of the command list has seen the cursor leave the start square with
    // `button` held and tells the dialog, as the list box does.
    void BeginDrag(DWORD button)
    {
        m_commandList.m_bDragStarted = TRUE;
        m_commandList.m_dwButtonDrop = button;
        m_commandList.m_dwButtonCancel = button == MK_LBUTTON ? MK_RBUTTON : MK_LBUTTON;
        NMLISTVIEW note = {};
        note.hdr.hwndFrom = Item(IDC_KVO_COMMANDS);
        note.hdr.idFrom = IDC_KVO_COMMANDS;
        note.hdr.code = button == MK_LBUTTON ? LVN_BEGINDRAG : LVN_BEGINRDRAG;
        note.iItem = (int)::SendMessageW(note.hdr.hwndFrom, LB_GETCURSEL, 0, 0);
        ::SendMessageW(m_hWnd, WM_NOTIFY, IDC_KVO_COMMANDS, (LPARAM)&note);
    }
    // A mouse message to the dialog at a point of its client area.
    void Mouse(UINT message, DWORD keys, LPARAM point) { ::SendMessageW(m_hWnd, message, keys, point); }
    // Drags the selected command with the left button and releases it over the control.
    void DragOnto(int id)
    {
        BeginDrag(MK_LBUTTON);
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, Centre(id));
        Mouse(WM_LBUTTONUP, 0, Centre(id));
    }
    bool Dragging() const { return m_pDragImage != NULL; }
    int Fields() const { return m_nFields; }
};
