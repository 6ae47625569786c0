// The about box, the start-up banner and the device-settings dialog on the templates of
// this test program, which carries the framework's resources and file version 5.9.2.0.
#include <math.h>
#include <string>
#include <vector>
#include "fwtest.h"
#include "hostwindow.h"
#include "kvoframework/kvoaboutdialog.h"
#include "kvoframework/kvobannerdialog.h"
#include "kvoframework/kvodevicesetdlg.h"
#include "kvoframework/kvoframeworkres.h"
#include "testeditor.h"

namespace {

std::string ItemText(HWND dialog, int id) { return TestEditor::Text(::GetDlgItem(dialog, id)); }

TEST(SensitivitySteps, TheNearestStepWinsAndATieGoesToTheLowerOne)
{
    const struct {
        float sensitivity;
        int position;
    } cases[] = {
        {1.0f, 6}, {1.5f, 6}, {48.0f, 11}, {100.0f, 12}, {0.0f, 0}, {-3.0f, 0}, {0.09f, 2},
        {0.01f, 0}, {64.0f, 12}, {2.0f, 7}, {(float)NAN, 0}, {-INFINITY, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.position, NearestSensitivityStep(c.sensitivity)) << c.sensitivity;
    EXPECT_FLOAT_EQ(0.01f, SensitivityStep(0));
    EXPECT_FLOAT_EQ(2.0f, SensitivityStep(7));
    EXPECT_FLOAT_EQ(64.0f, SensitivityStep(12));
    EXPECT_FLOAT_EQ(0.0f, SensitivityStep(13));
}

// The plug-in object behind the device-settings dialog.
class RecordingOwner : public CDeviceSetOwner {
public:
    CDeviceSettings GetDeviceSettings() override { return settings; }
    void ApplyDeviceSettings(const CDeviceSettings& s) override { applied.push_back(s); }

    CDeviceSettings settings{1, 0, 0, 1.0f};
    std::vector<CDeviceSettings> applied;
};

class DeviceSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetResourceLanguage(KT("english"));
        ASSERT_NE((HWND)NULL, dialog.Create(host.hwnd));
        ::ShowWindow(dialog.m_hWnd, SW_SHOWNORMAL);
    }
    void TearDown() override { SetResourceLanguage(KT("english")); }
    HWND Item(int id) { return ::GetDlgItem(dialog.m_hWnd, id); }
    int Slider() { return (int)::SendMessageW(Item(IDC_KVO_SPEED), TBM_GETPOS, 0, 0); }

    HostWindow host;
    RecordingOwner owner;
    CDeviceSetDlg dialog{::GetModuleHandleW(NULL), &owner};
};

TEST_F(DeviceSettings, ShowingLoadsTheOwnersSettings)
{
    EXPECT_EQ("Device Settings", TestEditor::Text(dialog.m_hWnd));
    EXPECT_EQ("Speed", ItemText(dialog.m_hWnd, IDC_KVO_SPEED_GROUP));
    EXPECT_EQ("Dominant", ItemText(dialog.m_hWnd, IDC_KVO_DOMINANT));
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(dialog.m_hWnd, IDC_KVO_TRANSLATION));
    EXPECT_EQ(BST_UNCHECKED, ::IsDlgButtonChecked(dialog.m_hWnd, IDC_KVO_ROTATION));
    EXPECT_EQ(6, Slider());
    EXPECT_EQ(12, ::SendMessageW(Item(IDC_KVO_SPEED), TBM_GETRANGEMAX, 0, 0));
    EXPECT_FALSE(::GetWindowLongW(Item(IDCANCEL), GWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(owner.applied.empty());
    // the driver reports values: the controls follow, nothing goes back to the owner
    EXPECT_EQ(1, dialog.ShowSettings(CDeviceSettings(0, 1, 1, 48.0f)));
    EXPECT_EQ(11, Slider());
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(dialog.m_hWnd, IDC_KVO_DOMINANT));
    EXPECT_TRUE(owner.applied.empty());
    // closed and shown again: the owner's values once more; the closed window's
    // pictures are gone with it
    std::vector<HGDIOBJ> pictures;
    for (int id : {IDC_KVO_TRANSLATION_PICTURE, IDC_KVO_ROTATION_PICTURE, IDC_KVO_DOMINANT_PICTURE})
        pictures.push_back((HGDIOBJ)::SendMessageW(Item(id), STM_GETIMAGE, IMAGE_BITMAP, 0));
    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
    EXPECT_EQ((HWND)NULL, dialog.m_hWnd);
    for (HGDIOBJ picture : pictures)
        EXPECT_EQ(0u, ::GetObjectType(picture));
    EXPECT_EQ(1, dialog.SetSensitivity(2.0f));   // no window: nothing happens
    ASSERT_NE((HWND)NULL, dialog.Create(host.hwnd));
    ::ShowWindow(dialog.m_hWnd, SW_SHOWNORMAL);
    EXPECT_EQ(6, Slider());
    EXPECT_EQ(BST_UNCHECKED, ::IsDlgButtonChecked(dialog.m_hWnd, IDC_KVO_DOMINANT));
}

