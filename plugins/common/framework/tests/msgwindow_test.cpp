// The client message window and its hook in both modes, on this thread, with a host
// window of the test's own.
#include <vector>
#include <string>
#include "fwtest.h"
#include "hostwindow.h"
#include "kvoframework/kvomsgwindow.h"

namespace {

const UINT kProbe = ::RegisterWindowMessageW(L"Tarnvik framework test probe");
const UINT kTaken = ::RegisterWindowMessageW(L"Tarnvik framework test taken");

// Records the test's messages that reach it (other programs of the prefix broadcast
// theirs to every top-level window); takes kTaken (answers 77) and passes everything
// else on.
class Window : public CKvoMsgWindow {
public:
    std::vector<MSG> got;      // OnWindowMessage
    std::vector<MSG> hooked;   // OnHooked
    LRESULT OnWindowMessage(MSG* msg) override
    {
        if (Ours(msg))
            got.push_back(*msg);
        return msg->message == kTaken ? 77 : 0;
    }
    LRESULT OnHooked(int code, WPARAM, LPARAM lParam) override
    {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (Ours(msg))
            hooked.push_back(*msg);
        return 0;
    }
    static bool Ours(const MSG* msg) { return msg->message == kProbe || msg->message == kTaken; }
    size_t Got(UINT message) const
    {
        size_t n = 0;
        for (const MSG& m : got)
            n += m.message == message;
        return n;
    }
};


std::wstring Text(HWND h)
{
    wchar_t text[1024] = {};
    ::GetWindowTextW(h, text, 1024);
    return text;
}

std::wstring ClassOf(HWND h)
{
    wchar_t name[256] = {};
    ::GetClassNameW(h, name, 256);
    return name;
}

TEST(MsgWindow, OwnWindowsAPopupForBroadcastsAndAChildOfTheOwner)
{
    HostWindow host;
    Window w;
    EXPECT_EQ(&w, CKvoMsgWindow::GetCurrent());
    HINSTANCE instance = ::GetModuleHandleW(NULL);
    ASSERT_TRUE(w.Create(instance, host.hwnd, NULL));
    HWND popup = w.GetPopupWindow(), child = w.GetChildWindow();
    ASSERT_TRUE(::IsWindow(popup));
    ASSERT_TRUE(::IsWindow(child));
    EXPECT_EQ(child, w.GetClientWindow());
    EXPECT_EQ(L"Broadcast Window", Text(popup));
    EXPECT_EQ(L"Tarnvik Client Interface", ClassOf(popup));
    EXPECT_EQ(NULL, ::GetParent(popup));
    EXPECT_FALSE(::IsWindowVisible(popup));
    EXPECT_TRUE(::GetWindowLongW(popup, GWL_STYLE) & WS_POPUP);
    EXPECT_EQ(host.hwnd, ::GetParent(child));
    EXPECT_TRUE(::GetWindowLongW(child, GWL_STYLE) & WS_CHILD);
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(instance, path, MAX_PATH);
    EXPECT_EQ(std::wstring(path), Text(child));
    WNDCLASSW wc;
    ASSERT_TRUE(::GetClassInfoW(instance, L"Tarnvik Client Interface", &wc));
    EXPECT_TRUE(wc.style & CS_GLOBALCLASS);
    EXPECT_EQ(8, wc.cbWndExtra);
    EXPECT_EQ(kHostData, ::GetWindowLongPtrW(host.hwnd, GWLP_USERDATA));

    // Both windows hand their messages to the object.
    ::SendMessageW(popup, kProbe, 1, 2);
    ::PostMessageW(child, kProbe, 3, 4);
    fwtest::Pump();
    EXPECT_EQ(2u, w.Got(kProbe));
    EXPECT_EQ(77, ::SendMessageW(child, kTaken, 0, 0));

    // A second Create changes nothing.
    EXPECT_FALSE(w.Create(instance, host.hwnd, NULL));
    EXPECT_EQ(popup, w.GetPopupWindow());
    EXPECT_EQ(child, w.GetChildWindow());

    EXPECT_TRUE(w.Destroy());
    EXPECT_FALSE(::IsWindow(popup));
    EXPECT_FALSE(::IsWindow(child));
    EXPECT_EQ(NULL, w.GetClientWindow());
    // and again after Destroy
    ASSERT_TRUE(w.Create(instance, host.hwnd, NULL));
    EXPECT_TRUE(::IsWindow(w.GetChildWindow()));
}

TEST(MsgWindow, WithoutAnOwnerNothingIsLeft)
{
    Window w;
    EXPECT_FALSE(w.Create(::GetModuleHandleW(NULL), NULL, NULL));
    EXPECT_EQ(NULL, w.GetPopupWindow());
    EXPECT_EQ(NULL, w.GetChildWindow());
    // no hook either
    HostWindow host;
    ::PostMessageW(host.hwnd, kProbe, 0, 0);
    fwtest::Pump();
    EXPECT_TRUE(w.hooked.empty());
    // an owner later: it works
    EXPECT_TRUE(w.Create(::GetModuleHandleW(NULL), host.hwnd, NULL));
}

TEST(MsgWindow, HookSeesMessagesRetrievedForOtherWindowsOfTheThread)
{
    HostWindow host;
    Window w;
    ASSERT_TRUE(w.Create(::GetModuleHandleW(NULL), host.hwnd, NULL));
    ::PostMessageW(host.hwnd, kProbe, 5, 6);
    fwtest::Pump();
    ASSERT_EQ(1u, w.hooked.size());
    EXPECT_EQ(host.hwnd, w.hooked[0].hwnd);
    EXPECT_EQ(5u, w.hooked[0].wParam);
    EXPECT_EQ(1u, HostWindow::Received(kProbe, 5));
    w.Destroy();
    ::PostMessageW(host.hwnd, kProbe, 7, 8);
    fwtest::Pump();
    EXPECT_EQ(1u, w.hooked.size());   // the hook went with Destroy
}

TEST(MsgWindow, SubclassingKeepsTheHostsUserDataAndPassesOnWhatItDoesNotTake)
{
    HostWindow host;
    const LONG_PTR hostProc = ::GetWindowLongPtrW(host.hwnd, GWLP_WNDPROC);
    HINSTANCE instance = ::GetModuleHandleW(NULL);
    ::UnregisterClassW(L"Tarnvik Client Interface", instance);
    {
        Window w;
        ASSERT_TRUE(w.Create(instance, NULL, host.hwnd));
        EXPECT_TRUE(w.IsSubclassing());
        EXPECT_EQ(host.hwnd, w.GetClientWindow());
        // no window made, no class registered
        EXPECT_EQ(NULL, w.GetPopupWindow());
        EXPECT_EQ(NULL, w.GetChildWindow());
        WNDCLASSW wc;
        EXPECT_FALSE(::GetClassInfoW(instance, L"Tarnvik Client Interface", &wc));
        EXPECT_EQ(kHostData, ::GetWindowLongPtrW(host.hwnd, GWLP_USERDATA));
        EXPECT_NE(hostProc, ::GetWindowLongPtrW(host.hwnd, GWLP_WNDPROC));

        // Not taken: the host's own procedure gets it unchanged.
        ::SendMessageW(host.hwnd, kProbe, 11, 12);
        ASSERT_EQ(1u, HostWindow::Received(kProbe, 11));
        EXPECT_EQ(12, HostWindow::Received().back().lParam);
        EXPECT_EQ(1u, w.Got(kProbe));
        // Taken: the object's result, the host never sees it.
        EXPECT_EQ(77, ::SendMessageW(host.hwnd, kTaken, 0, 0));
        EXPECT_EQ(0u, HostWindow::Received(kTaken, 0));

        // A second Create would chain the procedure to itself: refused.
        EXPECT_FALSE(w.Create(instance, NULL, host.hwnd));
        EXPECT_FALSE(w.Create(instance, host.hwnd, NULL));

        EXPECT_TRUE(w.Destroy());
        EXPECT_EQ(hostProc, ::GetWindowLongPtrW(host.hwnd, GWLP_WNDPROC));
        EXPECT_EQ(kHostData, ::GetWindowLongPtrW(host.hwnd, GWLP_USERDATA));
        EXPECT_FALSE(w.IsSubclassing());
        ::SendMessageW(host.hwnd, kProbe, 13, 0);
        EXPECT_EQ(1u, w.Got(kProbe));   // no longer the object's
        // Create may run again.
        ASSERT_TRUE(w.Create(instance, NULL, host.hwnd));
    }
    // The destructor undid the subclassing.
    EXPECT_EQ(hostProc, ::GetWindowLongPtrW(host.hwnd, GWLP_WNDPROC));
    EXPECT_EQ(NULL, CKvoMsgWindow::GetCurrent());
}

// Another process writes a pointer that is no object into a window's property and user
// data, as any process can; a message then reaches the window. The object is taken only
// when it is this process's own instance: no crash, and the windows stay the object's.
void WriteFromAnotherProcess(HWND window)
{
    const LONG_PTR bogus = (LONG_PTR)0x0BADF00D0;
    tvt::Process writer;
    ASSERT_TRUE(writer.Start(tvt::Quote(tvt::TestDir() + L"\\foreignwriter.exe") + L" " +
                             std::to_wstring((ULONG_PTR)window) + L" " + std::to_wstring(bogus)));
    // (a write into another process's window waits for that window's thread)
    ASSERT_TRUE(fwtest::PumpUntil([&] { return !writer.Running(); }, 20000));
    DWORD written = 0;
    ASSERT_TRUE(writer.Wait(1000, &written));
    ASSERT_EQ(3u, written) << "the property and the user data were not both set";
    ASSERT_EQ((HANDLE)bogus, ::GetPropW(window, L"Tarnvik Client Interface Object"));
}

TEST(MsgWindow, APointerAnotherProcessStoresInItsWindowsIsNotTaken)
{
    HostWindow host;
    HINSTANCE instance = ::GetModuleHandleW(NULL);
    for (bool subclass : {false, true}) {
        SCOPED_TRACE(subclass ? "subclassed host window" : "own windows");
        Window w;
        ASSERT_TRUE(subclass ? w.Create(instance, NULL, host.hwnd) : w.Create(instance, host.hwnd, NULL));
        std::vector<HWND> windows = {w.GetClientWindow()};
        if (!subclass)
            windows.push_back(w.GetPopupWindow());
        for (HWND window : windows) {
            ASSERT_NO_FATAL_FAILURE(WriteFromAnotherProcess(window));
            const size_t before = w.Got(kProbe);
            ::SendMessageW(window, kProbe, 1, 2);
            EXPECT_EQ(before + 1, w.Got(kProbe));
            EXPECT_EQ(77, ::SendMessageW(window, kTaken, 0, 0));
        }
        if (subclass) {
            // the host's own procedure still gets what the object leaves
            ::SendMessageW(host.hwnd, kProbe, 21, 0);
            EXPECT_EQ(1u, HostWindow::Received(kProbe, 21));
            ::RemovePropW(host.hwnd, L"Tarnvik Client Interface Object");
        }
    }
}

TEST(MsgWindow, AHostWindowDestroyedWhileSubclassed)
{
    Window w;
    {
        HostWindow host;
        ASSERT_TRUE(w.Create(::GetModuleHandleW(NULL), NULL, host.hwnd));
    }
    EXPECT_FALSE(w.IsSubclassing());
    EXPECT_EQ(NULL, w.GetClientWindow());
    EXPECT_TRUE(w.Destroy());
    HostWindow other;
    EXPECT_TRUE(w.Create(::GetModuleHandleW(NULL), NULL, other.hwnd));
}

}  // namespace
