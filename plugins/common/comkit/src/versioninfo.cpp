/*
 * Copies a module's version resource at construction and answers string lookups from that copy.
 */
#include "comkit/versioninfo.h"

namespace comkit {

VersionStrings::VersionStrings(HMODULE module) {
    // Each step yields null if the one before failed, so a module without the resource leaves
    // block_ empty and Get returns false.
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16) /* RT_VERSION */);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (data) block_.assign(data, data + SizeofResource(module, found));
}

bool VersionStrings::Get(const wchar_t* name, std::wstring* text) const {
    if (block_.empty()) return false;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block_.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return false;
    // value points into block_, so the text is copied out. wcsnlen stops at the terminator, which
    // length may include, and never reads past length.
    text->assign(value, wcsnlen(value, length));
    return true;
}

}  // namespace comkit
