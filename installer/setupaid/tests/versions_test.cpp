// Version checks against products that are really installed under an upgrade code.
#include <gtest/gtest.h>
#include <memory>
#include "setupaid.h"
#include "test_package.h"

namespace {

using setupaid_test::NewGuid;
using setupaid_test::PackageSpec;
using setupaid_test::TestPackage;

// The product stays installed as long as the caller keeps the returned pointer, because destroying
// the package uninstalls it. The EXPECT checks record a failure but still return the package.
std::unique_ptr<TestPackage> InstallProduct(const std::string& upgradeCode, const std::string& version) {
    PackageSpec spec;
    spec.upgradeCode = upgradeCode;
    spec.version = version;
    auto package = std::make_unique<TestPackage>(spec);
    EXPECT_TRUE(package->Built()) << version;
    EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS), package->Install()) << version;
    return package;
}

// One product, version 2.5.3, installed for the whole suite.
class InstalledProduct : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        upgradeCode_ = new std::string(NewGuid());
        // Ownership moves to a static pointer that TearDownTestSuite deletes, which also
        // uninstalls the product. A derived fixture is a suite of its own, so it installs the
        // product again under a new upgrade code.
        product_ = InstallProduct(*upgradeCode_, "2.5.3").release();
    }
    static void TearDownTestSuite() {
        delete product_;
        delete upgradeCode_;
    }
    static std::string* upgradeCode_;
    static TestPackage* product_;
};
std::string* InstalledProduct::upgradeCode_ = nullptr;
TestPackage* InstalledProduct::product_ = nullptr;

TEST_F(InstalledProduct, ComparesTheGivenVersionWithTheInstalledOne) {
    struct Case { const char* given; int expected; };
    // The first part that differs decides: 1.99.99 loses to 2.5.3 on the major number alone. "2.5"
    // reads as 2.5.0, which the installed build 3 exceeds, while "2.6" already fails on the minor
    // number.
    const Case cases[] = {
        {"2.5.3", 1},                                 // equal
        {"2.5.2", 1}, {"2.4.9", 1}, {"1.99.99", 1},   // installed is newer
        {"2.5.4", 0}, {"2.6.0", 0}, {"3.0.0", 0},     // installed is older
        {"2", 1}, {"3", 0}, {"2.5", 1}, {"2.6", 0},   // missing parts are 0
        {"2-5-4", 0}, {"2_5_3", 1},                   // any single character separates
        {"", 1},                                      // 0.0.0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, IsNewerProductInstalled(upgradeCode_->c_str(), c.given)) << "given " << c.given;
    }
}

TEST_F(InstalledProduct, OtherUpgradeCodesFindNothing) {
    // Any installed product would satisfy 0.0.0, so the answer 0 shows that none was found rather
    // than that one was too old.
    EXPECT_EQ(0, IsNewerProductInstalled(NewGuid().c_str(), "0.0.0"));
    EXPECT_EQ(0, IsNewerProductInstalled("not a code", "0.0.0"));
    EXPECT_EQ(0, IsNewerProductInstalled(nullptr, "1.0.0"));
    EXPECT_EQ(0, IsNewerProductInstalled(upgradeCode_->c_str(), nullptr));
}

TEST(RelatedProducts, EveryProductOfTheUpgradeCodeIsCompared) {
    const std::string upgrade = NewGuid();
    // Both packages share the upgrade code but get different product codes from PackageSpec, so
    // they are installed next to each other.
    auto older = InstallProduct(upgrade, "2.4.9");
    EXPECT_EQ(0, IsNewerProductInstalled(upgrade.c_str(), "2.5.3"));
    auto newer = InstallProduct(upgrade, "3.0.0");
    // The older product alone gave 0, so this 1 comes from 3.0.0, whichever order the two are
    // enumerated in.
    EXPECT_EQ(1, IsNewerProductInstalled(upgrade.c_str(), "2.5.3"));
    EXPECT_EQ(0, IsNewerProductInstalled(upgrade.c_str(), "3.0.1"));
    newer.reset();  // removed again: only 2.4.9 is left
    EXPECT_EQ(0, IsNewerProductInstalled(upgrade.c_str(), "2.5.3"));
}

