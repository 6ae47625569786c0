// The plug-in module in the fake 3ds max on this thread, against the fake driver: the
// exports and the class descriptor, start-up and settings, host notifications, the
// actions and device buttons, the button mappings and their catalogue, the control
// panel, the editor's shortcuts and the splash.
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "driverlog.h"
#include "fakedriver.h"
#include "fakemax.h"
#include "kvostudio.h"
#include "resource.h"
#include "uirecorder.h"
#include "vwmprotocol.h"
#include "zi.h"

// The class library's resource module in this program's copy of the plug-in's code.
HINSTANCE GetModuleInstance() { return ::GetModuleHandleW(NULL); }

#define KT(s) KVO_T(s)

namespace {

using fwtest::Get;
using fwtest::Num;

const ActionTableId kOwn = 0x28873961;
const wchar_t kKey[] = L"SOFTWARE\\Marovin\\KvoStudio";
const double kMax = pow(2.0, 8.0 / 3.0);
const double kMin = pow(2.0, -8.0 / 3.0);

std::wstring PluginPath() { return tvt::TestDir() + L"\\KvoStd.dlu"; }

// A text of the plug-in's width (both builds run these tests), widened; its texts are ASCII.
template <class C>
std::wstring W(const C* text)
{
    return text != nullptr ? std::wstring(text, text + std::char_traits<C>::length(text)) : std::wstring();
}

long Count(const std::vector<std::string>& lines, const std::string& line)
{
    return (long)std::count(lines.begin(), lines.end(), line);
}

bool ReadDword(const wchar_t* name, DWORD* out)
{
    DWORD size = sizeof(*out), type = 0;
    return ::RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_ANY, &type, out, &size) == ERROR_SUCCESS &&
           type == REG_DWORD;
}

bool ReadFloat(const wchar_t* name, float* out)
{
    DWORD size = sizeof(*out), type = 0;
    return ::RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_ANY, &type, out, &size) == ERROR_SUCCESS &&
           type == REG_BINARY && size == 4;
}

void WriteValue(const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL));
    ::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    ::RegCloseKey(key);
}

void DeleteValue(const wchar_t* name) { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, name); }

// The control panel of this process, null when it is closed.
HWND Panel()
{
    HWND window = ::FindWindowW(L"#32770", L"Kvo Control");
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    return pid == ::GetCurrentProcessId() ? window : NULL;
}

HWND Editor()
{
    HWND window = ::FindWindowW(L"#32770", L"Kvo Button Mapping Editor");
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    return pid == ::GetCurrentProcessId() ? window : NULL;
}

// The plug-in's window for the driver, while its link is open.
// Another test program of the prefix (the 8-bit build's) may have a link window too.
HWND LinkWindow()
{
    HWND window = NULL;
    while ((window = ::FindWindowExW(NULL, window, L"Tarnvik Client Interface", NULL)) != NULL) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(window, &pid);
        if (pid == ::GetCurrentProcessId())
            return window;
    }
    return NULL;
}

bool LinkWindowOpen() { return LinkWindow() != NULL; }

bool ModuleLoaded() { return ::GetModuleHandleW(L"KvoStd.dlu") != NULL; }

class MaxPlugin : public ::testing::Test {
protected:
    MaxPlugin() : driver(L"max_plugin_" + std::to_wstring(::GetCurrentProcessId())), host(fakemax::Host::Get()) {}

    void SetUp() override
    {
        ASSERT_EQ(NULL, ::FindWindowW(L"VELARION_3D_CONTROLLER", NULL)) << "a driver window exists already";
        driver.Set(L"functions", 2);
        driver.Set(L"function.1", L"-5,Fit");
        driver.Set(L"function.2", L"-9,Panel");
    }
    void TearDown() override { Stop(); }

    // The plug-in unloaded as the host does it (shut down, then freed) and the host closed.
    void Stop()
    {
        ui.reset();
        host.Unload();
        host.Close();
    }

    // The host with the plug-in loaded and its object created (the splash closed with
    // OK), once the device is known and the driver's functions are in; unless `queried` is
    // false, the driver queries the plug-in once the device is known, so the functions
    // come without the link's start delay.
    void Start(bool withDriver = true)
    {
        if (host.MainWindow() == NULL) {
            ASSERT_TRUE(host.Open());
        }
        if (withDriver) {
            ASSERT_TRUE(driver.Start());
        }
        ASSERT_TRUE(host.Load(PluginPath()));
        ui.reset(new uirecord::UiRecorder());
        ASSERT_TRUE(ui->InstallInto(host.Module()));
        {
            tvt::DialogWatcher watcher(::GetCurrentProcessId(), L"OK");
            object = host.Create();
            splashes = watcher.Seen();
        }
        ASSERT_NE(nullptr, object);
        studio = static_cast<CKvoStudio*>(object);
        if (withDriver) {
            ASSERT_TRUE(WaitInbound(Get(14, 0))) << Dump();   // asked for the scale once connected
            if (queried) {
                ASSERT_NO_FATAL_FAILURE(Query());
            }
            ASSERT_TRUE(WaitFunctions()) << Dump();
        }
        host.Pump(0);
    }
    // (generous: the link's start-up runs on timers, slow on a loaded machine)
    bool WaitInbound(const std::string& line, DWORD ms = 20000)
    {
        return host.Pump(ms, [&] { return tvt::HasLine(driver.Inbound(), line); });
    }
    // The driver's query for the plug-in's state, as the driver sends it when its panel
    // syncs; the link then asks for the functions at once.
    void Query()
    {
        const HWND window = LinkWindow();
        ASSERT_NE(nullptr, window);
        const UINT message = ::RegisterWindowMessageW(VWM_MSG_SYNC_COMMAND);
        const uint32_t query = VwmSyncWParam(fwtest::OwnHash(), ZI_SYNC_ITEM_QUERY);
        ASSERT_EQ("ok", driver.Command("postwin " + Num(window) + " " + Num(message) + " " + Num(query) + " 0"));
    }
    // The driver was asked for its last function and the plug-in took the answer: the
    // start-up is over.
    bool WaitFunctions()
    {
        return functions == 0 ||
               (WaitInbound(Get(5, functions)) && host.Pump(20000, [&] { return FunctionTaken(functions); }));
    }
    // The driver logs the send of function n's answer once the plug-in's window handled it.
    bool FunctionTaken(int n)
    {
        const std::string item = fwtest::Words({3, 5, (uint32_t)n});   // after the size and the hash
        for (const std::string& line : driver.Log()) {
            const size_t hex = line.find(" hex=");
            if (line.compare(0, 13, "out copydata ") == 0 && hex != std::string::npos &&
                line.compare(hex + 5 + 16, item.size(), item) == 0)
                return true;
        }
        return false;
    }
    IKvoStudioControl& Control() { return *studio; }
    // Runs one of the plug-in's actions as the host does.
    BOOL Run(int id)
    {
        ActionTable* table = host.Table(kOwn);
        ActionItem* item = table != nullptr ? table->GetAction(id) : nullptr;
        return item != nullptr ? item->Execute() : FALSE;
    }
    void Press(int button)
    {
        ASSERT_EQ("ok", driver.Command("press " + Num(button)));
        host.Pump(400);
    }
    std::string Dump()
    {
        std::string s = "host:";
        for (const std::string& l : host.Log())
            s += "\n  " + l;
        s += "\ndriver:";
        for (const std::string& l : driver.Log())
            s += "\n  " + l;
        return s;
    }
    bool Logged(const std::string& line) { return tvt::HasLine(host.Log(), line); }

