// A button command of the plug-in as one short text, for the tests' tables.
#pragma once
#include <string>
#include "kvoframework/kvorecords.h"
#include "proekinds.h"

namespace proetest {

// "-", "fn N", "view N", "pick N" or the host command's identifier.
inline std::string Describe(const CKvoCommand& c)
{
    if (c.m_nId != 0)
        return "fn " + std::to_string(c.m_nId);
    if (c.m_nKind == KVO_KIND_VIEW)
        return "view " + std::to_string(c.m_nItem);
    if (c.m_nKind == KVO_KIND_MENU_PICK)
        return "pick " + std::to_string(c.m_nItem);
    if (c.m_strCommand.IsEmpty())
        return "-";
    std::string out;
    for (const _Kvo::KCHAR* p = c.m_strCommand; *p; ++p)
        out += (char)*p;
    return out;
}

}  // namespace proetest
