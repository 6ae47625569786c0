// The options in a registry sandbox: defaults at the first start, a missing value resets
// them all, other value types are read as four raw bytes.
#include <gtest/gtest.h>
#include "comkit/comerror.h"
#include "options.h"
#include "tvtest.h"

namespace {

// The order is shared with kDefaults and the value arrays below, which are matched by index, and
// it is the order in which the load test expects values to be read. A new option needs its place
// in both arrays and in the counts of 16.
const wchar_t* const kNames[] = {L"AutoRot",        L"Beep",           L"Change",          L"ZoomToCursor",
                                 L"MoveDrawingViewsOnSelect", L"ScaleConstant", L"DraftRefresh", L"OptionReverse",
                                 L"KeepInView",     L"PartMoving",     L"Banner",          L"ScrollTreeViews",
                                 L"CheckCollision", L"MoreAccurate",   L"StopOnCollision", L"MenuOnTop"};
const DWORD kDefaults[] = {0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0};

// The stored values in key order ("name=value"), or what is missing.
std::vector<std::string> Stored() {
    // A value that is absent, longer than four bytes or not a REG_DWORD shows as "?", so one wrong
    // value fails the comparison by name without hiding the others.
    std::vector<std::string> out;
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, COptions::kOptionsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {"no key"};
    for (const wchar_t* name : kNames) {
        DWORD value = 0, size = sizeof value, type = 0;
        LONG r = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        out.push_back(comkit::Utf8(name, wcslen(name)) + "=" + (r == ERROR_SUCCESS && type == REG_DWORD ? std::to_string(value) : "?"));
    }
    RegCloseKey(key);
    return out;
}

// The array must hold 16 values in the order of kNames.
std::vector<std::string> Expected(const DWORD* values) {
    std::vector<std::string> out;
    for (size_t i = 0; i < 16; ++i) out.push_back(comkit::Utf8(kNames[i], wcslen(kNames[i])) + "=" + std::to_string(values[i]));
    return out;
}

void Write(const wchar_t* name, DWORD value) {
    HKEY key;
    // Opens the key, or creates it if there is none. A failed assertion leaves this helper only,
    // and the calling test runs on.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, COptions::kOptionsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

TEST(Options, TheFirstStartWritesTheDefaults) {
    // The sandbox comes before the options, since their constructor already reads and writes the
    // registry.
    tvt::RegistrySandbox sandbox;
    COptions options;
    EXPECT_EQ(Expected(kDefaults), Stored());
    EXPECT_EQ(1, options.Beep);
    EXPECT_EQ(1, options.Banner);
    EXPECT_EQ(0, options.MenuOnTop);
}

TEST(Options, StoredValuesLoadAndOneMissingValueResetsAll) {
    tvt::RegistrySandbox sandbox;
    { COptions first; }
    DWORD changed[16];
    // Each value is the opposite of its default, so a value that was not loaded cannot pass by
    // chance.
    for (size_t i = 0; i < 16; ++i) changed[i] = kDefaults[i] ? 0 : 1;
    for (size_t i = 0; i < 16; ++i) Write(kNames[i], changed[i]);
    {
        COptions loaded;
        EXPECT_EQ(0, loaded.Beep);
        EXPECT_EQ(1, loaded.MenuOnTop);
        EXPECT_EQ(Expected(changed), Stored());
        // The change is in memory until Save. Index 10 is Banner, so only that entry of the
        // expected list changes with it.
        loaded.Banner = 1;
        EXPECT_TRUE(loaded.Save());
        changed[10] = 1;
        EXPECT_EQ(Expected(changed), Stored());
    }
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, COptions::kOptionsKey, 0, KEY_SET_VALUE, &key));
    // The last name in the order is removed, so the other 15 values are still there and could be
    // read. The constructor must discard them all the same.
    RegDeleteValueW(key, L"MenuOnTop");
    RegCloseKey(key);
    COptions reset;
    EXPECT_EQ(Expected(kDefaults), Stored());
    EXPECT_EQ(0, reset.MenuOnTop);
    EXPECT_EQ(1, reset.Beep);
}

TEST(Options, ALoadStopsAtTheFirstMissingValueAndKeepsTheRest) {
    tvt::RegistrySandbox sandbox;
    COptions options;
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, COptions::kOptionsKey, 0, KEY_SET_VALUE, &key));
    // DraftRefresh stands after Beep and Change but before KeepInView, so the first two are read
    // and the last is not reached.
    RegDeleteValueW(key, L"DraftRefresh");
    const DWORD zero = 0;
    RegSetValueExW(key, L"Beep", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
    RegSetValueExW(key, L"KeepInView", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
    // Another type is read as its four bytes.
    const BYTE raw[4] = {1, 2, 3, 4};
    RegSetValueExW(key, L"Change", 0, REG_BINARY, raw, sizeof raw);
    RegCloseKey(key);
    // Neither the stored value nor the default is 7, so a 7 after the load shows that the field
    // was not touched.
    options.KeepInView = 7;
    // Load alone reports the missing value and writes no defaults into the fields; the reset to
    // defaults is seen with the constructor.
    EXPECT_FALSE(options.Load());
    EXPECT_EQ(0, options.Beep);
    // The bytes 1, 2, 3, 4 are taken in little-endian order, so the first is the lowest.
    EXPECT_EQ(0x04030201, options.Change);
    EXPECT_EQ(7, options.KeepInView) << "after the missing value, fields keep what they held";
    // Save writes to the existing key only.
    RegDeleteKeyW(HKEY_CURRENT_USER, COptions::kOptionsKey);
    EXPECT_FALSE(options.Save());
}

}  // namespace
