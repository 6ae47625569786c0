/*
 * Checks the window, menu and GDI wrappers against real system objects: how messages are routed
 * after subclassing, and who destroys what. In the routing tests, Original is the window's first
 * procedure and Recorder the object placed before it, so what Recorder declines or passes to
 * Default turns up in Original::seen. That record is static and shared by all windows of the test
 * class, so it is cleared before each routing check. Windows are used on the thread that created
 * them, so SendMessage runs the handlers directly and their effects can be read as soon as it
 * returns.
 */
#include <string>
#include <vector>
#include "kvotest.h"

using namespace _Kvo;

namespace {

// The window's own procedure, as found before subclassing; it counts what reaches it.
struct Original {
    // Static because a window procedure is a plain callback without an object.
    static std::vector<UINT> seen;
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        seen.push_back(m);
        // DefWindowProc would answer 0, so a result of 50 proves that this procedure was reached.
        if (m == WM_USER + 50)
            return 50;
        return ::DefWindowProcW(h, m, w, l);
    }
};
std::vector<UINT> Original::seen;

// Looks for one message anywhere since the last clear. The system may send messages of its own, so
// the tests ask about single numbers and do not compare the whole list.
bool Saw(UINT m)
{
    for (UINT s : Original::seen)
        if (s == m)
            return true;
    return false;
}

// Registers the class on the first call only, since a second registration under the same name
// would fail. The window is top-level and not visible, and the caller has to destroy it.
HWND MakeWindow(DWORD exStyle = 0)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &Original::Proc;
        wc.hInstance = GetModuleInstance();
        wc.lpszClassName = L"KvoLibTestWindow";
        ::RegisterClassW(&wc);
        registered = true;
    }
    return ::CreateWindowExW(exStyle, L"KvoLibTestWindow", L"test", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200,
                             NULL, NULL, GetModuleInstance(), NULL);
}

// Its public fields choose what the handlers return and hold what they saw, so one class serves
// both the routing and the destruction tests.
class Recorder : public CWnd {
public:
    // Stays FALSE in these tests, yet the previous procedure does not see a registered message:
    // for those, the return value does not pass the message on, only Default does.
    BOOL handleRegistered = FALSE;
    BOOL callDefault = FALSE;
    BOOL handleCommand = TRUE;
    std::vector<UINT> messages;
    LONG_PTR procAtNcDestroy = 0;
    // Starts at -1 because the test expects 0; a PostNcDestroy that never ran would show.
    LONG_PTR dataAtNcDestroy = -1;
    int ncDestroyed = 0;

    BOOL OnCommand(WPARAM, LPARAM) override { return handleCommand; }
    // Accepts only notification code 7, with the result 77; other codes are declined and go on to
    // the previous procedure.
    BOOL OnNotify(WPARAM, NMHDR* header, LRESULT* result) override
    {
        *result = header->code == 7 ? 77 : 0;
        return header->code == 7;
    }
    BOOL OnRegisteredMessage(UINT m, WPARAM, LPARAM, LRESULT* result) override
    {
        messages.push_back(m);
        if (callDefault)
            *result = Default();
        return handleRegistered;
    }
    BOOL OnMessage(UINT m, WPARAM w, LPARAM l, LRESULT* result) override
    {
        if (m == WM_USER + 1) {
            *result = 11;
            return TRUE;
        }
        if (m == WM_USER + 2) {
            // nested: a message sent from inside a handler, then Default for the outer one
            ::SendMessageW(m_hWnd, WM_USER + 1, 0, 0);
            *result = Default();
            return TRUE;
        }
        return FALSE;
    }
    void PostNcDestroy() override
    {
        ++ncDestroyed;
        // Reads through the window of the message being handled. The handle is still usable during
        // WM_NCDESTROY, so this shows whether procedure and user data were already restored at
        // that moment.
        procAtNcDestroy = ::GetWindowLongPtrW(m_current.hwnd, GWLP_WNDPROC);
        dataAtNcDestroy = ::GetWindowLongPtrW(m_current.hwnd, GWLP_USERDATA);
    }
};