TEST_F(DeviceSettings, EachChangeHandsTheOwnerItsSettingsWithThatChange)
{
    ::SendMessageW(Item(IDC_KVO_DOMINANT), BM_CLICK, 0, 0);
    ASSERT_EQ(1u, owner.applied.size());
    EXPECT_EQ(1, owner.applied[0].m_bTranslations);
    EXPECT_EQ(0, owner.applied[0].m_bRotations);
    EXPECT_EQ(1, owner.applied[0].m_bDominant);
    EXPECT_FLOAT_EQ(1.0f, owner.applied[0].m_fSensitivity);
    ::SendMessageW(Item(IDC_KVO_TRANSLATION), BM_CLICK, 0, 0);
    ASSERT_EQ(2u, owner.applied.size());
    EXPECT_EQ(0, owner.applied[1].m_bTranslations);
    EXPECT_EQ(0, owner.applied[1].m_bDominant);   // the owner's copy, not the box's
    // the slider one step to the right: from 6 (1.0) to 7
    ::SendMessageW(Item(IDC_KVO_SPEED), WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_EQ(7, Slider());
    ASSERT_LE(3u, owner.applied.size());
    EXPECT_FLOAT_EQ(2.0f, owner.applied.back().m_fSensitivity);
    EXPECT_EQ(1, owner.applied.back().m_bTranslations);
}

TEST_F(DeviceSettings, TheFilterPicturesTakeTheDialogColourForMagenta)
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    for (int id : {IDC_KVO_TRANSLATION_PICTURE, IDC_KVO_ROTATION_PICTURE, IDC_KVO_DOMINANT_PICTURE}) {
        SCOPED_TRACE(id);
        HBITMAP picture = (HBITMAP)::SendMessageW(Item(id), STM_GETIMAGE, IMAGE_BITMAP, 0);
        ASSERT_NE((HBITMAP)NULL, picture);
        BITMAP info = {};
        ::GetObjectW(picture, sizeof(info), &info);
        EXPECT_EQ(64, info.bmWidth);
        EXPECT_EQ(50, info.bmHeight);
        HDC dc = ::CreateCompatibleDC(NULL);
        HGDIOBJ before = ::SelectObject(dc, picture);
        int magenta = 0, background = 0, drawn = 0;
        for (int y = 0; y < info.bmHeight; ++y) {
            for (int x = 0; x < info.bmWidth; ++x) {
                const COLORREF c = ::GetPixel(dc, x, y);
                magenta += c == RGB(255, 0, 255);
                background += c == face;
                drawn += c != face;
            }
        }
        ::SelectObject(dc, before);
        ::DeleteDC(dc);
        EXPECT_EQ(0, magenta);
        EXPECT_GT(background, 0);
        EXPECT_GT(drawn, 0);
    }
}

TEST_F(DeviceSettings, GermanTexts)
{
    ::DestroyWindow(dialog.m_hWnd);
    ASSERT_TRUE(SetResourceLanguage(KT("german")));
    ASSERT_NE((HWND)NULL, dialog.Create(host.hwnd));
    EXPECT_EQ("Geräte Einstellungen", TestEditor::Text(dialog.m_hWnd));
    EXPECT_EQ("Geschwindigkeit", ItemText(dialog.m_hWnd, IDC_KVO_SPEED_GROUP));
    EXPECT_EQ("Dominante Achse", ItemText(dialog.m_hWnd, IDC_KVO_DOMINANT));
    EXPECT_EQ("Filter", ItemText(dialog.m_hWnd, IDC_KVO_FILTER_GROUP));
}

