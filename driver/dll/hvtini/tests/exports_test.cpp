// The library's exports: every name at its fixed ordinal, and binding by ordinal.
#include <gtest/gtest.h>
#include "hvtini.h"
#include "tvtest.h"

namespace {

// Holds the library to its export table, as callers that bind by number depend on it. The first
// test loads the library from the build folder and compares the address behind each name with the
// one behind its ordinal. The second checks from the caller's side that an imported function
// really reaches the expected entry.
struct Export { const char* name; int ordinal; };

// Ordinals 1 to 63 and 65 are taken. A number must not move to another function: a program linked
// by ordinal would call the wrong one without any load error.
const Export kExports[] = {
    {"OvInitAddDevice", 1}, {"OvInitGetHomeDir", 2}, {"OvInitGetNumDevices", 3}, {"OvInitGetDevInfo", 4},
    {"OvInitGetCurrentLocale", 5}, {"OvInitSetHomeDir", 6}, {"OvInitSetVersion", 7}, {"OvInitSetDevInfo", 8},
    {"OvInitSetCurrentLocale", 9}, {"OvInitClean", 10}, {"OvInitGetCurrentUser", 11},
    {"OvInitGetCurrentConfig", 12}, {"OvInitSetCurrentConfig", 13}, {"OvInitGetWndCoordinate", 14},
    {"OvInitSetWndCoordinate", 15}, {"OvInitGetCurrentApp", 16}, {"OvInitSetCurrentApp", 17},
    {"OvInitGetCurrentConfigEx", 18}, {"OvInitSetCurrentConfigEx", 19}, {"OvInitOpenHvtKey", 20},
    {"OvInitCreateHvtKey", 21}, {"OvInitSetValue", 22}, {"OvInitSetKeepOnTop", 23}, {"OvInitGetKeepOnTop", 24},
    {"OvInitSetDisplayAtStartup", 25}, {"OvInitGetDisplayAtStartup", 26}, {"OvInitSetQuickTipEnabled", 27},
    {"OvInitGetQuickTipEnabled", 28}, {"OvInitSetLinear", 29}, {"OvInitGetLinear", 30},
    {"OvInitGetDisableBeeps", 31}, {"OvInitSetDisableBeeps", 32}, {"OvInitGetDisableLEDs", 33},
    {"OvInitSetDisableLEDs", 34}, {"UninstInitialize", 35}, {"UninstUnInitialize", 36},
    {"OvInitSetSearchWarnOpt", 37}, {"OvInitGetSearchWarnOpt", 38}, {"OvInitSetDeadBand", 39},
    {"OvInitGetDeadBand", 40}, {"OvInitSetCapturedKeysEnabled", 41}, {"OvInitGetCapturedKeysEnabled", 42},
    {"OvInitSetNonlinearFactor", 43}, {"OvInitGetNonlinearFactor", 44}, {"OvInitSetUSBDataRate", 45},
    {"OvInitGetUSBDataRate", 46}, {"OvInitSetAutoSave", 47}, {"OvInitGetAutoSave", 48},
    {"OvInitGetHomeDirW", 49}, {"OvInitGetDevInfoW", 50}, {"OvInitGetCurrentLocaleW", 51},
    {"OvInitGetCurrentUserW", 52}, {"OvInitGetCurrentConfigW", 53}, {"OvInitGetCurrentAppW", 54},
    {"OvInitGetCurrentConfigExW", 55}, {"OvInitSetLogLevel", 56}, {"OvInitGetLogLevel", 57},
    {"OvInitSetLogFileW", 58}, {"OvInitGetLogFileW", 59}, {"OvInitSetDisabledConfigsW", 60},
    {"OvInitGetDisabledConfigsW", 61}, {"OvInitSetLCDLayout", 62}, {"OvInitGetLCDLayout", 63},
    {"OvInitGetCatiaLocaleNumber", 65},
};

TEST(Exports, EveryNameStandsAtItsOrdinal) {
    HMODULE dll = LoadLibraryW((tvt::BinDir() + L"\\hvtini.dll").c_str());
    ASSERT_NE(nullptr, dll);
    for (const Export& e : kExports) {
        FARPROC byName = GetProcAddress(dll, e.name);
        // MAKEINTRESOURCEA passes the number in place of a name pointer, which makes
        // GetProcAddress look it up as an ordinal.
        FARPROC byOrdinal = GetProcAddress(dll, MAKEINTRESOURCEA(e.ordinal));
        // If name and ordinal were both missing, the two null results would be equal, so the
        // comparison below would not notice.
        EXPECT_NE(nullptr, byName) << e.name;
        EXPECT_EQ(byName, byOrdinal) << e.name << " @" << e.ordinal;
    }
    // The gap at 64 is part of the table and has to stay empty.
    EXPECT_EQ(nullptr, GetProcAddress(dll, MAKEINTRESOURCEA(64)));
    FreeLibrary(dll);
}

TEST(Exports, CallersBindByOrdinal) {
    // This program imports the library through its ordinal import library: the
    // loaded module's entry at ordinal 54 is what it calls.
    HMODULE dll = GetModuleHandleW(L"hvtini.dll");
    // The module is already loaded through this program's imports. GetModuleHandleW adds no
    // reference, so there is no FreeLibrary here.
    ASSERT_NE(nullptr, dll);
    wchar_t path[HVT_KEY_PATH_CHARS];
    // The plain key path is expected, so this test needs a process in which no application suffix
    // is set. The Settings fixture clears its suffix after each test for that reason too.
    ASSERT_EQ(0u, OvInitGetCurrentAppW(path, HVT_KEY_PATH_CHARS));
    EXPECT_STREQ(HVT_SETTINGS_KEY, path);
}

}  // namespace