TEST(Wnd, SubclassTwiceAndUnsubclass)
{
    HWND w = MakeWindow();
    LONG_PTR original = ::GetWindowLongPtrW(w, GWLP_WNDPROC);
    Recorder a, b;
    EXPECT_FALSE(a.SubclassWindow(NULL));
    ASSERT_TRUE(a.SubclassWindow(w));
    LONG_PTR subclassed = ::GetWindowLongPtrW(w, GWLP_WNDPROC);
    EXPECT_NE(original, subclassed);
    EXPECT_TRUE(a.SubclassWindow(w));  // the same object again: nothing changes
    EXPECT_EQ(subclassed, ::GetWindowLongPtrW(w, GWLP_WNDPROC));
    // A window takes one object at a time. While a is attached, b is refused, and b's attempt to
    // unsubclass must leave a in place.
    EXPECT_FALSE(b.SubclassWindow(w));
    EXPECT_FALSE(b.UnsubclassWindow());
    EXPECT_TRUE(a.UnsubclassWindow());
    EXPECT_EQ(original, ::GetWindowLongPtrW(w, GWLP_WNDPROC));
    // A cleared GWLP_USERDATA is what lets b attach below; a foreign value such as 1234 makes
    // SubclassWindow refuse.
    EXPECT_EQ(0, ::GetWindowLongPtrW(w, GWLP_USERDATA));
    EXPECT_EQ(w, a.m_hWnd);  // the handle stays stored
    // Fails although m_hWnd is still set, so a stored handle alone does not count as being
    // subclassed.
    EXPECT_FALSE(a.UnsubclassWindow());
    EXPECT_TRUE(b.SubclassWindow(w));
    EXPECT_TRUE(b.UnsubclassWindow());
    // someone else's GWLP_USERDATA
    ::SetWindowLongPtrW(w, GWLP_USERDATA, 1234);
    EXPECT_FALSE(a.SubclassWindow(w));
    ::SetWindowLongPtrW(w, GWLP_USERDATA, 0);
    ::DestroyWindow(w);
}

TEST(Wnd, DispatchTable)
{
    HWND w = MakeWindow();
    Recorder r;
    ASSERT_TRUE(r.SubclassWindow(w));
    const UINT registered = ::RegisterWindowMessageW(L"KvoLibTestRegistered");
    // The message that drag list boxes of the common controls send to their parent. It is
    // registered too, but must go straight to the previous procedure.
    const UINT dragList = ::RegisterWindowMessageW(L"commctrl_DragListMsg");
    // The fields are sender window, control id and code. named has a sender and the code Recorder
    // accepts, unnamed lacks the sender, and otherCode has a code Recorder declines.
    NMHDR named = {w, 1, 7}, unnamed = {NULL, 1, 7}, otherCode = {w, 1, 8};
    // Each row gives a message, the result SendMessage must return and whether the previous
    // procedure must see it. For example, WM_USER + 50 is declined by Recorder, so Original sees
    // it and its 50 comes back, while a handled WM_COMMAND returns 1 and stops there.
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        bool previousSees;
    } cases[] = {
        {"handled message", WM_USER + 1, 0, 0, 11, false},
        {"unhandled message", WM_USER + 50, 0, 0, 50, true},
        {"command handled", WM_COMMAND, 1, 0, 1, false},
        {"notify handled", WM_NOTIFY, 1, (LPARAM)&named, 77, false},
        {"notify not handled", WM_NOTIFY, 1, (LPARAM)&otherCode, 0, true},
        {"notify without sender", WM_NOTIFY, 1, (LPARAM)&unnamed, 0, true},
        {"registered message", registered, 0, 0, 0, false},
        {"drag-list message", dragList, 0, 0, 0, true},
        {"nested message and Default", WM_USER + 2, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Original::seen.clear();
        EXPECT_EQ(c.result, ::SendMessageW(w, c.message, c.wParam, c.lParam));
        EXPECT_EQ(c.previousSees, Saw(c.message));
    }
    // Must come before the registered message is sent again below, which adds a second entry.
    EXPECT_EQ(std::vector<UINT>{registered}, r.messages);  // the drag-list message skips it
    // the nested message did not disturb the outer one's Default
    Original::seen.clear();
    ::SendMessageW(w, WM_USER + 2, 0, 0);
    // Recorder answers WM_USER + 1 itself, and Default forwards WM_USER + 2. Had the nested send
    // replaced the current message, Default would have forwarded WM_USER + 1 and both checks would
    // fail.
    EXPECT_FALSE(Saw(WM_USER + 1));
    EXPECT_TRUE(Saw(WM_USER + 2));

    // A command that the handler declines goes on to the previous procedure.
    r.handleCommand = FALSE;
    Original::seen.clear();
    ::SendMessageW(w, WM_COMMAND, 1, 0);
    EXPECT_TRUE(Saw(WM_COMMAND));
    // a registered message reaches the previous procedure only through Default
    r.callDefault = TRUE;
    Original::seen.clear();
    ::SendMessageW(w, registered, 0, 0);
    EXPECT_TRUE(Saw(registered));
    r.UnsubclassWindow();
    ::DestroyWindow(w);
}