    tvt::RegistrySandbox sandbox;
    FakeDriver driver;
    fakemax::Host& host;
    std::unique_ptr<uirecord::UiRecorder> ui;
    UtilityObj* object = nullptr;
    CKvoStudio* studio = nullptr;
    std::vector<tvt::DialogInfo> splashes;
    int functions = 2;   // in the driver's script
    bool queried = true;   // false: the link's own start-up on its timer
};

TEST_F(MaxPlugin, TheDescriptorIsOneObjectWithTheClassAndItsActionTable)
{
    ASSERT_TRUE(host.Open());
    ASSERT_TRUE(host.Load(PluginPath()));
    EXPECT_EQ(nullptr, host.LibClassDesc(1));
    EXPECT_EQ(nullptr, host.LibClassDesc(-1));
    ClassDesc2* desc = host.LibClassDesc(0);
    ASSERT_NE(nullptr, desc);
    EXPECT_EQ(desc, host.LibClassDesc(0));
    EXPECT_EQ(1, host.LibNumberClasses());
    EXPECT_EQ(0x0FA00800u, host.LibVersion());
    EXPECT_NE(std::wstring::npos, host.LibDescription().find(L"@"));
    EXPECT_EQ(1, desc->IsPublic());
    EXPECT_EQ(std::wstring(L"KvoStudio"), W(desc->ClassName()));
    EXPECT_EQ(std::wstring(L"KvoStudio"), W(desc->InternalName()));
    EXPECT_EQ(std::wstring(L"3D Input Device"), W(desc->Category()));
    EXPECT_EQ(0x1020u, desc->SuperClassID());
    EXPECT_TRUE(desc->ClassID() == Class_ID(0x24120789, 0x6DF46F72));
    EXPECT_EQ((HINSTANCE)host.Module(), desc->HInstance());
    EXPECT_EQ(1, desc->NumActionTables());
    EXPECT_EQ(1, Count(host.Log(), std::string("initcustomcontrols")));

    // the table the host took: 19 actions of the category "KvoStudio", its context registered
    ActionTable* table = host.Table(kOwn);
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(table, desc->GetActionTable(5));   // built once
    EXPECT_EQ(kOwn, table->GetContextId());
    EXPECT_EQ(std::wstring(L"KvoStudio"), W(table->GetName().data()));
    EXPECT_TRUE(Logged("context 28873961 KvoStudio"));
    EXPECT_EQ(19, table->Count());
    const struct {
        int id;
        const wchar_t* text;
    } rows[] = {{40015, L"Kvo Control Panel"},  {40016, L"Kvo Button Mapping Editor"},
                {40010, L"Left View (Kvo)"},    {40037, L"Toggle Contol Panel"},
                {40029, L"Cycle Button Mapping"}, {57670, L"Help (Kvo)"}};
    for (const auto& r : rows) {
        ActionItem* item = table->GetAction(r.id);
        ASSERT_NE(nullptr, item) << r.id;
        TSTR text, category;
        item->GetButtonText(text);
        item->GetCategoryText(category);
        EXPECT_EQ(std::wstring(r.text), W(text.data()));
        EXPECT_EQ(std::wstring(L"KvoStudio"), W(category.data()));
    }
    EXPECT_EQ(nullptr, table->GetAction(40025));   // a shortcut without a row

    // the shortcuts: Shift+Alt, Y twice (40035 first)
    std::vector<ACCEL> keys(32);
    keys.resize((size_t)::CopyAcceleratorTableW(table->GetHAccel(), keys.data(), 32));
    EXPECT_EQ(23u, keys.size());
    std::vector<WORD> y;
    for (const ACCEL& a : keys) {
        EXPECT_EQ(FVIRTKEY | FSHIFT | FALT, a.fVirt & (FVIRTKEY | FSHIFT | FALT | FCONTROL)) << a.cmd;
        if (a.key == 'Y')
            y.push_back(a.cmd);
    }
    EXPECT_EQ((std::vector<WORD>{40035, 40027}), y);
}

