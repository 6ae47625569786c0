// In-process parts of the core: the home folder and the plug-in folder of the plug-in
// manager, and the proxy's callbacks record and scaling.
#include <gtest/gtest.h>
#include "pluginmanager.h"
#include "proxy.h"
#include "tvtest.h"
#include "uirecorder.h"

namespace {

const wchar_t kKey[] = L"SOFTWARE\\Marovin\\Tarnvik";

// The recorder stands in for the message boxes, so a test can count them and read their text
// without one opening on the screen.
class KofHome : public ::testing::Test {
protected:
    tvt::RegistrySandbox sandbox;
    uirecord::UiRecorder ui;
};

TEST_F(KofHome, WithoutTheValueTheUserIsToldAndNothingLoads)
{
    // A missing home folder gives the result 1 and exactly one error box. The lookups below must
    // cope with an empty list: -1 for a name, null for an index.
    EXPECT_EQ(1, Manager().loadPlugins(L"Office/Plugins"));
    EXPECT_EQ(0, Manager().count());
    ASSERT_EQ(1u, ui.MessageBoxes().size());
    EXPECT_EQ(L"Tarnvik Home Directory not found", ui.MessageBoxes()[0].text);
    EXPECT_EQ((UINT)(MB_OK | MB_ICONERROR), ui.MessageBoxes()[0].style);
    EXPECT_EQ(-1, Manager().indexOfName(L""));
    EXPECT_EQ(nullptr, Manager().pluginAt(0));
}

TEST_F(KofHome, TheValueIsCutToTheCallersBuffer)
{
    std::wstring home(259, L'h');  // 518 bytes with the terminator: fits the 520 read
    ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, kKey, L"Home Directory", home));
    // Sizes are passed in bytes: these 10 characters are 20 bytes, which leaves room for 9 letters
    // and the terminator.
    wchar_t small[10];
    EXPECT_EQ(small, Manager().readHomeDirectory(small, sizeof small));
    EXPECT_EQ(std::wstring(9, L'h'), small);
    wchar_t big[300];
    EXPECT_EQ(home, Manager().readHomeDirectory(big, sizeof big));

    // 300 letters and the terminator take 602 bytes. Such a value is refused outright, not cut,
    // even though the caller's buffer of 600 bytes is larger than the 520 read; the user gets the
    // same single message count as for one failure.
    ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, kKey, L"Home Directory", std::wstring(300, L'h')));
    EXPECT_EQ(nullptr, Manager().readHomeDirectory(big, sizeof big));  // longer than its 520 bytes
    EXPECT_EQ(1u, ui.MessageBoxes().size());
}

TEST_F(KofHome, LibrariesThatAreNoAdaptersAreFreedAgain)
{
    std::wstring home = tvt::ScratchDir(L"kofhome");
    ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, kKey, L"Home Directory", home));
    Manager().loadPlugins(L"Office/Plugins");  // no such folder: nothing, and no message
    EXPECT_TRUE(ui.MessageBoxes().empty());

    CreateDirectoryW((home + L"\\Office").c_str(), nullptr);
    CreateDirectoryW((home + L"\\Office\\Plugins").c_str(), nullptr);
    ASSERT_TRUE(CopyFileW((tvt::TestDir() + L"\\kvolib_carrier.dll").c_str(),
                          (home + L"\\Office\\Plugins\\notanadapter.dll").c_str(), FALSE));
    // Two bytes are no loadable image, so this file fails in the loader, while the copied library
    // above is a real one that must be loaded before it can be turned down.
    tvt::WriteFileBytes(home + L"\\Office\\Plugins\\broken.dll", "MZ", 2);
    Manager().loadPlugins(L"Office/Plugins");
    EXPECT_EQ(0, Manager().count());
    // No module handle means the library was not just left out of the list but also unloaded.
    EXPECT_EQ(nullptr, GetModuleHandleW(L"notanadapter.dll"));
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