TEST(Wnd, DestroyingCallsPostNcDestroyAfterTheProcedureWasRestored)
{
    HWND w = MakeWindow();
    LONG_PTR original = ::GetWindowLongPtrW(w, GWLP_WNDPROC);
    Recorder r;
    ASSERT_TRUE(r.SubclassWindow(w));
    ::DestroyWindow(w);
    // DestroyWindow sends WM_NCDESTROY before it returns, so the effects can be checked at once.
    EXPECT_EQ(1, r.ncDestroyed);
    EXPECT_EQ(original, r.procAtNcDestroy);
    EXPECT_EQ(0, r.dataAtNcDestroy);
    EXPECT_EQ(nullptr, r.m_hWnd);
    EXPECT_FALSE(r.DestroyWindow());

    Recorder s;
    HWND v = MakeWindow();
    ASSERT_TRUE(s.SubclassWindow(v));
    // Destroying through the object must have the same effects as the system call above.
    EXPECT_TRUE(s.DestroyWindow());
    EXPECT_FALSE(::IsWindow(v));
    EXPECT_EQ(1, s.ncDestroyed);
    EXPECT_EQ(nullptr, s.m_hWnd);
}

TEST(Wnd, ScreenToClientInRightToLeftWindows)
{
    // Runs once with the normal layout and once mirrored, where client x grows from right to left.
    for (DWORD ex : {0ul, (DWORD)WS_EX_LAYOUTRTL}) {
        SCOPED_TRACE(ex);
        HWND w = MakeWindow(ex);
        CWnd wrapper(w);
        RECT client;
        ::GetClientRect(w, &client);
        RECT r = client;
        wrapper.ClientToScreen(&r);
        // In a mirrored window, converting the corners alone swaps the sides. With the client
        // origin at screen x 400, the client range 0 to 100 becomes 400 and 300, and the wrapper
        // must return it as 300 to 400.
        EXPECT_LE(r.left, r.right);
        wrapper.ScreenToClient(&r);
        EXPECT_LE(r.left, r.right);
        EXPECT_EQ(client.right - client.left, r.right - r.left);
        EXPECT_TRUE(wrapper.SetRedraw(TRUE, TRUE));
        ::DestroyWindow(w);
    }
}

TEST(Wnd, ControlDestructorsDestroyTheirWindows)
{
    HWND parent = MakeWindow();
    HWND list = ::CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD, 0, 0, 100, 100, parent, (HMENU)5, NULL, NULL);
    HWND combo = ::CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD, 0, 0, 100, 100, parent, (HMENU)6, NULL, NULL);
    HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 100, 20, parent, (HMENU)7, NULL, NULL);
    HWND plain = ::CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD, 0, 0, 100, 100, parent, (HMENU)8, NULL, NULL);
    {
        // The wrappers are destroyed at the end of this block while the parent still exists, so a
        // window that is gone afterwards was destroyed by its wrapper.
        CListBox l;
        ASSERT_TRUE(l.SubclassWindow(list));
        // Unlike the list box, a combo box object destroys its window even when the handle was
        // merely stored.
        CComboBox c;
        c.m_hWnd = combo;  // stored, never subclassed
        CEdit e;
        ASSERT_TRUE(e.SubclassWindow(edit));
        CListBox notSubclassed;
        notSubclassed.m_hWnd = plain;
    }
    EXPECT_FALSE(::IsWindow(list));
    EXPECT_FALSE(::IsWindow(combo));
    EXPECT_FALSE(::IsWindow(edit));
    EXPECT_TRUE(::IsWindow(plain));  // a list box destroys only a window it subclassed
    {
        // The plain base class only undoes the subclassing: the window lives on and its user data
        // is 0 again.
        CWnd w;
        ASSERT_TRUE(w.SubclassWindow(plain));
    }
    EXPECT_TRUE(::IsWindow(plain));
    EXPECT_EQ(0, ::GetWindowLongPtrW(plain, GWLP_USERDATA));
    ::DestroyWindow(parent);
}

// The overrides return values that can be worked out from their arguments, so the test can tell
// that OnChildNotify passed the arguments on and handed the result back.
class OwnerDrawList : public CListBox {
public:
    int drawn = 0, deleted = 0;
    void DrawItem(DRAWITEMSTRUCT*) override { ++drawn; }
    void DeleteItem(DELETEITEMSTRUCT*) override { ++deleted; }
    int CompareItem(COMPAREITEMSTRUCT* c) override { return (int)c->itemID1 - (int)c->itemID2; }
    int VKeyToItem(UINT key, UINT caret) override { return (int)(key * 100 + caret); }
};