TEST_F(MaxPlugin, TwoCreatesMakeOneObjectRegisterOnceAndTheNotificationTakesItsRegistrationAway)
{
    queried = false;
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(1u, splashes.size());
    EXPECT_EQ(L"Marovin Plug-in for 3ds max", splashes[0].title);
    EXPECT_EQ(1, host.Registrations(73));
    EXPECT_TRUE(Logged("activate 28873961"));
    // again: the same object, no second start (no splash, no second registration)
    {
        tvt::DialogWatcher watcher(::GetCurrentProcessId(), L"OK");
        EXPECT_EQ(object, host.Create());
        EXPECT_TRUE(watcher.Seen().empty());
    }
    EXPECT_EQ(1, host.Registrations(73));
    EXPECT_EQ(1, Count(host.Log(), std::string("activate 28873961")));
    // code 73 with a null parameter changes nothing; with its own it unregisters
    host.NotifyWithParam(73, nullptr);
    EXPECT_EQ(1, host.Registrations(73));
    host.Notify(73);
    EXPECT_EQ(0, host.Registrations(73));
}

TEST_F(MaxPlugin, ADriverThatStartsLaterIsMetOnceItAnnouncesItself)
{
    // the link opens without a driver (it waits for the driver's start), so the plug-in starts
    ASSERT_NO_FATAL_FAILURE(Start(false));
    EXPECT_EQ(1u, splashes.size());
    EXPECT_TRUE(tvt::RegKeyExists(HKEY_CURRENT_USER, kKey));
    EXPECT_EQ(1, host.Registrations(5));

    driver.Set(L"broadcast_at_start", 1);
    ASSERT_TRUE(driver.Start());
    EXPECT_TRUE(WaitInbound(Get(14, 0))) << Dump();
    EXPECT_EQ(object, host.Create());
    EXPECT_EQ(1, host.Registrations(73));
    EXPECT_EQ(1, host.Registrations(5));
}

TEST_F(MaxPlugin, AFreshProfileGetsTheSixStartValues)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const struct {
        const wchar_t* name;
        DWORD value;
    } dwords[] = {{L"CameraMode", 1}, {L"Pivot", 1}, {L"MoveObjects", 0}, {L"DisableRolling", 1}};
    for (const auto& d : dwords) {
        DWORD value = 99;
        EXPECT_TRUE(ReadDword(d.name, &value)) << d.name;
        EXPECT_EQ(d.value, value) << d.name;
    }
    for (const wchar_t* name : {L"TranslationSensitivity", L"RotationSensitivity"}) {
        float value = 0;
        EXPECT_TRUE(ReadFloat(name, &value));
        EXPECT_FLOAT_EQ(0.5f, value);
    }
    DWORD unused;
    EXPECT_FALSE(ReadDword(L"OrthoViewPanZoom", &unused));
    EXPECT_EQ(1, Control().GetCameraMode());
    EXPECT_EQ(1, Control().GetDisableRolling());
    EXPECT_EQ(1, Control().GetFlyMode());
}

TEST_F(MaxPlugin, StoredValuesAreReadAndASensitivityOfZeroLeavesTheDevicesValue)
{
    const DWORD camera = 0, pivot = 2, move = 1;
    const float zero = 0.0f, two = 2.0f;
    ASSERT_NO_FATAL_FAILURE(WriteValue(L"CameraMode", REG_DWORD, &camera, 4));
    ASSERT_NO_FATAL_FAILURE(WriteValue(L"Pivot", REG_DWORD, &pivot, 4));
    ASSERT_NO_FATAL_FAILURE(WriteValue(L"MoveObjects", REG_DWORD, &move, 4));
    ASSERT_NO_FATAL_FAILURE(WriteValue(L"TranslationSensitivity", REG_BINARY, &zero, 4));
    ASSERT_NO_FATAL_FAILURE(WriteValue(L"RotationSensitivity", REG_BINARY, &two, 4));
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(0, Control().GetCameraMode());
    EXPECT_EQ(2, Control().GetPivot());
    EXPECT_EQ(1, Control().GetMoveObjects());
    EXPECT_DOUBLE_EQ(0.5, Control().GetTranslationSensitivity());
    EXPECT_DOUBLE_EQ(2.0, Control().GetRotationSensitivity());
    float stored = 1;
    EXPECT_TRUE(ReadFloat(L"TranslationSensitivity", &stored));
    EXPECT_EQ(0.0f, stored);   // present, so not written

    // the pivot cycles 2, 0, 1, 2 and each step is written; the camera mode toggles
    for (DWORD expected : {0u, 1u, 2u}) {
        EXPECT_TRUE(Run(ID_KVO_PIVOT));
        DWORD value = 99;
        EXPECT_TRUE(ReadDword(L"Pivot", &value));
        EXPECT_EQ(expected, value);
    }
    EXPECT_TRUE(Run(ID_KVO_CAMERA_MODE));
    DWORD value = 99;
    EXPECT_TRUE(ReadDword(L"CameraMode", &value));
    EXPECT_EQ(1u, value);
    // moving objects is not kept
    EXPECT_TRUE(Run(ID_KVO_MOVE_OBJECT));
    EXPECT_EQ(0, Control().GetMoveObjects());
    EXPECT_TRUE(ReadDword(L"MoveObjects", &value));
    EXPECT_EQ(1u, value);
}

// Stored sensitivities are taken only when the panel's slider could have set them: finite
// and within its range (its ends as they are stored); anything else leaves the device's
// value, and the stored bytes as they are.
struct StoredSensitivities {
    float translation, rotation;
    double takenTranslation, takenRotation;
};

void PrintTo(const StoredSensitivities& s, std::ostream* out) { *out << s.translation << " " << s.rotation; }

class MaxPluginStored : public MaxPlugin, public ::testing::WithParamInterface<StoredSensitivities> {};

