// The "menu on top" setting (a line feed in front of the add-in's display name in its
// class registration, read by the host when it starts) and the version text of the
// About page.
#include <string>
#include <vector>
#include "comkit/versioninfo.h"
#include "processwide.h"
#include "seapp.h"

namespace {

const wchar_t kClassKey[] = L"CLSID\\{F7303B90-FC2A-11D2-9258-00C04F79BE98}";
const wchar_t kDisplayName[] = L"409";

// A text value without its terminating nulls; false when it cannot be read as text.
bool ReadText(HKEY key, const wchar_t* name, std::wstring* text) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return false;
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS) return false;
    text->assign(buffer.data(), size / sizeof(wchar_t));
    while (!text->empty() && text->back() == L'\0') text->pop_back();
    return true;
}

// Written as the registration writes it: without the terminating null.
void WriteText(HKEY key, const wchar_t* name, const std::wstring& text) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() * sizeof(wchar_t)));
}

}  // namespace

int CSEApp::SetMenuOnTop(int on) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kClassKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS) return 1;
    std::wstring name;
    if (ReadText(key, kDisplayName, &name)) {
        const bool onTop = !name.empty() && name[0] == L'\n';
        if (onTop && !on) WriteText(key, kDisplayName, name.substr(1));
        else if (!onTop && on) WriteText(key, kDisplayName, L"\n" + name);
    }
    RegCloseKey(key);
    return 1;
}

std::wstring CSEApp::FormatFileVersion(const std::wstring& version) {
    std::wstring text = version;
    const size_t last = text.rfind(L',');
    if (last != std::wstring::npos) text.resize(last);
    for (wchar_t& c : text)
        if (c == L',') c = L'.';
    return text;
}

int CSEApp::GetVersionText(std::wstring* text) {
    text->clear();
    const comkit::VersionStrings strings(ResourceInstance());
    std::wstring version;
    if (!strings.Get(L"FileVersion", &version)) return 0;
    *text = L"Version:\t" + FormatFileVersion(version) + L"\r\n\r\nDate:\t" + std::wstring(__DATE__, __DATE__ + sizeof __DATE__ - 1) +
            L"\r\n\r\nCopyright:\t";
    std::wstring copyright;
    if (!strings.Get(L"LegalCopyright", &copyright)) return 0;
    *text += copyright;
    return 1;
}