TEST(ListBox, TextHitTestReflectionAndDragImage)
{
    HWND parent = MakeWindow();
    HWND h = ::CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE, 10, 10, 120, 100, parent, (HMENU)5,
                               NULL, NULL);
    OwnerDrawList list;
    ASSERT_TRUE(list.SubclassWindow(h));
    for (const wchar_t* s : {L"first", L"second item", L"third"})
        ::SendMessageW(h, LB_ADDSTRING, 0, (LPARAM)s);
    // Filled beforehand, so the comparison below also shows that GetText replaces the old text and
    // does not append to it.
    CString text(KT("previous"));
    // 11 is the length of "second item". Index 9 is past the three items and gives LB_ERR.
    EXPECT_EQ(11, list.GetText(1, text));
    EXPECT_EQ(0, CString(KT("second item")).Compare(text));
    EXPECT_EQ(LB_ERR, list.GetText(9, text));

    RECT item;
    ::SendMessageW(h, LB_GETITEMRECT, 2, (LPARAM)&item);
    // Set to the opposite of the expected answer, so ItemFromPoint has to write it.
    BOOL outside = TRUE;
    EXPECT_EQ(2, list.ItemFromPoint(POINT{item.left + 2, item.top + 1}, outside));
    EXPECT_FALSE(outside);
    list.ItemFromPoint(POINT{5, 95}, outside);
    EXPECT_TRUE(outside);

    LRESULT result = -1;
    COMPAREITEMSTRUCT cmp = {};
    cmp.itemID1 = 5;
    cmp.itemID2 = 2;
    // The parent's procedure does not reflect messages, so OnChildNotify is called directly.
    // CompareItem gives 5 - 2 = 3.
    EXPECT_TRUE(list.OnChildNotify(WM_COMPAREITEM, 5, (LPARAM)&cmp, &result));
    EXPECT_EQ(3, result);
    DRAWITEMSTRUCT draw = {};
    EXPECT_TRUE(list.OnChildNotify(WM_DRAWITEM, 5, (LPARAM)&draw, &result));
    EXPECT_EQ(1, list.drawn);
    EXPECT_TRUE(list.OnChildNotify(WM_VKEYTOITEM, MAKEWPARAM(VK_DOWN, 2), (LPARAM)h, &result));
    // The low word of wParam is the key and the high word the caret index, 2 here. VK_DOWN is 40,
    // so the result is 4002.
    EXPECT_EQ(VK_DOWN * 100 + 2, result);
    EXPECT_FALSE(list.OnChildNotify(WM_USER, 0, 0, &result));
    CWnd plain;
    EXPECT_FALSE(plain.OnChildNotify(WM_DRAWITEM, 0, (LPARAM)&draw, &result));

    // An index without an item yields no image, and the hot spot pointer may be null.
    EXPECT_EQ(nullptr, list.CreateDragImage(-1, NULL));
    POINT hot = {-1, -1};
    CImageList* image = list.CreateDragImage(1, &hot);
    ASSERT_NE(nullptr, image);
    ::SendMessageW(h, LB_GETITEMRECT, 1, (LPARAM)&item);
    // The hot spot receives the item's upper left corner in client coordinates of the list. item
    // was refilled for index 1 just before, as it still held the rectangle of index 2.
    EXPECT_EQ(item.left, hot.x);
    EXPECT_EQ(item.top, hot.y);
    ASSERT_NE(nullptr, image->m_hImageList);
    EXPECT_EQ(1, ImageList_GetImageCount(*image));
    int cx = 0, cy = 0;
    ImageList_GetIconSize(*image, &cx, &cy);
    EXPECT_EQ(item.right - item.left, cx);
    EXPECT_EQ(item.bottom - item.top, cy);
    // The caller owns the returned image list object.
    delete image;
    ::DestroyWindow(parent);
}