TEST_P(MaxPluginStored, SensitivitiesOutsideTheSlidersRangeAreNotTaken)
{
    const StoredSensitivities& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(WriteValue(L"TranslationSensitivity", REG_BINARY, &c.translation, 4));
    ASSERT_NO_FATAL_FAILURE(WriteValue(L"RotationSensitivity", REG_BINARY, &c.rotation, 4));
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_DOUBLE_EQ(c.takenTranslation, Control().GetTranslationSensitivity());
    EXPECT_DOUBLE_EQ(c.takenRotation, Control().GetRotationSensitivity());
    float stored[2] = {};
    EXPECT_TRUE(ReadFloat(L"TranslationSensitivity", &stored[0]));
    EXPECT_TRUE(ReadFloat(L"RotationSensitivity", &stored[1]));
    EXPECT_EQ(0, memcmp(&stored[0], &c.translation, 4));
    EXPECT_EQ(0, memcmp(&stored[1], &c.rotation, 4));
}

const float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(Values, MaxPluginStored,
                         ::testing::Values(StoredSensitivities{kInf, -kInf, 0.5, 0.5},
                                           StoredSensitivities{NAN, 1e30f, 0.5, 0.5},
                                           StoredSensitivities{6.4f, 0.157f, 0.5, 0.5},   // just beyond the ends
                                           StoredSensitivities{(float)kMax, (float)kMin, (float)kMax, (float)kMin},
                                           StoredSensitivities{1.0f, 3.0f, 1.0, 3.0}));

TEST_F(MaxPlugin, LockingTo3DViewsWritesTheOrthoValueEachTimeItIsSwitchedOn)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const DWORD one = 1;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(WriteValue(L"OrthoViewPanZoom", REG_DWORD, &one, 4));
        EXPECT_TRUE(Run(ID_KVO_LOCK));   // on
        EXPECT_EQ(1, Control().GetLockTo3DView());
        DWORD value = 99;
        EXPECT_TRUE(ReadDword(L"OrthoViewPanZoom", &value));
        EXPECT_EQ(0u, value);
        DeleteValue(L"OrthoViewPanZoom");
        EXPECT_TRUE(Run(ID_KVO_LOCK));   // off: nothing written
        EXPECT_EQ(0, Control().GetLockTo3DView());
        EXPECT_FALSE(ReadDword(L"OrthoViewPanZoom", &value));
    }
}

class MaxPluginDevice : public MaxPlugin, public ::testing::WithParamInterface<int> {};

TEST_P(MaxPluginDevice, SmallDevicesStartWithTheirBaseScaleAndShowTheSameSensitivities)
{
    driver.Set(L"device_type", GetParam());
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_DOUBLE_EQ(0.5, Control().GetTranslationSensitivity());
    EXPECT_DOUBLE_EQ(0.5, Control().GetRotationSensitivity());
    // what the device applies: the sensitivities times the base scale
    auto scales = reinterpret_cast<int (*)(double*, double*, double*)>(
        reinterpret_cast<void*>(::GetProcAddress(host.Module(), "KvoStdDeviceScales")));
    ASSERT_NE(nullptr, scales);
    double base = 0, translation = 0, rotation = 0;
    ASSERT_TRUE(scales(&base, &translation, &rotation));
    const double expected = GetParam() == 29 ? 1.0 : 0.25;
    EXPECT_DOUBLE_EQ(expected, base);
    EXPECT_DOUBLE_EQ(0.5 * expected, translation);
    EXPECT_DOUBLE_EQ(0.5 * expected, rotation);
    ASSERT_TRUE(Run(ID_KVO_PANEL));
    ASSERT_NE(nullptr, Panel());
    EXPECT_EQ(5, ::SendDlgItemMessageW(Panel(), IDC_KVO_TRANSLATION_SLIDER, TBM_GETPOS, 0, 0));
    EXPECT_EQ(5, ::SendDlgItemMessageW(Panel(), IDC_KVO_ROTATION_SLIDER, TBM_GETPOS, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Types, MaxPluginDevice, ::testing::Values(14, 15, 16, 19, 29));

class MaxPluginRelease : public MaxPlugin, public ::testing::WithParamInterface<DWORD> {};

TEST_P(MaxPluginRelease, NotificationsAreRegisteredByHostRelease)
{
    std::vector<int> codes = {5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 20, 21, 22, 23, 24, 25, 27, 28,
                              36, 37, 38, 39, 40, 41, 48, 49, 50, 51, 52, 53, 54, 55};
    if (GetParam() < 4000)
        codes.insert(codes.end(), {16, 17, 31, 32});
    if (GetParam() >= 6000)
        codes.insert(codes.end(), {142, 143});
    std::sort(codes.begin(), codes.end());
    ASSERT_TRUE(host.Open());
    host.SetVersion(GetParam() << 16);
    ASSERT_NO_FATAL_FAILURE(Start());
    std::vector<int> registered = host.RegisteredCodes();
    registered.erase(std::remove(registered.begin(), registered.end(), 73), registered.end());
    EXPECT_EQ(codes, registered);
}

INSTANTIATE_TEST_SUITE_P(Releases, MaxPluginRelease, ::testing::Values(6000u, 4000u, 3000u));

TEST_F(MaxPlugin, NotificationPairsSuspendAndResume)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const int pairs[][2] = {{5, 6}, {13, 14}, {27, 28}, {54, 55}, {142, 143}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p[0]);
        host.Notify(p[0]);
        EXPECT_TRUE(Control().IsMotionSuspended());
        host.Notify(p[1]);
        EXPECT_FALSE(Control().IsMotionSuspended());
    }
    // nested: motion comes back with the last resume
    host.Notify(5);
    host.Notify(7);
    host.Notify(6);
    EXPECT_TRUE(Control().IsMotionSuspended());
    host.Notify(8);
    EXPECT_FALSE(Control().IsMotionSuspended());
    EXPECT_EQ(8, studio->GetLastNotification());
}

