// Test helpers: configuration texts written as UTF-16 files with a byte-order mark.
#pragma once
#include <windows.h>
#include <string>
#include "tvtest.h"
#include "tlconfig.h"

namespace ovt {

inline bool WriteUtf16(const std::wstring& path, const std::wstring& text, bool bom = true) {
    std::wstring all = bom ? std::wstring(1, wchar_t(0xFEFF)) + text : text;
    return tvt::WriteFileBytes(path, all.data(), all.size() * sizeof(wchar_t));
}

inline std::wstring ReadUtf16(const std::wstring& path) {
    std::string bytes = tvt::ReadFileBytes(path);
    std::wstring text(bytes.size() / 2, L'\0');
    if (!text.empty()) memcpy(&text[0], bytes.data(), text.size() * 2);
    return text;
}

// True when the record is exactly in its factory state.
inline bool IsFactoryState(TlConfig* r) {
    std::string before(reinterpret_cast<const char*>(r), sizeof(*r));
    TlInitConfig(r);
    return memcmp(before.data(), r, sizeof(*r)) == 0;
}

// A record on the configuration allocator, released and freed at the end of the scope.
struct Record {
    TlConfig* r;
    Record() : r(TlNewConfig()) {}
    ~Record() { TlDeleteConfig(r); }
    TlConfig* operator->() { return r; }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
};

// The head every valid test file starts with.
inline std::wstring Head(const std::wstring& version = L"5.3") {
    return L"[VERSION]\nVERSION = " + version +
           L"\nAPPLICATION_NUMBER = 1.0\nFILE_REVISION_NUMBER = 1.0\n\n"
           L"[IDENTIFICATION]\nAPPLICATION_NAME = \"Test\"\nOWNER = MAROVIN\nPLATFORM = WINDOWS\n\n";
}

// A profile of the catalogue: its APPLICATION_NAME (none when null) and the lines of its
// CONFIGURATION section.
inline std::wstring Profile(const wchar_t* name, const wchar_t* configuration) {
    std::wstring text = L"[VERSION]\nVERSION = 5.3\n\n[IDENTIFICATION]\n";
    if (name) text += std::wstring(L"APPLICATION_NAME = \"") + name + L"\"\n";
    return text + L"\n[CONFIGURATION]\n" + configuration;
}

// A profile the layer reads whole: the full head with that APPLICATION_NAME and the
// lines of its CONFIGURATION section.
inline std::wstring ReadableProfile(const std::wstring& name, const std::wstring& configuration) {
    return L"[VERSION]\nVERSION = 5.3\nAPPLICATION_NUMBER = 1.0\nFILE_REVISION_NUMBER = 1.0\n\n"
           L"[IDENTIFICATION]\nAPPLICATION_NAME = \"" + name + L"\"\nOWNER = MAROVIN\nPLATFORM = WINDOWS\n\n"
           L"[CONFIGURATION]\n" + configuration;
}

// Every key and every list form of the format.
extern const wchar_t* const kFullFixture;

}  // namespace ovt