TEST(Menu, SubMenusLanguagesAndOwnership)
{
    CMenu menu;
    EXPECT_FALSE(menu.Attach(NULL));
    EXPECT_FALSE(menu.DestroyMenu());
    // English is chosen on purpose, so that loading the menu that exists only in German has to
    // fall back to another language.
    ASSERT_TRUE(SetResourceLanguage(CString(KT("english"))));
    // only in German in this module: still found
    ASSERT_TRUE(menu.LoadMenu(IDM_GERMAN_ONLY));
    EXPECT_TRUE(menu.m_bOwned);
    CMenu* sub = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, sub);
    EXPECT_NE(nullptr, sub->m_hMenu);
    // The popup belongs to its parent menu, which destroys it, so the object for it must not own
    // the handle.
    EXPECT_FALSE(sub->m_bOwned);
    EXPECT_EQ(1001u, ::GetMenuItemID(*sub, 0));
    sub->ReleaseTemp();
    EXPECT_TRUE(menu.DestroyMenu());
    EXPECT_EQ(nullptr, menu.m_hMenu);

    CMenu two;
    ASSERT_TRUE(two.LoadMenu(IDM_TWO_POPUPS));
    // The result is an object even when the item has no popup; callers have to test its m_hMenu.
    // It is given back with ReleaseTemp like the others.
    CMenu* none = two.GetSubMenu(0);  // a plain item, no popup
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(nullptr, none->m_hMenu);
    none->ReleaseTemp();
    // Detach gives up ownership, so two no longer destroys the menu. Attach below makes owner
    // responsible, and its destructor destroys it.
    HMENU h = two.Detach();
    EXPECT_FALSE(two.m_bOwned);
    {
        CMenu owner;
        owner.Attach(h);
    }
    EXPECT_FALSE(::IsMenu(h));  // destroyed with its owner
    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(999));
    EXPECT_EQ(nullptr, FindResourceModule(MAKEINTRESOURCEW(999), (LPCWSTR)RT_MENU));
    EXPECT_EQ(GetModuleInstance(), FindResourceModule(MAKEINTRESOURCEW(IDM_GERMAN_ONLY), (LPCWSTR)RT_MENU));
}

TEST(Gdi, BitmapsDeviceContextsAndImageLists)
{
    HDC screen = ::GetDC(NULL);
    HBITMAP kept = ::CreateCompatibleBitmap(screen, 8, 8);
    HBITMAP owned = ::CreateCompatibleBitmap(screen, 8, 8);
    {
        // CBitmapHandle only holds its bitmap, while CBitmap deletes its own at the end of the
        // block. GetObjectW tells them apart, as it returns 0 for a deleted handle.
        CBitmapHandle handle(kept);
        CBitmap bitmap(owned);
    }
    BITMAP info;
    EXPECT_NE(0, ::GetObjectW(kept, sizeof(info), &info));
    EXPECT_EQ(0, ::GetObjectW(owned, sizeof(info), &info));

    CDC dc(::CreateCompatibleDC(screen));
    ::ReleaseDC(NULL, screen);
    // A new memory device context holds only a one-pixel monochrome bitmap, so a canvas is needed.
    // At 32 bits per pixel, the red reads back exactly.
    HBITMAP canvas = ::CreateBitmap(8, 8, 1, 32, NULL);
    HGDIOBJ old = dc.SelectObject(canvas);
    EXPECT_NE(nullptr, old);
    // The last two numbers are width and height: x and y from 2 to 4 are filled, so (3, 3) is red
    // and (6, 6) is not.
    dc.FillSolidRect(2, 2, 3, 3, RGB(255, 0, 0));
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(dc, 3, 3));
    EXPECT_NE(RGB(255, 0, 0), ::GetPixel(dc, 6, 6));

    EXPECT_FALSE(dc.LPtoDP(NULL));
    ::SetMapMode(dc, MM_ANISOTROPIC);
    ::SetWindowExtEx(dc, -100, -100, NULL);
    ::SetViewportExtEx(dc, 200, 200, NULL);
    SIZE size = {30, 7};
    EXPECT_TRUE(dc.LPtoDP(&size));
    // The scale is 200 / -100 = -2, so 30 becomes -60 and 7 becomes -14. A size has no direction,
    // and LPtoDP returns 60 and 14.
    EXPECT_EQ(60, size.cx);
    EXPECT_EQ(14, size.cy);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    dc.SelectObject(old);
    ::DeleteObject(canvas);
    ::DeleteObject(kept);

    CImageList list;
    EXPECT_FALSE(list.DeleteImageList());
    EXPECT_TRUE(list.Create(16, 16, ILC_COLOR24, 0, 1));
    EXPECT_NE(nullptr, list.m_hImageList);
    // Detach empties the object, so the handle has one owner at a time until Attach gives it back.
    HIMAGELIST h = list.Detach();
    EXPECT_EQ(nullptr, list.m_hImageList);
    list.Attach(h);
    EXPECT_TRUE(list.DeleteImageList());
    EXPECT_TRUE(list.Create(-5, -5, ILC_COLOR24, 0, 1));  // reports TRUE even so
}

}  // namespace
