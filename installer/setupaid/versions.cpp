// Version checks against products installed under an upgrade code.
#include "setupaid_internal.h"
#include <stdlib.h>

namespace setupaid {

Version ParseVersionTriple(const char* text) {
    Version v;
    char* end = nullptr;
    v.major = static_cast<unsigned long>(strtol(text, &end, 10));
    // Without this check, end + 1 would point past the terminator.
    if (*end == '\0') return v;
    const char* next = end + 1;
    v.minor = static_cast<unsigned long>(strtol(next, &end, 10));
    if (*end == '\0') return v;
    next = end + 1;
    v.build = static_cast<unsigned long>(strtol(next, &end, 10));
    return v;
}

// Equal versions count as at least. A later part matters only when the earlier ones are equal:
// 2.5.3 against 2.6.0 is settled by 5 < 6.
bool AtLeast(const Version& installed, const Version& wanted) {
    if (installed.major != wanted.major) return installed.major > wanted.major;
    if (installed.minor != wanted.minor) return installed.minor > wanted.minor;
    return installed.build >= wanted.build;
}

}  // namespace setupaid

namespace {

// Product codes are 38 characters; version texts longer than 14 are not ours to read.
const DWORD kProductCodeChars = 39;
// Fourteen characters and the terminator.
const DWORD kVersionChars = 15;
const DWORD kUpgradeCodeChars = 63;
// The package's Error table needs a row with this number, as it supplies the warning text.
const int kNewerVersionError = 29001;

// Reads a property; an absent (empty) property counts as not read.
bool ReadProperty(MSIHANDLE install, const char* name, char* buffer, DWORD chars) {
    // A value that does not fit makes the call fail, so it counts as not read and is never used
    // cut short.
    DWORD size = chars;
    buffer[0] = '\0';
    return MsiGetPropertyA(install, name, buffer, &size) == ERROR_SUCCESS && buffer[0] != '\0';
}

}  // namespace

extern "C" int WINAPI IsNewerProductInstalled(LPCSTR upgradeCode, LPCSTR version) {
    if (!upgradeCode || !version) return 0;
    const setupaid::Version wanted = setupaid::ParseVersionTriple(version);
    // The installer expects the index to start at 0 and rise by one per call. Any error ends the
    // search, be it the end of the list or a malformed upgrade code.
    for (DWORD index = 0;; ++index) {
        char product[kProductCodeChars] = {};
        if (MsiEnumRelatedProductsA(upgradeCode, 0, index, product) != ERROR_SUCCESS) return 0;
        char installedText[kVersionChars] = {};
        DWORD size = kVersionChars;
        if (MsiGetProductInfoA(product, "VersionString", installedText, &size) != ERROR_SUCCESS) {
            // One unreadable version must not hide the remaining products.
            continue;
        }
        if (setupaid::AtLeast(setupaid::ParseVersionTriple(installedText), wanted)) return 1;
    }
}

// Whatever cannot be read or created lets the installation go on; only an explicit Cancel stops
// it.
extern "C" UINT WINAPI CheckIfNewerProductsAreInstalled(MSIHANDLE install) {
    char productVersion[kVersionChars];
    char upgradeCode[kUpgradeCodeChars];
    if (!ReadProperty(install, "ProductVersion", productVersion, kVersionChars) ||
        !ReadProperty(install, "UpgradeCode", upgradeCode, kUpgradeCodeChars)) {
        return ERROR_SUCCESS;
    }
    if (!IsNewerProductInstalled(upgradeCode, productVersion)) return ERROR_SUCCESS;

    MSIHANDLE record = MsiCreateRecord(1);
    if (!record) return ERROR_SUCCESS;
    UINT result = ERROR_SUCCESS;
    // Field 0 stays empty: the text comes from the package's Error table.
    if (MsiRecordSetStringA(record, 0, nullptr) == ERROR_SUCCESS &&
        MsiRecordSetInteger(record, 1, kNewerVersionError) == ERROR_SUCCESS) {
        int answer = MsiProcessMessage(
            install, static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_WARNING | MB_OKCANCEL | MB_DEFBUTTON2), record);
        if (answer == IDCANCEL) result = ERROR_INSTALL_USEREXIT;
    }
    MsiCloseHandle(record);
    return result;
}
