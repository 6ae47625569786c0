// The start-up banner on a fake host application that reports itself visible or not;
// its check period is shortened.
#include <gtest/gtest.h>
#include "dlginit.h"
#include "fakedispatch.h"
#include "processwide.h"
#include "resource.h"
#include "sehost.h"
#include "stahost.h"

namespace {

// The application reference is process-wide, so the destructor clears it before the fake goes away
// with the members. The fake starts out invisible; a test that wants the banner shown sets the
// property before creating it.
class Banner : public ::testing::Test {
protected:
    Banner() {
        app->Property(sehost::app::kVisible, comkit::Variant(false));
        SetHostApplication(app.Get());
        parent = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    }
    ~Banner() override {
        SetHostApplication(nullptr);
        DestroyWindow(parent);
    }
    // Counts the banner's reads of the host's Visible property, which is one for each timer check.
    size_t VisibleChecks() const {
        size_t n = 0;
        for (const comhost::Record& r : app->Records()) n += r.id == sehost::app::kVisible && r.kind == comhost::Kind::Get;
        return n;
    }
    // Declared before the fake application, which keeps a pointer to it and so must be destroyed
    // first.
    comhost::CallLog log;
    comkit::ComPtr<comhost::FakeDispatch> app = comkit::Make<comhost::FakeDispatch>("app", &log);
    HWND parent;
};

// The period of 1 ms makes the 101 checks fit the wait, and the display time of 60000 ms is longer
// than that wait, so it cannot be what ends the timer. The further 200 ms would show any check
// still running.
TEST_F(Banner, AHostThatNeverShowsItselfGetsNoBannerAndTheChecksStopAfter101) {
    CDlgInit banner(parent, 1, 60000);
    ASSERT_TRUE(banner.Create());
    EXPECT_FALSE(IsWindowVisible(banner.Window()));
    RECT r;
    GetWindowRect(banner.Window(), &r);
    EXPECT_EQ(400, r.right - r.left);
    EXPECT_EQ(320, r.bottom - r.top);
    EXPECT_NE(0u, banner.TimerId());
    ASSERT_TRUE(comhost::PumpMessages(20000, [&] { return banner.TimerId() == 0; }));
    EXPECT_EQ(101u, VisibleChecks());
    comhost::PumpMessages(200);
    EXPECT_EQ(101u, VisibleChecks()) << "the timer is gone";
    EXPECT_FALSE(IsWindowVisible(banner.Window()));
}

// The first check finds the host visible and ends the checking: the count stays 1 while the banner
// is up and after its 50 ms have passed.
TEST_F(Banner, ItShowsWhileTheHostIsVisibleThenHides) {
    app->Property(sehost::app::kVisible, comkit::Variant(true));
    CDlgInit banner(parent, 1, 50);
    ASSERT_TRUE(banner.Create());
    ASSERT_TRUE(comhost::PumpMessages(5000, [&] { return IsWindowVisible(banner.Window()) != FALSE; }));
    EXPECT_EQ(1u, VisibleChecks());
    ASSERT_TRUE(comhost::PumpMessages(5000, [&] { return !IsWindowVisible(banner.Window()); }));
    EXPECT_EQ(0u, banner.TimerId());
    EXPECT_EQ(1u, VisibleChecks());
}

// The long display time keeps the timer from hiding the banner during the test, so a hidden window
// can be due to the click alone.
TEST_F(Banner, AClickHidesItAndEnterOrEscapeDoNothing) {
    app->Property(sehost::app::kVisible, comkit::Variant(true));
    CDlgInit banner(parent, 1, 60000);
    ASSERT_TRUE(banner.Create());
    ASSERT_TRUE(comhost::PumpMessages(5000, [&] { return IsWindowVisible(banner.Window()) != FALSE; }));
    HWND dialog = banner.Window();
    // The keys as a dialog gets them, and the commands they stand for.
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        MSG msg = {GetDlgItem(dialog, IDC_BANNER_PICTURE), WM_KEYDOWN, key, 0, 0, {0, 0}};
        IsDialogMessageW(dialog, &msg);
    }
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    // Gives anything posted by the keys and commands a chance to run before the banner is expected
    // to be still there.
    comhost::PumpMessages(50);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_NE(0u, banner.TimerId());
    // A command of the picture without its control is no click either.
    SendMessageW(dialog, WM_COMMAND, IDC_BANNER_PICTURE, 0);
    EXPECT_TRUE(IsWindowVisible(dialog));

    // STN_CLICKED is 0, so this wParam equals the one above; the control's handle in lParam is the
    // whole difference between a click and no click.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_BANNER_PICTURE, STN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_BANNER_PICTURE)));
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_EQ(0u, banner.TimerId());
    EXPECT_TRUE(IsWindow(dialog)) << "hidden, not destroyed";
}

}  // namespace