TEST_F(MaxPlugin, SensitivityButtonsStopAtTheirLimits)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Control().SetRotationSensitivity(6.0);
    Control().SetTranslationSensitivity(3.0);
    ASSERT_NO_FATAL_FAILURE(Press(17));
    EXPECT_NEAR(kMax, Control().GetRotationSensitivity(), 1e-9);
    EXPECT_NEAR(6.0, Control().GetTranslationSensitivity(), 1e-9);
    float stored = 0;
    EXPECT_TRUE(ReadFloat(L"RotationSensitivity", &stored));
    EXPECT_NEAR(6.3496f, stored, 1e-4);

    Control().SetRotationSensitivity(0.2);
    Control().SetTranslationSensitivity(1.0);
    ASSERT_NO_FATAL_FAILURE(Press(18));
    EXPECT_NEAR(kMin, Control().GetRotationSensitivity(), 1e-9);
    EXPECT_NEAR(0.5, Control().GetTranslationSensitivity(), 1e-9);
    // the same through the actions
    EXPECT_TRUE(Run(ID_KVO_DECREASE));
    EXPECT_NEAR(kMin, Control().GetRotationSensitivity(), 1e-9);
    EXPECT_NEAR(0.25, Control().GetTranslationSensitivity(), 1e-9);
}

TEST_F(MaxPlugin, TheMappingButtonCyclesOnlyWithTwoMappings)
{
    // a stored list with one mapping
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Marovin\\KvoStudio\\ButtonMapping", 0,
                                               NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL));
    const wchar_t name[] = L"Modeling";
    ::RegSetValueExW(key, L"Mapping0", 0, REG_SZ, (const BYTE*)name, sizeof(name));
    ::RegSetValueExW(key, L"Mapping0Name", 0, REG_SZ, (const BYTE*)name, sizeof(name));
    ::RegCloseKey(key);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(1, studio->GetMapping().GetMappingCount());
    EXPECT_TRUE(Run(ID_KVO_NEXT_MAPPING));
    EXPECT_EQ(0, studio->GetMapping().GetCurrentMappingIndex());
    ASSERT_NO_FATAL_FAILURE(Press(21));
    EXPECT_EQ(0, studio->GetMapping().GetCurrentMappingIndex());
}

TEST_F(MaxPlugin, TheMappingButtonCyclesThroughTheBuiltInPair)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(2, studio->GetMapping().GetMappingCount());
    ASSERT_NO_FATAL_FAILURE(Press(21));
    EXPECT_EQ(1, studio->GetMapping().GetCurrentMappingIndex());
    EXPECT_TRUE(Run(ID_KVO_NEXT_MAPPING));
    EXPECT_EQ(0, studio->GetMapping().GetCurrentMappingIndex());
}

