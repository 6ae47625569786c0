// The user's language id in hexadecimal, set on an opened package.
#include <gtest/gtest.h>
#include "setupaid.h"
#include "test_package.h"

namespace {

class OpenedPackage : public ::testing::Test {
protected:
    // Googletest runs TearDown even when an assertion here fails, and install_ is then still 0.
    void SetUp() override {
        ASSERT_TRUE(package_.Built());
        setupaid_test::QuietInstallerUi();
        ASSERT_EQ(static_cast<UINT>(ERROR_SUCCESS), MsiOpenPackageA(package_.Path().c_str(), &install_));
    }
    // The session is closed here, before package_ is destroyed and its destructor deletes the file
    // that the session was opened from.
    void TearDown() override { MsiCloseHandle(install_); }
    std::string Get(const char* name) {
        char buf[64] = {};
        // On input size is the capacity with the terminator, so values up to 63 characters can be
        // read.
        DWORD size = sizeof buf;
        EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS), MsiGetPropertyA(install_, name, buf, &size));
        return buf;
    }
    void Set(const char* name, const char* value) {
        ASSERT_EQ(static_cast<UINT>(ERROR_SUCCESS), MsiSetPropertyA(install_, name, value));
    }
    setupaid_test::TestPackage package_{setupaid_test::PackageSpec{}};
    MSIHANDLE install_ = 0;
};

TEST_F(OpenedPackage, WritesTheLanguageIdInLowerCaseHex) {
    struct Case { const char* decimal; const char* hex; };
    // The digits are not padded: 3082 = 12*256 + 0*16 + 10 gives "c0a", and 15 gives just "f".
    const Case cases[] = {
        {"1031", "407"}, {"1033", "409"}, {"2052", "804"}, {"3082", "c0a"}, {"15", "f"}, {"0", "0"},
    };
    for (const Case& c : cases) {
        Set("UserLanguageID", c.decimal);
        EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS), SetLangIDInHex(install_));
        EXPECT_EQ(c.hex, Get("UserLanguageID_HEX")) << c.decimal;
    }
}

TEST_F(OpenedPackage, SetsNothingWithoutAReadableLanguageId) {
    // The marker tells a property that was left alone from one that was overwritten with an empty
    // text.
    Set("UserLanguageID_HEX", "unchanged");
    Set("UserLanguageID", "");  // removes the property
    EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS), SetLangIDInHex(install_));
    EXPECT_EQ("unchanged", Get("UserLanguageID_HEX"));
    // Sixteen digits need 17 characters with the terminator.
    Set("UserLanguageID", "1234567890123456");  // does not fit the 16-character read
    EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS), SetLangIDInHex(install_));
    EXPECT_EQ("unchanged", Get("UserLanguageID_HEX"));
}

TEST(LanguageId, AnInvalidHandleStillAnswersZero) {
    EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS), SetLangIDInHex(0));
}

}  // namespace
