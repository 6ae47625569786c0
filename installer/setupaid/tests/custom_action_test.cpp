// The version check as the package runs it: a custom action from the library stored in
// the package, during an installation started through the library's own installer call.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <memory>
#include "setupaid.h"
#include "test_package.h"
#include "tvtest.h"

namespace {

using setupaid_test::NewGuid;
using setupaid_test::PackageSpec;
using setupaid_test::TestPackage;

// Installs real packages to see how the version check steers an installation. The fixture first
// installs version 2.5.3, then each test builds a candidate with the same upgrade code whose
// custom action comes from the library at this path. The candidate is installed through
// HelperMsiInstallProduct while a watcher answers message boxes. Return code, boxes seen and
// product state together show whether the check stopped the installation.
std::string LibraryPath() {
    std::wstring dir = tvt::TestDir();
    return std::string(dir.begin(), dir.end()) + "\\setupaid.dll";
}

class CustomAction : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&icc);
        // Plain static windows stand in for the dialog; the child ids are the ones the library
        // looks up. Nothing is made visible.
        dialog_ = CreateWindowExA(0, "STATIC", "Setup", WS_OVERLAPPEDWINDOW, 0, 0, 400, 200, nullptr, nullptr,
                                  nullptr, nullptr);
        CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, dialog_, reinterpret_cast<HMENU>(1450), nullptr, nullptr);
        CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD, 0, 0, 10, 10, dialog_, reinterpret_cast<HMENU>(1500),
                        nullptr, nullptr);
        CreateWindowExA(0, "BUTTON", "Cancel", WS_CHILD, 0, 0, 10, 10, dialog_, reinterpret_cast<HMENU>(IDCANCEL),
                        nullptr, nullptr);
        PackageSpec spec;
        spec.upgradeCode = upgradeCode_;
        spec.version = "2.5.3";
        installed_ = std::make_unique<TestPackage>(spec);
        // A failed assertion here keeps the test body from running without the installed product
        // it compares against.
        ASSERT_EQ(static_cast<UINT>(ERROR_SUCCESS), installed_->Install());
    }
    void TearDown() override {
        installed_.reset();
        DestroyWindow(dialog_);
    }
    // Shares the upgrade code with the installed product, which is how the check finds it. EXPECT
    // is used because ASSERT cannot leave a function that returns a value.
    std::unique_ptr<TestPackage> Candidate(const std::string& version) {
        PackageSpec spec;
        spec.upgradeCode = upgradeCode_;
        spec.version = version;
        spec.customActionDll = LibraryPath();
        spec.customActionEntry = "CheckIfNewerProductsAreInstalled";
        auto package = std::make_unique<TestPackage>(spec);
        EXPECT_TRUE(package->Built());
        return package;
    }
    // Installs through the library with a watcher that answers every message box.
    UINT InstallAnswering(TestPackage& package, const wchar_t* button, std::vector<tvt::DialogInfo>* seen) {
        // Must exist before the install call, which blocks while a message box is open.
        tvt::DialogWatcher watcher(GetCurrentProcessId(), button);
        UINT result = HelperMsiInstallProduct(dialog_, package.Path().c_str(), "");
        *seen = watcher.Seen();
        return result;
    }
    bool Installed(const TestPackage& package) {
        // Looks up the product code, not the upgrade code, so the installed 2.5.3 is not mistaken
        // for the candidate.
        return MsiQueryProductStateA(package.Spec().productCode.c_str()) == INSTALLSTATE_DEFAULT;
    }
    // The test framework builds a new fixture for each test, so each one works with its own
    // upgrade code and cannot find products of another.
    std::string upgradeCode_ = NewGuid();
    std::unique_ptr<TestPackage> installed_;
    HWND dialog_ = nullptr;
};

// 2.5.3 is higher than 2.5.0 in the third part, so the warning appears; Cancel must reach the
// caller as the installer's user-exit code, with nothing installed.
TEST_F(CustomAction, CancelOnTheWarningEndsTheInstallation) {
    auto older = Candidate("2.5.0");
    std::vector<tvt::DialogInfo> seen;
    EXPECT_EQ(static_cast<UINT>(ERROR_INSTALL_USEREXIT), InstallAnswering(*older, L"Cancel", &seen));
    EXPECT_FALSE(Installed(*older));
    // Stops here on a wrong count, as the next lines read the first element.
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(L"Warning", seen[0].title);
    EXPECT_NE(std::wstring::npos, seen[0].text.find(L"A newer version of Tarnvik Test Product is already installed."))
        << std::string(seen[0].text.begin(), seen[0].text.end());
}

// An equal version also triggers the warning, since the check asks for equal or higher. OK lets
// the installation finish.
TEST_F(CustomAction, OkOnTheWarningGoesOn) {
    auto same = Candidate("2.5.3");
    std::vector<tvt::DialogInfo> seen;
    EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS), InstallAnswering(*same, L"OK", &seen));
    EXPECT_EQ(1u, seen.size());
    EXPECT_TRUE(Installed(*same));
    // The candidate is really installed at this point and is removed again by the test itself.
    EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS), same->Uninstall());
}

// 2.5.3 is lower than 2.6.0, so no box may appear. The watcher is set to Cancel: an unexpected
// warning would end the installation and fail the result check as well.
TEST_F(CustomAction, ANewerPackageInstallsWithoutAsking) {
    auto newer = Candidate("2.6.0");
    std::vector<tvt::DialogInfo> seen;
    EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS), InstallAnswering(*newer, L"Cancel", &seen));
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(Installed(*newer));
    EXPECT_EQ(static_cast<UINT>(ERROR_SUCCESS), newer->Uninstall());
}

}  // namespace
