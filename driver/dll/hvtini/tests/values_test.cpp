// Stored formats of the preference values, the fall-back hives and the key path.
#include "settings_fixture.h"
#include <cwchar>

namespace {

using IntSetter = uint32_t (*)(int32_t);
using IntGetter = uint32_t (*)(int32_t*);

// Checks how preferences look in the registry and what the getters make of missing, odd or
// oversized data. A table pairs each integer setter and getter with its hive and value name, so
// one loop can test them alike. The tests after it deal with what differs: defaults, the order of
// the hives, hexadecimal and float texts, window positions and the key path. The registry is
// compared as text, since other readers of these values depend on the exact format.
struct IntValue { const char* what; IntSetter set; IntGetter get; HKEY hive; const wchar_t* value; };

// The last three entries belong to the machine's hive in spite of the table's name. The hive in
// each row is where the value has to be found after a set.
const IntValue kUserInts[] = {
    {"KeepOnTop", OvInitSetKeepOnTop, OvInitGetKeepOnTop, HKEY_CURRENT_USER, L"Keep On Top"},
    {"DisplayAtStartup", OvInitSetDisplayAtStartup, OvInitGetDisplayAtStartup, HKEY_CURRENT_USER, L"Display Window At Startup"},
    {"Linear", OvInitSetLinear, OvInitGetLinear, HKEY_CURRENT_USER, L"Linear Tactimo Data"},
    {"DisableBeeps", OvInitSetDisableBeeps, OvInitGetDisableBeeps, HKEY_CURRENT_USER, L"Disable Beeps"},
    {"DisableLEDs", OvInitSetDisableLEDs, OvInitGetDisableLEDs, HKEY_CURRENT_USER, L"Disable LEDs"},
    {"SearchWarnOpt", OvInitSetSearchWarnOpt, OvInitGetSearchWarnOpt, HKEY_CURRENT_USER, L"Search Warning Option"},
    {"AutoSave", OvInitSetAutoSave, OvInitGetAutoSave, HKEY_CURRENT_USER, L"AutoSave"},
    {"CapturedKeys", OvInitSetCapturedKeysEnabled, OvInitGetCapturedKeysEnabled, HKEY_LOCAL_MACHINE, L"Captured Keys Enabled"},
    {"DeadBand", OvInitSetDeadBand, OvInitGetDeadBand, HKEY_LOCAL_MACHINE, L"DeadBand"},
    {"USBDataRate", OvInitSetUSBDataRate, OvInitGetUSBDataRate, HKEY_LOCAL_MACHINE, L"USBDataRate"},
};

TEST_F(Settings, IntegersAreDecimalTextInTheirHive) {
    for (const IntValue& v : kUserInts) {
        SCOPED_TRACE(v.what);
        // A negative number shows that the sign survives the way to text and back.
        ASSERT_EQ(0u, v.set(-42));
        EXPECT_EQ(L"-42", Read(v.hive, v.value, L""));
        int32_t out = 7;
        EXPECT_EQ(0u, v.get(&out));
        EXPECT_EQ(-42, out);
        EXPECT_EQ(4u, v.get(nullptr));
        // Text that does not start with a number reads as 0, with success.
        Put(v.hive, v.value, L"abc");
        out = 7;
        EXPECT_EQ(0u, v.get(&out));
        EXPECT_EQ(0, out);
        // Leading blanks are skipped and reading stops at the x. The variable holds 0 from the
        // step before, so 17 must come from this call.
        Put(v.hive, v.value, L"  17xyz");
        EXPECT_EQ(0u, v.get(&out));
        EXPECT_EQ(17, out);
    }
}

TEST_F(Settings, MissingValuesReportFailure) {
    int32_t out = 5;
    EXPECT_EQ(1u, OvInitGetKeepOnTop(&out));
    EXPECT_EQ(5, out);  // the out value keeps what it held
    EXPECT_EQ(1u, OvInitGetCapturedKeysEnabled(&out));
    // Callers that ignore the result still get a usable default here, whereas the getter above
    // leaves the variable alone.
    EXPECT_EQ(1, out);  // a missing value reads as enabled
    EXPECT_EQ(4u, OvInitGetCapturedKeysEnabled(nullptr));
    out = 9;
    EXPECT_EQ(1u, OvInitGetQuickTipEnabled(&out));
    EXPECT_EQ(9, out);
    // This setter reports failure and stores nothing, even for a valid argument.
    EXPECT_EQ(1u, OvInitSetQuickTipEnabled(1));
    EXPECT_EQ(L"<missing>", User(L"QuickTip"));
}

TEST_F(Settings, FallBackHives) {
    int32_t out = 3;
    EXPECT_EQ(1u, OvInitGetDeadBand(&out));
    // A value looked up in both hives is set to 0 when neither has it, so the 3 does not survive.
    EXPECT_EQ(0, out);
    Put(HKEY_LOCAL_MACHINE, L"DeadBand", L"12");
    EXPECT_EQ(0u, OvInitGetDeadBand(&out));
    EXPECT_EQ(12, out);
    // The machine's 12 is still stored, so reading 30 proves the order and not just the fall-back.
    Put(HKEY_CURRENT_USER, L"DeadBand", L"30");
    EXPECT_EQ(0u, OvInitGetDeadBand(&out));
    EXPECT_EQ(30, out);  // the user's own value comes first
    Put(HKEY_CURRENT_USER, L"CATIALocale", L"2");
    EXPECT_EQ(0u, OvInitGetCatiaLocaleNumber(&out));
    EXPECT_EQ(2, out);
    // The writer goes to the machine's key while it can.
    ASSERT_EQ(0u, OvInitSetUSBDataRate(125));
    EXPECT_EQ(L"125", Machine(L"USBDataRate"));
    // The two hives are alternatives: a write that succeeds for the machine leaves no copy with
    // the user.
    EXPECT_EQ(L"<missing>", User(L"USBDataRate"));
}

TEST_F(Settings, MasksFactorsAndTexts) {
    ASSERT_EQ(0u, OvInitSetLogLevel(0x1F));
    // Masks are stored in lower case without a prefix or leading zeros, so 0x1F becomes "1f".
    EXPECT_EQ(L"1f", User(L"LogLevel"));
    uint32_t mask = 0;
    EXPECT_EQ(0u, OvInitGetLogLevel(&mask));
    EXPECT_EQ(0x1Fu, mask);
    ASSERT_EQ(0u, OvInitSetLCDLayout(0xA0B));
    EXPECT_EQ(L"a0b", User(L"LCD Layout"));
    EXPECT_EQ(0u, OvInitGetLCDLayout(&mask));
    EXPECT_EQ(0xA0Bu, mask);

    ASSERT_EQ(0u, OvInitSetNonlinearFactor(1.5f));
    // Factors are stored with six decimals; finer differences are lost in the text.
    EXPECT_EQ(L"1.500000", User(L"Nonlinear Factor"));
    float f = 0;
    EXPECT_EQ(0u, OvInitGetNonlinearFactor(&f));
    EXPECT_FLOAT_EQ(1.5f, f);

    // A null path gives 1 here, not the 4 that other setters return for a bad argument.
    EXPECT_EQ(1u, OvInitSetLogFileW(nullptr));
    ASSERT_EQ(0u, OvInitSetLogFileW(L"C:\\logs\\t.log"));
    // The getter takes no length, so the caller has to provide the room; this test uses MAX_PATH
    // characters.
    wchar_t path[MAX_PATH];
    EXPECT_EQ(0u, OvInitGetLogFileW(path));
    EXPECT_STREQ(L"C:\\logs\\t.log", path);
}

TEST_F(Settings, WindowCoordinates) {
    int32_t x = 0, y = 0;
    // Window numbers run from 1 to 3; 0 and 4 lie just outside on either side.
    EXPECT_EQ(4u, OvInitSetWndCoordinate(0, 1, 2));
    EXPECT_EQ(4u, OvInitSetWndCoordinate(4, 1, 2));
    EXPECT_EQ(4u, OvInitGetWndCoordinate(2, nullptr, &y));
    ASSERT_EQ(0u, OvInitSetWndCoordinate(2, 100, -5));
    // The window number picks the value names: 2 stands for "Small Window" and 3 for "Large
    // Window".
    EXPECT_EQ(L"100", User(L"Small Window X"));
    EXPECT_EQ(L"-5", User(L"Small Window Y"));
    EXPECT_EQ(0u, OvInitGetWndCoordinate(2, &x, &y));
    EXPECT_EQ(100, x);
    EXPECT_EQ(-5, y);
    Put(HKEY_CURRENT_USER, L"Large Window X", L"7");
    x = y = 0;
    // Result 1 can come with one coordinate filled in, so a caller must not use the pair unless
    // the result is 0.
    EXPECT_EQ(1u, OvInitGetWndCoordinate(3, &x, &y));
    EXPECT_EQ(7, x);  // x stays written when y is missing
}

TEST_F(Settings, KeyPathSuffixes) {
    // The suffix is appended as it stands, so it has to bring its own backslash.
    ASSERT_EQ(0u, OvInitSetCurrentApp(L"\\Test"));
    ASSERT_EQ(0u, OvInitSetKeepOnTop(1));
    EXPECT_EQ(L"1", User(L"Keep On Top", L"Test"));
    ASSERT_EQ(0u, OvInitSetCurrentApp(L"\\Other"));
    wchar_t path[HVT_KEY_PATH_CHARS];
    ASSERT_EQ(0u, OvInitGetCurrentAppW(path, HVT_KEY_PATH_CHARS));
    // A new suffix replaces the old one: the path ends in \Other, not in \Test\Other.
    EXPECT_STREQ(L"software\\Marovin\\Tarnvik\\Other", path);
    EXPECT_EQ(4u, OvInitSetCurrentApp(nullptr));
    std::wstring tooLong(300, L'x');
    // 300 characters do not fit the path. The call is refused as a whole, and the path set before
    // stays in force.
    EXPECT_EQ(4u, OvInitSetCurrentApp(tooLong.c_str()));
    EXPECT_EQ(0u, OvInitGetCurrentAppW(path, HVT_KEY_PATH_CHARS));
    EXPECT_STREQ(L"software\\Marovin\\Tarnvik\\Other", path);
}

TEST_F(Settings, KeyPathIsAlwaysTerminated) {
    wchar_t path[11];
    wmemset(path, L'#', 11);
    ASSERT_EQ(0u, OvInitGetCurrentAppW(path, 10));
    // Ten characters hold the nine of "software\" and the terminator. The eleventh is a guard that
    // must keep its mark.
    EXPECT_STREQ(L"software\\", path);
    EXPECT_EQ(L'#', path[10]);
    char narrow[11];
    memset(narrow, '#', sizeof narrow);
    // The 8-bit form cuts at the same place, its length counted in char.
    ASSERT_EQ(0u, OvInitGetCurrentApp(narrow, 10));
    EXPECT_STREQ("software\\", narrow);
    EXPECT_EQ('#', narrow[10]);
    EXPECT_EQ(4u, OvInitGetCurrentAppW(nullptr, 10));
}

TEST_F(Settings, KeyPrimitives) {
    HKEY key = nullptr;
    // Opening does not create: the key is still missing here, so the result is 1.
    EXPECT_EQ(1u, OvInitOpenHvtKey(HKEY_LOCAL_MACHINE, &key, 1));
    EXPECT_EQ(4u, OvInitOpenHvtKey(HKEY_LOCAL_MACHINE, nullptr, 1));
    ASSERT_EQ(0u, OvInitCreateHvtKey(HKEY_LOCAL_MACHINE, &key));
    EXPECT_EQ(4u, OvInitSetValue(key, nullptr, L"x"));
    EXPECT_EQ(4u, OvInitSetValue(key, L"Name", nullptr));
    EXPECT_EQ(0u, OvInitSetValue(key, L"Name", L"Value"));
    // The handle belongs to the caller, who has to close it after a create as well as after an
    // open.
    RegCloseKey(key);
    EXPECT_EQ(L"Value", Machine(L"Name"));
    // The same call that failed at the start now succeeds, because the key has been created.
    ASSERT_EQ(0u, OvInitOpenHvtKey(HKEY_LOCAL_MACHINE, &key, 1));
    RegCloseKey(key);
}

}  // namespace
