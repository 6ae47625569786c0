/*
 * Fetches texts from the module's string table or from the system and shows them in a message box.
 * A string that cannot be loaded becomes an empty text.
 */
#include "messages.h"
#include <strsafe.h>
#include "comkit/object.h"
#include "resource.h"
#include "uiseams/uiseams.h"

namespace vlnsw {

std::wstring LoadModuleText(UINT id) {
    const wchar_t* text = nullptr;
    // With a buffer size of 0, LoadStringW returns a pointer into the resource itself. That text
    // need not end in a null, so it is copied by the returned length.
    int n = LoadStringW(comkit::ThisModule(), id, reinterpret_cast<wchar_t*>(&text), 0);
    return n > 0 && text ? std::wstring(text, static_cast<size_t>(n)) : std::wstring();
}

std::wstring FormatModuleText(UINT id, long value) {
    wchar_t buffer[1024] = {};
    // A longer result is cut to 1023 characters and still terminated.
    StringCchPrintfW(buffer, 1024, LoadModuleText(id).c_str(), value);
    return buffer;
}

std::wstring SystemText(DWORD error) {
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text),
                             0, nullptr);
    // Copied before the buffer the system allocated is freed; on failure the text is empty.
    std::wstring out(text ? text : L"", text ? n : 0);
    if (text) LocalFree(text);
    while (!out.empty() && (out.back() == L'\n' || out.back() == L'\r')) out.pop_back();
    return out;
}

void ShowModuleMessage(HWND owner, UINT id, const std::wstring& text) {
    const std::wstring shown = text.empty() ? LoadModuleText(id) : text;
    uiseams::Ui().MessageBoxW(owner, shown.c_str(), LoadModuleText(IDS_CAPTION).c_str(), MB_OK);
}

}  // namespace vlnsw
