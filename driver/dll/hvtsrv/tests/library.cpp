/*
 * Maps one language build's DLL as resource data and hands out copies of its raw resources. String
 * lookup walks the raw string block itself, so callers get the stored text untouched by the
 * system's loader. The module handle lives as long as the object; when loading fails it stays null
 * and each lookup then reports nothing.
 */
#include "library.h"
#include "tvtest.h"

namespace hvtcheck {

const wchar_t* const kLanguages[2] = {L"en_us", L"de_de"};

Library::Library(const wchar_t* language) {
    path_ = tvt::BinDir() + L"\\" + language + L"\\KvoSrv.dll";
    module_ = LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

Library::~Library() {
    if (module_) FreeLibrary(module_);
}

std::vector<BYTE> Library::Raw(LPCWSTR type, int id) const {
    HRSRC res = module_ ? FindResourceW(module_, MAKEINTRESOURCEW(id), type) : nullptr;
    HGLOBAL loaded = res ? LoadResource(module_, res) : nullptr;
    const BYTE* data = loaded ? (const BYTE*)LockResource(loaded) : nullptr;
    if (!data) return {};
    return std::vector<BYTE>(data, data + SizeofResource(module_, res));
}

bool Library::String(int id, std::wstring* text) const {
    // Blocks of 16 counted strings; block n holds identifiers 16 (n - 1) to 16 n - 1.
    std::vector<BYTE> block = Raw((LPCWSTR)RT_STRING, id / 16 + 1);
    if (block.empty()) return false;
    const WORD* p = (const WORD*)block.data();
    const WORD* end = p + block.size() / 2;
    for (int i = 0; i < 16 && p < end; ++i) {
        WORD length = *p++;
        if (i == id % 16) {
            // A zero length marks an unused slot, so an empty string counts as missing. Id 56, for
            // example, is slot 8 of block 4.
            if (length == 0 || p + length > end) return false;
            text->assign((const wchar_t*)p, length);
            return true;
        }
        p += length;
    }
    return false;
}

std::string Placeholders(const std::wstring& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%') continue;
        wchar_t next = i + 1 < text.size() ? text[i + 1] : 0;
        if (next == L'%') { ++i; continue; }
        if (next == L's') out += 's';
        else if (next >= L'1' && next <= L'9') out += (char)next;
        else out += '?';
        // Steps over the character just classified; a '%' ending the text yields '?'.
        ++i;
    }
    return out;
}

}  // namespace hvtcheck
