#include "texts.h"

const wchar_t* OvTexts::Load(UINT id) {
    buffer_[0] = 0;
    if (resources) LoadStringW(resources, id, buffer_, ARRAYSIZE(buffer_));
    return buffer_;
}
