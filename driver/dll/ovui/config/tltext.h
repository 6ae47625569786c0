// Text helpers of the configuration reader and writer: white space, "C" numbers,
// loading a file, and key lookups that tell a missing key from a lack of memory.
#pragma once
#include "tlconfig.h"

inline bool TlIsSpace(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}

// Numbers in the "C" form whatever the user's locale. Text after the number is
// ignored; false when the text does not start with a number.
bool TlParseInt(const wchar_t* text, int* value);
bool TlParseReal(const wchar_t* text, double* value);
bool TlParseHexMask(const wchar_t* text, uint32_t* value);    // "0X" then hexadecimal digits
bool TlParseVersionPair(const wchar_t* text, int* major, int* minor);

// Loads a whole file: 0, -3 cannot open or read, -5 out of memory. *buffer is the
// allocation to release, *text the characters after the byte-order mark.
int TlLoadFile(const wchar_t* path, wchar_t** buffer, wchar_t** text);

// 1 found, 0 absent, -2 out of memory (tokens then empty).
int TlKeyTokens(const wchar_t* key, const wchar_t* section, wchar_t* text, TlTokenList* tokens);

// Log of the configuration code; the UI layer points it at its log.
typedef void (*TlLogSink)(const wchar_t* text);
void TlSetLogSink(TlLogSink sink);
void TlLog(const wchar_t* text);
void TlLogPath(const wchar_t* format, const wchar_t* path);  // format holds one %s
