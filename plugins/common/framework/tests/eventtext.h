// Events and functions as one line of text, for the recordings of the tests and the
// test hosts: "<what> <type> <Tx> <Ty> <Tz> <Rx> <Ry> <Rz>", "<what> <id> <name>".
#pragma once
#include <stdio.h>
#include <string>
#include "kvoframework/kvoevent.h"
#include "kvoframework/kvorecords.h"
#include "narrow.h"

namespace fwtest {
inline std::string MotionText(const char* what, const CKvoEvent& e)
{
    char text[200];
    snprintf(text, sizeof text, "%s %d %g %g %g %g %g %g", what, e.m_nType, e.m_axes[0], e.m_axes[1], e.m_axes[2],
             e.m_axes[3], e.m_axes[4], e.m_axes[5]);
    return text;
}

inline std::string FunctionText(const char* what, int index, const CKvoFunction& f)
{
    return std::string(what) + " " + std::to_string(index) + " " + std::to_string(f.m_nId) + " " + Narrow(f.m_strName);
}
}  // namespace fwtest
