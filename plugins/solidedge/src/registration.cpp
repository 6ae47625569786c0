/*
 * Writes and removes the registry entries that let COM create the add-in's class and let the host
 * find it. Registration runs the class script and the type library first, and goes on to the
 * add-in entries once both succeed, because those entries are placed under the class key. What
 * happens while writing the add-in entries does not change the result. Removal works from the
 * innermost keys outwards to the class key.
 */
#include "registration.h"
#include <comcat.h>
#include <string>
#include <vector>
#include "comkit/comptr.h"
#include "comkit/registrar.h"
#include "processwide.h"
#include "resource.h"
#include "sehost.h"

namespace {

// A macro and not a constant, so that the compiler can join it to the neighbouring literals in the
// paths below.
#define ADDIN_CLSID L"{F7303B90-FC2A-11D2-9258-00C04F79BE98}"
const wchar_t kClassKey[] = L"CLSID\\" ADDIN_CLSID;
// The same class id in binary form, needed by the category registration; the two must change
// together.
const CLSID kClsid = {0xF7303B90, 0xFC2A, 0x11D2, {0x92, 0x58, 0x00, 0xC0, 0x4F, 0x79, 0xBE, 0x98}};

// The paths are relative to HKEY_CLASSES_ROOT, the root given to both Register and Unregister. The
// Apartment threading model makes COM create the object directly in a single-threaded apartment
// that asks for it, which suits values used on one thread.
const comkit::RegRow kScript[] = {
    {L"vlnse.SEAddin.1", nullptr, REG_SZ, L"Solid Edge Addin Class", 0, comkit::kRegRemove},
    {L"vlnse.SEAddin.1\\CLSID", nullptr, REG_SZ, ADDIN_CLSID, 0, comkit::kRegKeep},
    {L"vlnse.SEAddin", nullptr, REG_SZ, L"Solid Edge Addin Class", 0, comkit::kRegRemove},
    {L"vlnse.SEAddin\\CurVer", nullptr, REG_SZ, L"vlnse.Solid Edge Addin.1", 0, comkit::kRegKeep},
    {L"CLSID\\" ADDIN_CLSID, nullptr, REG_SZ, L"Solid Edge Addin Class", 0, comkit::kRegReplace | comkit::kRegRemove},
    {L"CLSID\\" ADDIN_CLSID L"\\ProgID", nullptr, REG_SZ, L"vlnse.Solid Edge Addin.1", 0, comkit::kRegKeep},
    {L"CLSID\\" ADDIN_CLSID L"\\VersionIndependentProgID", nullptr, REG_SZ, L"vlnse.Solid Edge Addin", 0, comkit::kRegKeep},
    {L"CLSID\\" ADDIN_CLSID L"\\Programmable", nullptr, REG_NONE, nullptr, 0, comkit::kRegReplace},
    {L"CLSID\\" ADDIN_CLSID L"\\InprocServer32", nullptr, REG_SZ, L"%MODULE%", 0, comkit::kRegKeep},
    {L"CLSID\\" ADDIN_CLSID L"\\InprocServer32", L"ThreadingModel", REG_SZ, L"Apartment", 0, comkit::kRegKeep},
};

// The host's environments in which the add-in is offered.
const wchar_t* const kEnvironments[] = {
    L"{26618395-09D6-11D1-BA07-080036230602}", L"{67ED3F40-A351-11D3-A40B-0004AC969602}",
    L"{26618396-09D6-11D1-BA07-080036230602}", L"{26618397-09D6-11D1-BA07-080036230602}",
    L"{E6F9C8DC-B256-11D3-A41E-0004AC969602}", L"{26618398-09D6-11D1-BA07-080036230602}",
    L"{08244193-B78D-11D2-9216-00C04F79BE98}", L"{7313526A-276F-11D4-B64E-00C04F79B2BF}",
    L"{1661432A-489C-4714-B1B2-61E85CFD0B71}", L"{23BE4212-5810-478B-94FF-B4D682C1B538}",
    L"{CE3DCEBF-E36E-4851-930A-ED892FE0772A}", L"{D35550BF-0810-4F67-97D5-789EDBC23F4D}",
    L"{27B34941-FFCD-4768-9102-0B6698656CEA}", L"{0DDABC90-125E-4CFE-9CB7-DC97FB74CCF4}",
    L"{0D5CC5F7-5BA3-4D2F-B6A9-31D9B401FE30}", L"{7BD57D4B-BA47-4A79-A4E2-DFFD43B97ADF}",
    L"{8DBC3B5F-02D6-4241-BE96-B12EAF83FAE6}", L"{D84119E8-F844-4823-B3A0-D4F31793028A}",
    L"{F6031120-7D99-48A7-95FC-EEE8038D7996}", L"{26618394-09D6-11D1-BA07-080036230602}",
    L"{C484ED57-DBB6-4A83-BEDB-C08600AF07BF}",
};

// The category names below serve removal: registration leaves this key to ICatRegister, which
// writes the category under it.
const wchar_t kImplemented[] = L"Implemented Categories";
const wchar_t kImplementedCategory[] = L"{26B1D2D1-2B03-11D2-B589-080036E8B802}";
const wchar_t kEnvironmentKey[] = L"Environment Categories";
const size_t kLongestHelpPath = 254;

// A text value stored without its terminating null (two bytes per character).
void SetText(HKEY key, const wchar_t* name, const std::wstring& text) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() * sizeof(wchar_t)));
}