TEST_F(MaxPlugin, AssignedButtonsRunTheirActions)
{
    ASSERT_TRUE(host.Open(true));
    host.AddHostAction(0, 311, L"Undo", L"Edit");
    host.SetActiveView(VIEW_TOP, false);
    ASSERT_TRUE(driver.Start());
    ASSERT_TRUE(host.Load(PluginPath()));
    {
        tvt::DialogWatcher watcher(::GetCurrentProcessId(), L"OK");
        object = host.Create();
    }
    studio = static_cast<CKvoStudio*>(object);
    ASSERT_TRUE(WaitInbound(Get(14, 0))) << Dump();
    host.Pump(300);

    // the first type-29 table: 7 top view (own), 15 host 311, 1 empty, 11 a driver function
    const struct {
        int button;
        std::vector<std::string> log;
    } cases[] = {
        {7, {"execute 28873961 40012", "command 138"}},
        {8, {"execute 28873961 40010", "command 120"}},
        {15, {"execute 0 311"}},
        {1, {}},
        {11, {}},
        {16, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        host.ClearLog();
        ASSERT_NO_FATAL_FAILURE(Press(c.button));
        EXPECT_EQ(c.log, host.Log());
    }
    // a 3D view is not turned by the host's command but through a temporary camera, which
    // goes again with the view back in its type
    host.SetActiveView(VIEW_PERSP_USER, true);
    host.ClearLog();
    ASSERT_NO_FATAL_FAILURE(Press(7));
    EXPECT_EQ((std::vector<std::string>{"execute 28873961 40012", "redraw 1", "create node", "redraw 2", "redraw 2",
                                        "command 118", "delete KvoStudio User", "redraw 2", "redraw 4"}),
              host.Log());
    // an inactive context runs nothing
    host.SetContextActive(0, false);
    host.ClearLog();
    ASSERT_NO_FATAL_FAILURE(Press(15));
    EXPECT_TRUE(host.Log().empty());
    host.SetContextActive(0, true);

    // a modal host dialog is open: the shortcut's command goes to the window in front,
    // found in the second entry
    host.SetHostAccelerators(0, {{FVIRTKEY | FCONTROL, 'Q', 77}, {FVIRTKEY | FCONTROL, 'Z', 311}});
    ::EnableWindow(host.MainWindow(), FALSE);
    ::SetForegroundWindow(host.MainWindow());
    host.ClearLog();
    ASSERT_NO_FATAL_FAILURE(Press(15));
    EXPECT_EQ((std::vector<std::string>{"wm_command " + Num(311 | 0x10000) + " 0"}), host.Log());
    // ... and not to a window of another program in front
    {
        tvt::Process other;
        ASSERT_TRUE(other.Start(tvt::Quote(tvt::TestDir() + L"\\fakemax.exe") + L" -windows"));
        DWORD front = 0;
        host.Pump(10000, [&] {
            ::GetWindowThreadProcessId(::GetForegroundWindow(), &front);
            return front == other.Pid();
        });
        ASSERT_EQ(other.Pid(), front);
        host.ClearLog();
        ASSERT_NO_FATAL_FAILURE(Press(15));
        EXPECT_TRUE(host.Log().empty());
        other.Kill();
    }
    ::SetForegroundWindow(host.MainWindow());
    // ... only while the host's shortcuts are on
    host.SetAcceleratorsEnabled(false);
    host.ClearLog();
    ASSERT_NO_FATAL_FAILURE(Press(15));
    EXPECT_TRUE(host.Log().empty());
    host.SetAcceleratorsEnabled(true);
    // button 30 leaves the panel alone while the host is disabled
    ASSERT_NO_FATAL_FAILURE(Press(30));
    EXPECT_EQ(nullptr, Panel());
    ::EnableWindow(host.MainWindow(), TRUE);
    ASSERT_NO_FATAL_FAILURE(Press(30));
    EXPECT_NE(nullptr, Panel());
    ASSERT_NO_FATAL_FAILURE(Press(30));
    EXPECT_EQ(nullptr, Panel());
}

TEST_F(MaxPlugin, DefaultTablesFollowTheDeviceType)
{
    const CKvoCommand* tables[4];
    const struct {
        int type;
        int count;            // tables
        int rows;             // buttons of the first table
        int button, kind, item, function;   // one row of the first table
    } cases[] = {
        {29, 3, 15, 7, (int)kOwn, 40012, 0},  {13, 1, 12, 12, 0, 311, 0}, {21, 1, 12, 2, (int)kOwn, 40027, 0},
        {14, 1, 9, 8, 0, 311, 0},             {26, 1, 9, 1, (int)kOwn, 40015, 0}, {7, 1, 9, 2, 0, 311, 0},
        {0, 1, 9, 8, (int)kOwn, 40027, 0},    {29, 3, 15, 11, 0, 0, 78},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CKvoStudioButtonMapping::DefaultTables(c.type, tables);
        int count = 0;
        while (count < 4 && tables[count] != nullptr)
            ++count;
        EXPECT_EQ(c.count, count);
        int rows = 0;
        while (!IsTableEnd(tables[0][rows]))
            ++rows;
        EXPECT_EQ(c.rows, rows);
        const CKvoCommand& row = tables[0][c.button - 1];
        EXPECT_EQ(c.kind, row.m_nKind);
        EXPECT_EQ(c.item, row.m_nItem);
        EXPECT_EQ(c.function, row.m_nId);
    }
    CKvoStudioButtonMapping::DefaultTables(29, tables);
    EXPECT_EQ(0xC352, tables[1][0].m_nItem);
    EXPECT_EQ(94, tables[1][5].m_nId);
    EXPECT_EQ(329, tables[2][4].m_nItem);
}

TEST_F(MaxPlugin, TheCatalogueListsTheHostsActionsByCategory)
{
    ASSERT_TRUE(host.Open());
    host.AddHostAction(0, 311, L"Undo", L"Edit");
    host.AddHostAction(0, 329, L"Zoom", L"zoom");         // its category is its name
    host.AddHostAction(0, 330, L"Redo", L"Edit");
    host.AddHostAction(5, 999, L"undo", L"Edit");         // the same name in another table
    ASSERT_NO_FATAL_FAILURE(Start());
    CKvoStudioButtonMapping& mapping = studio->GetMapping();

    _Kvo::CStringList names, texts;
    ASSERT_TRUE(mapping.GetCategories(names, texts));
    std::vector<std::wstring> got;
    for (int i = 0; i < names.GetCount(); ++i)
        got.push_back(W((const _Kvo::KCHAR*)names[i]));
    EXPECT_EQ((std::vector<std::wstring>{L"Edit", L"KvoStudio", L"Tarnvik", L"All Commands"}), got);
    EXPECT_EQ(names.GetCount(), texts.GetCount());

    CKvoCommandList edit;
    ASSERT_TRUE(mapping.GetCommands(edit, KT("Edit")));
    ASSERT_EQ(2, edit.GetCount());
    EXPECT_EQ(0, edit.GetAt(0).m_nKind);
    EXPECT_EQ(311, edit.GetAt(0).m_nItem);
    EXPECT_EQ(330, edit.GetAt(1).m_nItem);
    CKvoCommandList all;
    ASSERT_TRUE(mapping.GetCommands(all, KT("All Commands")));
    EXPECT_EQ(3 + 19, all.GetCount());
    CKvoCommandList driverFunctions;
    ASSERT_TRUE(mapping.GetCommands(driverFunctions, KT("Tarnvik")));
    EXPECT_EQ(2, driverFunctions.GetCount());

    _Kvo::CString text;
    EXPECT_TRUE(mapping.GetCategoryName(text, CKvoCommand(329, 0, KT("Zoom"))));
    EXPECT_EQ(std::wstring(L"All Commands"), W((const _Kvo::KCHAR*)text));
    EXPECT_TRUE(mapping.GetCategoryName(text, CKvoCommand(40015, (int)kOwn, KT(""))));
    EXPECT_EQ(std::wstring(L"KvoStudio"), W((const _Kvo::KCHAR*)text));
    EXPECT_FALSE(mapping.GetCategoryName(text, CKvoCommand(0, 0, KT(""))));
    EXPECT_TRUE(mapping.GetCommandText(text, CKvoCommand(40016, (int)kOwn, KT(""))));
    EXPECT_EQ(std::wstring(L"Kvo Button Mapping Editor"), W((const _Kvo::KCHAR*)text));
    EXPECT_TRUE(mapping.GetCommandText(text, CKvoCommand(CKvoFunction(-9, KT("")))));
    EXPECT_EQ(std::wstring(L"Panel"), W((const _Kvo::KCHAR*)text));
    int data = 5;
    EXPECT_FALSE(mapping.GetCommandData(data, CKvoCommand(311, 0, KT(""))));
    EXPECT_EQ(0, data);
    // an own action's identifier is its name
    CKvoCommand assigned;
    ASSERT_TRUE(mapping.GetAssignment(6, assigned));
    EXPECT_EQ((int)kOwn, assigned.m_nKind);
    EXPECT_FALSE(assigned.m_strCommand.IsEmpty());
    EXPECT_EQ(0, assigned.m_strCommand.Compare(assigned.m_strName));

    // the shortcut: the host's own table first when its action is enabled
    host.SetHostAccelerators(0, {{FVIRTKEY | FCONTROL, 'Z', 311}});
    host.SetHostAccelerators(5, {{FVIRTKEY | FCONTROL, 'Z', 999}});
    CKvoCommand found;
    ASSERT_TRUE(mapping.FindCommandByAccelerator(found, ACCEL{FVIRTKEY | FCONTROL | FNOINVERT, 'Z', 0}));
    EXPECT_EQ(311, found.m_nItem);
    EXPECT_FALSE(mapping.FindCommandByAccelerator(found, ACCEL{FVIRTKEY | FNOINVERT, 'Z', 0}));
}

TEST_F(MaxPlugin, WithoutDriverFunctionsTheDriversCategoryIsNotOffered)
{
    driver.Set(L"functions", 0);
    functions = 0;
    ASSERT_NO_FATAL_FAILURE(Start());
    _Kvo::CStringList names, texts;
    ASSERT_TRUE(studio->GetMapping().GetCategories(names, texts));
    EXPECT_FALSE(names.Find(KT("Tarnvik")));
    EXPECT_TRUE(names.Find(KT("All Commands")));
}

TEST_F(MaxPlugin, TheDriverGetsTheMappingWithButtons17To20ClearedOnType29)
{
    queried = false;
    ASSERT_NO_FATAL_FAILURE(Start());
    // every button's assignment went; 17 to 20 as plain buttons
    const auto missing = [&] {
        std::string list;
        for (int button : {17, 18, 19, 20})
            if (!tvt::HasLine(driver.Inbound(), fwtest::Set(6, fwtest::Pack(0, button))))
                list += " " + Num(button);
        return list;
    };
    host.Pump(20000, [&] { return missing().empty(); });
    EXPECT_EQ("", missing()) << Dump();
    // the driver functions of the table by their numbers (11: 78)
    EXPECT_TRUE(WaitInbound(fwtest::Set(7, fwtest::Pack(78, 11)))) << Dump();
}

TEST_F(MaxPlugin, ThePanelSetsAndMirrorsTheSettings)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ui->cursor = {100000, 100000};   // beyond the bottom-right corner
    ASSERT_TRUE(Run(ID_KVO_PANEL));
    HWND panel = Panel();
    ASSERT_NE(nullptr, panel);
    RECT r;
    ::GetWindowRect(panel, &r);
    EXPECT_EQ(::GetSystemMetrics(SM_CXSCREEN), r.right);
    EXPECT_EQ(::GetSystemMetrics(SM_CYSCREEN), r.bottom);
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(panel, IDC_KVO_MOVE_CAMERA));
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(panel, IDC_KVO_PIVOT_SCENE));
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(panel, IDC_KVO_DISABLE_ROLLING));
    EXPECT_NE(0, ::SendDlgItemMessageW(panel, IDC_KVO_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0));

    // the sliders: 16 and 0 are the limits
    HWND slider = ::GetDlgItem(panel, IDC_KVO_TRANSLATION_SLIDER);
    ::SendMessageW(panel, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 16), (LPARAM)slider);
    EXPECT_NEAR(kMax, Control().GetTranslationSensitivity(), 1e-9);
    ::SendMessageW(panel, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 0), (LPARAM)slider);
    EXPECT_NEAR(kMin, Control().GetTranslationSensitivity(), 1e-9);
    HWND rotation = ::GetDlgItem(panel, IDC_KVO_ROTATION_SLIDER);
    ::SendMessageW(rotation, TBM_SETPOS, TRUE, 11);
    ::SendMessageW(panel, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), (LPARAM)rotation);
    EXPECT_NEAR(2.0, Control().GetRotationSensitivity(), 1e-9);

    // boxes and radios set the values
    ::SendMessageW(::GetDlgItem(panel, IDC_KVO_MOVE_SCENE), BM_CLICK, 0, 0);
    EXPECT_EQ(0, Control().GetCameraMode());
    EXPECT_EQ(BST_UNCHECKED, ::IsDlgButtonChecked(panel, IDC_KVO_MOVE_CAMERA));
    ::SendMessageW(::GetDlgItem(panel, IDC_KVO_PIVOT_FOCAL), BM_CLICK, 0, 0);
    EXPECT_EQ(2, Control().GetPivot());
    ::SendMessageW(::GetDlgItem(panel, IDC_KVO_SUSPEND), BM_CLICK, 0, 0);
    EXPECT_TRUE(Control().IsMotionSuspended());
    ::SendMessageW(::GetDlgItem(panel, IDC_KVO_SUSPEND), BM_CLICK, 0, 0);
    EXPECT_FALSE(Control().IsMotionSuspended());
    ::SendMessageW(::GetDlgItem(panel, IDC_KVO_AUTO_KEY), BM_CLICK, 0, 0);
    EXPECT_EQ(1, Control().GetAutoKey());

    // a device button that toggles a setting updates its box at once
    ASSERT_NO_FATAL_FAILURE(Press(19));
    EXPECT_EQ(1, Control().GetDominant());
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(panel, IDC_KVO_PANEL_DOMINANT));
    ASSERT_NO_FATAL_FAILURE(Press(20));
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(panel, IDC_KVO_LOCK_3D));
    ASSERT_TRUE(Run(ID_KVO_ROLLING));
    EXPECT_EQ(BST_UNCHECKED, ::IsDlgButtonChecked(panel, IDC_KVO_DISABLE_ROLLING));
    ASSERT_NO_FATAL_FAILURE(Press(17));
    EXPECT_EQ(KvoSensitivityToSlider(Control().GetRotationSensitivity()),
              ::SendMessageW(rotation, TBM_GETPOS, 0, 0));

    // the close box; near the top the panel's top edge is at 1
    ::SendMessageW(panel, WM_CLOSE, 0, 0);
    EXPECT_EQ(nullptr, Panel());
    ui->cursor = {10, 0};
    ASSERT_TRUE(Run(ID_KVO_TOGGLE_PANEL));
    ASSERT_NE(nullptr, Panel());
    ::GetWindowRect(Panel(), &r);
    EXPECT_EQ(1, r.top);
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(Panel(), IDC_KVO_PANEL_DOMINANT));   // read anew
    ASSERT_TRUE(Run(ID_KVO_TOGGLE_PANEL));
    EXPECT_EQ(nullptr, Panel());
}

