// The menu-on-top setting in the add-in's class registration (registry sandbox) and the
// About page's version text from the module's version resource.
#include <gtest/gtest.h>
#include "comkit/comerror.h"
#include "seapp.h"
#include "tvtest.h"

namespace {

// Checks two parts of CSEApp against registry and resource data. The menu tests work inside a
// registry sandbox: they store a display name under the class key, switch the setting on and off,
// and read the name back. The version tests feed strings straight to the formatter, then take
// apart the text built from the module's own resource.
const wchar_t kClassKey[] = L"CLSID\\{F7303B90-FC2A-11D2-9258-00C04F79BE98}";

// The size passed leaves out the terminating null, so "Steerline" is stored as 18 bytes. A failed
// ASSERT here leaves this helper, not the calling test.
void WriteName(const std::wstring& text) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, kClassKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegSetValueExW(key, L"409", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() * sizeof(wchar_t)));
    RegCloseKey(key);
}

std::wstring Name() {
    std::wstring text;
    tvt::RegReadString(HKEY_CLASSES_ROOT, kClassKey, L"409", &text);
    return text;
}

TEST(MenuOnTop, ALineFeedInFrontOfTheDisplayNameOnceAndRemovedAgain) {
    tvt::RegistrySandbox sandbox;
    EXPECT_EQ(1, CSEApp::SetMenuOnTop(1)) << "no class key";
    WriteName(L"Steerline");
    EXPECT_EQ(1, CSEApp::SetMenuOnTop(1));
    EXPECT_EQ(L"\nSteerline", Name());
    EXPECT_EQ(1, CSEApp::SetMenuOnTop(1));
    EXPECT_EQ(L"\nSteerline", Name()) << "on twice adds one line feed";
    EXPECT_EQ(1, CSEApp::SetMenuOnTop(0));
    EXPECT_EQ(L"Steerline", Name());
    EXPECT_EQ(1, CSEApp::SetMenuOnTop(0));
    EXPECT_EQ(L"Steerline", Name());
}

TEST(MenuOnTop, WithoutTheEnglishDisplayNameNothingChanges) {
    tvt::RegistrySandbox sandbox;
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, kClassKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    const wchar_t german[] = L"Steerline";
    // sizeof counts the terminator too: ten characters, 20 bytes.
    RegSetValueExW(key, L"407", 0, REG_SZ, reinterpret_cast<const BYTE*>(german), sizeof german);
    RegCloseKey(key);
    EXPECT_EQ(1, CSEApp::SetMenuOnTop(1));
    std::wstring text;
    EXPECT_FALSE(tvt::RegReadString(HKEY_CLASSES_ROOT, kClassKey, L"409", &text));
    EXPECT_TRUE(tvt::RegReadString(HKEY_CLASSES_ROOT, kClassKey, L"407", &text));
    EXPECT_EQ(L"Steerline", text);
}

TEST(VersionText, TheFileVersionIsCutBeforeItsLastComma) {
    struct Case {
        const wchar_t* version;
        const wchar_t* text;
    } cases[] = {
        {L"2, 9, 1, 207", L"2. 9. 1"}, {L"1,0", L"1"}, {L"3", L"3"}, {L"", L""}, {L"4, 5,", L"4. 5"},
    };
    // "2, 9, 1, 207" loses ", 207" and its other commas become dots, giving "2. 9. 1". "3" has no
    // comma and stays whole.
    for (const Case& c : cases) EXPECT_EQ(c.text, CSEApp::FormatFileVersion(c.version)) << c.version;
}

TEST(VersionText, ComesFromTheModulesVersionResource) {
    std::wstring text;
    ASSERT_EQ(1, CSEApp::GetVersionText(&text));
    EXPECT_EQ(0u, text.find(L"Version:\t1. 0. 0\r\n\r\nDate:\t")) << comkit::Utf8(text);
    const size_t copyright = text.find(L"\r\n\r\nCopyright:\t");
    ASSERT_NE(std::wstring::npos, copyright);
    EXPECT_EQ(L"Copyright (C) Marovin", text.substr(copyright + 15));
    EXPECT_EQ(11u, copyright - (sizeof("Version:\t1. 0. 0\r\n\r\nDate:\t") - 1)) << "a date like \"Feb  2 2006\"";
}

}  // namespace
