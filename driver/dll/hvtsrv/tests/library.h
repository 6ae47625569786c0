// Opens one language build of the locale resource library the way the UI layer does
// (resources only) and reads its resources.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace hvtcheck {

extern const wchar_t* const kLanguages[2];   // "en_us", "de_de"

class Library {
public:
    explicit Library(const wchar_t* language);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    HMODULE Module() const { return module_; }
    const std::wstring& Path() const { return path_; }

    // A string of the table, exactly as stored; false when the library has none.
    bool String(int id, std::wstring* text) const;
    // The bytes of a resource; empty when missing.
    std::vector<BYTE> Raw(LPCWSTR type, int id) const;

private:
    std::wstring path_;
    HMODULE module_ = nullptr;
};

// The formatting pieces of a text in order: 's' for "%s", the digit for "%1".."%9",
// '?' for any other '%' sequence ("%%" counts as text).
std::string Placeholders(const std::wstring& text);

}  // namespace hvtcheck
