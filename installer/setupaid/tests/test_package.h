// Small installer packages built through the installer's database functions, installed
// and removed again by the tests.
#pragma once
#include <windows.h>
#include <msi.h>
#include <msiquery.h>
#include <string>

namespace setupaid_test {

std::string NewGuid();  // "{XXXXXXXX-...}"

struct PackageSpec {
    std::string productCode = NewGuid();
    std::string upgradeCode;
    std::string version = "1.0.0";
    std::string name = "Tarnvik Test Product";
    std::string newerVersionMessage = "A newer version of [ProductName] is already installed.";
    // When set: the library is stored in the package and this export of it runs as a
    // custom action first thing in the installation.
    std::string customActionDll;
    std::string customActionEntry;
};

// Writes the package into a scratch folder; the file is deleted by the destructor after
// the product is removed again (when the test installed it).
class TestPackage {
public:
    explicit TestPackage(const PackageSpec& spec);
    ~TestPackage();
    TestPackage(const TestPackage&) = delete;
    TestPackage& operator=(const TestPackage&) = delete;

    bool Built() const { return built_; }
    const std::string& Path() const { return path_; }
    const PackageSpec& Spec() const { return spec_; }
    UINT Install();    // silently, without any user interface
    UINT Uninstall();

private:
    bool Build();
    PackageSpec spec_;
    std::wstring dir_;
    std::string path_;
    bool built_ = false;
    bool installed_ = false;
};

// Installs nothing visible: no internal user interface, no external handler.
void QuietInstallerUi();

}  // namespace setupaid_test
