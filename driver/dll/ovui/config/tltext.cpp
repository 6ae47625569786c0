/*
 * Text helpers shared by the code that reads and writes configuration files. The number parsers
 * share one pattern: they skip leading blanks, read as far as the text makes sense, and store a
 * result only when they return true, so a caller's default survives a failure. Log messages go
 * through one process-wide sink and are dropped while none is set. The loader returns a whole file
 * as one terminated block of wide characters, which the caller must release.
 */
#include "tltext.h"
#include "tlalloc.h"
#include <windows.h>
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>
#include <math.h>

namespace {
TlLogSink g_sink = nullptr;
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
const wchar_t* SkipBlanks(const wchar_t* p) {
    while (*p && TlIsSpace(*p)) ++p;
    return p;
}
}

void TlSetLogSink(TlLogSink sink) { g_sink = sink; }
void TlLog(const wchar_t* text) { if (g_sink && text) g_sink(text); }
void TlLogPath(const wchar_t* format, const wchar_t* path) {
    wchar_t line[512 + MAX_PATH];
    // A path too long for the buffer makes the call fail but leaves the shortened text behind, and
    // that is still worth logging.
    if (SUCCEEDED(StringCchPrintfW(line, ARRAYSIZE(line), format, path ? path : L"")) ||
        line[0])
        TlLog(line);
}

bool TlParseInt(const wchar_t* text, int* value) {
    if (!text) return false;
    const wchar_t* p = SkipBlanks(text);
    bool negative = false;
    if (*p == L'+' || *p == L'-') { negative = *p == L'-'; ++p; }
    if (!IsDigit(*p)) return false;
    long long v = 0;
    while (IsDigit(*p)) {
        // Digits stop adding up once v reaches 2^31, so v cannot overflow however long the number
        // is. "99999999999" stops at 9999999999 and is clamped below to 2147483647.
        if (v < 0x80000000LL) v = v * 10 + (*p - L'0');
        ++p;
    }
    if (negative) v = -v;
    if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
    if (v < -0x80000000LL) v = -0x80000000LL;
    *value = (int)v;
    return true;
}

bool TlParseReal(const wchar_t* text, double* value) {
    if (!text) return false;
    const wchar_t* p = SkipBlanks(text);
    bool negative = false;
    if (*p == L'+' || *p == L'-') { negative = *p == L'-'; ++p; }
    // Mantissa digits as an exact integer (up to 18 significant digits), then the
    // decimal exponent; one correctly rounded scaling step at the end.
    unsigned long long mantissa = 0;
    int digits = 0, exponent = 0;
    bool any = false;
    while (IsDigit(*p)) {
        any = true;
        // Leading zeros leave the mantissa at 0 and are not counted, so "0.00012" keeps its
        // digits: mantissa 12, exponent -5.
        if (digits < 18) { mantissa = mantissa * 10 + (*p - L'0'); if (mantissa) ++digits; }
        else ++exponent;
        ++p;
    }
    if (*p == L'.') {
        ++p;
        while (IsDigit(*p)) {
            any = true;
            if (digits < 18) { mantissa = mantissa * 10 + (*p - L'0'); if (mantissa) ++digits; --exponent; }
            ++p;
        }
    }
    if (!any) return false;
    if (*p == L'e' || *p == L'E') {
        const wchar_t* q = p + 1;
        bool expNegative = false;
        if (*q == L'+' || *q == L'-') { expNegative = *q == L'-'; ++q; }
        // An "e" without digits after it is not an exponent: "2em" reads as 2.
        if (IsDigit(*q)) {
            int e = 0;
            while (IsDigit(*q)) { if (e < 10000) e = e * 10 + (*q - L'0'); ++q; }
            exponent += expNegative ? -e : e;
        }
    }
    double v = (double)mantissa;
    if (exponent != 0 && mantissa != 0) {
        if (exponent > 308 + 18) v = HUGE_VAL;
        else if (exponent < -340) v = 0.0;
        else {
            double scale = 1.0;
            int e = exponent < 0 ? -exponent : exponent;
            double base = 10.0;
            // Raises 10 to the power e by squaring: for e = 5 (binary 101) scale takes 10, then
            // 10^4.
            while (e) { if (e & 1) scale *= base; base *= base; e >>= 1; }
            v = exponent < 0 ? v / scale : v * scale;
        }
    }
    *value = negative ? -v : v;
    return true;
}

bool TlParseHexMask(const wchar_t* text, uint32_t* value) {
    if (!text) return false;
    const wchar_t* p = SkipBlanks(text);
    if (p[0] != L'0' || (p[1] != L'X' && p[1] != L'x')) return false;
    p += 2;
    uint32_t v = 0;
    bool any = false;
    for (;; ++p) {
        wchar_t c = *p;
        int d;
        if (IsDigit(c)) d = c - L'0';
        else if (c >= L'A' && c <= L'F') d = c - L'A' + 10;
        else if (c >= L'a' && c <= L'f') d = c - L'a' + 10;
        else break;
        v = (v << 4) | (uint32_t)d;
        any = true;
    }
    if (!any) return false;
    *value = v;
    return true;
}

bool TlParseVersionPair(const wchar_t* text, int* major, int* minor) {
    if (!text) return false;
    int a = 0, b = 0;
    if (!TlParseInt(text, &a)) return false;
    const wchar_t* p = SkipBlanks(text);
    // TlParseInt does not tell where it stopped, so the major number is walked again to find the
    // point. "5.10" gives 5 and 10; "5" and "5.x" give a minor of 0.
    if (*p == L'+' || *p == L'-') ++p;
    while (IsDigit(*p)) ++p;
    if (*p == L'.' && IsDigit(p[1])) TlParseInt(p + 1, &b);
    *major = a;
    *minor = b;
    return true;
}

int TlLoadFile(const wchar_t* path, wchar_t** buffer, wchar_t** text) {
    *buffer = nullptr;
    *text = nullptr;
    if (!path) return -3;
    // Share mode 0: the open fails while another handle to the file is in use.
    HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -3;
    LARGE_INTEGER size;
    // Configuration files are small; anything near the 32-bit range is not one.
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0 || size.QuadPart > 0x10000000LL) {
        CloseHandle(file);
        return -3;
    }
    DWORD bytes = (DWORD)size.QuadPart;
    wchar_t* data = static_cast<wchar_t*>(TlAlloc(bytes + sizeof(wchar_t)));
    if (!data) { CloseHandle(file); return -5; }
    DWORD done = 0, got = 0;
    while (done < bytes) {
        // A read of no bytes means the file ended before its reported size; that counts as a
        // failure, not as a shorter text.
        if (!ReadFile(file, reinterpret_cast<char*>(data) + done, bytes - done, &got, nullptr) || got == 0) {
            CloseHandle(file);
            TlRelease(data);
            return -3;
        }
        done += got;
    }
    CloseHandle(file);
    // An odd last byte is dropped: 5 bytes make 2 units, and the terminator overwrites the fifth.
    size_t units = bytes / sizeof(wchar_t);
    data[units] = 0;
    *buffer = data;
    *text = units > 0 ? data + 1 : data;  // the first code unit is the byte-order mark
    return 0;
}
