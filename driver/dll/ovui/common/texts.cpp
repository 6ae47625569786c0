/*
 * Reads strings by id into one shared buffer; LoadWith copies that buffer before substituting,
 * leaving the buffer's text unexpanded.
 */
#include "texts.h"

const wchar_t* OvTexts::Load(UINT id) {
    buffer_[0] = 0;
    if (resources) LoadStringW(resources, id, buffer_, ARRAYSIZE(buffer_));
    return buffer_;
}

std::wstring OvTexts::LoadWith(UINT id, const wchar_t* value) {
    std::wstring text = Load(id);
    size_t at = text.find(L"%1");
    if (at != std::wstring::npos) text.replace(at, 2, value ? value : L"");
    return text;
}
