// The server's command line. Option names are searched case-sensitively as substrings
// of the arguments (never of the program path, which a starter may also leave out); an
// option's value is scanned from the first space after its name.
#include "srv.h"
#include "hvtini.h"
#include <wchar.h>

const wchar_t* OvArgumentsOf(const wchar_t* commandLine) {
    if (!commandLine) return L"";
    const wchar_t* p = commandLine;
    while (*p == L' ' || *p == L'\t') ++p;
    // A program started with its switches alone (no program path in front).
    if (*p == L'-') return p;
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"') ++p;
        if (*p == L'"') ++p;
    }
    while (*p && *p != L' ' && *p != L'\t') ++p;
    return p;
}

// The text after the first space that follows the name, white space skipped; null when
// no space follows.
static const wchar_t* ValueAfter(const wchar_t* found) {
    const wchar_t* space = wcschr(found, L' ');
    if (!space) return nullptr;
    const wchar_t* p = space;
    while (*p && iswspace(*p)) ++p;
    return p;
}

static bool ScanDecimal(const wchar_t* found, int32_t* out) {
    const wchar_t* v = ValueAfter(found);
    if (!v) return false;
    int n = 0;
    if (swscanf(v, L"%d", &n) != 1) return false;
    *out = n;
    return true;
}

void OvParseCommandLine(const wchar_t* commandLine, OvSrvOptions* o, bool readStoredSettings) {
    const wchar_t* args = OvArgumentsOf(commandLine);
    const wchar_t* f;
    if (wcsstr(args, L"-quiet")) o->quiet = 1;
    if (wcsstr(args, L"-shutdown")) o->shutdown = 1;

    // Each "-protocol" appends one id; a word that is not a number appends 0.
    const wchar_t* from = args;
    while (o->protocolCount < OV_MAX_PROTOCOL_OPTIONS && (f = wcsstr(from, L"-protocol")) != nullptr) {
        const wchar_t* v = ValueAfter(f);
        if (!v) break;
        int n = 0;
        if (swscanf(v, L"%d", &n) != 1) n = 0;
        o->protocolList[o->protocolCount++] = n;
        from = f + 9;
    }

    if ((f = wcsstr(args, L"-com")) != nullptr) ScanDecimal(f, &o->com);
    if ((f = wcsstr(args, L"-dev")) != nullptr) ScanDecimal(f, &o->dev);
    if ((f = wcsstr(args, L"-eps")) != nullptr) ScanDecimal(f, &o->eps);

    if (wcsstr(args, L"-log")) { o->logMask = 0xFFFFFFFFu; o->logFlag = 1; }
    if (readStoredSettings) {
        uint32_t stored = 0;
        if (OvInitGetLogLevel(&stored) == 0) {
            o->logMask = stored;
            if (stored) o->logFlag = 1;
        }
    }
    if ((f = wcsstr(args, L"-logLevel")) != nullptr) {
        o->logFlag = 1;
        const wchar_t* v = ValueAfter(f);
        unsigned int mask = 0;
        if (v && swscanf(v, L"%x", &mask) == 1) o->logMask = mask;
    }
    if (readStoredSettings) {
        wchar_t stored[OV_PATH_CHARS] = {};
        if (OvInitGetLogFileW(stored) == 0) {
            stored[OV_PATH_CHARS - 1] = 0;
            wcscpy(o->logFile, stored);
        }
    }
    if ((f = wcsstr(args, L"-logFile")) != nullptr) {
        o->logFlag = 1;
        const wchar_t* v = ValueAfter(f);
        if (v && *v) {
            size_t n = 0;
            while (v[n] && !iswspace(v[n]) && n < OV_PATH_CHARS - 1) ++n;
            wmemcpy(o->logFile, v, n);
            o->logFile[n] = 0;
        }
    }
    if (wcsstr(args, L"-searchWarnDlg")) o->searchWarnDlg = 1;
    if (wcsstr(args, L"-showGUI")) o->showGUI = 1;
    if (wcsstr(args, L"-hideGUI")) o->hideGUI = 1;
    if (wcsstr(args, L"-watchFocus")) o->watchFocus = 1;
}

void OvLogOptions() {
    const OvSrvOptions& o = g_opt;
    OvLogId(o.quiet ? 18 : 19);
    OvLogId(o.shutdown ? 20 : 21);
    if (o.protocolCount == 0) {
        OvLogId(22);
    } else {
        OvLogId(23, o.protocolCount);
        for (int i = 0; i < o.protocolCount; ++i) {
            wchar_t id[16];
            OvFormat(id, 16, L"%d ", o.protocolList[i]);
            OvLogWrite(id);
        }
        OvLogWrite(L"\n");
    }
    if (o.com != -1) OvLogId(117, o.com); else OvLogId(118);
    if (o.dev != -1) OvLogId(120, o.dev, OvDeviceTypeName(o.dev));
    else if (o.com != -1) OvLogId(121);
    else OvLogId(119);
    if (o.eps >= 1) OvLogId(180, o.eps); else OvLogId(181);
    OvLogId(o.logFlag ? 183 : 184);
    OvLogId(206, o.logMask);
    OvLogId(207, o.logFile);
    OvLogId(o.searchWarnDlg ? 200 : 201);
    OvLogId(o.showGUI ? 202 : 203);
    OvLogId(o.hideGUI ? 204 : 205);
}
