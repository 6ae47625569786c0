// The calls of the host library, as the fake AutoCAD answers them.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include "fakestate.h"

using namespace fakeacad;

namespace {

// The variable's value into a result buffer.
void Fill(const Variable& v, resbuf* result) {
    result->restype = v.type;
    switch (v.type) {
    // The caller owns this copy and must free it, as acutRelRb does for a buffer of type RTSTR.
    case RTSTR: result->resval.rstring = _wcsdup(v.string.c_str()); break;
    case RTSHORT: result->resval.rint = v.value; break;
    case RTREAL: result->resval.rreal = v.real[0]; break;
    default:
        // Both point types take this branch, and all three coordinates are copied.
        for (int i = 0; i < 3; ++i) result->resval.rpoint[i] = v.real[i];
        break;
    }
}

std::wstring Format(const wchar_t* format, va_list args) {
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list copy;
        // Formatting uses up an argument list, so each round needs a fresh copy.
        va_copy(copy, args);
        int n = _vsnwprintf(buffer.data(), buffer.size() - 1, format, copy);
        va_end(copy);
        // A negative count means the text did not fit. The first buffer of 256 takes up to 254
        // characters; a text of 255 goes round again with 512.
        if (n >= 0 && (size_t)n < buffer.size() - 1) return std::wstring(buffer.data(), (size_t)n);
        // The limit ends the loop for a format that fails at any size.
        if (buffer.size() >= (1u << 20)) return std::wstring(buffer.data(), buffer.size() - 1);
        buffer.assign(buffer.size() * 2, 0);
    }
}

}  // namespace

extern "C" {

AcRxDictionary* acrxSysRegistry() { return &S().registry; }

bool acrxUnlockApplication(void*) {
    Record("unlockApplication");
    return true;
}

bool acrxRegisterAppMDIAware(void*) {
    Record("registerAppMDIAware");
    return true;
}

AcApDocManager* acDocManagerPtr() { return &S().docManager; }

resbuf* acutNewRb(int type) {
    // Zeroed memory leaves rbnext null, so the buffer is a chain of one, and a string that was
    // never set is a null pointer that free accepts.
    resbuf* rb = static_cast<resbuf*>(calloc(1, sizeof(resbuf)));
    if (rb) rb->restype = (short)type;
    return rb;
}

int acutRelRb(resbuf* chain) {
    while (chain) {
        // The link has to be read before its buffer is freed.
        resbuf* next = chain->rbnext;
        if (chain->restype == RTSTR) free(chain->resval.rstring);
        free(chain);
        chain = next;
    }
    return RTNORM;
}

int acedGetVar(const ACHAR* name, resbuf* result) {
    if (!name || !result) return RTERROR;
    // Names are kept in upper case, so the lookup ignores the case of the caller's name.
    auto found = S().variables.find(Upper(name));
    if (found == S().variables.end()) return RTERROR;
    Fill(found->second, result);
    return RTNORM;
}

int acedSetVar(const ACHAR* name, const resbuf* value) {
    if (!name || !value) return RTERROR;
    Variable v = {};
    v.type = value->restype;
    if (value->restype == RTSTR) {
        v.string = value->resval.rstring ? value->resval.rstring : L"";
        Record("setVar " + Utf8(Upper(name)) + " " + Escaped(v.string));
    } else if (value->restype == RTSHORT) {
        v.value = value->resval.rint;
        Record("setVar " + Utf8(Upper(name)) + " " + std::to_string(v.value));
    } else {
        // Only strings and shorts can be set. Reals and points return here with nothing stored or
        // logged.
        return RTERROR;
    }
    // The whole variable is replaced, its type included, and one that did not exist is created.
    S().variables[Upper(name)] = v;
    return RTNORM;
}

int acutPrintf(const ACHAR* format, ...) {
    va_list args;
    va_start(args, format);
    const std::wstring text = Format(format, args);
    va_end(args);
    S().printed += text;
    Record("print " + Escaped(text));
    return (int)text.size();
}

int acedGetString(int, const ACHAR* prompt, ACHAR* result, size_t size) {
    const std::wstring shown = prompt ? prompt : L"";
    S().printed += shown;
    Record("prompt " + Escaped(shown));
    if (!result || size == 0) return RTERROR;
    // The buffer is emptied first, so a cancelled prompt leaves an empty string instead of old
    // text.
    result[0] = 0;
    if (S().answers.empty()) return RTCAN;
    // This must be a copy, because pop_front destroys the element that front refers to.
    const std::pair<int, std::wstring> answer = S().answers.front();
    S().answers.pop_front();
    if (answer.first == RTNORM) {
        wcsncpy(result, answer.second.c_str(), size - 1);
        result[size - 1] = 0;
    }
    return answer.first;
}

HWND adsw_acadMainWnd() { return S().main; }

BOOL acedRegisterFilterWinMsg(AcedFilterWinMsgFn filter) {
    std::vector<AcedFilterWinMsgFn>& filters = S().filters;
    bool known = false;
    for (AcedFilterWinMsgFn f : filters) known = known || f == filter;
    // A filter can be registered only once, so a single removal takes it out completely. Null and
    // the scripted failure are refused the same way.
    if (!filter || known || S().failFilterRegistration) {
        Record("registerFilter failed");
        return FALSE;
    }
    filters.push_back(filter);
    Record("registerFilter");
    return TRUE;
}

BOOL acedRemoveFilterWinMsg(AcedFilterWinMsgFn filter) {
    std::vector<AcedFilterWinMsgFn>& filters = S().filters;
    for (size_t i = 0; i < filters.size(); ++i)
        if (filters[i] == filter) {
            filters.erase(filters.begin() + (ptrdiff_t)i);
            Record("removeFilter");
            // Returning at once matters, since the erase has shifted the elements behind this
            // index.
            return TRUE;
        }
    Record("removeFilter failed");
    return FALSE;
}

// The pointer refers to the state's own string and holds only until appPath changes.
const ACHAR* acedGetAppName() { return S().appPath.c_str(); }

BOOL acedGetCurrentColors(AcColorSettings* colours) {
    if (!colours) return FALSE;
    *colours = S().colours;
    return TRUE;
}

BOOL acedSetCurrentColors(AcColorSettings* colours) {
    if (!colours) return FALSE;
    // The whole structure is stored, though the log shows just the first three entries.
    S().colours = *colours;
    Record("setColors " + std::to_string(colours->entries[0]) + " " + std::to_string(colours->entries[1]) + " " +
           std::to_string(colours->entries[2]));
    return TRUE;
}

void InitAcUiDLL() { Record("InitAcUiDLL"); }

}  // extern "C"

Acad::ErrorStatus AcEditorReactor::veto() {
    // This only sets a flag; nothing is stopped here.
    S().vetoRequested = true;
    Record("veto");
    return Acad::eOk;
}