// A host that answers the core's questions from the test's settings.
int g_deviceType = 0;
int WINAPI Register(OvPxyHostHandle, const wchar_t*, HWND, INT32* error)
{
    *error = 0;
    return 0;
}
// Reports whatever type the running case has put into g_deviceType.
int WINAPI DeviceInfo(HWND, OvPxyDeviceInfo* info)
{
    info->deviceType = g_deviceType;
    return 0;
}
int WINAPI HostVersion(OvPxyHostVersion* version)
{
    version->major = 4;
    version->minor = 1;
    return 0;
}

TEST(KofProxy, ScalingPerDeviceType)
{
    // Type 21 follows a curve, the same for both signs: 1 gives 12, yet 100 gives only 137. Types
    // 14, 15, 16 and 19 scale by 1.2 and drop the fraction, so -7 becomes -8.4 and then -8, and 1
    // stays 1. Types 0 and 13 pass the value through.
    struct Case {
        int type, in, out;
    } cases[] = {
        {21, 0, 0},      {21, 1, 12},     {21, 10, 46},     {21, 100, 137}, {21, -100, -137},
        {21, 2000, 700}, {21, -2000, -700}, {21, 4, 27},    {21, 16, 60},   {21, 17, 61},
        {21, -16, -60},  {21, -17, -61},  {14, 100, 120},   {15, -7, -8},   {16, 10, 12},
        {19, 1, 1},      {0, 100, 100},   {13, -250, -250},
    };
    OvPxyHostCallbacks callbacks = {sizeof callbacks, nullptr, &Register, &DeviceInfo, nullptr, &HostVersion};
    for (const Case& c : cases) {
        // Set before init, and term ends each pass, so every case starts the proxy anew with its
        // own type.
        g_deviceType = c.type;
        ASSERT_TRUE(Proxy().init(1, &callbacks, nullptr));
        EXPECT_EQ(c.out, Proxy().scaleAxis(c.in)) << c.type << " " << c.in;
        Proxy().term();
    }
}

TEST(KofProxy, TheOlderRecordFormAndShortRecords)
{
    // This form has no size in front: its first slot is already a callback.
    void* older[5] = {nullptr, (void*)&Register, (void*)&DeviceInfo, nullptr, (void*)&HostVersion};
    older[0] = (void*)&HostVersion;  // any code address: the log slot comes first
    ASSERT_TRUE(Proxy().init(1, reinterpret_cast<OvPxyHostCallbacks*>(older), nullptr));
    // The proxy keeps its own record in the newer layout, with a size of 11 pointers for a host of
    // the older form.
    EXPECT_EQ(11 * sizeof(void*), Proxy().callbacks().size);
    EXPECT_EQ((void*)&Register, (void*)Proxy().callbacks().registerWindow);
    // Fetched before term, because afterwards the proxy no longer gives out the handle and the
    // test could not check that the window is gone.
    HWND hidden = Proxy().hiddenWindow();
    EXPECT_TRUE(IsWindow(hidden));
    EXPECT_EQ(hidden, Proxy().proxyInfo().window);
    Proxy().term();
    EXPECT_FALSE(IsWindow(hidden));
    EXPECT_EQ(nullptr, Proxy().proxyInfo().window);
    EXPECT_EQ(sizeof(OvPxyHostCallbacks), Proxy().callbacks().size);

    // The size ends two bytes into the fourth pointer-sized slot. HostVersion is filled in but
    // lies beyond that, so the stated size decides what counts as present.
    OvPxyHostCallbacks shortened = {3 * sizeof(void*) + 2, nullptr, &Register, &DeviceInfo, nullptr, &HostVersion};
    EXPECT_FALSE(Proxy().init(1, &shortened, nullptr));  // no host version: refused
    EXPECT_FALSE(Proxy().init(1, nullptr, nullptr));
    EXPECT_EQ(-1, Proxy().configuredPlugin());
}

}  // namespace