// A subkey with one text value.
void SetSubkeyText(HKEY key, const wchar_t* subkey, const wchar_t* name, const std::wstring& text) {
    HKEY sub = nullptr;
    // Opens the subkey when it exists already, so registering again overwrites the text. When the
    // key cannot be opened, the text is left out.
    if (RegCreateKeyExW(key, subkey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &sub, nullptr) != ERROR_SUCCESS) return;
    SetText(sub, name, text);
    RegCloseKey(sub);
}

void CreateSubkey(HKEY key, const std::wstring& subkey) {
    HKEY sub = nullptr;
    // RegCreateKeyExW also creates missing keys along the path, so the first environment brings
    // its parent key into being. The key itself is the entry; it gets no value.
    if (RegCreateKeyExW(key, subkey.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr) == ERROR_SUCCESS)
        RegCloseKey(sub);
}

std::wstring TextOr(UINT id, const wchar_t* fallback) {
    std::wstring text;
    return LoadResourceString(id, &text) ? text : std::wstring(fallback);
}

void WriteAddInEntries() {
    wchar_t locale[16];
    // The locale id in hexadecimal without leading zeros names the values: 1033 becomes "409".
    // Eight digits at most and the null fit easily into 16 characters.
    swprintf(locale, 16, L"%x", static_cast<unsigned>(GetUserDefaultLCID()));
    const std::wstring display = TextOr(IDS_DISPLAY_NAME, L"Nameless");
    const std::wstring summary = TextOr(IDS_SUMMARY, L"Wizard generated Solid Edge InvBridge");
    std::wstring helpFile;
    const bool hasHelp = LoadResourceString(IDS_HTML_HELP_FILE, &helpFile);
    std::wstring helpPath = ModuleFolder() + helpFile;
    // The limit is in characters: a path of 254 is kept, while one of 255 gives way to the bare
    // file name.
    if (helpPath.size() > kLongestHelpPath) helpPath = helpFile;

    comkit::ComPtr<ICatRegister> categories;
    // Without the category manager nothing below is written either, neither the names nor the
    // environment keys.
    if (FAILED(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatRegister,
                                categories.OutVoid())))
        return;
    CATID implemented = sehost::kAddInCategory;
    categories->RegisterClassImplCategories(kClsid, 1, &implemented);

    HKEY key = nullptr;
    // Opened and not created: the class key has to exist from the script that RegisterAddIn runs
    // before this.
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kClassKey, 0, KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    SetText(key, locale, display);
    SetSubkeyText(key, L"Summary", locale, summary);
    // Without a help file string helpPath would be just the folder, so the Help key is left out.
    if (hasHelp) SetSubkeyText(key, L"Help", locale, helpPath);
    const DWORD on = 1;
    RegSetValueExW(key, L"AutoConnect", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    for (const wchar_t* environment : kEnvironments)
        CreateSubkey(key, std::wstring(kEnvironmentKey) + L"\\" + environment);
    RegCloseKey(key);
}

// The result is dropped, so a subkey that is already missing does not stop the removal.
void DeleteClassSubkey(const std::wstring& subkey) {
    RegDeleteKeyW(HKEY_CLASSES_ROOT, (std::wstring(kClassKey) + L"\\" + subkey).c_str());
}

}  // namespace

HRESULT RegisterAddIn() {
    HRESULT hr = comkit::Register(HKEY_CLASSES_ROOT, kScript);
    if (SUCCEEDED(hr)) hr = comkit::RegisterTypeLibrary();
    if (FAILED(hr)) return hr;
    WriteAddInEntries();
    return hr;
}

HRESULT UnregisterAddIn() {
    comkit::Unregister(HKEY_CLASSES_ROOT, kScript);
    DeleteClassSubkey(std::wstring(kImplemented) + L"\\" + kImplementedCategory);
    // RegDeleteKeyW does not delete a key that still has subkeys, so the category and environment
    // keys go first, then their parents, and the class key last.
    for (const wchar_t* environment : kEnvironments) DeleteClassSubkey(std::wstring(kEnvironmentKey) + L"\\" + environment);
    for (const wchar_t* subkey : {kImplemented, kEnvironmentKey, L"Help", L"Summary"}) DeleteClassSubkey(subkey);
    RegDeleteKeyW(HKEY_CLASSES_ROOT, kClassKey);
    return S_OK;
}
