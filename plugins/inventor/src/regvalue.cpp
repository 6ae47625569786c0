/*
 * Wraps the registry calls so that callers see a success flag or a key handle instead of error
 * codes. Both text reads go through ReadInto and differ in the capacity they give it: a size asked
 * for beforehand or a fixed limit. UpToZero then trims what was read. The caller owns a handle
 * returned by CreateKey or OpenKey and can give it to Key to have it closed.
 */
#include "regvalue.h"
#include <vector>

namespace regvalue {

namespace {

// The characters of a buffer up to its first zero (or its end).
std::wstring UpToZero(const std::vector<wchar_t>& buffer, DWORD bytes) {
    // The division drops an odd last byte: 7 bytes give 3 characters.
    size_t chars = bytes / sizeof(wchar_t);
    if (chars > buffer.size()) chars = buffer.size();
    size_t n = 0;
    while (n < chars && buffer[n] != 0) ++n;
    return std::wstring(buffer.data(), n);
}

bool ReadInto(HKEY key, const wchar_t* name, DWORD capacityBytes, std::wstring* text) {
    // One spare character past the bytes handed to the registry keeps the text inside.
    std::vector<wchar_t> buffer(capacityBytes / sizeof(wchar_t) + 2, 0);
    DWORD size = capacityBytes;
    if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
        return false;
    *text = UpToZero(buffer, size);
    return true;
}

}  // namespace

bool ReadSizedText(HKEY key, const wchar_t* name, std::wstring* text) {
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS || size == 0) return false;
    // The extra 2 bytes leave room for one more character. If the value grows beyond that between
    // the two queries, the second one fails and so does the read.
    return ReadInto(key, name, size + sizeof(wchar_t), text);
}

bool ReadBoundedText(HKEY key, const wchar_t* name, size_t capacity, std::wstring* text) {
    return ReadInto(key, name, static_cast<DWORD>(capacity * sizeof(wchar_t)), text);
}

bool ReadDword(HKEY key, const wchar_t* name, DWORD* value) {
    // Starts at 0, so a value stored in fewer than 4 bytes leaves the upper bytes zero.
    DWORD data = 0, size = sizeof data;
    if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS)
        return false;
    *value = data;
    return true;
}

bool WriteText(HKEY key, const wchar_t* name, const std::wstring& text) {
    // The size is in bytes and counts the terminating zero: "abc" takes (3 + 1) x 2 = 8.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool WriteDword(HKEY key, const wchar_t* name, DWORD value) {
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
}

HKEY CreateKey(HKEY parent, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

HKEY OpenKey(HKEY parent, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

}  // namespace regvalue
