// A string of the build's width as 8-bit text (ASCII in these tests), for messages and
// comparisons.
#pragma once
#include <string>
#include "kvolib/kvostring.h"

namespace fwtest {
inline std::string Narrow(const _Kvo::CString& s)
{
    std::string out;
    for (const _Kvo::KCHAR* p = s; *p; ++p)
        out += (char)*p;
    return out;
}
}  // namespace fwtest
