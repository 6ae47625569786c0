/*
 * Holds the add-in's registry entries as one table and applies it to HKEY_CLASSES_ROOT, for
 * registration and removal alike. The table carries the same set of COM keys for each of the three
 * classes, plus the settings, categories and description of the add-in class. Tokens supplies the
 * description text that replaces a placeholder in the table. The type library is handled
 * separately, after the keys.
 */
#include "registration.h"
#include <stdio.h>
#include "comkit/registrar.h"

namespace {

// Macros rather than constants, because the table's key paths are built by joining adjacent string
// literals. The three class ids must equal the CLSIDs the module's class objects answer to, or COM
// would ask the DLL for a class it does not know.
#define KVO_CLSID L"{B4A1FDAE-DF01-4F8F-BDF0-6F349DEC69B5}"
#define USER_EVENTS_CLSID L"{91B97381-1F48-4A27-80A5-9A0F615DFB05}"
#define APP_EVENTS_CLSID L"{C54B660E-3772-478C-85AC-3AA3F996C7EA}"
#define LIBID L"{2B4C968B-C9C7-4171-ACC4-15B7144E877E}"
#define ADDIN_CATEGORY L"{39AD2B5C-7A29-11D6-8E0A-0010B541CAA8}"
#define KVO_KEY L"CLSID\\" KVO_CLSID

using comkit::kRegKeep;
using comkit::kRegRemove;
using comkit::kRegReplace;

// The class's ProgID, version-independent ProgID and CLSID keys.
#define CLASS_ROWS(progId, clsid, description)                                                        \
    {progId L".1", nullptr, REG_SZ, description, 0, kRegRemove},                                      \
    {progId L".1\\CLSID", nullptr, REG_SZ, clsid, 0, kRegKeep},                                       \
    {progId, nullptr, REG_SZ, description, 0, kRegRemove},                                            \
    {progId L"\\CLSID", nullptr, REG_SZ, clsid, 0, kRegKeep},                                         \
    {progId L"\\CurVer", nullptr, REG_SZ, progId L".1", 0, kRegKeep},                                 \
    {L"CLSID\\" clsid, nullptr, REG_SZ, description, 0, kRegReplace | kRegRemove},                    \
    {L"CLSID\\" clsid L"\\ProgID", nullptr, REG_SZ, progId L".1", 0, kRegKeep},                       \
    {L"CLSID\\" clsid L"\\VersionIndependentProgID", nullptr, REG_SZ, progId, 0, kRegKeep},           \
    {L"CLSID\\" clsid L"\\InprocServer32", nullptr, REG_SZ, L"%MODULE%", 0, kRegKeep},                \
    {L"CLSID\\" clsid L"\\InprocServer32", L"ThreadingModel", REG_SZ, L"Apartment", 0, kRegKeep},     \
    {L"CLSID\\" clsid L"\\TypeLib", nullptr, REG_SZ, LIBID, 0, kRegKeep}

// A row gives key, value name (null for the key's default value), type, text, number and flags;
// Version is the one row that uses the number. CLASS_ROWS expands to eleven rows: for
// InvBridge.UserEvents it writes InvBridge.UserEvents.1, and CurVer under the plain name points to
// it. Tokens does not supply %MODULE%.
const comkit::RegRow kScript[] = {
    CLASS_ROWS(L"InvBridge.KvoInventor", KVO_CLSID, L"KvoInventor"),
    {KVO_KEY L"\\Settings", L"LoadOnStartUp", REG_SZ, L"1", 0, kRegKeep},
    {KVO_KEY L"\\Settings", L"SupportedSoftwareVersionEqualTo", REG_SZ, L"9..;10..;11..", 0, kRegKeep},
    {KVO_KEY L"\\Settings", L"Type", REG_SZ, L"Standard", 0, kRegKeep},
    {KVO_KEY L"\\Settings", L"Version", REG_DWORD, nullptr, 34, kRegKeep},
    {KVO_KEY L"\\Implemented Categories\\" ADDIN_CATEGORY, nullptr, REG_NONE, nullptr, 0, kRegKeep},
    {KVO_KEY L"\\Required Categories", nullptr, REG_SZ, ADDIN_CATEGORY, 0, kRegKeep},
    {KVO_KEY L"\\Description", nullptr, REG_SZ, L"%PRODUCT_DESCRIPTION%", 0, kRegKeep},
    CLASS_ROWS(L"InvBridge.UserEvents", USER_EVENTS_CLSID, L"UserEvents Class"),
    {L"CLSID\\" USER_EVENTS_CLSID L"\\Programmable", nullptr, REG_NONE, nullptr, 0, kRegKeep},
    CLASS_ROWS(L"InvBridge.AppEvents", APP_EVENTS_CLSID, L"AppEvents Class"),
    {L"CLSID\\" APP_EVENTS_CLSID L"\\Programmable", nullptr, REG_NONE, nullptr, 0, kRegKeep},
};

// Yields "KvoInventor v. 1.1.2 (r360)", 27 characters; a longer text must stay within 63 plus the
// terminator. The token's name is given without the percent signs that enclose it in the table.
std::vector<comkit::RegToken> Tokens() {
    wchar_t description[64];
    swprintf(description, 64, L"KvoInventor v. %d.%d.%d (r%d)", 1, 1, 2, 360);
    return {{L"PRODUCT_DESCRIPTION", description}};
}

}  // namespace

// The type library is registered only once the keys are written; the first failure is what the
// caller gets.
HRESULT RegisterAddIn() {
    HRESULT hr = comkit::Register(HKEY_CLASSES_ROOT, kScript, Tokens());
    if (SUCCEEDED(hr)) hr = comkit::RegisterTypeLibrary();
    return hr;
}

// Takes the same table and tokens as registration, so a row added there is covered here too. The
// type library is unregistered even if removing the keys failed, and only the keys' result is
// returned.
HRESULT UnregisterAddIn() {
    HRESULT hr = comkit::Unregister(HKEY_CLASSES_ROOT, kScript, Tokens());
    comkit::UnregisterTypeLibrary();
    return hr;
}