TEST_F(MaxPlugin, TheEditorTurnsTheHostsShortcutsOffWhileActive)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Run(ID_KVO_EDITOR));
    HWND editor = Editor();
    ASSERT_NE(nullptr, editor);
    EXPECT_TRUE(Logged("registerdlg"));
    // (whether showing it made it active depends on the desktop: start inactive)
    ::SendMessageW(editor, WM_ACTIVATE, WA_INACTIVE, 0);
    host.SetAcceleratorsEnabled(true);
    host.ClearLog();
    ::SendMessageW(editor, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_FALSE(host.AcceleratorsEnabled());
    ::SendMessageW(editor, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_TRUE(host.AcceleratorsEnabled());
    // already off when it was activated: they stay off
    host.SetAcceleratorsEnabled(false);
    ::SendMessageW(editor, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    ::SendMessageW(editor, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(host.AcceleratorsEnabled());
    EXPECT_EQ((std::vector<std::string>{"accelerators off", "accelerators on"}), host.Log());
    // the toggle closes it, and the host forgets it
    ASSERT_TRUE(Run(ID_KVO_TOGGLE_EDITOR));
    EXPECT_EQ(nullptr, Editor());
    EXPECT_TRUE(Logged("unregisterdlg"));
}

TEST_F(MaxPlugin, TheRollupPageOpensThePanelTheEditorAndTheHelp)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    host.BeginEditParams(object);
    host.BeginEditParams(object);   // one page only
    EXPECT_EQ(1, Count(host.Log(), std::string("rollup add KvoStudio 4.2 4000 0")));
    HWND page = studio->GetRollupPage();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(host.CommandPanel(), ::GetParent(page));
    ::SendMessageW(::GetDlgItem(page, IDC_KVO_ROLLUP_PANEL), BM_CLICK, 0, 0);
    EXPECT_NE(nullptr, Panel());
    ::SendMessageW(::GetDlgItem(page, IDC_KVO_ROLLUP_EDITOR), BM_CLICK, 0, 0);
    EXPECT_NE(nullptr, Editor());
    ::SendMessageW(::GetDlgItem(page, IDC_KVO_ROLLUP_HELP), BM_CLICK, 0, 0);
    ASSERT_EQ(1u, ui->ShellCalls().size());
    const uirecord::ShellCall& help = ui->ShellCalls()[0];
    EXPECT_EQ(L"open", help.verb);
    wchar_t exe[MAX_PATH];
    ::GetModuleFileNameW(NULL, exe, MAX_PATH);
    std::wstring folder(exe);
    folder.resize(folder.rfind(L'\\') + 1);
    EXPECT_EQ(folder + L"help\\KvoStudio.chm", help.file);
    EXPECT_EQ(SW_SHOWNORMAL, help.show);
    EXPECT_EQ(::GetDesktopWindow(), help.owner);
}

// Unloading with the link open: the shutdown call closes the link before the module
// goes (closing it while the loader frees the module waits for ever for the link's
// threads); the module then loads and connects again in the same program.
TEST_F(MaxPlugin, UnloadingClosesTheLinkFirstAndTheModuleLoadsAgain)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ui.reset();   // (the recorder holds the module while installed)
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(LinkWindowOpen());
        host.ClearLog();
        host.Unload();
        EXPECT_FALSE(ModuleLoaded());
        EXPECT_FALSE(LinkWindowOpen());
        EXPECT_EQ(std::vector<int>{}, host.RegisteredCodes());
        EXPECT_TRUE(Logged("deactivate 28873961"));
        if (round == 2)
            break;
        ASSERT_TRUE(host.Load(PluginPath()));
        {
            tvt::DialogWatcher watcher(::GetCurrentProcessId(), L"OK");
            ASSERT_NE(nullptr, host.Create());
            EXPECT_EQ(1u, watcher.Seen().size());   // the splash of a new start
        }
        EXPECT_EQ(1, host.Registrations(73));
        EXPECT_TRUE(host.Pump(20000, [&] { return Count(driver.Inbound(), Get(14, 0)) == 2; })) << Dump();
    }
}

