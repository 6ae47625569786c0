// A user whose decimal separator is a comma: zooms are typed with a comma and read back
// with either separator. Runs in a prefix of its own (the separator is a setting of the
// prefix's user, seen by every program there).
#include "pstest.h"

namespace {

using namespace pstest;

class PsCommaLocale : public PsTest {
protected:
    void SetUp() override {
        char separator[8] = {};
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator);
        saved = separator;
        ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, ","));
    }
    void TearDown() override {
        PsTest::TearDown();
        SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved.c_str());
    }
    std::string saved;
};

TEST_F(PsCommaLocale, ZoomsAreTypedWithAComma) {
    fakeps::Options options;
    options.decimalComma = true;
    ASSERT_NO_FATAL_FAILURE(Start(options));
    Motion(0, -400, 0);
    Motion(0, -400, 0);   // from the field's "110,3%"
    EXPECT_EQ((std::vector<std::string>{"text info 110,3", "text info 121,6"}), Lines("text"));
    EXPECT_EQ((std::vector<std::string>{"zoom 110.3", "zoom 121.6"}), Lines("zoom "));
}

TEST_F(PsCommaLocale, TheUpperLimitIs1600Comma0AndATenthIsStillTooSmall) {
    fakeps::Options options;
    options.zoom = 1500;
    ASSERT_NO_FATAL_FAILURE(Start(options));
    Motion(0, -1024, 0);
    EXPECT_EQ(std::vector<std::string>{"text info 1600,0"}, Lines("text"));
    TearDown();
    options.zoom = 100;
    ASSERT_NO_FATAL_FAILURE(Start(options));
    Motion(0, -1, 0);
    EXPECT_TRUE(Lines("text").empty());
}

}  // namespace
