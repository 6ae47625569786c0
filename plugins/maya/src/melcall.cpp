/*
 * Builds script command texts and hands them to the host, reporting success as a plain bool.
 */
#include "melcall.h"
#include <stdarg.h>
#include <stdio.h>
#include "mglobal.h"

namespace {
const int kBufferSize = 260;
}

bool RunMel(const char* format, ...)
{
    char text[kBufferSize];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text needs without its terminator, so 259 characters
    // is the longest that runs.
    if (n < 0 || n >= kBufferSize)
        return false;
    return MGlobal::executeCommand(MString(text)) == MS::kSuccess;
}

std::string MelQuoted(const _Kvo::CString& text)
{
    std::string out;
    for (const char* p = text; *p != 0; ++p) {
        if (*p == '"' || *p == '\\')
            out += '\\';
        out += *p;
    }
    return out;
}
