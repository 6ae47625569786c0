// The settings key's text reads of values as an imported settings file can leave them:
// odd byte counts, no terminator, another type.
#include <gtest/gtest.h>
#include <string>
#include "settingskey.h"
#include "tvtest.h"

namespace {

// Raw bytes are stored under a chosen registry type in a sandbox, read back with QueryString, and
// both its result and the text are compared. The texts are UTF-16 with the low byte first, so
// "a\0b\0" is two characters, and the explicit lengths keep the nulls inside the literals.
const wchar_t kKey[] = L"Software\\Marovin\\Marovin Add-In for Solid Edge\\Part\\0";

TEST(SettingsKey, TextValuesAreReadWithinWhatIsStoredAndOtherTypesAreMissing) {
    tvt::RegistrySandbox sandbox;
    const struct {
        const char* what;
        DWORD type;
        std::string bytes;   // as stored
        bool read;
        std::wstring text;
    } cases[] = {
        {"terminated", REG_SZ, std::string("a\0b\0\0\0", 6), true, L"ab"},
        {"no terminator", REG_SZ, std::string("a\0b\0c\0", 6), true, L"abc"},
        {"5 bytes: the half character goes", REG_SZ, std::string("a\0b\0c", 5), true, L"ab"},
        {"1 byte", REG_SZ, std::string("a", 1), true, L""},
        {"0 bytes", REG_SZ, std::string(), true, L""},
        {"a null inside ends it", REG_SZ, std::string("a\0\0\0b\0", 6), true, L"a"},
        {"expandable text, not expanded", REG_EXPAND_SZ, std::string("%\0a\0%\0", 6), true, L"%a%"},
        {"a number", REG_DWORD, std::string("B\0A\0", 4), false, L""},
        {"binary", REG_BINARY, std::string("a\0b\0", 4), false, L""},
        {"several texts", REG_MULTI_SZ, std::string("a\0\0\0\0\0", 6), false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HKEY write = nullptr;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &write, nullptr));
        // Type and byte count come straight from the case, so even a count that splits a character
        // can be stored.
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(write, L"Title", 0, c.type, reinterpret_cast<const BYTE*>(c.bytes.data()),
                                                static_cast<DWORD>(c.bytes.size())));
        RegCloseKey(write);
        CSettingsKey key;
        ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kKey));
        // A refused value has to leave this text untouched, while the case of 0 bytes succeeds and
        // has to replace it with an empty one.
        std::wstring text = L"before";
        EXPECT_EQ(c.read, key.QueryString(L"Title", &text));
        EXPECT_EQ(c.read ? c.text : L"before", text);
    }

    CSettingsKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kKey));
    std::wstring text;
    EXPECT_FALSE(key.QueryString(L"Missing", &text));
    // Long texts come whole.
    const std::wstring longText(5000, L'x');
    // The last case left Title as REG_MULTI_SZ, which QueryString refuses, so SetString also has
    // to replace the type.
    ASSERT_TRUE(key.SetString(L"Title", longText));
    ASSERT_TRUE(key.QueryString(L"Title", &text));
    EXPECT_EQ(longText, text);
}

}  // namespace
