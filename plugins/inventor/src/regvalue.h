// Reads and writes of the add-in's registry values. Values are read without regard to
// their registry type; a text read ends inside its buffer whatever was stored (a value
// without its terminating zero, or an odd byte count), and stops at its first zero
// character. Any thread; nothing is kept.
#pragma once
#include <windows.h>
#include <string>

namespace regvalue {

// A text whose size the key reports first: false when the value is missing, its size is
// 0, or the read fails.
bool ReadSizedText(HKEY key, const wchar_t* name, std::wstring* text);
// A text read into a buffer of capacity characters (bytes: 2 x capacity): false when it
// is missing or larger.
bool ReadBoundedText(HKEY key, const wchar_t* name, size_t capacity, std::wstring* text);
// A 32-bit value read into 4 bytes: false when it is missing or larger.
bool ReadDword(HKEY key, const wchar_t* name, DWORD* value);

// REG_SZ with its terminating zero; REG_DWORD.
bool WriteText(HKEY key, const wchar_t* name, const std::wstring& text);
bool WriteDword(HKEY key, const wchar_t* name, DWORD value);

// Creates or opens a key below parent with full access; null when it fails. OpenKey
// opens an existing one only.
HKEY CreateKey(HKEY parent, const std::wstring& path);
HKEY OpenKey(HKEY parent, const std::wstring& path);

// An open key, closed at the end of its scope.
class Key {
public:
    explicit Key(HKEY key = nullptr) : key_(key) {}
    ~Key() {
        if (key_) RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY Get() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }

private:
    HKEY key_;
};

}  // namespace regvalue
