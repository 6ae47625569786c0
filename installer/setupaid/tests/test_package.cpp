/*
 * Builds a minimal Windows Installer database from a PackageSpec, then installs and removes it
 * through the installer. The TestPackage constructor picks a scratch folder and runs Build, which
 * creates the tables, fills them, writes the summary information and commits; Built() tells
 * whether all of that worked, and callers should check it before using the path. The helpers
 * report failure as false, so chains of && stop at the first step that fails. Install and
 * Uninstall keep installed_ up to date, and the destructor relies on it to remove the product
 * while the package file still exists.
 */
#include "test_package.h"
#include "tvtest.h"
#include <objbase.h>
#include <msidefs.h>
#include <vector>

namespace setupaid_test {

// The hexadecimal digits are upper case because Windows Installer expects that in product, upgrade
// and component codes. The result has 38 characters with its braces, which fits the 40-byte buffer
// with the terminator.
std::string NewGuid() {
    GUID g;
    CoCreateGuid(&g);
    char text[40];
    wsprintfA(text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
              g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

// Both settings hold for the whole process, so a handler registered by an earlier test would stay
// active without this reset.
void QuietInstallerUi() {
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    MsiSetExternalUIA(nullptr, 0, nullptr);
}

namespace {

// Keeps only the low byte of each character, so the scratch path has to be plain ASCII for the
// result to name the same folder.
std::string Narrow(const std::wstring& w) {
    std::string s;
    for (wchar_t c : w) s += static_cast<char>(c);
    return s;
}

// For statements without parameters. The view is closed and its handle released whether or not the
// execution succeeds.
bool Run(MSIHANDLE db, const std::string& sql) {
    MSIHANDLE view = 0;
    if (MsiDatabaseOpenViewA(db, sql.c_str(), &view) != ERROR_SUCCESS) return false;
    UINT r = MsiViewExecute(view, 0);
    MsiViewClose(view);
    MsiCloseHandle(view);
    return r == ERROR_SUCCESS;
}

// Values go in through a record so that no quoting is needed.
bool Insert(MSIHANDLE db, const std::string& table, const std::vector<std::string>& columns,
            const std::vector<std::string>& values) {
    // For the columns Property and Value this gives: INSERT INTO `Property` (`Property`, `Value`)
    // VALUES (?, ?). The values must come in the same order and number as the columns.
    std::string sql = "INSERT INTO `" + table + "` (";
    for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", `" : "`") + columns[i] + "`";
    sql += ") VALUES (";
    for (size_t i = 0; i < columns.size(); ++i) sql += i ? ", ?" : "?";
    sql += ")";
    MSIHANDLE view = 0;
    if (MsiDatabaseOpenViewA(db, sql.c_str(), &view) != ERROR_SUCCESS) return false;
    MSIHANDLE rec = MsiCreateRecord(static_cast<UINT>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string& v = values[i];
        // A leading '#' marks an integer, so "#100" is stored as 100; an empty text becomes null.
        // A text that itself starts with '#' therefore cannot be stored as text. Record fields
        // count from 1, hence i + 1.
        bool number = !v.empty() && v[0] == '#';
        if (number) MsiRecordSetInteger(rec, static_cast<UINT>(i + 1), atoi(v.c_str() + 1));
        else if (v.empty()) MsiRecordSetStringA(rec, static_cast<UINT>(i + 1), nullptr);
        else MsiRecordSetStringA(rec, static_cast<UINT>(i + 1), v.c_str());
    }
    UINT r = MsiViewExecute(view, rec);
    MsiCloseHandle(rec);
    MsiViewClose(view);
    MsiCloseHandle(view);
    return r == ERROR_SUCCESS;
}

bool InsertStream(MSIHANDLE db, const std::string& table, const std::string& name, const std::string& file) {
    MSIHANDLE view = 0;
    std::string sql = "INSERT INTO `" + table + "` (`Name`, `Data`) VALUES (?, ?)";
    if (MsiDatabaseOpenViewA(db, sql.c_str(), &view) != ERROR_SUCCESS) return false;
    MSIHANDLE rec = MsiCreateRecord(2);
    MsiRecordSetStringA(rec, 1, name.c_str());
    // Loading the file can fail, for instance when the path is wrong, so the row is inserted only
    // after this succeeded.
    UINT r = MsiRecordSetStreamA(rec, 2, file.c_str());
    if (r == ERROR_SUCCESS) r = MsiViewExecute(view, rec);
    MsiCloseHandle(rec);
    MsiViewClose(view);
    MsiCloseHandle(view);
    return r == ERROR_SUCCESS;
}

}  // namespace

TestPackage::TestPackage(const PackageSpec& spec) : spec_(spec) {
    // Skips the opening brace and takes the first eight digits: "{1A2B3C4D-..." gives "1A2B3C4D".
    // Packages with different product codes thus get folders of their own and can exist side by
    // side.
    std::string tag = spec_.productCode.substr(1, 8);
    dir_ = tvt::ScratchDir(L"setupaid_" + std::wstring(tag.begin(), tag.end()));
    path_ = Narrow(dir_) + "\\package.msi";
    built_ = Build();
}

TestPackage::~TestPackage() {
    // Has to come first: Uninstall opens the package at path_, and RemoveDirectoryW only removes
    // an empty folder.
    if (installed_) Uninstall();
    DeleteFileA(path_.c_str());
    RemoveDirectoryW(dir_.c_str());
}

bool TestPackage::Build() {
    MSIHANDLE db = 0;
    // MSIDBOPEN_CREATE is a small constant passed in place of a text pointer, hence the cast. The
    // new database is not saved until MsiDatabaseCommit.
    if (MsiOpenDatabaseA(path_.c_str(), reinterpret_cast<LPCSTR>(MSIDBOPEN_CREATE), &db) != ERROR_SUCCESS) return false;
    bool ok =
        Run(db, "CREATE TABLE `Property` (`Property` CHAR(72) NOT NULL, `Value` LONGCHAR NOT NULL "
                "LOCALIZABLE PRIMARY KEY `Property`)") &&
        Run(db, "CREATE TABLE `InstallExecuteSequence` (`Action` CHAR(72) NOT NULL, `Condition` CHAR(255), "
                "`Sequence` SHORT PRIMARY KEY `Action`)") &&
        Run(db, "CREATE TABLE `Directory` (`Directory` CHAR(72) NOT NULL, `Directory_Parent` CHAR(72), "
                "`DefaultDir` CHAR(255) NOT NULL LOCALIZABLE PRIMARY KEY `Directory`)") &&
        Run(db, "CREATE TABLE `Feature` (`Feature` CHAR(38) NOT NULL, `Feature_Parent` CHAR(38), "
                "`Title` CHAR(64) LOCALIZABLE, `Description` CHAR(255) LOCALIZABLE, `Display` SHORT, "
                "`Level` SHORT NOT NULL, `Directory_` CHAR(72), `Attributes` SHORT NOT NULL "
                "PRIMARY KEY `Feature`)") &&
        Run(db, "CREATE TABLE `Component` (`Component` CHAR(72) NOT NULL, `ComponentId` CHAR(38), "
                "`Directory_` CHAR(72) NOT NULL, `Attributes` SHORT NOT NULL, `Condition` CHAR(255), "
                "`KeyPath` CHAR(72) PRIMARY KEY `Component`)") &&
        Run(db, "CREATE TABLE `FeatureComponents` (`Feature_` CHAR(38) NOT NULL, `Component_` CHAR(72) "
                "NOT NULL PRIMARY KEY `Feature_`, `Component_`)") &&
        Run(db, "CREATE TABLE `Error` (`Error` SHORT NOT NULL, `Message` LONGCHAR LOCALIZABLE "
                "PRIMARY KEY `Error`)");
    // The two tables exist only when a library is given. Type 1 calls a DLL export: Source names
    // the row in Binary and Target the entry point. Sequence 100 puts the action ahead of
    // CostInitialize at 800.
    if (ok && !spec_.customActionDll.empty()) {
        ok = Run(db, "CREATE TABLE `Binary` (`Name` CHAR(72) NOT NULL, `Data` OBJECT NOT NULL PRIMARY KEY `Name`)") &&
             Run(db, "CREATE TABLE `CustomAction` (`Action` CHAR(72) NOT NULL, `Type` SHORT NOT NULL, "
                     "`Source` CHAR(72), `Target` CHAR(255) PRIMARY KEY `Action`)") &&
             InsertStream(db, "Binary", "library", spec_.customActionDll) &&
             Insert(db, "CustomAction", {"Action", "Type", "Source", "Target"},
                    {"RunLibraryAction", "#1", "library", spec_.customActionEntry}) &&
             Insert(db, "InstallExecuteSequence", {"Action", "Sequence"}, {"RunLibraryAction", "#100"});
    }
    const std::vector<std::string> prop = {"Property", "Value"};
    ok = ok && Insert(db, "Property", prop, {"ProductCode", spec_.productCode}) &&
         Insert(db, "Property", prop, {"ProductName", spec_.name}) &&
         Insert(db, "Property", prop, {"ProductVersion", spec_.version}) &&
         Insert(db, "Property", prop, {"ProductLanguage", "1033"}) &&
         Insert(db, "Property", prop, {"Manufacturer", "Marovin"});
    // With an empty code the property is left out altogether, so the package belongs to no upgrade
    // family.
    if (!spec_.upgradeCode.empty()) ok = ok && Insert(db, "Property", prop, {"UpgradeCode", spec_.upgradeCode});
    // These rows hang together by name: FeatureComponents ties feature Main to component Core, and
    // Core is placed in TARGETDIR, whose null parent makes it the root. Renaming one means
    // changing the others. No files are installed.
    ok = ok && Insert(db, "Directory", {"Directory", "Directory_Parent", "DefaultDir"}, {"TARGETDIR", "", "SourceDir"}) &&
         Insert(db, "Feature", {"Feature", "Display", "Level", "Attributes"}, {"Main", "#1", "#1", "#0"}) &&
         Insert(db, "Component", {"Component", "ComponentId", "Directory_", "Attributes"},
                {"Core", NewGuid(), "TARGETDIR", "#0"}) &&
         Insert(db, "FeatureComponents", {"Feature_", "Component_"}, {"Main", "Core"}) &&
         Insert(db, "Error", {"Error", "Message"}, {"#29001", spec_.newerVersionMessage});
    // The sequence numbers decide the order, not the position in this array. Costing must be
    // finished before InstallValidate, and the registering and publishing actions must lie between
    // InstallInitialize and InstallFinalize.
    const char* actions[][2] = {
        {"CostInitialize", "800"}, {"FileCost", "900"}, {"CostFinalize", "1000"},
        {"InstallValidate", "1400"}, {"InstallInitialize", "1500"}, {"ProcessComponents", "1600"},
        {"RegisterProduct", "6100"}, {"PublishFeatures", "6300"}, {"PublishProduct", "6400"},
        {"InstallFinalize", "6600"},
    };
    for (auto& a : actions) {
        ok = ok && Insert(db, "InstallExecuteSequence", {"Action", "Sequence"}, {a[0], std::string("#") + a[1]});
    }

    MSIHANDLE summary = 0;
    // The 10 is the number of summary properties that may be changed; 0 would open the summary
    // read-only. Five are set below.
    if (ok && MsiGetSummaryInformationA(db, nullptr, 10, &summary) == ERROR_SUCCESS) {
        // The revision number is the package code. It is new for each build, so the installer does
        // not take two test packages for the same one.
        ok = MsiSummaryInfoSetPropertyA(summary, PID_TEMPLATE, VT_LPSTR, 0, nullptr, "Intel;1033") == 0 &&
             MsiSummaryInfoSetPropertyA(summary, PID_REVNUMBER, VT_LPSTR, 0, nullptr, NewGuid().c_str()) == 0 &&
             MsiSummaryInfoSetPropertyA(summary, PID_PAGECOUNT, VT_I4, 200, nullptr, nullptr) == 0 &&
             MsiSummaryInfoSetPropertyA(summary, PID_WORDCOUNT, VT_I4, 0, nullptr, nullptr) == 0 &&
             MsiSummaryInfoSetPropertyA(summary, PID_TITLE, VT_LPSTR, 0, nullptr, "Installation Database") == 0 &&
             MsiSummaryInfoPersist(summary) == ERROR_SUCCESS;
        MsiCloseHandle(summary);
    } else {
        ok = false;
    }
    // The summary was persisted before this commit, so the commit saves it together with the
    // tables. A failed step skips the commit.
    ok = ok && MsiDatabaseCommit(db) == ERROR_SUCCESS;
    MsiCloseHandle(db);
    return ok;
}

UINT TestPackage::Install() {
    QuietInstallerUi();
    UINT r = MsiInstallProductA(path_.c_str(), "");
    if (r == ERROR_SUCCESS) installed_ = true;
    return r;
}

UINT TestPackage::Uninstall() {
    QuietInstallerUi();
    // The flag is cleared only on success, so after a failed removal the destructor tries once
    // more.
    UINT r = MsiInstallProductA(path_.c_str(), "REMOVE=ALL");
    if (r == ERROR_SUCCESS) installed_ = false;
    return r;
}

}  // namespace setupaid_test
