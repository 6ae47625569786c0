// The options under HKEY_CURRENT_USER and the registry key wrapper, in a registry sandbox.
#include <gtest/gtest.h>
#include "options.h"
#include "regkey.h"
#include "tvtest.h"

namespace {

using vlnsw::COptions;
using vlnsw::CRegKeyHandle;
using vlnsw::kOptionRows;
using vlnsw::kOptionsKey;

// A missing key or value reads as 0 with present false. Callers that expect a stored 0 have to
// look at present as well, since the result alone does not tell the two apart.
DWORD ReadDword(const wchar_t* name, bool* present) {
    CRegKeyHandle key;
    DWORD value = 0;
    *present = key.Open(HKEY_CURRENT_USER, kOptionsKey) && key.QueryDword(name, &value);
    return value;
}

class Options : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so every test gets a sandbox of its
    // own and sees no values left by another.
    tvt::RegistrySandbox sandbox_;
};

TEST_F(Options, FirstStartWritesTheSixteenDefaults) {
    {
        COptions options;
        EXPECT_EQ(0u, options.AutoRot);
        EXPECT_EQ(1u, options.Beep);
        EXPECT_EQ(1u, options.Banner);
        EXPECT_EQ(1u, options.StopOnCollision);
        EXPECT_EQ(0u, options.SmartMates);
    }
    // In the order of kOptionRows, which the loop uses to find each name. The table's own default
    // is compared too, so a change to a default has to be made here as well.
    const DWORD defaults[16] = {0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0};
    for (int i = 0; i < 16; ++i) {
        bool present = false;
        EXPECT_EQ(defaults[i], ReadDword(kOptionRows[i].name, &present)) << kOptionRows[i].name;
        EXPECT_TRUE(present) << kOptionRows[i].name;
        EXPECT_EQ(defaults[i], kOptionRows[i].defaultValue);
    }
}

TEST_F(Options, AKeyWithOnlyAutoRotIsResetAndWrittenAgain) {
    CRegKeyHandle key;
    ASSERT_TRUE(key.Create(nullptr, HKEY_CURRENT_USER, kOptionsKey, nullptr));
    ASSERT_TRUE(key.SetDword(L"AutoRot", 1));
    ASSERT_TRUE(key.SetDword(L"Unrelated", 5));   // a value of another name stays
    // Closed before COptions starts, because Windows removes a deleted key only once its last
    // handle is closed.
    key.Close();
    COptions options;
    EXPECT_EQ(0u, options.AutoRot);   // the value read first does not survive the reset
    EXPECT_EQ(1u, options.ZoomToCursor);
    bool present = false;
    EXPECT_EQ(0u, ReadDword(L"AutoRot", &present));
    EXPECT_EQ(1u, ReadDword(L"HearClashes", &present));
    EXPECT_TRUE(present);
    EXPECT_EQ(0u, ReadDword(L"Unrelated", &present));
    EXPECT_FALSE(present);   // the key was deleted and made again
}

// Both values are the opposite of their defaults (KeepInView 0, Banner 1), so a second object that
// merely fell back to the defaults would fail.
TEST_F(Options, ChangesPersistThroughTheDestructor) {
    {
        COptions options;
        options.KeepInView = 1;
        options.Banner = 0;
    }
    COptions again;
    EXPECT_EQ(1u, again.KeepInView);
    EXPECT_EQ(0u, again.Banner);
}

TEST_F(Options, LoadStopsAtTheFirstMissingValueKeepingWhatItRead) {
    COptions options;
    CRegKeyHandle key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kOptionsKey));
    key.SetDword(L"AutoRot", 1);
    key.SetDword(L"KeepInView", 1);
    key.SetDword(L"Change", 1);
    RegDeleteValueW(key.Get(), L"Beep");
    key.Close();
    // 7 in memory against 1 in the registry: if Load() read on past the missing Beep, Change would
    // become 1.
    options.Change = 7;
    EXPECT_FALSE(options.Load());
    EXPECT_EQ(1u, options.AutoRot);
    EXPECT_EQ(1u, options.KeepInView);
    EXPECT_EQ(7u, options.Change);   // after the missing one: not read
}

TEST_F(Options, TheKeyWrapper) {
    CRegKeyHandle closed;
    DWORD value = 0;
    std::wstring text;
    EXPECT_FALSE(closed.QueryDword(L"x", &value));
    EXPECT_FALSE(closed.SetDword(L"x", 1));
    EXPECT_FALSE(closed.EnumKey(0, &text));
    EXPECT_FALSE(closed.Close());
    EXPECT_FALSE(closed.Open(HKEY_CURRENT_USER, L"Software\\TarnvikNoSuchKey"));

    HKEY created = nullptr;
    CRegKeyHandle key;
    ASSERT_TRUE(key.Create(&created, HKEY_CURRENT_USER, L"Software\\TarnvikKeyTest\\Part", nullptr));
    // Create() hands out the same handle that the wrapper holds, not a second one, so key.Close()
    // below is the only close it needs.
    EXPECT_EQ(created, key.Get());
    EXPECT_TRUE(key.SetString(L"Title", L"SolidWorks Part 0"));
    EXPECT_TRUE(key.QueryString(L"Title", &text));
    EXPECT_EQ(L"SolidWorks Part 0", text);
    DWORD type = 0, bytes = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExW(key.Get(), L"Title", nullptr, &type, nullptr, &bytes));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    // 17 characters of two bytes each and a two-byte terminator make 36 bytes.
    EXPECT_EQ(17u * 2 + 2, bytes);   // the terminator included
    // A value written without its terminator still reads as the text.
    const wchar_t raw[3] = {L'a', L'b', L'c'};
    // sizeof raw is 6 bytes with no null among them, so QueryString() has to take the length from
    // the byte count and not search for a terminator.
    ASSERT_TRUE(key.SetValue(L"Raw", REG_SZ, raw, sizeof raw));
    EXPECT_TRUE(key.QueryString(L"Raw", &text));
    EXPECT_EQ(L"abc", text);
    key.Close();

    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, L"Software\\TarnvikKeyTest"));
    EXPECT_TRUE(key.EnumKey(0, &text));
    EXPECT_EQ(L"Part", text);
    EXPECT_FALSE(key.EnumKey(1, &text));
    key.Close();
    EXPECT_FALSE(CRegKeyHandle::DeleteKey(HKEY_CURRENT_USER, L"Software\\TarnvikKeyTest"));   // has a subkey
    // The subkey goes first; only then can its parent be deleted.
    EXPECT_TRUE(CRegKeyHandle::DeleteKey(HKEY_CURRENT_USER, L"Software\\TarnvikKeyTest\\Part"));
    EXPECT_TRUE(CRegKeyHandle::DeleteKey(HKEY_CURRENT_USER, L"Software\\TarnvikKeyTest"));
}

}  // namespace
