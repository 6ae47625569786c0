// The panel's web commands: the configuration's tips and tricks, the suite's home page
// and local pages, opened with the shell. A configuration file or a setting can hold
// any text; only web addresses are handed to the shell from them.
#include <wctype.h>
#include <string>
#include "hvtini.h"
#include "shell.h"

namespace {

const wchar_t kHomePageValue[] = L"Home Page";
const wchar_t kDefaultHomePage[] = L"https://www.marovin.com/tarnvik/";

bool StartsWithNoCase(const wchar_t* text, const wchar_t* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (towlower(*text) != *prefix) return false;
    return true;
}

// The user's "Home Page" setting; empty when there is none.
std::wstring StoredHomePage() {
    HKEY key = nullptr;
    if (OvInitOpenHvtKey(HKEY_CURRENT_USER, &key, 1) != 0 || !key) return L"";
    wchar_t value[1024] = {};
    DWORD type = 0, bytes = sizeof(value) - sizeof(wchar_t);
    LONG result = RegQueryValueExW(key, kHomePageValue, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
    RegCloseKey(key);
    return result == ERROR_SUCCESS && type == REG_SZ ? value : L"";
}

}  // namespace

bool OvIsWebAddress(const wchar_t* text) {
    if (!text) return false;
    for (const wchar_t* scheme : {L"http://", L"https://"})
        if (StartsWithNoCase(text, scheme) && text[wcslen(scheme)] && !wcspbrk(text, L"\"\r\n")) return true;
    return false;
}

bool OvShell::OpenAddress(const wchar_t* address) {
    if (!OvIsWebAddress(address)) {
        server_.LogFormat(L"OvUi: Not a web address, nothing opened: %s\n", address ? address : L"");
        return false;
    }
    OpenDocument(address);
    return true;
}

void OvShell::OpenTipsAndTricks() {
    const TlConfig* config = model_.Config().Get();
    OpenAddress(config ? config->tipsAndTricksUrl : L"");
}

void OvShell::OpenHomePage() {
    std::wstring stored = StoredHomePage();
    OpenAddress(stored.empty() ? kDefaultHomePage : stored.c_str());
}