TEST(RelatedProducts, VersionTextsLongerThanFourteenCharactersAreSkipped) {
    const std::string upgrade = NewGuid();
    // With the terminator this needs 16 characters, and the check reads into 15. The product is
    // skipped, so even 0.0.0 finds nothing.
    auto tooLong = InstallProduct(upgrade, "10.20.300000000");  // 15 characters
    EXPECT_EQ(0, IsNewerProductInstalled(upgrade.c_str(), "0.0.0"));
    auto fits = InstallProduct(upgrade, "10.20.30000000");  // 14 characters
    // The skipped product is still installed here and does not keep the second one from being
    // found.
    EXPECT_EQ(1, IsNewerProductInstalled(upgrade.c_str(), "10.20.30000000"));
    EXPECT_EQ(0, IsNewerProductInstalled(upgrade.c_str(), "10.20.30000001"));
}

// The warning a package shows when its own or a newer version is installed.
class NewerProductWarning : public InstalledProduct {
protected:
    struct Seen { UINT type; std::string text; };
    static int WINAPI Handler(LPVOID context, UINT type, LPCSTR text) {
        auto* self = static_cast<NewerProductWarning*>(context);
        // The top byte holds the kind of message and the lower bits the buttons, so the buttons
        // are masked off for the comparison. Returning 0 tells the installer that the message was
        // not handled.
        if ((type & 0xFF000000) != INSTALLMESSAGE_WARNING) return 0;
        self->seen_.push_back({type, text ? text : ""});
        // This becomes the result of MsiProcessMessage in the custom action, standing in for the
        // user's click.
        return self->answer_;
    }
    // Opens a package of the given version under the installed product's upgrade code
    // and runs the custom action in it.
    UINT RunAction(const std::string& version, int answer, bool withUpgradeCode = true) {
        PackageSpec spec;
        spec.upgradeCode = withUpgradeCode ? *upgradeCode_ : "";
        spec.version = version;
        // This package is only opened, never installed. It outlives the session handle closed
        // below, and its destructor then deletes the file.
        TestPackage package(spec);
        EXPECT_TRUE(package.Built());
        answer_ = answer;
        MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
        // The fixture is handed over as the context, through which the static Handler reaches
        // answer_ and seen_.
        MsiSetExternalUIA(Handler, INSTALLLOGMODE_WARNING, this);
        MSIHANDLE install = 0;
        EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS), MsiOpenPackageA(package.Path().c_str(), &install));
        UINT result = CheckIfNewerProductsAreInstalled(install);
        MsiCloseHandle(install);
        // Takes the handler out again, because its context points to a fixture that is gone after
        // the test.
        setupaid_test::QuietInstallerUi();
        return result;
    }
    int answer_ = IDOK;
    // Googletest creates a new fixture object for each test, so this starts empty every time but
    // collects over several RunAction calls in one test.
    std::vector<Seen> seen_;
};

TEST_F(NewerProductWarning, OkGoesOnAndCancelEndsTheInstallation) {
    EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS), RunAction("2.5.3", IDOK));
    EXPECT_EQ(static_cast<UINT>(ERROR_INSTALL_USEREXIT), RunAction("2.5.0", IDCANCEL));
    ASSERT_EQ(2u, seen_.size());
    for (const Seen& s : seen_) {
        EXPECT_EQ(static_cast<UINT>(INSTALLMESSAGE_WARNING | MB_OKCANCEL | MB_DEFBUTTON2), s.type);
        // The text comes from the package's Error table.
        EXPECT_NE(std::string::npos, s.text.find("A newer version of Tarnvik Test Product is already installed."))
            << s.text;
    }
}

TEST_F(NewerProductWarning, NoWarningWhenThisVersionIsNewer) {
    // Cancel is the prepared answer on purpose: had a warning appeared, the result would be
    // ERROR_INSTALL_USEREXIT.
    EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS), RunAction("2.5.4", IDCANCEL));
    EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS), RunAction("3.0.0", IDCANCEL));
    EXPECT_TRUE(seen_.empty());
}

TEST_F(NewerProductWarning, NoWarningWithoutAnUpgradeCode) {
    // 1.0.0 is older than the installed 2.5.3, so only the missing upgrade code can hold the
    // warning back.
    EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS), RunAction("1.0.0", IDCANCEL, false));
    EXPECT_TRUE(seen_.empty());
}

TEST(NewerProductCheck, AnInvalidHandleGoesOn) {
    EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS), CheckIfNewerProductsAreInstalled(0));
}

}  // namespace
