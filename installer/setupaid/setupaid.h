// Custom actions and helpers that the installation package and its setup program call.
// All text is in the ANSI code page; every export uses the standard calling convention.
#pragma once
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#ifdef __cplusplus
extern "C" {
#endif

// 1 when a product installed under the upgrade code has a version (major.minor.build)
// equal to or higher than the given one, else 0.
int WINAPI IsNewerProductInstalled(LPCSTR upgradeCode, LPCSTR version);

// Custom action: warns (OK / Cancel) when a newer or equal version of this product is
// installed. 0 to go on, ERROR_INSTALL_USEREXIT when the user cancelled.
UINT WINAPI CheckIfNewerProductsAreInstalled(MSIHANDLE install);

// Custom action: sets "UserLanguageID_HEX" to "UserLanguageID" in lower-case hexadecimal.
UINT WINAPI SetLangIDInHex(MSIHANDLE install);

// 1 when the calling process runs under WOW64, else 0.
int WINAPI IsWow64(void);

// Copies the 64-bit Program Files folder into buffer (size in bytes, terminator included).
enum {
    SETUPAID_PF_OK = 0,
    SETUPAID_PF_BAD_BUFFER = -1,
    SETUPAID_PF_NO_KEY = -2,
    SETUPAID_PF_TOO_SMALL = -3,
    SETUPAID_PF_NO_VALUE = -4,
};
int WINAPI GetProgramFilesDir(LPSTR buffer, int size);

// Installs a package silently and shows its progress in the caller's dialog: item 1450
// gets the current action's text, item 1500 is a progress bar, item 2 the cancel button.
UINT WINAPI HelperMsiInstallProduct(HWND dialog, LPCSTR packagePath, LPCSTR commandLine);

#ifdef __cplusplus
}
#endif