// The about box, ended from its own init message once the test has read it.
class ReadAbout : public CAboutDialog {
public:
    ReadAbout() : CAboutDialog(::GetModuleHandleW(NULL)) {}
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        const BOOL handled = CAboutDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
        if (message == WM_INITDIALOG) {
            title = TestEditor::Text(window);
            text = TestEditor::Text(m_hText);
            topmost = (::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
            icon = ::SendMessageW(window, WM_GETICON, ICON_SMALL, 0) != 0;
            ::GetWindowRect(window, &place);
            ::PostMessageW(window, WM_COMMAND, IDOK, 0);
        }
        return handled;
    }
    std::string title, text;
    bool topmost = false, icon = false;
    RECT place = {};
};

TEST(AboutBox, ShowsTheNameAndTheFileVersion)
{
    HostWindow host;
    ::ShowWindow(host.hwnd, SW_SHOWNORMAL);
    ::SetActiveWindow(host.hwnd);
    ::SetWindowPos(host.hwnd, NULL, 100, 100, 600, 400, SWP_NOZORDER);
    ReadAbout about;
    EXPECT_EQ(IDOK, about.DoModal());
    EXPECT_EQ("KvoFwTest", about.title);
    EXPECT_EQ(0u, about.text.find("Version 5.9.2\n")) << about.text;
    EXPECT_TRUE(about.topmost);
    EXPECT_TRUE(about.icon);
    EXPECT_EQ((HWND)NULL, about.m_hWnd);
    EXPECT_EQ((HWND)NULL, about.m_hText);
    // centred on its owner
    if (::GetActiveWindow() == host.hwnd || ::GetForegroundWindow() == host.hwnd) {
        EXPECT_NEAR(400, (about.place.left + about.place.right) / 2, 1);
        EXPECT_NEAR(300, (about.place.top + about.place.bottom) / 2, 1);
    }
    EXPECT_EQ("5.9.2", fwtest::Narrow(CAboutDialog::FileVersionText(::GetModuleHandleW(NULL))));
}

// The banner's clock, set by the test.
DWORD g_now = 0;
std::vector<DWORD> g_slept;
DWORD WINAPI TestTicks() { return g_now; }
VOID WINAPI TestSleep(DWORD ms) { g_slept.push_back(ms); }

class Banner : public ::testing::Test {
protected:
    void SetUp() override
    {
        CBannerDialog::s_pfnGetTickCount = &TestTicks;
        CBannerDialog::s_pfnSleep = &TestSleep;
        g_slept.clear();
    }
    void TearDown() override
    {
        CBannerDialog::s_pfnGetTickCount = &::GetTickCount;
        CBannerDialog::s_pfnSleep = &::Sleep;
    }
    HostWindow host;
};

TEST_F(Banner, StaysForTheMinimumTimeAndNoLonger)
{
    const struct {
        DWORD start, done;
        std::vector<DWORD> slept;
    } cases[] = {
        {1000, 1000 + 1200, {1800}},
        {1000, 1000 + 4500, {}},
        {1000, 1000 + 3000, {}},
        {0xFFFFFF00u, 0xFFFFFF00u + 1200, {1800}},   // the tick count wraps while it shows
        {0xFFFFFF00u, 0xFFFFFF00u + 4500, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.done);
        g_slept.clear();
        g_now = c.start;
        HWND window = NULL;
        {
            CBannerDialog banner;
            window = banner.Create(host.hwnd, 3000);
            ASSERT_NE((HWND)NULL, window);
            EXPECT_TRUE(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
            EXPECT_FALSE(::GetWindowLongW(window, GWL_STYLE) & (WS_CAPTION | WS_BORDER));
            g_now = c.done;
        }
        EXPECT_EQ(c.slept, g_slept);
        EXPECT_FALSE(::IsWindow(window));
    }
    // the banner's picture fills it
    CBannerDialog banner;
    ASSERT_NE((HWND)NULL, banner.Create(host.hwnd, 0));
    EXPECT_NE(0, ::SendDlgItemMessageW(banner.m_hWnd, IDC_KVO_BANNER_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

}  // namespace
