// Every settings test runs with both hives redirected to a scratch key of its own.
#pragma once
#include <gtest/gtest.h>
#include "hvtini.h"
#include "tvtest.h"

// Gives each test an empty pair of hives and direct access to them. The sandbox is a member, so it
// exists before SetUp and outlasts TearDown. The application suffix lives in the library and not
// in the registry, so it is cleared on both sides of a test. Read and Put start from the fixed
// settings key and ignore that suffix.
class Settings : public testing::Test {
protected:
    void SetUp() override { OvInitSetCurrentApp(L""); }
    void TearDown() override { OvInitSetCurrentApp(L""); }

    static std::wstring Machine(const std::wstring& value, const std::wstring& sub = L"") {
        return Read(HKEY_LOCAL_MACHINE, value, sub);
    }
    static std::wstring User(const std::wstring& value, const std::wstring& sub = L"") {
        return Read(HKEY_CURRENT_USER, value, sub);
    }
    static std::wstring Read(HKEY hive, const std::wstring& value, const std::wstring& sub) {
        std::wstring key = HVT_SETTINGS_KEY;
        if (!sub.empty()) key += L"\\" + sub;
        std::wstring text;
        // The marker lets a test tell a missing value from an empty one.
        return tvt::RegReadString(hive, key, value, &text) ? text : L"<missing>";
    }
    static void Put(HKEY hive, const std::wstring& value, const std::wstring& text, const std::wstring& sub = L"") {
        std::wstring key = HVT_SETTINGS_KEY;
        if (!sub.empty()) key += L"\\" + sub;
        // A failed assertion leaves Put alone; the calling test runs on and is marked as failed.
        ASSERT_TRUE(tvt::RegWriteString(hive, key, value, text));
    }

    tvt::RegistrySandbox sandbox_;
};