// A host that frees the module without the shutdown call: the open link keeps it loaded
// (and working) rather than closing under the loader lock.
TEST_F(MaxPlugin, FreedWithoutTheShutdownCallTheModuleStaysWhileItsLinkIsOpen)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ui.reset();
    const HMODULE module = host.Module();
    ASSERT_TRUE(::FreeLibrary(module));
    EXPECT_TRUE(ModuleLoaded());
    EXPECT_TRUE(LinkWindowOpen());
    ASSERT_NO_FATAL_FAILURE(Press(21));
    EXPECT_EQ(1, studio->GetMapping().GetCurrentMappingIndex());
    // the host's reference back; the ordinary unload then frees it
    ASSERT_EQ(module, ::LoadLibraryW(PluginPath().c_str()));
    host.Unload();
    EXPECT_FALSE(ModuleLoaded());
    EXPECT_FALSE(LinkWindowOpen());
}

TEST_F(MaxPlugin, TheSplashClosesByItself)
{
    ASSERT_TRUE(host.Open());
    ASSERT_TRUE(driver.Start());
    ASSERT_TRUE(host.Load(PluginPath()));
    ASSERT_NE(nullptr, host.Create());   // returns once the splash's timer closed it
    EXPECT_TRUE(tvt::FindDialogs(::GetCurrentProcessId()).empty());
}

}  // namespace
