// The texts of the locale resource library: the library itself (loaded as resources
// only), the marker and the on/off suffixes read once at start-up, and any string by id.
//
// Lifecycle and threads: one per layer object. The layer's start-up loads the library
// and reads the three texts, its end frees the library; without it every text is "".
// Every call on the server's thread; Load's text stays valid until the next Load.
#pragma once
#include <windows.h>
#include <string>

struct OvTexts {
    HMODULE resources = nullptr;
    wchar_t markerText[64] = {};
    wchar_t onText[64] = {};
    wchar_t offText[64] = {};

    const wchar_t* Load(UINT id);   // "" when missing
    // String `id` with its first "%1" replaced by `value`.
    std::wstring LoadWith(UINT id, const wchar_t* value);

private:
    wchar_t buffer_[1024] = {};
};
